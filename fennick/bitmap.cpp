#include "fennick/bitmap.h"

#include "common/bmp_header.h"

#include <algorithm>
#include <span>

namespace fennick {

namespace {

// Reads exactly count bytes, growing the buffer only as data arrives, so that
// a size field claiming gigabytes costs no more than the bytes really there.
bool readExactly(ByteSource& source, std::uint64_t count, std::vector<std::uint8_t>& out) {
    constexpr std::size_t chunk = 1 << 16;
    out.clear();
    while (out.size() < count) {
        std::size_t want = std::size_t(std::min<std::uint64_t>(chunk, count - out.size()));
        std::size_t at = out.size();
        out.resize(at + want);
        if (!source.read(out.data() + at, want)) return false;
    }
    return true;
}

bool knownDepth(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

} // namespace

std::optional<BmpImage> readBmp(ByteSource& source) {
    std::uint8_t fileHeader[jk::bmpFileHeaderSize];
    if (!source.read(fileHeader, sizeof fileHeader)) return std::nullopt;
    const jk::BmpHeader file = jk::parseBmpHeader(fileHeader, std::span<const std::uint8_t>());
    if (!file.signature) return std::nullopt;
    std::uint32_t offset = file.pixelOffset;
    if (offset < jk::bmpFileHeaderSize + jk::bmpCoreHeaderSize ||
        offset - jk::bmpFileHeaderSize > bmpMaxInfoBlock)
        return std::nullopt;

    BmpImage image;
    if (!readExactly(source, offset - jk::bmpFileHeaderSize, image.infoBlock)) return std::nullopt;
    // Only the older header and Windows headers that fit before the pixels
    // are taken; every other size is a file this plug-in does not know.
    const jk::BmpHeader h = jk::parseBmpHeader(fileHeader, image.infoBlock);
    const bool known =
        h.infoSize == jk::bmpCoreHeaderSize ||
        (h.infoSize >= jk::bmpInfoHeaderSize && h.infoSize <= image.infoBlock.size());
    if (!known) return std::nullopt;
    image.bitsPerPixel = int(h.bitsPerPixel);
    image.compression = h.compression;
    if (h.width <= 0 || h.width > bmpMaxSide || h.height == 0 || h.rows() > bmpMaxSide ||
        !knownDepth(image.bitsPerPixel))
        return std::nullopt;
    image.width = int(h.width);
    image.height = int(h.rows());

    // A zero size field means the padded rows, which is what the pixel block
    // must hold for an uncompressed image whatever the field says.
    std::uint64_t rows =
        jk::bmpRowStride(std::uint64_t(image.width), h.bitsPerPixel) * std::uint64_t(image.height);
    std::uint64_t count = h.imageSize ? h.imageSize : rows;
    if (image.compression == 0 && count < rows) return std::nullopt;
    if (!readExactly(source, count, image.pixels)) return std::nullopt;
    return image;
}

std::optional<BmpImage> readBmpFile(const char* path) {
    FileSource file(path);
    if (!file.isOpen()) return std::nullopt;
    return readBmp(file);
}

std::optional<RgbImage> toRgb(const BmpImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > bmpMaxSide ||
        image.height > bmpMaxSide)
        return std::nullopt;
    RgbImage out;
    out.width = image.width;
    out.height = image.height;
    // The file's own 24-bit rows, so that both are walked with one stride.
    out.stride = int(jk::bmpRowStride(std::uint64_t(image.width), 24));
    out.rgb.assign(std::size_t(out.stride) * std::size_t(out.height), 0);
    if (image.compression != 0 || image.bitsPerPixel != 24) return out;
    if (image.pixels.size() < out.rgb.size()) return std::nullopt;
    for (int y = 0; y < out.height; ++y) {
        const std::uint8_t* src = image.pixels.data() + std::size_t(y) * std::size_t(out.stride);
        std::uint8_t* dst = out.rgb.data() + std::size_t(y) * std::size_t(out.stride);
        for (int x = 0; x < out.width; ++x) {
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    return out;
}

} // namespace fennick
