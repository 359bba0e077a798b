/*
 * Buffered reading over a jk::ByteSource, plus openFileSource for disk files. read and skip use
 * the 4096-byte buffer first and go to the source only once it is spent.
 */
#include "umbrek/vastrel/byte_reader.h"

#include <algorithm>
#include <cstring>

std::unique_ptr<jk::ByteSource> openFileSource(const char* path) {
    if (!path) return nullptr;
    auto file = std::make_unique<jk::FileSource>(path);
    if (!file->isOpen()) return nullptr;
    return file;
}

bool ByteReader::refill() {
    at_ = 0;
    end_ = source_.readSome(buffer_, sizeof buffer_);
    return end_ > 0;
}

bool ByteReader::read(uint8_t* into, size_t count) {
    while (count > 0) {
        if (at_ == end_ && !refill()) return false;
        const size_t n = std::min(count, end_ - at_);
        std::memcpy(into, buffer_ + at_, n);
        at_ += n;
        into += n;
        count -= n;
    }
    return true;
}

bool ByteReader::skip(uint64_t count) {
    const size_t buffered = end_ - at_;
    if (count <= buffered) {
        at_ += size_t(count);
        return true;
    }
    // The source already stands past the buffered bytes. With 100 buffered, skipping 300 seeks 200
    // past tell(), and the buffer is emptied.
    const uint64_t target = source_.tell() + (count - buffered);
    at_ = end_ = 0;
    // The source refuses a position past its end.
    return source_.seek(target);
}
