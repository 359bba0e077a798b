// Builds ID3v2 tags byte by byte for the tests, including broken ones.
#pragma once

#include "tests/test_files.h"
#include "common/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kalvo::test {

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Lays out a version 2.3 frame: the four id characters, a 32-bit big-endian size, two zero flag
// bytes, then the body. The default sizeField means the body's own length; any other value is
// written as given, so a test can state a size that disagrees with the body.
inline Bytes frame(const char* id, const Bytes& body, uint32_t sizeField = 0xFFFFFFFF) {
    uint32_t size = sizeField == 0xFFFFFFFF ? uint32_t(body.size()) : sizeField;
    Bytes f = bytesOf(std::string(id, 4));
    jk::appendBe32(f, size);
    f.push_back(0);
    f.push_back(0);
    return f + body;
}

// A Latin-1 text frame without a terminator, as some taggers write them.
inline Bytes textFrame(const char* id, const std::string& text) {
    return frame(id, Bytes{0} + bytesOf(text));
}

// Byte order mark FF FE, then each code unit low byte first, then a two-byte zero terminator
// unless terminate is false.
inline Bytes utf16(const std::u16string& text, bool terminate = true) {
    Bytes b{0xFF, 0xFE};
    for (char16_t c : text) jk::appendLe16(b, c);
    if (terminate) b.push_back(0), b.push_back(0);
    return b;
}

// The size goes out as four 7-bit groups, high group first, and bits above 28 are dropped: 200
// gives 0, 0, 1, 72.
inline Bytes tagHeader(uint32_t size, uint8_t major = 3, uint8_t flags = 0) {
    return Bytes{'I',
                 'D',
                 '3',
                 major,
                 0,
                 flags,
                 uint8_t((size >> 21) & 0x7F),
                 uint8_t((size >> 14) & 0x7F),
                 uint8_t((size >> 7) & 0x7F),
                 uint8_t(size & 0x7F)};
}

// A whole tag: header, frames, padding.
inline Bytes tag(const Bytes& frames, uint32_t padding = 0, uint8_t major = 3) {
    // The size field counts the frames and the padding but not the 10 header bytes.
    return tagHeader(uint32_t(frames.size() + padding), major) + frames + Bytes(padding, 0);
}

inline std::string writeTemp(const Bytes& data, const char* name) {
    std::string path = jk::test::tempPath(name);
    jk::test::writeFile(path, data);
    return path;
}

} // namespace kalvo::test
