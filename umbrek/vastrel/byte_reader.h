// Where the engine's readers take their bytes: a jk::ByteSource over a file on
// disk or bytes in memory. A member of a data library is the library's source
// positioned at the member's first byte, so readers never know where their
// bytes come from, and tests and fuzz targets need no files.
#pragma once

#include "common/byte_source.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Opens PATH read-only in binary mode; none when it cannot be opened.
std::unique_ptr<jk::ByteSource> openFileSource(const char* path);

// Buffered byte-at-a-time reading for the image decoders, which take their
// input one byte at a time; a virtual call per byte would dominate them.
class ByteReader {
public:
    explicit ByteReader(jk::ByteSource& source) : source_(source) {}
    // The next byte, or -1 at the end of the source.
    int next() {
        if (at_ == end_ && !refill()) return -1;
        return buffer_[at_++];
    }
    // Reads exactly COUNT bytes; false (and what was there) when the source ends first.
    bool read(uint8_t* into, size_t count);
    // Skips COUNT bytes forward; false when that passes the end of the source.
    bool skip(uint64_t count);

private:
    bool refill();

    jk::ByteSource& source_;
    uint8_t buffer_[4096];
    size_t at_ = 0, end_ = 0;
};
