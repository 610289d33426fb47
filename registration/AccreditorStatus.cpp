#include "registration/AccreditorStatus.h"

#include "text/OperatorTexts.h"

namespace registration {

std::string AccreditorStatusText(const LinkRowLookup& lookup) {
    if (lookup.found) {
        return text::AlreadyRegisteredStatus(lookup.accreditorId);
    }
    return std::string(text::kNotRegisteredStatus);
}

std::string CreatedStatusText(int32_t id) {
    return text::CreatedStatus(id);
}

} // namespace registration
