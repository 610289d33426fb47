#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

class TestServer;

// A folder under the system's temporary folder, removed with everything in it at the end, or
// by a watchdog when the test process aborts.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// Upper-case hex of every byte, as the host system stores its settings.
std::string HexEncode(std::string_view text);

void WriteFile(const std::filesystem::path& file, std::string_view content);
// Every byte of the file; nothing when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// A connection file in the host system's layout with the four values hex-encoded.
std::string ConnectionFileText(std::string_view address, std::string_view database,
                               std::string_view user, std::string_view password);

// A connection file leading to the test server as its application user.
std::string ConnectionFileFor(const TestServer& server);

} // namespace testsupport
