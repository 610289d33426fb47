#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace settings::testcases {

// Connection files made at random from a fixed seed, the same ones on every run: sections (the
// right one, others, repeated ones, odd brackets, blanks inside the brackets), keys (in any case,
// blanks around, repeated, without '='), values (quoted, half-quoted, blanks and tabs, hex, long
// ones near the 2047-character cut), line ends (LF, CR LF, lone CR, mixed), byte-order marks
// (none, UTF-8, UTF-16LE) and odd bytes (NUL, bytes above 7F, control characters).
std::vector<std::string> GeneratedProfileFiles(std::size_t count, std::uint32_t seed);

} // namespace settings::testcases
