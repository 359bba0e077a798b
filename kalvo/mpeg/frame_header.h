// The 32-bit MPEG audio frame header, MPEG-2.5 included.
#pragma once

#include <cstdint>

namespace kalvo {

// The bits that must agree between the frames of one stream: sync, version,
// layer and sampling rate.
constexpr uint32_t headerLockMask = 0xFFFE0C00;

struct FrameHeader {
    uint32_t word = 0;
    uint32_t sync = 0; // the 11 sync bits
    uint32_t versionBits = 0;
    uint32_t layerBits = 0;
    bool protection = false; // a CRC word follows the header
    uint32_t bitRateIndex = 0;
    uint32_t samplingIndex = 0;
    uint32_t padding = 0;
    uint32_t privateBit = 0;
    uint32_t mode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    uint32_t modeExtension = 0;
    uint32_t copyright = 0;
    uint32_t original = 0;
    uint32_t emphasis = 0;
    bool valid = false;

    // Derived values, set only for a valid header.
    int layer = 0;        // 1 to 3
    int versionIndex = 0; // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
    int channels = 0;
    uint32_t samplingRate = 0;
    uint32_t bitRate = 0; // bit/s
    uint32_t samplesPerFrame = 0;
    uint32_t frameLengthBits = 0;
    float frameDurationMs = 0;
};

// Splits the header word into its fields and checks it: sync, no reserved
// layer, no free format, no reserved rate, MPEG-2.5 only with Layer III.
FrameHeader parseFrameHeader(uint32_t word);

// The same check for 33 places at once, for the search through junk: bit
// 63 - j of the result is set when the 32 bits that start j bits below the
// top of `bits` (j from 0 to 32) would make a valid header. Only the first 22
// bits of a header decide; those of every place lie within the 64.
//
// Runs at each place: two, four or eight set bits, "01", any of two or four
// bits set; shifted left by t, each stands at the place where a field t bits
// into a header would start.
constexpr uint64_t syncRuns(uint64_t bits, uint64_t two, uint64_t four) {
    const uint64_t eight = four & (four << 4);
    return eight & (two << 8) & (bits << 10) // eleven sync bits
           & ~(four << 16);                  // a bit-rate index other than 15
}

// The places of headerStarts and some more, in a third of its work: what the
// search tries first, since junk, of whatever kind, seldom passes it.
constexpr uint64_t syncRuns(uint64_t bits) {
    const uint64_t two = bits & (bits << 1);
    return syncRuns(bits, two, two & (two << 2));
}

constexpr uint64_t headerStarts(uint64_t bits) {
    const uint64_t two = bits & (bits << 1), four = two & (two << 2);
    const uint64_t rise = ~bits & (bits << 1);
    const uint64_t any2 = bits | (bits << 1), any4 = any2 | (any2 << 2);
    const uint64_t valid = syncRuns(bits, two, four)        // sync, bit-rate index not 15
                           & ~(rise << 11)                  // not the reserved version 01
                           & (any2 << 13)                   // not the reserved layer 00
                           & ~(~any2 << 11 & ~(rise << 13)) // version 00 (2.5): only Layer III
                           & (any4 << 16)                   // not free format
                           & ~(two << 20);                  // not the reserved sampling rate
    return valid & ~(~uint64_t(0) >> 33);
}

} // namespace kalvo
