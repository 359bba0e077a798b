/*
 * Writes an RGB picture (three bytes per pixel, row after row) as PNG when the path ends in .png
 * in any case, and as BMP otherwise. The PNG is built here: each row gets a no-filter byte, the
 * rows go into stored deflate blocks inside a zlib stream with its Adler-32 trailer, and the
 * result is split into IHDR, IDAT and IEND chunks, each closed by a CRC-32. The BMP goes through
 * jk::writeBmp after the pixels are packed into 32-bit words.
 */
#include "testhost/image_file.h"

#include "common/bmp_writer.h"
#include "common/byte_order.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace testhost {

namespace {

// Table-driven CRC-32 of the kind PNG chunks carry; the table is built once, on the first call.
uint32_t crc32(const uint8_t* data, size_t n) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void chunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body) {
    jk::appendBe32(out, uint32_t(body.size()));
    // The length counts only the body, while the CRC covers the tag and the body, so start is
    // taken after the length is written.
    size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), body.begin(), body.end());
    jk::appendBe32(out, crc32(&out[start], out.size() - start));
}

// PNG with the picture in stored (uncompressed) deflate blocks: larger files,
// but no compressor to carry around for a test tool.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> raw;
    size_t stride = size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), rgb.begin() + long(y * stride), rgb.begin() + long((y + 1) * stride));
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // Stored blocks hold at most 65535 bytes: 300×300 gives rows of 901 bytes and 270300 in all,
    // so four full blocks and a last one of 8160. The first byte marks the last block (1) or not
    // (0), with type stored, and LEN and its complement follow.
    for (size_t pos = 0;;) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        jk::appendLe16(z, uint16_t(n));
        jk::appendLe16(z, uint16_t(~n));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
        if (last) break;
    }
    // Adler-32 of the uncompressed rows, written big-endian after the blocks as the zlib stream
    // ends.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    jk::appendBe32(z, b << 16 | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    jk::appendBe32(header, uint32_t(width));
    jk::appendBe32(header, uint32_t(height));
    // Bit depth 8 and colour type 2, then default compression and filter method and no interlace.
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> encodeBmp(int width, int height, const std::vector<uint8_t>& rgb) {
    jk::BmpPicture picture{
        width, height, 24, {}, std::vector<uint32_t>(size_t(width) * size_t(height))};
    // Packs each pixel as 0xRRGGBB, in the order rgb holds them.
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] =
            uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return jk::writeBmp(picture);
}

// Only s is lowered, so tail must be given in lower case: "SHOT.PNG" matches ".png".
bool endsWith(const std::string& s, const char* tail) {
    std::string t = tail;
    if (s.size() < t.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - t.size() + i])) != t[i])
            return false;
    return true;
}

} // namespace

bool writeImage(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
    // Rejects empty sizes and a buffer shorter than width×height×3 bytes; any bytes past that are
    // ignored.
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) return false;
    std::vector<uint8_t> bytes =
        endsWith(path, ".png") ? encodePng(width, height, rgb) : encodeBmp(width, height, rgb);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose's result counts too, so a failure to flush the buffered bytes is reported; a partly
    // written file stays on disk.
    return std::fclose(f) == 0 && ok;
}

} // namespace testhost
