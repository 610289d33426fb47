#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QLabel;

namespace testsupport {

struct RecordedBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption;
    QString text;
    QWidget* owner = nullptr;
    // What the status line held while the box was up.
    QString status;
    bool busyCursor = false;
    bool onlyOkButton = false;
};

// Watches for modal message boxes, records each one and presses its (first) button.
class MessageBoxRecorder : public QObject {
public:
    explicit MessageBoxRecorder(const QLabel* statusLine);

    std::vector<RecordedBox> boxes;

private:
    void CloseModalBox();

    const QLabel* statusLine_;
    QTimer timer_;
};

} // namespace testsupport
