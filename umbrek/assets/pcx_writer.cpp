/*
 * Encodes an IndexedImage as an 8-bit, one-plane PCX file. It writes a 128-byte header with the
 * largest coordinates and the bytes per line. Each row, padded with zeros or cut to bytesPerLine,
 * is then run-length coded. The file ends with the 0x0C marker and the 768-byte palette.
 */
#include "umbrek/assets/pcx_writer.h"

#include "common/byte_order.h"

#include <algorithm>
#include <cstring>

namespace umbrek::assets {

std::vector<std::uint8_t> writePcx(const IndexedImage& image, const PcxOptions& options) {
    const int bytesPerLine = options.bytesPerLine ? options.bytesPerLine : image.width;
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    auto put16 = [&](std::size_t at, int value) { jk::storeLe16(&out[at], std::uint16_t(value)); };
    // The header stores the largest coordinate, so a 64-wide image stores 63.
    put16(8, image.width - 1);
    put16(10, image.height - 1);
    out[65] = 1;
    put16(66, bytesPerLine);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(bytesPerLine));
    for (int y = 0; y < image.height; ++y) {
        std::fill(line.begin(), line.end(), 0);
        std::memcpy(line.data(), image.pixels.data() + std::size_t(y) * std::size_t(image.width),
                    std::size_t(std::min(image.width, bytesPerLine)));
        for (std::size_t x = 0; x < line.size();) {
            std::size_t run = 1;
            while (x + run < line.size() && run < 63 && line[x + run] == line[x]) ++run;
            // A byte with both top bits set must go as a run, even of one.
            if (run > 1 || line[x] >= 0xC0) out.push_back(std::uint8_t(0xC0 | run));
            out.push_back(line[x]);
            x += run;
        }
    }
    out.push_back(0x0C);
    out.insert(out.end(), image.palette.begin(), image.palette.end());
    return out;
}

} // namespace umbrek::assets
