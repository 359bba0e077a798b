/*
 * Tests the BMP reader by writing pictures with the BMP writer, reading the bytes back through a
 * memory source into a DibImage and comparing pixels. It covers uncompressed depths in both row
 * orders, RLE8 runs, literals, deltas and end codes, and header fields or truncations that must be
 * refused. It also covers RLE data that overruns the picture, palette indices past a short
 * palette, and loading files by extension.
 */
#include "common/bmp_writer.h"
#include "sabrith/dib_bmp_reader.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

#include <climits>

namespace sabrith {
namespace {

using jk::BmpPicture;

// Returns readBmp's result unchanged: these tests read 1 as a successful read and 0 as a refusal.
int read(const std::vector<uint8_t>& file, DibImage& image) {
    MemorySource source(file.data(), file.size());
    return readBmp(source, image);
}

// Row-major lookup with rows one image width apart and row 0 at the top, with no bounds check.
uint32_t at(const DibImage& image, int x, int y) {
    return image.pixels()[y * image.width() + x];
}

// A file of RLE8 codes as given.
std::vector<uint8_t> rle8File(int width, int height, const std::vector<uint32_t>& palette,
                              const std::vector<uint8_t>& codes) {
    // The header declares an 8-bit picture with the palette and no pixels of its own, so the given
    // codes become the pixel data.
    return jk::writeBmp({width, height, 8, palette, {}}, {.compression = jk::BmpCompression::rle8},
                        codes);
}

// Palette pictures get 2^bits entries capped at 256, each 0x10000 * i + 7, so every index has its
// own colour. Pixel (2, 1) has v = 11: index 11 at 4 bits, index 1 at 1 bit, and colour 11 *
// 0x010203 at 24 bits.
BmpPicture pattern(int bits, int width, int height) {
    BmpPicture p{width, height, bits, {}, {}};
    if (bits < 24)
        for (uint32_t i = 0; i < (1u << bits) && i < 256; ++i) p.palette.push_back(0x10000 * i + 7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t v = uint32_t(x * 3 + y * 5);
            p.pixels.push_back(bits < 24 ? v % uint32_t(p.palette.size()) : v * 0x010203);
        }
    return p;
}

// For palette depths the stored pixel is an index, so the image must hold palette[v]; at 24 bits
// it holds v itself.
void expectPicture(const BmpPicture& p, const DibImage& image) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint32_t v = p.pixels[std::size_t(y * p.width + x)];
            ASSERT_EQ(at(image, x, y), p.bits < 24 ? p.palette[v] : v) << x << "," << y;
        }
}

TEST(BmpReader, ReadsEveryUncompressedDepthBothWaysUp) {
    // Widths that need row padding at every depth (5 x 24 bits: 15 + 1 bytes).
    for (int bits : {1, 4, 8, 24})
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, top-down " << topDown);
            BmpPicture p = pattern(bits, 5, 7);
            p.topDown = topDown;
            DibImage image("bmp");
            // With default options the writer stores uncompressed rows, bottom-up unless topDown
            // is set.
            ASSERT_EQ(read(jk::writeBmp(p), image), 1);
            EXPECT_EQ(image.width(), 5);
            EXPECT_EQ(image.height(), 7);
            expectPicture(p, image);
        }
}

TEST(BmpReader, ReadsRle8WithRunsLiteralsDeltaAndEarlyEnd) {
    BmpPicture p = pattern(8, 9, 6);
    DibImage image("rle");
    ASSERT_EQ(read(jk::writeBmp(p, {.compression = jk::BmpCompression::rle8}), image), 1);
    expectPicture(p, image);

    // Bottom row: literal of 3 (padded), a run of 2, then a delta of (0, 1)
    // and a run on the next row; end of bitmap leaves the rest black.
    const std::vector<uint32_t> palette{0, 0x111111, 0x222222, 0x333333};
    // Traced: 0,3 is a literal of indices 1,2,3 with one pad byte, then 2,2 is a run of two index
    // 2, then 0,2,0,1 moves one row up at x = 5. Next, 1,3 writes index 3 there, and 0,1 ends the
    // bitmap.
    const std::vector<uint8_t> data{0, 3, 1, 2, 3, 0, 2, 2, 0, 2, 0, 1, 1, 3, 0, 1};
    image.resize(6, 3);
    // The 0xDEAD fill must not survive: the expected zeros show that the reader blanks every pixel
    // the codes skip.
    for (int i = 0; i < 6 * 3; ++i) image.pixels()[i] = 0xDEAD;
    ASSERT_EQ(read(rle8File(6, 3, palette, data), image), 1);
    const uint32_t expected[3][6] = {{0, 0, 0, 0, 0, 0},
                                     {0, 0, 0, 0, 0, 0x333333}, // skipped pixels blank
                                     {0x111111, 0x222222, 0x333333, 0x222222, 0x222222, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(at(image, x, y), expected[y][x]) << x << "," << y;
}

TEST(BmpReader, HostileFilesAreRefusedOrStayInsideTheImage) {
    const std::vector<uint8_t> good = jk::writeBmp(pattern(8, 4, 4));
    struct Case {
        const char* what;
        std::size_t offset;
        uint32_t value;
        // Picks whether the case patches a 32-bit or a 16-bit little-endian field.
        int size; // 2 or 4 bytes
    };
    const Case refused[] = {
        {"palette count 0xFFFFFFFF", 46, 0xFFFFFFFF, 4},
        {"palette count 257", 46, 257, 4},
        {"height INT_MIN", 22, uint32_t(INT_MIN), 4},
        {"negative width", 18, uint32_t(-4), 4},
        {"width 0", 18, 0, 4},
        {"huge image", 18, 100000, 4},
        {"pixel offset past the end", 10, 0x7FFFFFF0, 4},
        {"16 bits", 28, 16, 2},
        {"32 bits", 28, 32, 2},
        {"two planes", 26, 2, 2},
        {"bit fields", 30, 3, 4},
        {"not BM", 0, 0x4D41, 2},
        {"info header size 4", 14, 4, 4},
    };
    for (const Case& c : refused) {
        std::vector<uint8_t> file = good;
        if (c.size == 4) {
            jk::patchLe32(file, c.offset, c.value);
        } else {
            jk::patchLe16(file, c.offset, uint16_t(c.value));
        }
        DibImage image("hostile");
        EXPECT_EQ(read(file, image), 0) << c.what;
    }
    // The cuts fall inside the file header, inside the info header, and one byte before the end of
    // the pixel data.
    for (std::size_t cut : {std::size_t(10), std::size_t(40), good.size() - 1}) {
        DibImage image("short");
        EXPECT_EQ(read(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)), image), 0)
            << "cut at " << cut;
    }

    // RLE runs, literals and deltas past the row or the image stay inside;
    // data that ends without an end code is a short read.
    const std::vector<uint32_t> palette{0, 0xFFFFFF};
    const std::vector<uint8_t> wild[] = {
        {255, 1, 255, 1, 0, 0, 255, 1, 0, 1},
        {0, 255, /* 255 literal bytes follow */},
        {0, 2, 255, 255, 5, 1, 0, 1},
        {0, 0, 0, 0, 0, 0, 0, 0, 9, 1},
    };
    for (std::size_t i = 0; i < std::size(wild); ++i) {
        std::vector<uint8_t> data = wild[i];
        if (i == 1) data.insert(data.end(), 256, 1);
        DibImage image("rle");
        image.resize(1, 1);
        for (int k = 0; k < 16; ++k) image.pixels()[k] = 0xDEAD;
        const int result = read(rle8File(1, 1, palette, data), image);
        // A 1 x 1 file is expected to yield an image 4 pixels wide, so (1, 0) and (0, 1) lie
        // inside the image but outside the picture and must keep 0xDEAD.
        EXPECT_EQ(image.width(), 4) << i;
        EXPECT_EQ(at(image, 1, 0), 0xDEADu) << "nothing past the 1 x 1 picture, case " << i;
        EXPECT_EQ(at(image, 0, 1), 0xDEADu) << i;
        // Only the first case's result is checked; the others need only stay inside the picture.
        if (i == 0) {
            EXPECT_EQ(result, 1);
        }
    }
    // Indices past a short palette take its last entry.
    BmpPicture p = pattern(8, 2, 1);
    p.palette = {0x123456};
    // Index 200 has no entry in a one-entry palette, so it must read as 0x123456.
    p.pixels = {0, 200};
    DibImage image("clamped");
    ASSERT_EQ(read(jk::writeBmp(p), image), 1);
    EXPECT_EQ(at(image, 1, 0), 0x123456u);
}

TEST(BmpReader, LoadsFilesByExtension) {
    const std::string folder = jk::test::tempFolder();
    const std::vector<uint8_t> bytes = jk::writeBmp(pattern(24, 3, 2));
    for (const char* name : {"picture.BMP", "picture.gif", "picture.png"})
        jk::test::writeFile(folder + name, bytes.data(), bytes.size());
    DibImage image("file");
    EXPECT_EQ(loadImageFile(folder + "picture.BMP", image), 1);
    EXPECT_EQ(loadImageFile(folder + "picture.gif", image), 1);
    // The .gif file holds BMP bytes and loads, while the same bytes named .png are refused.
    EXPECT_EQ(loadImageFile(folder + "picture.png", image), 0);
    EXPECT_FALSE(image.valid()) << "another extension empties the image";
    EXPECT_EQ(loadImageFile(folder + "missing.bmp", image), 0);
}

} // namespace
} // namespace sabrith
