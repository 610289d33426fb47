#pragma once

#include "db/TMyConnection.h"
#include "db/TMyQuery.h"

#include <QWidget>

#include <filesystem>
#include <vector>

class QLabel;
class QPushButton;

// The program's one window: the status line, the button, the connection and the one query
// object, all created with it and destroyed with it. Everything runs on its thread.
class TFMain : public QWidget {
    Q_OBJECT

public:
    // `connectionFileCandidates` are the places searched for the host system's connection file.
    explicit TFMain(std::vector<std::filesystem::path> connectionFileCandidates,
                    QWidget* parent = nullptr);
    ~TFMain() override;

    QLabel* lblInfo = nullptr;
    QPushButton* btnCadastrar = nullptr;
    db::TMyConnection oConn;
    db::TMyQuery oQuery{oConn};

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void btnCadastrarClick();
    void oConnBeforeConnect(db::TMyConnection& connection);

    void ShowAccreditorStatus();
    // Runs a handler; an error leaving it goes to the application-wide error report.
    template <typename Handler> void RunHandler(Handler&& handler);

    std::vector<std::filesystem::path> connectionFileCandidates_;
    bool shown_ = false;
};
