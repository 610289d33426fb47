#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace settings::testcases {

// Connection files made at random from a fixed seed, the same ones on every run: sections (the
// right one, others, repeated ones, odd brackets, blanks inside the brackets), keys (in any case,
// blanks around, repeated, without '='), values (quoted, half-quoted, blanks and tabs, hex, long
// ones near the 2047-character cut), line ends (LF, CR LF, lone CR, mixed), byte-order marks
// (none, UTF-8, UTF-16LE) and odd bytes (NUL, bytes above 7F, control characters).
std::vector<std::string> GeneratedProfileFiles(std::size_t count, std::uint32_t seed);

// A UTF-16LE file (byte-order mark FF FE) as the same UTF-16 big-endian: mark FE FF and the two
// bytes of each unit exchanged, a stray last byte left where it is.
std::string InBigEndian(std::string_view littleEndianFile);

} // namespace settings::testcases
