#include "app/ApplicationTitle.h"

#include "strings/CodePoints.h"

namespace app {

std::string ApplicationTitle(std::string_view executableFileName,
                             const LowerCaseFunction& lowerCase) {
    const std::string_view name = executableFileName.substr(0, executableFileName.find('.'));
    if (name.empty()) {
        return {};
    }
    const std::size_t first = strings::CharacterLength(name, 0);
    return std::string(name.substr(0, first)) + lowerCase(name.substr(first));
}

} // namespace app
