#include "settings/FileExists.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fstream>
#endif

namespace settings {

#ifdef _WIN32

namespace {

bool OpensForReading(const std::wstring& name) {
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return true;
    }
    // Held open without sharing by another program: it is there all the same.
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool FoundAsFileBySearch(const std::wstring& name) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(name.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return false;
    }
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

bool FileExists(const std::filesystem::path& path) noexcept {
    try {
        const std::wstring name = path.wstring();
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                error == ERROR_INVALID_NAME) {
                return false;
            }
            // Attributes can be unreadable for a file that is there (in use, say); the folder
            // listing still tells.
            return FoundAsFileBySearch(name);
        }
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return false;
        }
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            return OpensForReading(name);
        }
        return true;
    } catch (...) {
        return false;
    }
}

#else

bool FileExists(const std::filesystem::path& path) noexcept {
    try {
        std::error_code error;
        const auto own = std::filesystem::symlink_status(path, error);
        if (error) {
            return false;
        }
        if (std::filesystem::is_regular_file(own)) {
            return true;
        }
        if (!std::filesystem::is_symlink(own)) {
            return false;
        }
        const auto target = std::filesystem::status(path, error);
        if (error || !std::filesystem::is_regular_file(target)) {
            return false;
        }
        return std::ifstream(path, std::ios::binary).is_open();
    } catch (...) {
        return false;
    }
}

#endif

} // namespace settings
