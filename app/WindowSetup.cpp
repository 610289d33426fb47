#include "app/WindowSetup.h"

#include "platform/PathText.h"
#include "settings/ConnectionFile.h"

namespace app {

WindowSetup ProgramWindowSetup(const std::filesystem::path& executable,
                               const LowerCaseFunction& lowerCase) {
    return {settings::ConnectionFileCandidates(executable.parent_path(),
                                               settings::HostSystemConnectionFiles()),
            ApplicationTitle(platform::PathText(executable.filename()), lowerCase)};
}

} // namespace app
