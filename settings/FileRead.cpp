#include "settings/FileRead.h"

#include "text/OperatorTexts.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#endif

namespace settings {

#ifdef _WIN32

namespace {

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) {
        return {};
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

// Windows' own text for the error, in the language of the user's system.
std::string SystemReason(DWORD code) {
    wchar_t* systemText = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&systemText), 0, nullptr);
    std::wstring reason = length != 0 ? std::wstring(systemText, length) : std::wstring();
    LocalFree(systemText);
    while (!reason.empty() && (reason.back() == L'\r' || reason.back() == L'\n')) {
        reason.pop_back();
    }
    return reason.empty() ? text::SystemErrorNumber(code) : Narrow(reason);
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { CloseHandle(handle_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

std::string ReadFileBytes(const std::filesystem::path& path) {
    const HANDLE opened = CreateFileW(path.wstring().c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        throw FileReadError(SystemReason(GetLastError()));
    }
    const Handle file(opened);
    std::string bytes;
    char buffer[65536];
    for (DWORD got = 0;; bytes.append(buffer, got)) {
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) {
            throw FileReadError(SystemReason(GetLastError()));
        }
        if (got == 0) {
            return bytes;
        }
    }
}

std::string PathText(const std::filesystem::path& path) {
    return Narrow(path.wstring());
}

#else

namespace {

[[noreturn]] void ThrowSystemReason(int error) {
    throw FileReadError(std::generic_category().message(error));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { close(fd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::string ReadFileBytes(const std::filesystem::path& path) {
    const int opened = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened < 0) {
        ThrowSystemReason(errno);
    }
    const Descriptor file(opened);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            ThrowSystemReason(errno);
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string PathText(const std::filesystem::path& path) {
    return path.string();
}

#endif

} // namespace settings
