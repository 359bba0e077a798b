/*
 * Checks the frame-header parsing against hand-built header words: the derived values of valid
 * MPEG-1, MPEG-2 and MPEG-2.5 headers of every layer, the refusal of each reserved or unsupported
 * field, and that the 33-place search mask headerStarts accepts exactly what parseFrameHeader
 * accepts. The last test covers the status texts and which status codes count as usable.
 */
#include "kalvo/mpeg/frame_header.h"
#include "kalvo/mpeg/mp3_ssc.h"

#include <gtest/gtest.h>

#include <string>

using namespace kalvo;

namespace {

// version bits (3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5), layer bits (1 = III), ...
uint32_t header(uint32_t version, uint32_t layer, uint32_t bitRate, uint32_t sampling,
                uint32_t padding = 0, uint32_t mode = 0) {
    return 0xFFE00000u | version << 19 | layer << 17 | 1u << 16 | bitRate << 12 | sampling << 10 |
           padding << 9 | mode << 6;
}

} // namespace

TEST(FrameHeader, DerivedValues) {
    struct Case {
        uint32_t word;
        int layer, version, channels;
        uint32_t rate, bitRate, lengthBytes;
    } cases[] = {
        {header(3, 1, 9, 0), 3, 0, 2, 44100, 128000, 417},
        {header(3, 1, 9, 0, 1, 3), 3, 0, 1, 44100, 128000, 418},
        {header(3, 1, 14, 2, 1), 3, 0, 2, 32000, 320000, 1441}, // the largest Layer III frame
        {header(2, 1, 1, 1), 3, 1, 2, 24000, 8000, 24},
        {header(2, 1, 14, 2), 3, 1, 2, 16000, 160000, 720},
        {header(0, 1, 8, 2, 0, 3), 3, 2, 1, 8000, 64000, 576},
        {header(0, 1, 1, 0), 3, 2, 2, 11025, 8000, 52},
        {header(3, 2, 14, 2), 2, 0, 2, 32000, 384000, 1728},
        {header(3, 3, 14, 2, 1), 1, 0, 2, 32000, 448000, 676},
        {header(2, 3, 1, 0), 1, 1, 2, 22050, 32000, 68},
    };
    for (const Case& c : cases) {
        FrameHeader h = parseFrameHeader(c.word);
        SCOPED_TRACE(std::to_string(c.word));
        ASSERT_TRUE(h.valid);
        EXPECT_EQ(h.layer, c.layer);
        EXPECT_EQ(h.versionIndex, c.version);
        EXPECT_EQ(h.channels, c.channels);
        EXPECT_EQ(h.samplingRate, c.rate);
        EXPECT_EQ(h.bitRate, c.bitRate);
        // The parser gives the length in bits, so the expected bytes are scaled by 8.
        EXPECT_EQ(h.frameLengthBits, c.lengthBytes * 8);
    }
    FrameHeader h = parseFrameHeader(header(3, 1, 9, 0));
    // 1152 samples at 44100 Hz last 26.1224 ms; the MPEG-2.5 header below has 576 samples at 8000
    // Hz, exactly 72 ms.
    EXPECT_NEAR(h.frameDurationMs, 26.1224f, 1e-4f);
    EXPECT_FALSE(h.protection);
    EXPECT_EQ(parseFrameHeader(header(0, 1, 8, 2)).frameDurationMs, 72.0f);
}

TEST(FrameHeader, RefusedHeaders) {
    const uint32_t refused[] = {
        header(3, 1, 0, 0),               // free format
        header(3, 1, 15, 0),              // bit-rate index 15
        header(3, 1, 9, 3),               // reserved sampling rate
        header(1, 1, 9, 0),               // reserved version
        header(3, 0, 9, 0),               // reserved layer
        header(0, 2, 9, 0),               // MPEG-2.5 Layer II
        header(0, 3, 9, 0),               // MPEG-2.5 Layer I
        header(3, 1, 9, 0) & ~(1u << 25), // a sync bit missing
    };
    for (uint32_t w : refused) EXPECT_FALSE(parseFrameHeader(w).valid) << std::hex << w;
}

// The search's test of 33 places at once takes exactly the headers that the
// header's own check takes: every one of the 2^22 patterns that decide, and
// patterns at every place among random bits.
TEST(FrameHeader, HeaderStartsAgreesWithTheCheck) {
    for (uint32_t top = 0; top < (1u << 22); ++top) {
        // Only the top 22 bits decide, so the low ten are a fixed filler. Shifting the word to the
        // top of the 64 bits puts it at place 0, which is reported in bit 63.
        uint32_t word = top << 10 | 0x2A5;
        ASSERT_EQ(headerStarts(uint64_t(word) << 32) >> 63, parseFrameHeader(word).valid ? 1u : 0u)
            << std::hex << word;
    }
    uint64_t seed = 99;
    auto next = [&] { return seed = seed * 6364136223846793005u + 1442695040888963407u; };
    for (int round = 0; round < 20000; ++round) {
        uint64_t bits = next();
        // Mostly set bits, so that many places hold eleven in a row.
        bits |= next() | next();
        // On odd rounds an eleven-bit run at a random spot is cleared and 24 random bits are ORed
        // in at bits 20 to 43, so that zeros also fall where sync and fields lie.
        if (round % 2) bits = (bits & ~(uint64_t(0x7FF) << (next() % 54))) | next() >> 40 << 20;
        uint64_t starts = headerStarts(bits);
        for (int j = 0; j <= 32; ++j)
            ASSERT_EQ(starts >> (63 - j) & 1, parseFrameHeader(uint32_t(bits >> (32 - j))).valid)
                << std::hex << bits << " at " << std::dec << j;
        // Bit 31 stands for place 32, so no result bit may lie below it.
        EXPECT_EQ(starts & (~uint64_t(0) >> 33), 0u);
    }
}

TEST(Mp3Ssc, TextsAndClasses) {
    EXPECT_STREQ(mp3SscText(sscOk), "(Mp3Ssc) success: no error");
    EXPECT_STREQ(mp3SscText(sscIoReadError), "(Mp3Ssc) error: I/O - read error");
    EXPECT_STREQ(mp3SscText(sscMainDataMissing),
                 "(Mp3Ssc) info: Decoder - not enough main data present");
    EXPECT_STREQ(mp3SscText(sscSyncEof), "(Mp3Ssc) warning: Decoder - sync eof");
    EXPECT_STREQ(mp3SscText(0x12345678), "(Mp3Ssc) unknown SSC");
    // A CRC error or missing main data still leaves a usable result; a frame that is not yet
    // whole, or one of the wrong layer, does not.
    EXPECT_TRUE(sscUsable(sscOk));
    EXPECT_TRUE(sscUsable(sscCrcError));
    EXPECT_TRUE(sscUsable(sscMainDataMissing));
    EXPECT_FALSE(sscUsable(sscSyncNeedData));
    EXPECT_FALSE(sscUsable(sscWrongLayer));
}
