#include "tests/support/ProgramLog.h"

#include "tests/support/ConnectionFiles.h"

namespace testsupport {

std::filesystem::path ProgramLogFile(const std::filesystem::path& folder) {
    return folder / "program.log";
}

std::string ProgramLog(const std::filesystem::path& folder) {
    return ReadFile(ProgramLogFile(folder));
}

} // namespace testsupport
