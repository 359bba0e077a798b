// The value forms of skin files: numbers separated by commas, as the files'
// readers scan them ("%d,%d" and "%d, %d, %d" read alike: blanks before a
// number are skipped, the comma must follow the number at once).
#pragma once

#include "sabrith/profile_document.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sabrith {

// true when the text starts with `count` such numbers; values past the
// 32-bit range are held at its ends. `out` is written only on success.
bool scanIntegers(std::string_view text, int count, int32_t* out);

// A key whose value a skin reader reads as numbers: `count` 0 is one
// integer read as the profile functions read it; otherwise a list of
// `count` (at most 8) numbers as scanIntegers scans them, after the text's
// first comma when `afterComma` ("name,delay"). The reader reads at most
// `capacity` - 1 characters of the value. In `name`, '#' stands for digits
// ("P#x": P1x, P2x, ...).
struct NumberKey {
    const char* name;
    int count = 0;
    std::size_t capacity = 30;
    bool afterComma = false;
};

// Whether every number of those keys, wherever the file holds them, lies
// within 32 bits. A reader would take one past that range as another
// number than the file's (wrapped, or held at the range's end): such a
// number is unreadable, and the readers refuse the skin.
bool numbersFit(const ProfileDocument& file, std::span<const NumberKey> keys);

// Keywords compare without case over at most `width` characters.
bool keywordIs(std::string_view value, std::string_view keyword, std::size_t width = 30);

} // namespace sabrith
