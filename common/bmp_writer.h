// Writes Windows bitmap files from a picture held in memory: the tests' and
// fuzz seeds' pictures and the stand-in player's screenshots. It writes
// well-formed files only; a test that needs a damaged one writes one and changes
// the fields it is about with patchLe16 and patchLe32 at the offsets below,
// so that each such test says the one thing it breaks.
#pragma once

#include "common/bmp_header.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace jk {

struct BmpPicture {
    int width = 0;
    int height = 0;
    int bits = 24;                      // 1, 4, 8, 24 or 32 per pixel
    std::vector<std::uint32_t> palette; // 0x00RRGGBB entries
    // width x height, top row first: palette indexes up to 8 bits, else
    // 0x00RRGGBB (32 bits store the top byte too).
    std::vector<std::uint32_t> pixels;
    bool topDown = false; // rows stored from the top, under a negative height
};

enum class BmpCompression : std::uint32_t { none = 0, rle8 = 1 };

struct BmpFileOptions {
    // bmpCoreHeaderSize writes the older header (16-bit fields, palette
    // entries of three bytes); a size past the Windows header's 40 bytes
    // writes zeros after its fields, as a later header of that size would.
    // Sizes in between hold no whole header: a test writes 40 and patches.
    std::uint32_t infoSize = bmpInfoHeaderSize;
    // RLE8 codes each 8-bit row as runs, ending it with end-of-line and the
    // last one with end-of-bitmap.
    BmpCompression compression = BmpCompression::none;
    std::uint32_t gap = 0;    // bytes between the palette and the pixels
    std::uint8_t padByte = 0; // what pads the rows and fills the gap
};

std::vector<std::uint8_t> writeBmp(const BmpPicture& picture, const BmpFileOptions& options = {});
// The picture's headers and palette before PIXELDATA as given, for pixel
// blocks a test makes by hand (such as RLE8 codes that overrun the picture).
std::vector<std::uint8_t> writeBmp(const BmpPicture& picture, const BmpFileOptions& options,
                                   std::span<const std::uint8_t> pixelData);

// The RLE8 block of an 8-bit picture, bottom row first.
std::vector<std::uint8_t> encodeBmpRle8(const BmpPicture& picture);

// Offsets of the fields in a file with the Windows header.
namespace bmp_offset {
constexpr std::size_t fileSize = 2;
constexpr std::size_t pixelOffset = 10;
constexpr std::size_t infoSize = 14;
constexpr std::size_t width = 18;
constexpr std::size_t height = 22;
constexpr std::size_t planes = 26;
constexpr std::size_t bits = 28;
constexpr std::size_t compression = 30;
constexpr std::size_t imageSize = 34;
constexpr std::size_t xPixelsPerMetre = 38;
constexpr std::size_t yPixelsPerMetre = 42;
constexpr std::size_t coloursUsed = 46;
} // namespace bmp_offset

void patchLe16(std::vector<std::uint8_t>& file, std::size_t at, std::uint16_t value);
void patchLe32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value);

} // namespace jk
