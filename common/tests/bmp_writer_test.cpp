#include "common/bmp_writer.h"

#include "common/bmp_header.h"
#include "common/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace jk {
namespace {

// A picture whose every pixel differs from its neighbours within what the
// depth can hold.
BmpPicture pattern(int bits, int width, int height) {
    BmpPicture p{width, height, bits, {}, {}};
    if (bits <= 8)
        for (uint32_t i = 0; i < (1u << bits); ++i) p.palette.push_back(i * 0x030507u & 0xFFFFFFu);
    const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back((uint32_t(x * 37 + y * 11) * 0x9E3779B1u >> 7) & mask);
    return p;
}

// Pixel (x, y) from the top, read back from an uncompressed file as the
// published layout places it.
uint32_t storedPixel(const std::vector<uint8_t>& file, const BmpHeader& h, int x, int y) {
    const uint64_t stride = bmpRowStride(uint64_t(h.width), h.bitsPerPixel);
    const int64_t row = h.topDown() ? y : h.rows() - 1 - y;
    const uint8_t* p = &file[h.pixelOffset + uint64_t(row) * stride];
    switch (h.bitsPerPixel) {
    case 1: return p[x / 8] >> (7 - x % 8) & 1;
    case 4: return p[x / 2] >> (x % 2 ? 0 : 4) & 15;
    case 8: return p[x];
    default: {
        uint32_t v = 0;
        for (uint32_t c = 0; c < h.bitsPerPixel / 8; ++c)
            v |= uint32_t(p[x * int(h.bitsPerPixel / 8) + int(c)]) << (8 * c);
        return v;
    }
    }
}

TEST(BmpWriter, EveryDepthAndRowOrderReadsBackAsWritten) {
    for (int bits : {1, 4, 8, 24, 32})
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits" << (topDown ? ", top-down" : ""));
            BmpPicture p = pattern(bits, 13, 5); // odd widths leave padding in every row
            p.topDown = topDown;
            const std::vector<uint8_t> file = writeBmp(p);
            const BmpHeader h = parseBmpHeader(file);
            ASSERT_TRUE(h.signature);
            EXPECT_EQ(h.infoSize, bmpInfoHeaderSize);
            EXPECT_EQ(h.width, 13);
            EXPECT_EQ(h.height, topDown ? -5 : 5);
            EXPECT_EQ(h.planes, 1u);
            EXPECT_EQ(h.bitsPerPixel, uint32_t(bits));
            EXPECT_EQ(h.compression, 0u);
            EXPECT_EQ(h.coloursUsed, p.palette.size());
            const uint64_t data = bmpRowStride(13, uint32_t(bits)) * 5;
            EXPECT_EQ(h.imageSize, data);
            EXPECT_EQ(h.pixelOffset, h.paletteOffset + p.palette.size() * 4);
            ASSERT_EQ(file.size(), h.pixelOffset + data);
            EXPECT_EQ(loadLe32(&file[bmp_offset::fileSize]), file.size());
            for (size_t i = 0; i < p.palette.size(); ++i)
                EXPECT_EQ(loadLe32(&file[h.paletteOffset + 4 * i]), p.palette[i]) << i;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 13; ++x)
                    ASSERT_EQ(storedPixel(file, h, x, y), p.pixels[size_t(y * 13 + x)])
                        << x << "," << y;
        }
}

TEST(BmpWriter, HeaderSizesGapAndPadding) {
    BmpPicture p = pattern(24, 3, 2);
    // The older header: 16-bit fields.
    std::vector<uint8_t> file = writeBmp(p, {.infoSize = bmpCoreHeaderSize});
    BmpHeader h = parseBmpHeader(file);
    EXPECT_TRUE(h.coreLayout);
    EXPECT_EQ(h.width, 3);
    EXPECT_EQ(h.height, 2);
    EXPECT_EQ(h.bitsPerPixel, 24u);
    EXPECT_EQ(h.pixelOffset, 26u);
    EXPECT_EQ(storedPixel(file, h, 2, 0), p.pixels[2]);
    // Its palette entries are three bytes.
    BmpPicture indexed = pattern(4, 3, 2);
    file = writeBmp(indexed, {.infoSize = bmpCoreHeaderSize});
    h = parseBmpHeader(file);
    EXPECT_EQ(h.pixelOffset, 26u + 16 * 3);
    EXPECT_EQ(loadLe32(&file[26 + 3]) & 0xFFFFFF, indexed.palette[1]);

    // A longer header: zeros past the Windows fields.
    file = writeBmp(p, {.infoSize = 108});
    h = parseBmpHeader(file);
    EXPECT_EQ(h.infoSize, 108u);
    EXPECT_EQ(h.pixelOffset, 14u + 108);
    for (size_t i = 54; i < 14 + 108; ++i) EXPECT_EQ(file[i], 0) << i;

    // A gap before the pixels, and padding, filled with the pad byte.
    file = writeBmp(p, {.gap = 5, .padByte = 0xEE});
    h = parseBmpHeader(file);
    EXPECT_EQ(h.pixelOffset, 54u + 5);
    for (size_t i = 54; i < 59; ++i) EXPECT_EQ(file[i], 0xEE) << i;
    EXPECT_EQ(file[59 + 9], 0xEE); // the last three bytes of the first row
    EXPECT_EQ(file[59 + 11], 0xEE);
    EXPECT_EQ(storedPixel(file, h, 0, 1), p.pixels[3]);

    // No rows to store.
    EXPECT_EQ(writeBmp(BmpPicture{0, 3, 24, {}, {}}).size(), 54u);

    EXPECT_THROW(writeBmp(p, {.infoSize = 20}), std::invalid_argument);
    p.pixels.pop_back();
    EXPECT_THROW(writeBmp(p), std::invalid_argument);
}

TEST(BmpWriter, Rle8RunsEndEachRowAndTheBitmap) {
    BmpPicture p{6, 2, 8, {0x000000, 0xFFFFFF, 0x808080}, {1, 1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 1}};
    const std::vector<uint8_t> codes = encodeBmpRle8(p);
    // The bottom row first (five zeros and a one, end of line), then the top
    // row's runs and the end of the bitmap.
    const std::vector<uint8_t> expected = {5, 0, 1, 1, 0, 0, 3, 1, 2, 2, 1, 0, 0, 1};
    EXPECT_EQ(codes, expected);
    const std::vector<uint8_t> file = writeBmp(p, {.compression = BmpCompression::rle8});
    const BmpHeader h = parseBmpHeader(file);
    EXPECT_EQ(h.compression, 1u);
    EXPECT_EQ(h.imageSize, expected.size());
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + long(h.pixelOffset), file.end()), expected);
    // Runs are cut at 255 pixels.
    BmpPicture wide{300, 1, 8, {0}, std::vector<uint32_t>(300, 0)};
    EXPECT_EQ(encodeBmpRle8(wide), (std::vector<uint8_t>{255, 0, 45, 0, 0, 1}));
}

TEST(BmpWriter, GivenPixelDataAndPatchedFields) {
    const BmpPicture p{4, 4, 8, {0x112233}, {}};
    const std::vector<uint8_t> data = {0, 2, 200, 200, 0, 1};
    std::vector<uint8_t> file = writeBmp(p, {.compression = BmpCompression::rle8}, data);
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 6, file.end()), data);
    EXPECT_EQ(parseBmpHeader(file).imageSize, 6u);
    patchLe32(file, bmp_offset::height, uint32_t(-7));
    patchLe16(file, bmp_offset::bits, 24);
    const BmpHeader h = parseBmpHeader(file);
    EXPECT_EQ(h.height, -7);
    EXPECT_EQ(h.bitsPerPixel, 24u);
    EXPECT_EQ(h.coloursUsed, 1u);
}

} // namespace
} // namespace jk
