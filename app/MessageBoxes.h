#pragma once

#include <QString>

#include <exception>

namespace app {

enum class MessageIcon { Information, Warning, Error };

// A modal box with one OK button, owned by the active window (none while the main window is
// not shown yet). Returns when the user dismisses it.
void ShowMessage(const QString& text, const QString& caption, MessageIcon icon);

// The application-wide error report for an error that left a handler.
void ReportError(const std::exception_ptr& error);

} // namespace app
