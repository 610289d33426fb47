#include "app/win32/MessageBoxes.h"

namespace app {

UINT MessageBoxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return MB_ICONINFORMATION;
    case MessageIcon::Warning:
        return MB_ICONWARNING;
    case MessageIcon::Error:
        break;
    }
    return MB_ICONERROR;
}

} // namespace app
