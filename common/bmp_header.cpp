#include "common/bmp_header.h"

#include "common/byte_order.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace jk {

BmpHeader parseBmpHeader(std::span<const std::uint8_t> fileHeader,
                         std::span<const std::uint8_t> info, BmpLayout layout) {
    BmpHeader header;
    if (fileHeader.size() >= bmpFileHeaderSize) {
        header.signature = loadLe16(fileHeader.data()) == bmpSignature;
        header.pixelOffset = loadLe32(fileHeader.data() + 10);
    }

    // The fields are read from a zeroed copy, so that a header cut short by
    // its size or by the bytes given yields 0 for what is missing, byte by byte.
    std::array<std::uint8_t, bmpInfoHeaderSize> bytes{};
    const std::size_t given = std::min<std::size_t>(info.size(), bytes.size());
    if (given) std::memcpy(bytes.data(), info.data(), std::min<std::size_t>(given, 4));
    header.infoSize = loadLe32(bytes.data());
    const std::size_t covered =
        layout == BmpLayout::windows ? given : std::min<std::size_t>(given, header.infoSize);
    if (covered > 4) std::memcpy(bytes.data() + 4, info.data() + 4, covered - 4);

    const std::uint8_t* p = bytes.data();
    if (layout == BmpLayout::bySize && header.infoSize <= bmpCoreHeaderSize) {
        header.coreLayout = true;
        header.width = loadLe16(p + 4);
        header.height = loadLe16(p + 6);
        header.planes = loadLe16(p + 8);
        header.bitsPerPixel = loadLe16(p + 10);
    } else {
        header.width = std::int32_t(loadLe32(p + 4));
        header.height = std::int32_t(loadLe32(p + 8));
        header.planes = loadLe16(p + 12);
        header.bitsPerPixel = loadLe16(p + 14);
        header.compression = loadLe32(p + 16);
        header.imageSize = loadLe32(p + 20);
        header.coloursUsed = loadLe32(p + 32);
    }
    // The colour table follows the information header; a size field too
    // small to hold itself still takes its own four bytes.
    const std::uint64_t infoLength = layout == BmpLayout::windows
                                         ? bmpInfoHeaderSize
                                         : std::max<std::uint32_t>(header.infoSize, 4);
    header.paletteOffset = bmpFileHeaderSize + infoLength;
    return header;
}

BmpHeader parseBmpHeader(std::span<const std::uint8_t> file, BmpLayout layout) {
    const std::size_t split = std::min(file.size(), bmpFileHeaderSize);
    return parseBmpHeader(file.first(split), file.subspan(split), layout);
}

} // namespace jk
