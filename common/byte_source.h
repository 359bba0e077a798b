// Where the file readers take their bytes from: a file on disk, or bytes in
// memory (tests, fuzz targets, files already read whole). One contract for
// every reader: bytes in order from a position that can be set and told, and
// the size, so that a reader can refuse a layout that cannot be in the file
// before it allocates for it. Which files a reader accepts stays with the
// reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace jk {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `count` bytes from the position on, which moves past them; fewer
    // only at the end of the data or when the file cannot be read further.
    virtual std::size_t readSome(void* into, std::size_t count) = 0;
    // To an absolute position from the start; false past the end.
    virtual bool seek(std::uint64_t position) = 0;
    // The position, where the next read starts: readers whose offsets count
    // from where they began (a library member's) take their start here.
    virtual std::uint64_t tell() const = 0;
    // Bytes from the start to the end.
    virtual std::uint64_t size() const = 0;

    // All `count` bytes or false; after false the position lies anywhere up
    // to the end, so readers give up on the file there.
    bool read(void* into, std::size_t count) { return readSome(into, count) == count; }
    // Up to `count` bytes from `position`; none when it lies past the end.
    std::size_t readAt(std::uint64_t position, void* into, std::size_t count) {
        return seek(position) ? readSome(into, count) : 0;
    }
};

// Bytes that outlive the source; nothing is copied.
class MemorySource final : public ByteSource {
public:
    MemorySource(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
    std::size_t readSome(void* into, std::size_t count) override;
    bool seek(std::uint64_t position) override;
    std::uint64_t tell() const override { return position_; }
    std::uint64_t size() const override { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// A file opened read-only at construction; one that cannot be opened reads
// as empty (isOpen tells).
class FileSource final : public ByteSource {
public:
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool isOpen() const { return file_ != nullptr; }
    std::size_t readSome(void* into, std::size_t count) override;
    bool seek(std::uint64_t position) override;
    std::uint64_t tell() const override { return position_; }
    std::uint64_t size() const override { return size_; }

private:
    std::FILE* file_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

} // namespace jk
