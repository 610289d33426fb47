#include "platform/SystemErrorText.h"

#ifdef _WIN32
#include "platform/Utf16.h"
#include "text/OperatorTexts.h"

#include <windows.h>
#else
#include <system_error>
#endif

namespace platform {

#ifdef _WIN32

std::string SystemErrorText(unsigned long code) {
    wchar_t* systemText = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&systemText), 0, nullptr);
    std::wstring message = length != 0 ? std::wstring(systemText, length) : std::wstring();
    LocalFree(systemText);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n')) {
        message.pop_back();
    }
    return message.empty() ? text::SystemErrorNumber(code) : Narrow(message);
}

#else

std::string SystemErrorText(int code) {
    return std::generic_category().message(code);
}

#endif

} // namespace platform
