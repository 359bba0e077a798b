// Texture files for tests, seeds and benchmarks: a BMP with any header the
// loader may meet, and pixels from a function of (stored row, column),
// written by the tree's one bitmap writer.
#pragma once

#include "common/bmp_writer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace yarnot::test {

struct BmpLayout {
    uint32_t headerSize = 40;
    int32_t width = 256, height = 256;
    uint16_t planes = 1, bits = 24;
    uint32_t compression = 0;
    uint32_t pixelOffset = 0; // 0: right behind the header
    char magic[2] = {'B', 'M'};
    // 0x00RRGGBB of a pixel by its stored row (0 = first in the file) and column.
    std::function<uint32_t(int row, int column)> pixel = [](int row, int column) {
        return uint32_t(row << 8 | column);
    };
};

// Always 65,536 pixels of 3 bytes, whatever the header claims.
inline std::vector<uint8_t> MakeBmp(const BmpLayout& layout) {
    jk::BmpPicture picture{256, 256, 24, {}, std::vector<uint32_t>(256 * 256)};
    for (int row = 0; row < 256; ++row)
        for (int column = 0; column < 256; ++column)
            picture.pixels[size_t(255 - row) * 256 + size_t(column)] = layout.pixel(row, column);
    // A claimed size below the common header's is written as that header
    // (the size field then says otherwise); the pixels follow what is written.
    const bool core = layout.headerSize == jk::bmpCoreHeaderSize;
    const uint32_t infoSize =
        core ? layout.headerSize : std::max(layout.headerSize, jk::bmpInfoHeaderSize);
    const uint32_t pixelsAt = uint32_t(jk::bmpFileHeaderSize) + infoSize;
    if (layout.pixelOffset && layout.pixelOffset < pixelsAt)
        throw std::invalid_argument("the pixels cannot start inside the header");
    std::vector<uint8_t> out =
        jk::writeBmp(picture, {.infoSize = infoSize,
                               .gap = layout.pixelOffset ? layout.pixelOffset - pixelsAt : 0,
                               .padByte = 0xAA});
    out[0] = uint8_t(layout.magic[0]);
    out[1] = uint8_t(layout.magic[1]);
    if (core) {
        jk::patchLe16(out, 18, uint16_t(layout.width));
        jk::patchLe16(out, 20, uint16_t(layout.height));
        jk::patchLe16(out, 22, layout.planes);
        jk::patchLe16(out, 24, layout.bits);
    } else {
        jk::patchLe32(out, jk::bmp_offset::infoSize, layout.headerSize);
        jk::patchLe32(out, jk::bmp_offset::width, uint32_t(layout.width));
        jk::patchLe32(out, jk::bmp_offset::height, uint32_t(layout.height));
        jk::patchLe16(out, jk::bmp_offset::planes, layout.planes);
        jk::patchLe16(out, jk::bmp_offset::bits, layout.bits);
        jk::patchLe32(out, jk::bmp_offset::compression, layout.compression);
    }
    return out;
}

} // namespace yarnot::test
