/*
 * Reads a BMP from a ByteSource into a DibImage. readBmp has readHeader parse the headers and
 * leave the source at the palette, then checks the header, sizes the image, reads the palette and
 * seeks to the pixels. It then decodes uncompressed rows or RLE8 codes into the locked view
 * through RowWriter, which clips to the width and maps indices to colours. Rows are written in
 * file order from the top of the view and flipped afterwards unless the height was negative.
 * loadImageFile filters by extension and signature, then rewinds the file so readBmp sees the
 * whole file.
 */
#include "sabrith/dib_bmp_reader.h"

#include "common/bmp_header.h"
#include "common/bmp_indexes.h"
#include "common/byte_order.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>
#include <vector>

namespace sabrith {
namespace {

// Reads the headers as far as their size field reaches and leaves the source
// at the palette; a header longer than the Windows one is skipped to its end.
bool readHeader(ByteSource& source, jk::BmpHeader& header) {
    // The file header and the info header sit side by side here so that parseBmpHeader gets both
    // from one buffer.
    uint8_t bytes[jk::bmpFileHeaderSize + jk::bmpInfoHeaderSize];
    if (!source.read(bytes, jk::bmpFileHeaderSize) || jk::loadLe16(bytes) != jk::bmpSignature)
        return false;
    uint8_t* info = bytes + jk::bmpFileHeaderSize;
    if (!source.read(info, 4)) return false;
    // The info header's size field is capped at the Windows size; the bytes of a longer header are
    // left unread, and the seek to the palette offset passes over them.
    const uint32_t covered = std::min(jk::loadLe32(info), jk::bmpInfoHeaderSize);
    if (covered > 4 && !source.read(info + 4, covered - 4)) return false;
    header = jk::parseBmpHeader(std::span<const uint8_t>(bytes, jk::bmpFileHeaderSize),
                                std::span<const uint8_t>(info, std::max<uint32_t>(covered, 4)));
    return source.seek(header.paletteOffset);
}

// Writes palette entries into a row of the image, clipped to the picture's
// width; indices past the palette take its last entry.
struct RowWriter {
    uint32_t* row;
    int width;
    const std::vector<uint32_t>& palette;
    uint32_t colour(uint32_t index) const {
        if (palette.empty()) return 0;
        // An index past the palette takes the last entry, and an empty palette gives 0.
        return palette[std::min<std::size_t>(index, palette.size() - 1)];
    }
    void put(int x, uint32_t index) const {
        if (x >= 0 && x < width) row[x] = colour(index);
    }
};

bool decodeUncompressed(ByteSource& source, const jk::BmpHeader& h, FrameView& view, int width,
                        int height, const std::vector<uint32_t>& palette) {
    // Each row is read whole at the file's stride, so the next read starts on the next row.
    const std::size_t rowBytes = std::size_t(jk::bmpRowStride(uint64_t(width), h.bitsPerPixel));
    std::vector<uint8_t> line(rowBytes);
    for (int y = 0; y < height; ++y) {
        if (!source.read(line.data(), rowBytes)) return false;
        RowWriter out{view.pixels + std::size_t(y) * std::size_t(view.imageWidth), width, palette};
        for (int x = 0; x < width; ++x) {
            if (h.bitsPerPixel < 24) {
                out.put(x, jk::bmpIndexAt(line.data(), std::size_t(x), h.bitsPerPixel));
            } else {
                const uint8_t* p = &line[std::size_t(x) * 3];
                // The file's first byte goes to the low byte: bytes 10 20 30 become 0x302010.
                out.row[x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            }
        }
    }
    return true;
}

bool decodeRle8(ByteSource& source, FrameView& view, int width, int height,
                const std::vector<uint32_t>& palette) {
    int x = 0, y = 0;
    auto rowOf = [&](int row) {
        return RowWriter{view.pixels + std::size_t(row) * std::size_t(view.imageWidth), width,
                         palette};
    };
    auto blankRows = [&](int from) {
        for (int row = from; row < height; ++row)
            std::fill_n(view.pixels + std::size_t(row) * std::size_t(view.imageWidth), width, 0u);
    };
    auto blankRestOfRow = [&] {
        if (x < width) std::fill_n(rowOf(y).row + x, width - x, 0u);
    };
    while (y < height) {
        uint8_t pair[2];
        if (!source.read(pair, 2)) return false;
        // An encoded run: 05 07 writes five pixels of index 7 and moves x by five, stopping at the
        // width.
        if (pair[0] > 0) {
            // Runs past the row's end are cut; the cursor stops at the edge.
            const RowWriter out = rowOf(y);
            for (int i = 0; i < pair[0] && x < width; ++i) out.put(x++, pair[1]);
            continue;
        }
        switch (pair[1]) {
        // End of line: the rest of the row is blanked and the cursor goes to the start of the next
        // row.
        case 0:
            blankRestOfRow();
            x = 0;
            ++y;
            break;
        // End of bitmap: everything not yet written is blanked, so nothing is left from an earlier
        // picture.
        case 1:
            blankRestOfRow();
            blankRows(y + 1);
            return true;
        case 2: {
            uint8_t delta[2];
            if (!source.read(delta, 2)) return false;
            // The pixels skipped over become 0, in raster order up to the new
            // position (clipped to the picture).
            const int targetX = x + delta[0], targetY = y + delta[1];
            while (y < targetY && y < height) {
                blankRestOfRow();
                x = 0;
                ++y;
            }
            if (y >= height) return true;
            const int newX = std::max(x, std::min(targetX, width));
            std::fill(rowOf(y).row + x, rowOf(y).row + newX, 0u);
            x = newX;
            break;
        }
        default: {
            uint8_t literal[256];
            // Literal runs are padded to an even byte count: three pixels read four bytes. The
            // largest count, 255, reads 256 bytes, which the buffer holds.
            const int count = pair[1] + (pair[1] & 1);
            if (!source.read(literal, std::size_t(count))) return false;
            const RowWriter out = rowOf(y);
            for (int i = 0; i < pair[1] && x < width; ++i) out.put(x++, literal[i]);
        }
        }
    }
    // Data that fills every row without an end-of-bitmap code still counts as decoded.
    return true;
}

} // namespace

bool isBmpFile(ByteSource& source) {
    uint8_t magic[2];
    // This consumes the two bytes, so a caller must seek back before reading the picture.
    return source.read(magic, 2) && jk::loadLe16(magic) == jk::bmpSignature;
}

int readBmp(ByteSource& source, DibImage& image) {
    jk::BmpHeader h;
    if (!readHeader(source, h)) return 0;
    const uint32_t bits = h.bitsPerPixel;
    // Only one plane is accepted, and compression values above 3 are refused here.
    if (h.planes != 1 || bits > 32 || h.planes * bits > 32 || h.compression > 3) return 0;
    bool topDown = false;
    int64_t height = h.height;
    if (height < 0) {
        topDown = true;
        height = -height;
    }
    const int64_t width = h.width;
    if (!fitsOnScreen(width, height)) return 0;
    const bool rle = h.compression == 1;
    if (!rle && (h.compression != 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)))
        return 0;
    uint32_t paletteCount = 0;
    // With coloursUsed 0 the count is 2 to the power of the bit depth: 8 bits give 256 entries.
    if (bits < 24) paletteCount = h.coloursUsed ? h.coloursUsed : 1u << bits;
    if (paletteCount > maxPaletteEntries) return 0;
    if (!rle) {
        // The rows must be in the file before the image is made for them.
        const uint64_t rowBytes = jk::bmpRowStride(uint64_t(width), bits);
        // Uncompressed pixels must fit in the source before the image is resized; RLE data has no
        // fixed size, so it is not checked.
        if (uint64_t(h.pixelOffset) + rowBytes * uint64_t(height) > source.size()) return 0;
    }
    if (!image.resize(int(width), int(height))) return 0;
    std::vector<uint32_t> palette(paletteCount);
    for (uint32_t& entry : palette) {
        uint8_t bytes[4];
        if (!source.read(bytes, 4)) return 0;
        entry = jk::loadLe32(bytes);
    }
    // The pixels can start past the palette's end, so the decoder seeks to the stated offset.
    if (!source.seek(h.pixelOffset)) return 0;
    FrameView view;
    if (!image.lockView(view)) return 0;
    const int w = int(width), rows = int(height);
    const bool decoded = rle ? decodeRle8(source, view, w, rows, palette)
                             : decodeUncompressed(source, h, view, w, rows, palette);
    // Bottom-up files store the last row first, so rows i and rows-1-i are swapped; the middle row
    // of an odd height stays.
    if (decoded && !topDown) {
        std::vector<uint32_t> swap(static_cast<std::size_t>(w));
        for (int i = 0; i < rows / 2; ++i) {
            uint32_t* a = view.pixels + std::size_t(i) * std::size_t(view.imageWidth);
            uint32_t* b = view.pixels + std::size_t(rows - 1 - i) * std::size_t(view.imageWidth);
            std::copy_n(a, w, swap.data());
            std::copy_n(b, w, a);
            std::copy_n(swap.data(), w, b);
        }
    }
    // The view is unlocked whether or not decoding succeeded.
    image.unlockView(view);
    return decoded ? 1 : 0;
}

int loadImageFile(const std::string& path, DibImage& image) {
    const std::size_t dot = path.rfind('.');
    // The extension is at most four characters from the last dot, lowercased: "a.Bmp" and "a.bmpx"
    // both give ".bmp".
    std::string extension = dot == std::string::npos ? "" : path.substr(dot, 4);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".bmp" && extension != ".gif") {
        image.release();
        return 0;
    }
    FileSource file(path);
    if (!file.isOpen() || !isBmpFile(file) || !file.seek(0)) return 0;
    return readBmp(file, image);
}

} // namespace sabrith
