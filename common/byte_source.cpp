/*
 * Implements the two byte sources: MemorySource walks a borrowed buffer by index, and FileSource
 * wraps a file opened through openFileToRead, counting its own position from what fread returns.
 */
#include "common/byte_source.h"
#include "common/file_open.h"

#include <algorithm>
#include <cstring>

namespace jk {

std::size_t MemorySource::readSome(void* into, std::size_t count) {
    // seek never lets the position pass size_, so this cannot underflow; at the end it gives 0.
    const std::size_t n = std::min(count, size_ - position_);
    if (n) std::memcpy(into, data_ + position_, n);
    position_ += n;
    return n;
}

bool MemorySource::seek(std::uint64_t position) {
    if (position > size_) return false;
    position_ = std::size_t(position);
    return true;
}

FileSource::FileSource(const std::string& path) : file_(openFileToRead(path.c_str())) {
    if (!file_) return;
    // The size is measured once by seeking to the end; if that fails it stays 0, and rewind
    // returns to the start.
    if (std::fseek(file_, 0, SEEK_END) == 0) {
        const long end = std::ftell(file_);
        if (end > 0) size_ = std::uint64_t(end);
    }
    std::rewind(file_);
}

FileSource::~FileSource() {
    if (file_) std::fclose(file_);
}

std::size_t FileSource::readSome(void* into, std::size_t count) {
    if (!file_) return 0;
    const std::size_t n = std::fread(into, 1, count, file_);
    position_ += n;
    return n;
}

// fseek takes a long, 32 bits on Windows: the size was measured through one,
// so every position up to it fits.
bool FileSource::seek(std::uint64_t position) {
    if (!file_ || position > size_ || std::fseek(file_, long(position), SEEK_SET) != 0)
        return false;
    position_ = position;
    return true;
}

} // namespace jk
