#include "tests/support/ConnectionFiles.h"

#include "tests/support/TestServer.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace testsupport {

TemporaryFolder::TemporaryFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() /
                               ("crd-test-" + std::to_string(random()) + std::to_string(random()));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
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
