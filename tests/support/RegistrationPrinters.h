#pragma once

#include "registration/AccreditorLookup.h"
#include "registration/RegisterAccreditor.h"

#include <ostream>

// How the registration's results read in a failed test's message.
namespace registration {

inline void PrintTo(const LinkRowLookup& lookup, std::ostream* out) {
    *out << (lookup.found ? "link row found" : "no link row") << ", accreditor "
         << lookup.accreditorId;
}

inline void PrintTo(const RegistrationOutcome& outcome, std::ostream* out) {
    *out << (outcome.kind == RegistrationOutcome::Kind::Created ? "created" : "already registered")
         << " under " << outcome.id;
}

} // namespace registration
