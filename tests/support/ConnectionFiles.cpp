#include "tests/support/ConnectionFiles.h"

#include "tests/support/TestServer.h"

#ifndef _WIN32
#include "tests/support/FolderWatchdog.h"
#endif

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace testsupport {
namespace {

// A short name: the folders nest (this process's folder, a test's folder, a server's folder in
// it), and a server's socket path must stay within the 107 bytes that Linux allows.
std::filesystem::path MakeUniqueFolder(const std::filesystem::path& parent) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[] = "crd-test-00000000";
        std::snprintf(name + 9, 9, "%08x", static_cast<unsigned>(random()));
        const auto candidate = parent / name;
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            return candidate;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

void RemoveEverything(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder, ignored);
}

#ifndef _WIN32
// The folder that holds every temporary folder of this test process. A process that aborts
// (std::terminate, a failed assertion) runs no destructor, so a watchdog removes it then.
class ProcessFolder {
public:
    ProcessFolder()
        : path_(MakeUniqueFolder(std::filesystem::temp_directory_path())), watchdog_(path_) {}
    ~ProcessFolder() { RemoveEverything(path_); }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    FolderWatchdog watchdog_;
};
#endif

std::filesystem::path ParentOfTemporaryFolders() {
#ifdef _WIN32
    // Under Wine the system's temporary folder is in a throwaway prefix that goes with the run.
    return std::filesystem::temp_directory_path();
#else
    static const ProcessFolder folder;
    return folder.Path();
#endif
}

} // namespace

TemporaryFolder::TemporaryFolder() : path_(MakeUniqueFolder(ParentOfTemporaryFolders())) {}

TemporaryFolder::~TemporaryFolder() {
    RemoveEverything(path_);
}

std::string HexEncode(std::string_view text) {
    std::string hex;
    for (const unsigned char byte : text) {
        hex += "0123456789ABCDEF"[byte >> 4];
        hex += "0123456789ABCDEF"[byte & 0x0F];
    }
    return hex;
}

void WriteFile(const std::filesystem::path& file, std::string_view content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ConnectionFileText(std::string_view address, std::string_view database,
                               std::string_view user, std::string_view password) {
    return "[connection]\r\n"
           "DatabaseIP=" +
           HexEncode(address) + "\r\nDatabasename=" + HexEncode(database) +
           "\r\nUsuario=" + HexEncode(user) + "\r\nSenha=" + HexEncode(password) + "\r\n";
}

std::string ConnectionFileFor(const TestServer& server) {
    return ConnectionFileText(server.Host() + ":" + std::to_string(server.Port()),
                              server.Database(), server.AppUser(), server.AppPassword());
}

} // namespace testsupport
