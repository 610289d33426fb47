#include "registration/AccreditorStatus.h"

namespace registration {

std::string AccreditorStatusText(const AccreditorLookup& lookup) {
    if (lookup.found) {
        return "Credenciadora já cadastrada. Id: " + std::to_string(lookup.id);
    }
    return "Credenciadora não cadastrada, clique no botão abaixo";
}

std::string CreatedStatusText(int32_t id) {
    return "Id da credenciadora: " + std::to_string(id);
}

} // namespace registration
