#pragma once

#include <string>

namespace app {

// The icons a message box can carry, with the values Windows gives them.
enum class MessageIcon { Information = 64, Warning = 48, Error = 16 };

// What a main window does for the window logic. Each front end realises it with its platform's
// own controls; texts come in UTF-8. Called on the window's thread only.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetButtonEnabled(bool enabled) = 0;
    // A modal box with one OK button, owned by the active window (none while the main window is
    // not shown yet). Returns when the user dismisses it.
    virtual void ShowMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon) = 0;
    // The busy cursor, while statements keep the window's thread from answering.
    virtual void SetBusy(bool busy) = 0;
};

} // namespace app
