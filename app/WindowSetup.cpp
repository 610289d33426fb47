#include "app/WindowSetup.h"

#include "settings/ConnectionFile.h"
#include "settings/FileRead.h"

namespace app {

WindowSetup ProgramWindowSetup(const std::filesystem::path& executable,
                               const LowerCaseFunction& lowerCase) {
    return {settings::ConnectionFileCandidates(executable.parent_path(),
                                               settings::HostSystemConnectionFiles()),
            ApplicationTitle(settings::PathText(executable.filename()), lowerCase)};
}

} // namespace app
