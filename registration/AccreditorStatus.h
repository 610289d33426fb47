#pragma once

#include "registration/AccreditorLookup.h"

#include <cstdint>
#include <string>

namespace registration {

// The status line for the lookup made at start.
std::string AccreditorStatusText(const LinkRowLookup& lookup);

// The status line after the accreditor was created under `id`.
std::string CreatedStatusText(int32_t id);

} // namespace registration
