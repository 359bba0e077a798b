// Which numbers a skin file's text may give as a 32-bit value: one rule for
// its integers and its lists of numbers. The system's profile functions give
// a number as its low 32 bits, so 2^32 + 1 reads as 1 and a skin 4294967297
// wide as one pixel wide; in a skin such a number is no value at all, and
// its reader takes what it takes for a value that does not parse.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace sabrith {

// Adds a digit to the magnitude of a number being read. Every magnitude past
// 2^32 is alike (none fits), so it stops growing there and no run of digits
// overflows it.
constexpr uint64_t withDigit(uint64_t magnitude, uint32_t base, uint32_t digit) {
    return std::min<uint64_t>(magnitude * base + digit, uint64_t(1) << 33);
}

// The number as a 32-bit value: from -2^31 to 2^32 - 1, the upper half as
// the 32-bit word it is (4294967295 is 0xFFFFFFFF, -1, as the profile
// functions give it); nullopt past that range.
constexpr std::optional<int32_t> wordOfNumber(bool negative, uint64_t magnitude) {
    if (magnitude > (negative ? uint64_t(1) << 31 : uint64_t(UINT32_MAX))) return std::nullopt;
    const uint32_t low = uint32_t(magnitude);
    return int32_t(negative ? 0u - low : low);
}

} // namespace sabrith
