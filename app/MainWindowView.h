#pragma once

#include <string>

namespace app {

// The icons a message box can carry; each front end shows its platform's own.
enum class MessageIcon { Information, Warning, Error };

// What a main window does for the window logic (TFMain), which decides everything: the front
// end that realises it with its platform's own controls only draws and delivers events. Texts
// come in UTF-8. Called on the window's thread only. Every front end
// - makes the window hidden, with its caption, the status line and the one button (captioned as
//   text/OperatorTexts.h says, laid out as app/MainWindowLayout.h says), then tells the logic
//   Created(); tells it Shown() before the window first becomes visible, and ButtonPressed() on
//   every press it sees;
// - hands every request to close the window to CloseRequested(), also one that comes while a box
//   of the logic's is up, and closes the window only when it answers true;
// - presses the button when it holds the keyboard focus and Enter or Space is typed;
// - gives the keyboard focus back to the button whenever the window is active again, after a box
//   among others, as long as the button is enabled.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetButtonEnabled(bool enabled) = 0;
    // A modal box with one OK button, owned by the active window (none while the main window is
    // not shown yet). Its text is shown as plain text, never read as markup: server messages
    // quote outside text. Blocks until the user dismisses the box.
    virtual void ShowMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon) = 0;
    // The busy cursor, while statements keep the window's thread from answering.
    virtual void SetBusy(bool busy) = 0;
    // Closes the window, which ends the program.
    virtual void CloseWindow() = 0;
};

} // namespace app
