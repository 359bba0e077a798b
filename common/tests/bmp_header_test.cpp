#include "common/bmp_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

namespace jk {
namespace {

// The first bytes of a file: the file header, then an information header of
// `infoSize` bytes whose size field says `sizeField`; fields are put in by hand,
// not with the byte-order helpers that the parser reads them with.
struct HeaderBytes {
    std::vector<std::uint8_t> bytes;

    HeaderBytes(std::uint32_t sizeField, std::size_t infoSize, std::uint32_t pixelOffset = 1078)
        : bytes(bmpFileHeaderSize + infoSize, 0) {
        bytes[0] = 'B';
        bytes[1] = 'M';
        put32(10, pixelOffset);
        put32(14, sizeField);
    }
    // At an offset into the information header.
    HeaderBytes& put16(std::size_t at, std::uint32_t value) {
        bytes[bmpFileHeaderSize + at] = std::uint8_t(value);
        bytes[bmpFileHeaderSize + at + 1] = std::uint8_t(value >> 8);
        return *this;
    }
    HeaderBytes& put32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
        return *this;
    }
    HeaderBytes& info32(std::size_t at, std::uint32_t value) {
        return put32(bmpFileHeaderSize + at, value);
    }
    // The Windows fields, wherever the size field says they end.
    HeaderBytes& windows(std::int32_t width, std::int32_t height, std::uint32_t bits) {
        info32(4, std::uint32_t(width)).info32(8, std::uint32_t(height));
        put16(12, 1).put16(14, bits);
        return info32(16, 1).info32(20, 4321).info32(32, 17);
    }
};

TEST(BmpHeader, ReadsTheWindowsHeader) {
    const BmpHeader h = parseBmpHeader(HeaderBytes(40, 40, 1078).windows(300, 200, 8).bytes);
    EXPECT_TRUE(h.signature);
    EXPECT_FALSE(h.coreLayout);
    EXPECT_EQ(h.pixelOffset, 1078u);
    EXPECT_EQ(h.infoSize, 40u);
    EXPECT_EQ(h.width, 300);
    EXPECT_EQ(h.height, 200);
    EXPECT_EQ(h.rows(), 200);
    EXPECT_FALSE(h.topDown());
    EXPECT_EQ(h.planes, 1u);
    EXPECT_EQ(h.bitsPerPixel, 8u);
    EXPECT_EQ(h.compression, 1u);
    EXPECT_EQ(h.imageSize, 4321u);
    EXPECT_EQ(h.coloursUsed, 17u);
    EXPECT_EQ(h.paletteOffset, 54u);
}

TEST(BmpHeader, NegativeHeightMeansTopDownRows) {
    const BmpHeader h = parseBmpHeader(HeaderBytes(40, 40).windows(-3, -256, 24).bytes);
    EXPECT_EQ(h.width, -3);
    EXPECT_EQ(h.height, -256);
    EXPECT_TRUE(h.topDown());
    EXPECT_EQ(h.rows(), 256);
}

TEST(BmpHeader, ReadsTheOlderHeaderAsUnsigned16BitFields) {
    HeaderBytes file(12, 12);
    file.put16(4, 0xFFFF).put16(6, 0x8000).put16(8, 1).put16(10, 24);
    const BmpHeader h = parseBmpHeader(file.bytes);
    EXPECT_TRUE(h.coreLayout);
    EXPECT_EQ(h.width, 0xFFFF);
    EXPECT_EQ(h.height, 0x8000);
    EXPECT_FALSE(h.topDown());
    EXPECT_EQ(h.planes, 1u);
    EXPECT_EQ(h.bitsPerPixel, 24u);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_EQ(h.paletteOffset, 26u);
}

// A header shorter than its layout keeps the fields it covers, byte by byte,
// whether the size field or the bytes the reader took cut it short.
TEST(BmpHeader, TakesFieldsOnlyAsFarAsTheHeaderReaches) {
    struct Case {
        std::uint32_t sizeField;
        std::size_t given;
        BmpLayout layout;
        std::int64_t width, height;
        std::uint32_t planes, bits, compression, coloursUsed;
        std::uint64_t paletteOffset;
    };
    const BmpLayout bySize = BmpLayout::bySize, windows = BmpLayout::windows;
    const Case cases[] = {
        // Older layout: 7 bytes reach the low byte of the height only.
        {7, 7, bySize, 0x0102, 0x04, 0, 0, 0, 0, 21},
        {12, 12, bySize, 0x0102, 0x0304, 0x0506, 0x0708, 0, 0, 26},
        // Windows layout cut by its size field, with more bytes given.
        {14, 40, bySize, 0x01020304, 0x05060708, 0x0B0C, 0, 0, 0, 28},
        {18, 40, bySize, 0x01020304, 0x05060708, 0x0B0C, 0x090A, 0x0F10, 0, 32},
        // Cut by the bytes given (a reader that takes 20 bytes of a 40-byte header).
        {40, 20, bySize, 0x01020304, 0x05060708, 0x0B0C, 0x090A, 0x0D0E0F10, 0, 54},
        // A longer header: the palette starts after all of it.
        {124, 40, bySize, 0x01020304, 0x05060708, 0x0B0C, 0x090A, 0x0D0E0F10, 0x1D1E1F20, 138},
        // A size field below its own four bytes gives nothing.
        {2, 40, bySize, 0, 0, 0, 0, 0, 0, 18},
        // The fixed layout ignores the size field.
        {12, 40, windows, 0x01020304, 0x05060708, 0x0B0C, 0x090A, 0x0D0E0F10, 0x1D1E1F20, 54},
        {0, 40, windows, 0x01020304, 0x05060708, 0x0B0C, 0x090A, 0x0D0E0F10, 0x1D1E1F20, 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.sizeField << ", " << c.given << " bytes");
        // Distinct bytes in every field, so that a field read from the wrong
        // place or too far shows.
        HeaderBytes file(c.sizeField, 40);
        file.info32(4, 0x01020304).info32(8, 0x05060708).info32(12, 0x090A0B0C);
        file.info32(16, 0x0D0E0F10).info32(32, 0x1D1E1F20);
        // The older layout's fields sit where the wider ones start.
        if (c.layout == bySize && c.sizeField <= bmpCoreHeaderSize)
            file.put16(4, 0x0102).put16(6, 0x0304).put16(8, 0x0506).put16(10, 0x0708);
        file.bytes.resize(bmpFileHeaderSize + c.given);
        const BmpHeader h = parseBmpHeader(file.bytes, c.layout);
        EXPECT_EQ(h.width, c.width);
        EXPECT_EQ(h.height, c.height);
        EXPECT_EQ(h.planes, c.planes);
        EXPECT_EQ(h.bitsPerPixel, c.bits);
        EXPECT_EQ(h.compression, c.compression);
        EXPECT_EQ(h.coloursUsed, c.coloursUsed);
        EXPECT_EQ(h.paletteOffset, c.paletteOffset);
    }
}

TEST(BmpHeader, OnlyBMIsTheSignature) {
    HeaderBytes file(40, 40);
    EXPECT_TRUE(parseBmpHeader(file.bytes).signature);
    file.bytes[1] = 'A';
    EXPECT_FALSE(parseBmpHeader(file.bytes).signature);
    // Fewer than 14 bytes hold no file header at all.
    file.bytes[1] = 'M';
    file.bytes.resize(13);
    const BmpHeader h = parseBmpHeader(file.bytes);
    EXPECT_FALSE(h.signature);
    EXPECT_EQ(h.pixelOffset, 0u);
}

TEST(BmpHeader, SplitAndWholeBlocksReadAlike) {
    const std::vector<std::uint8_t> bytes = HeaderBytes(40, 40, 66).windows(7, 9, 4).bytes;
    const std::span<const std::uint8_t> all(bytes);
    const BmpHeader whole = parseBmpHeader(all);
    const BmpHeader split = parseBmpHeader(all.first(14), all.subspan(14));
    EXPECT_EQ(split.pixelOffset, whole.pixelOffset);
    EXPECT_EQ(split.width, whole.width);
    EXPECT_EQ(split.height, whole.height);
    EXPECT_EQ(split.bitsPerPixel, whole.bitsPerPixel);
    // The file header alone gives the signature and pixel offset, no fields.
    const BmpHeader head = parseBmpHeader(all.first(14), std::span<const std::uint8_t>());
    EXPECT_TRUE(head.signature);
    EXPECT_EQ(head.pixelOffset, 66u);
    EXPECT_EQ(head.width, 0);
}

TEST(BmpHeader, RowsArePaddedToWholeWords) {
    struct Case {
        std::uint64_t width;
        std::uint32_t bits;
        std::uint64_t stride;
    };
    const Case cases[] = {{5, 24, 16}, {3, 24, 12}, {256, 24, 768}, {1, 1, 4}, {32, 1, 4},
                          {33, 1, 8},  {9, 4, 8},   {4, 8, 4},      {5, 8, 8}, {3, 32, 12}};
    for (const Case& c : cases)
        EXPECT_EQ(bmpRowStride(c.width, c.bits), c.stride) << c.width << " x " << c.bits;
}

} // namespace
} // namespace jk
