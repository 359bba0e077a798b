// The colour indexes in a bitmap file's stored rows of 1, 4 and 8 bits per
// pixel, unpacked as every BMP reader of the pack takes them: the leftmost
// pixel in a byte's highest bits. What an index then becomes (a colour, a
// palette slot) stays with each reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jk {

// The index of pixel x in a row of 1-, 4- or 8-bit pixels.
constexpr unsigned bmpIndexAt(const std::uint8_t* row, std::size_t x, unsigned bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15u;
    default: return row[x];
    }
}

} // namespace jk
