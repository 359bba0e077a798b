// Numbers stored in a fixed byte order, read from and written into memory or
// read from an open stream. Header-only, so that every deliverable (and every layer inside one)
// reads its file formats the same way without linking anything: Amiga files and
// MPEG/ID3 headers are big-endian, LHA headers little-endian.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace jk {

inline uint16_t loadBe16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

inline uint32_t loadBe32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

inline uint16_t loadLe16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

inline uint32_t loadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline void storeLe16(uint8_t* p, uint16_t value) {
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

inline void storeLe32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (8 * i));
}

inline void storeBe16(uint8_t* p, uint16_t value) {
    p[0] = uint8_t(value >> 8);
    p[1] = uint8_t(value);
}

inline void storeBe32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(value >> (24 - 8 * i));
}

// The writers build whole files in a vector, field after field. The bytes
// go in one at a time: GCC 12 at -O3 takes a store into room that resize or
// insert has just made for a write past the end, and warns.
template <std::size_t N>
inline void appendField(std::vector<uint8_t>& out, const uint8_t (&field)[N]) {
    for (uint8_t byte : field) out.push_back(byte);
}

// A field of N bytes laid by one of the stores above, appended.
template <std::size_t N, typename Value>
inline void appendStored(std::vector<uint8_t>& out, Value value, void (*store)(uint8_t*, Value)) {
    uint8_t field[N];
    store(field, value);
    appendField(out, field);
}

inline void appendLe16(std::vector<uint8_t>& out, uint16_t value) {
    appendStored<2>(out, value, storeLe16);
}

inline void appendLe32(std::vector<uint8_t>& out, uint32_t value) {
    appendStored<4>(out, value, storeLe32);
}

inline void appendBe16(std::vector<uint8_t>& out, uint16_t value) {
    appendStored<2>(out, value, storeBe16);
}

inline void appendBe32(std::vector<uint8_t>& out, uint32_t value) {
    appendStored<4>(out, value, storeBe32);
}

// The stream readers take their bytes with fgetc and do not test for the end
// of the file themselves: a byte that was not delivered enters the arithmetic
// as EOF, and callers test the stream.
inline uint32_t readBe32(std::FILE* s) {
    uint32_t b0 = uint32_t(std::fgetc(s)), b1 = uint32_t(std::fgetc(s));
    uint32_t b2 = uint32_t(std::fgetc(s)), b3 = uint32_t(std::fgetc(s));
    return b0 << 24 | b1 << 16 | b2 << 8 | b3;
}

inline uint16_t readBe16(std::FILE* s) {
    uint32_t b0 = uint32_t(std::fgetc(s)), b1 = uint32_t(std::fgetc(s));
    return uint16_t(b0 << 8 | b1);
}

inline uint32_t readLe32(std::FILE* s) {
    uint32_t b0 = uint32_t(std::fgetc(s)), b1 = uint32_t(std::fgetc(s));
    uint32_t b2 = uint32_t(std::fgetc(s)), b3 = uint32_t(std::fgetc(s));
    return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

inline uint16_t readLe16(std::FILE* s) {
    uint32_t b0 = uint32_t(std::fgetc(s)), b1 = uint32_t(std::fgetc(s));
    return uint16_t(b0 | b1 << 8);
}

// Bytes from the stream's position to its end (0 when it cannot tell), so that
// loaders never allocate more for a block than the file still holds.
inline uint32_t remainingBytes(std::FILE* stream) {
    long here = std::ftell(stream);
    if (here < 0 || std::fseek(stream, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(stream);
    std::fseek(stream, here, SEEK_SET);
    return end > here ? uint32_t(std::min<long>(end - here, 0x7FFFFFFF)) : 0;
}

} // namespace jk
