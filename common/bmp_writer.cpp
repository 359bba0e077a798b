/*
 * Builds bitmap files in memory: writeBmp lays the file header, an information header of the
 * requested size and the palette, then appends a pixel block that the caller gives or that is made
 * from the picture as padded rows or RLE8 codes. rows and encodeBmpRle8 run checkPixels first, so
 * pixelAt may index pixels without further tests.
 */
#include "common/bmp_writer.h"

#include "common/byte_order.h"

#include <algorithm>
#include <stdexcept>

namespace jk {

// Writes the value low byte first at `at`; the vector must already hold the whole field, as
// nothing here grows it.
void patchLe16(std::vector<std::uint8_t>& file, std::size_t at, std::uint16_t value) {
    storeLe16(file.data() + at, value);
}

void patchLe32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    storeLe32(file.data() + at, value);
}

namespace {

// A 3 x 2 picture needs exactly 6 pixels; any other count, or a negative size, throws.
void checkPixels(const BmpPicture& p) {
    if (p.width < 0 || p.height < 0 ||
        p.pixels.size() != std::size_t(p.width) * std::size_t(p.height))
        throw std::invalid_argument("bmp writer: the pixels are not width x height");
}

std::uint32_t pixelAt(const BmpPicture& picture, int x, int y) {
    return picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)];
}

// The picture's row Y (from the top) in the file's pixel layout.
void storeRow(const BmpPicture& p, int y, std::uint8_t* row) {
    for (int x = 0; x < p.width; ++x) {
        const std::uint32_t v = pixelAt(p, x, y);
        const std::size_t at = std::size_t(x);
        // 1- and 4-bit pixels OR into bytes they share, so the row must start zeroed; the leftmost
        // pixel takes the highest bits.
        switch (p.bits) {
        case 1: row[at / 8] |= std::uint8_t((v & 1) << (7 - at % 8)); break;
        case 4: row[at / 2] |= std::uint8_t((v & 15) << (at % 2 ? 0 : 4)); break;
        case 8: row[at] = std::uint8_t(v); break;
        default:
            // Low byte first: 0x00112233 at 24 bits stores 33 22 11.
            for (std::size_t c = 0; c < std::size_t(p.bits / 8); ++c)
                row[at * std::size_t(p.bits / 8) + c] = std::uint8_t(v >> (8 * c));
        }
    }
}

std::vector<std::uint8_t> rows(const BmpPicture& p, std::uint8_t padByte) {
    checkPixels(p);
    const std::size_t stride =
        std::size_t(bmpRowStride(std::uint64_t(p.width), std::uint32_t(p.bits)));
    // Width 5 at 24 bits gives stride 16 and used 15, so one pad byte. Spare bits inside the last
    // used byte stay 0, not padByte.
    const std::size_t used = (std::size_t(p.width) * std::size_t(p.bits) + 7) / 8;
    std::vector<std::uint8_t> data(stride * std::size_t(p.height), 0);
    // Width 0 gives stride 0 and an empty block, which the stride test keeps the loop from
    // indexing.
    for (int fileRow = 0; fileRow < p.height && stride; ++fileRow) {
        std::uint8_t* row = &data[std::size_t(fileRow) * stride];
        storeRow(p, p.topDown ? fileRow : p.height - 1 - fileRow, row);
        for (std::size_t i = used; i < stride; ++i) row[i] = padByte;
    }
    return data;
}

} // namespace

std::vector<std::uint8_t> encodeBmpRle8(const BmpPicture& p) {
    checkPixels(p);
    std::vector<std::uint8_t> out;
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width;) {
            // Runs of up to 255 equal pixels become a count, then the index: 5 5 5 7 gives 03 05
            // 01 07.
            int run = 1;
            while (x + run < p.width && run < 255 && pixelAt(p, x + run, y) == pixelAt(p, x, y))
                ++run;
            out.push_back(std::uint8_t(run));
            out.push_back(std::uint8_t(pixelAt(p, x, y)));
            x += run;
        }
        // Every row ends 00 00 except the bottom one, written last, whose 00 01 ends the bitmap.
        out.push_back(0);
        out.push_back(y == 0 ? 1 : 0);
    }
    return out;
}

std::vector<std::uint8_t> writeBmp(const BmpPicture& p, const BmpFileOptions& options,
                                   std::span<const std::uint8_t> pixelData) {
    // Only 12 takes the older layout; any other size below 40 throws.
    const bool core = options.infoSize == bmpCoreHeaderSize;
    if (!core && options.infoSize < bmpInfoHeaderSize)
        throw std::invalid_argument("bmp writer: no header of that size has every field");
    const std::size_t entrySize = core ? 3 : 4;
    const std::size_t paletteAt = bmpFileHeaderSize + options.infoSize;
    // 8 bits, 256 colours, a 40-byte header and no gap: palette at 54, pixels at 54 + 256 * 4 =
    // 1078.
    const std::size_t pixelsAt = paletteAt + p.palette.size() * entrySize + options.gap;
    // The gap gets padByte from this fill; the headers are then zeroed, so unpatched fields and
    // any header tail past 40 bytes read 0.
    std::vector<std::uint8_t> file(pixelsAt, options.padByte);
    std::fill(file.begin(), file.begin() + long(paletteAt), std::uint8_t(0));
    file[0] = 'B';
    file[1] = 'M';
    patchLe32(file, bmp_offset::fileSize, std::uint32_t(pixelsAt + pixelData.size()));
    patchLe32(file, bmp_offset::pixelOffset, std::uint32_t(pixelsAt));
    patchLe32(file, bmp_offset::infoSize, options.infoSize);
    const std::int32_t height = p.topDown ? -p.height : p.height;
    if (core) {
        patchLe16(file, 18, std::uint16_t(p.width));
        patchLe16(file, 20, std::uint16_t(height));
        patchLe16(file, 22, 1);
        patchLe16(file, 24, std::uint16_t(p.bits));
    } else {
        patchLe32(file, bmp_offset::width, std::uint32_t(p.width));
        patchLe32(file, bmp_offset::height, std::uint32_t(height));
        patchLe16(file, bmp_offset::planes, 1);
        patchLe16(file, bmp_offset::bits, std::uint16_t(p.bits));
        patchLe32(file, bmp_offset::compression, std::uint32_t(options.compression));
        patchLe32(file, bmp_offset::imageSize, std::uint32_t(pixelData.size()));
        // 72 dots per inch: 72 / 0.0254 is about 2835 per metre.
        constexpr std::uint32_t dotsPerInch72 = 2835;
        patchLe32(file, bmp_offset::xPixelsPerMetre, dotsPerInch72);
        patchLe32(file, bmp_offset::yPixelsPerMetre, dotsPerInch72);
        patchLe32(file, bmp_offset::coloursUsed, std::uint32_t(p.palette.size()));
    }
    for (std::size_t i = 0; i < p.palette.size(); ++i) {
        const std::uint32_t rgb = p.palette[i];
        // Stored blue, green, red, plus a zero fourth byte in 4-byte entries: 0x00FF8000 gives 00
        // 80 FF 00.
        for (std::size_t c = 0; c < 3; ++c)
            file[paletteAt + i * entrySize + c] = std::uint8_t(rgb >> (8 * c));
        if (!core) file[paletteAt + i * entrySize + 3] = 0;
    }
    file.insert(file.end(), pixelData.begin(), pixelData.end());
    return file;
}

std::vector<std::uint8_t> writeBmp(const BmpPicture& picture, const BmpFileOptions& options) {
    const std::vector<std::uint8_t> data = options.compression == BmpCompression::rle8
                                               ? encodeBmpRle8(picture)
                                               : rows(picture, options.padByte);
    return writeBmp(picture, options, data);
}

} // namespace jk
