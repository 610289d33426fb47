#pragma once

#include "app/MainWindowView.h"

#include <QString>

namespace app {

// A modal box with one OK button, owned by the active window (none while the main window is
// not shown yet). Returns when the user dismisses it.
void ShowMessage(const QString& text, const QString& caption, MessageIcon icon);

} // namespace app
