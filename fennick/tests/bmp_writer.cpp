/*
 * Builds a test bitmap in two passes: a picture with sane dimensions goes through the shared
 * writer, then each header field the spec sets is patched over the written bytes, and the file may
 * be cut short. Because patching comes last, the header can claim any size or depth while the
 * pixel bytes stay those of the clamped picture.
 */
#include "fennick/tests/bmp_writer.h"

#include "common/bmp_writer.h"

#include <algorithm>

namespace fennick::testing {

std::vector<std::uint8_t> makeBmp(const BmpSpec& spec) {
    // Impossible sizes go into the header only; the rows written follow sane ones.
    const int rows = spec.height < 0 ? (spec.height < -65536 ? 0 : -spec.height) : spec.height;
    const int width = spec.width < 0 ? 0 : spec.width;
    // Any depth other than 8 is drawn as 24 bits; the requested depth is patched in afterwards.
    jk::BmpPicture picture{width, rows, spec.bitsPerPixel == 8 ? 8 : 24, {}, {}};
    picture.topDown = spec.height < 0;
    if (picture.bits == 8)
        for (std::uint32_t i = 0; i < 256; ++i) picture.palette.push_back(i * 0x010101u);
    picture.pixels.resize(std::size_t(width) * std::size_t(rows));
    for (int fileRow = 0; fileRow < rows; ++fileRow) {
        // spec.pixel is asked in file order, but the picture stores the top row first, so a
        // bottom-up file's first row lands at y = rows - 1.
        const int y = picture.topDown ? fileRow : rows - 1 - fileRow;
        for (int x = 0; x < width; ++x)
            picture.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                spec.pixel ? spec.pixel(x, fileRow) : 0x808080u;
    }
    // Padding bytes that a reader must never show.
    std::vector<std::uint8_t> b = jk::writeBmp(
        picture, {.infoSize = std::max(spec.infoSize, jk::bmpInfoHeaderSize), .padByte = 0xEE});
    jk::patchLe32(b, jk::bmp_offset::width, std::uint32_t(spec.width));
    jk::patchLe32(b, jk::bmp_offset::height, std::uint32_t(spec.height));
    jk::patchLe16(b, jk::bmp_offset::bits, std::uint16_t(spec.bitsPerPixel));
    // Patched even when the writer was given a larger size, so a too-small info size appears only
    // in the header.
    jk::patchLe32(b, jk::bmp_offset::infoSize, spec.infoSize);
    if (spec.dataOffset) jk::patchLe32(b, jk::bmp_offset::pixelOffset, *spec.dataOffset);
    if (spec.zeroSizeImage) jk::patchLe32(b, jk::bmp_offset::imageSize, 0);
    // Comes after the zeroing, so an explicit size wins when both are set.
    if (spec.sizeImage) jk::patchLe32(b, jk::bmp_offset::imageSize, *spec.sizeImage);
    // Only shortens; a length at or past the end leaves the file whole.
    if (spec.truncateTo && *spec.truncateTo < b.size()) b.resize(*spec.truncateTo);
    return b;
}

} // namespace fennick::testing
