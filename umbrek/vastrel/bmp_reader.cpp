// Windows bitmaps, uncompressed, 1, 4, 8 or 24 bits per pixel: a 54-byte
// header, the colour table for 4 and 8 bits, rows bottom-up padded to 4
// bytes. 24-bit pixels become grey indexes over a grey ramp.
#include "umbrek/vastrel/image_readers.h"

#include "common/bmp_header.h"
#include "common/bmp_indexes.h"

#include <cstring>
#include <vector>

namespace {

uint8_t greyIndex(int blue, int green, int red) {
    return uint8_t(red * 30 / 100 + green * 59 / 100 + blue * 11 / 100);
}

} // namespace

KX_Bitmap* KX_ReadBMP(jk::ByteSource& source, uint8_t* palette) {
    // The data offset counts from the start of the file or library member.
    const uint64_t start = source.tell();
    uint8_t bytes[jk::bmpFileHeaderSize + jk::bmpInfoHeaderSize];
    if (!source.read(bytes, sizeof bytes)) return nullptr;
    // The Windows fields are taken whatever the header's size says.
    const jk::BmpHeader header = jk::parseBmpHeader(bytes, jk::BmpLayout::windows);
    if (!header.signature || header.compression != 0) return nullptr;
    const int bits = int(header.bitsPerPixel);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return nullptr;
    // Signed: a top-down bitmap's negative height is refused with the rest.
    OwnedBitmap bitmap(newImageBitmap(header.width, header.height));
    if (!bitmap) return nullptr;
    const int width = int(header.width), height = int(header.height);

    std::memset(palette, 0, kPaletteSize);
    std::memset(palette + 3, 255, 3);
    if (bits == 4 || bits == 8) {
        const int colours = 1 << bits;
        uint8_t table[256 * 4];
        if (!source.read(table, size_t(colours) * 4)) return nullptr;
        for (int i = 0; i < colours; ++i) {
            palette[i * 3] = table[i * 4 + 2] >> 2;
            palette[i * 3 + 1] = table[i * 4 + 1] >> 2;
            palette[i * 3 + 2] = table[i * 4] >> 2;
        }
    } else if (bits == 24) {
        for (int i = 0; i < 256; ++i) std::memset(palette + i * 3, i / 4, 3);
    }

    if (!source.seek(start + header.pixelOffset)) return nullptr;
    const size_t rowSize = size_t(jk::bmpRowStride(uint64_t(width), header.bitsPerPixel));
    std::vector<uint8_t> row(rowSize);
    for (int y = height - 1; y >= 0; --y) {
        if (!source.read(row.data(), rowSize)) return nullptr;
        uint8_t* out = KX_BitmapPixels(bitmap.get()) + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                const uint8_t* p = &row[size_t(x) * 3];
                out[x] = greyIndex(p[0], p[1], p[2]);
            } else {
                out[x] = uint8_t(jk::bmpIndexAt(row.data(), size_t(x), unsigned(bits)));
            }
        }
    }
    return bitmap.release();
}
