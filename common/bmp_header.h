// The headers at the start of a Windows bitmap file, read into one neutral
// record. It says only what the bytes claim: which pictures a reader accepts,
// and what it tells the user about the others, stay with each reader, since
// the plug-ins differ there on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace jk {

constexpr std::size_t bmpFileHeaderSize = 14;
// The older information header: 16-bit width, height, planes and depth.
constexpr std::uint32_t bmpCoreHeaderSize = 12;
// The Windows information header, the longest one any reader here looks into.
constexpr std::uint32_t bmpInfoHeaderSize = 40;
constexpr std::uint16_t bmpSignature = 0x4D42; // "BM" read as a little-endian word

// Where the information header's fields sit.
enum class BmpLayout {
    // By the header's size field: the older layout for 12 bytes or less, else
    // the Windows one, each field taken only as far as that size covers it.
    bySize,
    // The Windows layout whatever the size field says, for readers that take
    // a fixed 54-byte header at once.
    windows,
};

struct BmpHeader {
    bool signature = false;        // the file starts with "BM"
    std::uint32_t pixelOffset = 0; // from the start of the file
    std::uint32_t infoSize = 0;    // the information header's own size field
    bool coreLayout = false;       // fields were read from the older layout
    std::int64_t width = 0;
    std::int64_t height = 0; // as stored: negative when rows are stored top-down
    std::uint32_t planes = 0;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t imageSize = 0;   // the pixel block's size field; often 0
    std::uint32_t coloursUsed = 0; // palette entries; 0 means the depth's full count
    std::uint64_t paletteOffset =
        0; // from the start of the file: the end of the information header

    bool topDown() const { return height < 0; }
    std::int64_t rows() const { return height < 0 ? -height : height; }
};

// Bytes per stored row: every row is padded to whole 32-bit words.
constexpr std::uint64_t bmpRowStride(std::uint64_t width, std::uint32_t bitsPerPixel) {
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// fileHeader holds the first 14 bytes of the file; info the information header
// (from its size field on) as far as the reader took it. A field that the
// bytes given do not reach, or that lies past the header's size in the bySize
// layout, counts the missing bytes as 0; fewer than 14 bytes of file header
// give no signature.
BmpHeader parseBmpHeader(std::span<const std::uint8_t> fileHeader,
                         std::span<const std::uint8_t> info, BmpLayout layout = BmpLayout::bySize);
// The same over one block that starts at the file's first byte.
BmpHeader parseBmpHeader(std::span<const std::uint8_t> file, BmpLayout layout = BmpLayout::bySize);

} // namespace jk
