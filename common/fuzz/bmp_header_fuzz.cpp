// Any bytes as the start of a bitmap file, in both layouts: nothing read
// outside the input (ASan watches), and a record that holds together: the
// older layout's fields fit 16 bits, the palette starts after the header,
// and bytes past what the size field covers change nothing.
#include "common/bmp_header.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace {

bool sameFields(const jk::BmpHeader& a, const jk::BmpHeader& b) {
    return a.signature == b.signature && a.pixelOffset == b.pixelOffset &&
           a.infoSize == b.infoSize && a.coreLayout == b.coreLayout && a.width == b.width &&
           a.height == b.height && a.planes == b.planes && a.bitsPerPixel == b.bitsPerPixel &&
           a.compression == b.compression && a.imageSize == b.imageSize &&
           a.coloursUsed == b.coloursUsed && a.paletteOffset == b.paletteOffset;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file(data, size);
    for (jk::BmpLayout layout : {jk::BmpLayout::bySize, jk::BmpLayout::windows}) {
        const jk::BmpHeader h = jk::parseBmpHeader(file, layout);
        if (h.rows() < 0 || h.paletteOffset < jk::bmpFileHeaderSize + 4) std::abort();
        if (h.coreLayout && (h.width > 0xFFFF || h.height > 0xFFFF || h.width < 0 || h.height < 0 ||
                             h.compression != 0 || h.coloursUsed != 0))
            std::abort();
        if (layout == jk::BmpLayout::windows && (h.coreLayout || h.paletteOffset != 54))
            std::abort();
        if (size <= jk::bmpFileHeaderSize) continue;
        // What the header's size covers is all that counts.
        const std::size_t covered =
            layout == jk::BmpLayout::windows ? 40 : std::max<std::uint64_t>(h.infoSize, 4);
        const std::size_t keep = std::min(size, jk::bmpFileHeaderSize + covered);
        if (!sameFields(h, jk::parseBmpHeader(file.first(keep), layout))) std::abort();
        if (!sameFields(h, jk::parseBmpHeader(file.first(14), file.subspan(14), layout)))
            std::abort();
    }
    return 0;
}
