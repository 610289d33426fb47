#pragma once

#include "app/MainWindowView.h"
#include "db/TMyConnection.h"
#include "db/TMyQuery.h"
#include "sharedserver/OwnLockHolder.h"

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

// The program's one window, as the logic behind it: what the window opens with, what happens
// when it is shown and when its button is pressed, which box says what, what the status line
// reads, when the button counts and when the window may close. The front end that draws it
// delivers the four events and realises `view` (MainWindowView says what each front end must do).
// Owns the connection and the one query object for the whole run; everything runs on the window's
// thread.
class TFMain {
public:
    // `connectionFileCandidates` are the places searched for the host system's connection file;
    // `applicationTitle` captions the error report (app::ProgramWindowSetup makes both).
    TFMain(app::MainWindowView& view, std::vector<std::filesystem::path> connectionFileCandidates,
           std::string applicationTitle);
    TFMain(const TFMain&) = delete;
    TFMain& operator=(const TFMain&) = delete;

    // The window and its controls exist, not shown yet.
    void Created();
    // The window is about to become visible for the first time. Later calls do nothing.
    void Shown();
    // The button was pressed. A press while the button is disabled, or while the on-show
    // sequence or another press runs, does nothing.
    void ButtonPressed();
    // The operator asked to close the window. True when it closes now. While the on-show sequence
    // or a press runs (its statements or its box), false: the request is kept, and the window is
    // closed (view.CloseWindow()) once that has answered.
    bool CloseRequested();

    db::TMyConnection oConn;
    db::TMyQuery oQuery{oConn};

private:
    void FormCreate();
    void FormShow();
    void btnCadastrarClick();
    void oConnBeforeConnect(db::TMyConnection& connection);

    void ShowAccreditorStatus();
    void SetButtonEnabled(bool enabled);
    // Runs a handler; an error leaving it goes to the application-wide error report.
    template <typename Handler> void RunHandler(Handler&& handler);
    void ReportError(const std::exception_ptr& error);

    app::MainWindowView& view_;
    std::vector<std::filesystem::path> connectionFileCandidates_;
    std::string applicationTitle_;
    bool shown_ = false;
    bool buttonEnabled_ = false;
    bool handlerRunning_ = false;
    bool closeAskedFor_ = false;
    // This station's own session that may still hold the lock, from one press to the next.
    sharedserver::OwnLockHolder ownLockHolder_;
};
