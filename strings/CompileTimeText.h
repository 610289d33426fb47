#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

// Texts made while compiling, so that a fixed text built from named parts can stand wherever a
// literal can and costs nothing when the program runs.
namespace strings {
namespace detail {

template <std::size_t Count>
constexpr std::size_t TotalSize(const std::array<std::string_view, Count>& parts) {
    std::size_t size = 0;
    for (const std::string_view part : parts) {
        size += part.size();
    }
    return size;
}

template <const auto& Parts> struct Joined {
    static constexpr auto kChars = [] {
        std::array<char, TotalSize(Parts)> joined{};
        auto at = joined.begin();
        for (const std::string_view part : Parts) {
            at = std::copy(part.begin(), part.end(), at);
        }
        return joined;
    }();
};

constexpr unsigned long long Magnitude(long long number) {
    return number < 0 ? 0ULL - static_cast<unsigned long long>(number)
                      : static_cast<unsigned long long>(number);
}

constexpr std::size_t DecimalLength(long long number) {
    std::size_t length = number < 0 ? 2 : 1;
    for (unsigned long long rest = Magnitude(number); rest >= 10; rest /= 10) {
        ++length;
    }
    return length;
}

template <long long Number> struct Decimal {
    static constexpr auto kChars = [] {
        std::array<char, DecimalLength(Number)> digits{};
        auto at = digits.end();
        unsigned long long rest = Magnitude(Number);
        do {
            *--at = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (Number < 0) {
            *--at = '-';
        }
        return digits;
    }();
};

} // namespace detail

// The texts of `Parts` (a constant std::array of std::string_view) one after the other.
template <const auto& Parts>
inline constexpr std::string_view kJoined{detail::Joined<Parts>::kChars.data(),
                                          detail::Joined<Parts>::kChars.size()};

// `Number` in plain decimal, as std::to_string writes it.
template <long long Number>
inline constexpr std::string_view kDecimal{detail::Decimal<Number>::kChars.data(),
                                           detail::Decimal<Number>::kChars.size()};

} // namespace strings
