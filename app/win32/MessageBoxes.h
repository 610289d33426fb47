#pragma once

#include "app/MainWindowView.h"

#include <windows.h>

namespace app {

// The MessageBoxW style flag of Windows' own icon for `icon`.
UINT MessageBoxIcon(MessageIcon icon);

} // namespace app
