/*
 * Builds each image format's file from an IndexedImage for the reader tests. BMP hands the image
 * to the shared BMP writer, with a colour table for 1, 4 and 8 bits or RGB pixels for 24. IFF
 * assembles a BMHD, a CMAP and a BODY chunk with putChunk and wraps them in a FORM. PAK and BLK
 * start with little-endian width and height, followed by run-coded or raw pixels. packByteRun1
 * codes the IFF rows and is also called by the tests.
 */
#include "umbrek/vastrel/tests/image_writers.h"

#include "common/bmp_writer.h"
#include "common/byte_order.h"

#include <algorithm>
#include <cstring>

namespace umbrek::test {

namespace {

// Pushes exactly four characters with no terminator, which is why "PBM " carries a trailing blank.
void putId(std::vector<uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(id[i]));
}

const uint8_t* row(const IndexedImage& image, int y) {
    return image.pixels.data() + size_t(y) * size_t(image.width);
}

// An IFF chunk: id, length, data, a pad byte for an odd length.
void putChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& data) {
    putId(out, id);
    // The length is big-endian and counts the data only, not the pad byte.
    jk::appendBe32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1) out.push_back(0);
}

} // namespace

std::vector<uint8_t> writeBmp(const IndexedImage& image, int bits) {
    jk::BmpPicture picture{image.width, image.height, bits, {}, {}};
    const auto colour = [&image](size_t index) {
        const uint8_t* rgb = &image.palette[index * 3];
        // Packs one palette entry as 0xRRGGBB.
        return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    };
    // 1, 4 or 8 bits take the first 2, 16 or 256 palette entries; 24 bits writes no table.
    if (bits <= 8)
        for (size_t i = 0; i < size_t(1) << bits; ++i) picture.palette.push_back(colour(i));
    for (uint8_t p : image.pixels) picture.pixels.push_back(bits <= 8 ? p : colour(p));
    return jk::writeBmp(picture);
}

std::vector<uint8_t> packByteRun1(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> out;
    for (size_t x = 0; x < size;) {
        size_t run = 1;
        while (x + run < size && run < 128 && bytes[x + run] == bytes[x]) ++run;
        if (run >= 2) {
            // 257 - run gives 255 for two bytes down to 129 for 128, which is -1 to -127 when read
            // as a signed byte.
            out.push_back(uint8_t(257 - run));
            out.push_back(bytes[x]);
            x += run;
            continue;
        }
        // Literals until the next pair of equal bytes.
        size_t count = 1;
        // The literal stops before a pair of equal bytes so that the pair starts the next run.
        while (x + count < size && count < 128 &&
               !(x + count + 1 < size && bytes[x + count] == bytes[x + count + 1]))
            ++count;
        // The count is stored minus one, from 0 to 127.
        out.push_back(uint8_t(count - 1));
        out.insert(out.end(), bytes + x, bytes + x + count);
        x += count;
    }
    return out;
}

std::vector<uint8_t> writeIff(const IndexedImage& image, const IffOptions& options) {
    const int planes = options.pbm ? 8 : options.planes;
    std::vector<uint8_t> bmhd;
    jk::appendBe16(bmhd, uint16_t(image.width));
    jk::appendBe16(bmhd, uint16_t(image.height));
    jk::appendBe32(bmhd, 0); // x, y
    bmhd.push_back(uint8_t(planes));
    bmhd.push_back(0); // no mask
    bmhd.push_back(options.compress ? 1 : 0);
    bmhd.push_back(0);
    jk::appendBe16(bmhd, 0);                     // transparent colour
    bmhd.insert(bmhd.end(), {10, 11});           // aspect
    jk::appendBe16(bmhd, uint16_t(image.width)); // page size
    jk::appendBe16(bmhd, uint16_t(image.height));
    std::vector<uint8_t> cmap(image.palette.begin(), image.palette.end());
    cmap.resize(options.cmapLength, 0x55);

    // Each plane row is a whole number of 16-bit words: width 13 gives 2 bytes, 17 gives 4.
    const size_t planeRow = size_t((image.width + 15) / 16 * 2);
    // A PBM row is one byte per pixel rounded up to even, so 13 gives 14. An ILBM row holds every
    // plane's row, one after another.
    const size_t rowSize = options.pbm ? size_t((image.width + 1) & ~1) : planeRow * size_t(planes);
    std::vector<uint8_t> body;
    for (int y = 0; y < image.height; ++y) {
        // Starts at zero so that padding bits and bytes are 0.
        std::vector<uint8_t> line(rowSize, 0);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t p = row(image, y)[x];
            if (options.pbm) {
                line[size_t(x)] = p;
                continue;
            }
            // Bit j of the index goes to plane j, with the leftmost pixel in bit 7: for example, x
            // = 9 sets bit 6 of byte 1.
            for (int j = 0; j < planes; ++j)
                line[size_t(j) * planeRow + size_t(x / 8)] |=
                    uint8_t(((p >> j) & 1) << (7 - x % 8));
        }
        // Each row is packed on its own, so no run crosses a row.
        if (options.compress) line = packByteRun1(line.data(), line.size());
        body.insert(body.end(), line.begin(), line.end());
    }

    std::vector<uint8_t> form;
    putId(form, options.pbm ? "PBM " : "ILBM");
    putChunk(form, "BMHD", bmhd);
    putChunk(form, "CMAP", cmap);
    putChunk(form, "BODY", body);
    std::vector<uint8_t> out;
    putId(out, "FORM");
    // FORM's length counts the form type and all three chunks, pads included.
    jk::appendBe32(out, uint32_t(form.size()));
    out.insert(out.end(), form.begin(), form.end());
    return out;
}

std::vector<uint8_t> writePak(const IndexedImage& image) {
    std::vector<uint8_t> out;
    jk::appendLe16(out, uint16_t(image.width));
    jk::appendLe16(out, uint16_t(image.height));
    const std::vector<uint8_t>& p = image.pixels;
    for (size_t x = 0; x < p.size();) {
        size_t run = 1;
        while (x + run < p.size() && run < 255 && p[x + run] == p[x]) ++run;
        if (run >= 2) {
            out.insert(out.end(), {uint8_t(run), p[x]});
            x += run;
            continue;
        }
        size_t count = 1;
        while (x + count < p.size() && count < 255 &&
               !(x + count + 1 < p.size() && p[x + count] == p[x + count + 1]))
            ++count;
        if (count == 1) { // (0, 1) would end the image: one byte goes as a run of one
            out.insert(out.end(), {1, p[x]});
        } else {
            // (0, count) introduces 2 to 255 literal bytes.
            out.insert(out.end(), {0, uint8_t(count)});
            out.insert(out.end(), p.begin() + long(x), p.begin() + long(x + count));
        }
        x += count;
    }
    out.insert(out.end(), {0, 1});
    return out;
}

std::vector<uint8_t> writeBlk(const IndexedImage& image) {
    std::vector<uint8_t> out;
    out.reserve(4 + image.pixels.size());
    jk::appendLe16(out, uint16_t(image.width));
    jk::appendLe16(out, uint16_t(image.height));
    out.insert(out.end(), image.pixels.begin(), image.pixels.end());
    return out;
}

} // namespace umbrek::test
