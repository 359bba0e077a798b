/*
 * Builds 3DF files in memory for tests, in the form load3df reads back: four header lines, then
 * the palette or NCC table the format needs, then the texels. fillPattern sizes a texture's texels
 * from its LOD range and format and fills them deterministically. write3df then serialises the
 * result, with multi-byte values big-endian.
 */
#include "umbrek/glide/tests/three_df_writer.h"
#include "umbrek/glide/three_df.h"
#include "common/byte_order.h"

#include <cstring>

namespace umbrek::glide::test {

namespace {

int longSide(int32_t lod) {
    // LOD 0 gives 256 texels and each step halves it, so LOD 8 gives 1.
    return 256 >> lod;
}

} // namespace

uint32_t texelBytes(const ThreeDf& t) {
    GrTexInfo info{t.smallLod, t.largeLod, t.aspect, t.format, nullptr};
    return grTexTextureMemRequired(GR_MIPMAPLEVELMASK_BOTH, &info);
}

void fillPattern(ThreeDf& t, uint32_t seed) {
    t.texels.resize(texelBytes(t));
    // Xorshift from a spread seed; a given seed always yields the same bytes.
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : t.texels) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = uint8_t(x);
    }
}

std::string header3df(const ThreeDf& t) {
    static const char* ratios[] = {"8 1", "4 1", "2 1", "1 1", "1 2", "1 4", "1 8"};
    const char* name = formatName(t.format);
    return std::string("3df v1.1\n") + (name ? name : "?") +
           "\nlod range: " + std::to_string(longSide(t.smallLod)) + " " +
           std::to_string(longSide(t.largeLod)) + "\naspect ratio: " + ratios[t.aspect] + "\n";
}

std::vector<uint8_t> write3df(const ThreeDf& t) {
    const std::string head = header3df(t);
    std::vector<uint8_t> out(head.begin(), head.end());
    const size_t table = tableBytes(t.format);
    if (table == 1024) {
        for (uint32_t entry : t.table.palette.data) jk::appendBe32(out, entry);
    } else if (table != 0) {
        const GuNccTable& ncc = t.table.nccTable;
        for (uint8_t y : ncc.yRGB) jk::appendBe16(out, y);
        for (const auto& row : ncc.iRGB)
            for (int16_t v : row) jk::appendBe16(out, uint16_t(v));
        for (const auto& row : ncc.qRGB)
            for (int16_t v : row) jk::appendBe16(out, uint16_t(v));
    }
    // 16-bit formats keep host-order pairs in texels; each pair is written big-endian, and a
    // trailing odd byte is dropped.
    if (t.format >= GR_TEXFMT_ARGB_8332) {
        for (size_t i = 0; i + 1 < t.texels.size(); i += 2) {
            uint16_t v;
            std::memcpy(&v, &t.texels[i], 2);
            jk::appendBe16(out, v);
        }
    } else {
        out.insert(out.end(), t.texels.begin(), t.texels.end());
    }
    return out;
}

} // namespace umbrek::glide::test
