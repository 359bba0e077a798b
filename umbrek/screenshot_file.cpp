/*
 * Encodes a 16-bit 5-6-5 picture as an uncompressed 24-bit TGA, finds the first numbered
 * screenshot name not yet taken in a folder, and writes the encoded bytes there. encodeTga builds
 * the whole file in memory, so writeTga opens the target only after encoding. Any failure to open,
 * write fully or close is reported as false, with no retry.
 */
#include "umbrek/screenshot_file.h"

#include "common/byte_order.h"

#include <cstdio>
#include <memory>

namespace umbrek {

namespace {

// The deleter lets the name probe and the writer close their files on every return path.
struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

} // namespace

std::vector<std::uint8_t> encodeTga(const std::uint16_t* pixels, int width, int height) {
    const std::size_t count = std::size_t(width) * std::size_t(height);
    std::vector<std::uint8_t> out(tgaHeaderSize + 3 * count, 0);
    out[2] = 2; // uncompressed true colour
    jk::storeLe16(&out[12], std::uint16_t(width));
    jk::storeLe16(&out[14], std::uint16_t(height));
    out[16] = 24;
    // Descriptor bit 5 marks a top-left origin, so rows are stored in the picture's own order with
    // no flipping.
    out[17] = 0x20; // top-left origin
    std::uint8_t* at = out.data() + tgaHeaderSize;
    for (std::size_t i = 0; i < count; ++i) {
        // Each 5-6-5 pixel becomes blue, green, red, each field shifted up to eight bits with zero
        // low bits: 0xFFFF gives 248, 252, 248.
        const unsigned p = pixels[i];
        *at++ = std::uint8_t((p & 0x1F) << 3);
        *at++ = std::uint8_t(((p >> 5) & 0x3F) << 2);
        *at++ = std::uint8_t((p >> 11) << 3);
    }
    return out;
}

std::string nextScreenshotName(const std::string& folder, int* number) {
    for (int n = 1;; ++n) {
        std::string name = folder + "screen" + std::to_string(n) + ".tga";
        // A name that opens for reading counts as taken and is closed at once. The first one that
        // cannot be opened is returned, so a gap below the highest number is reused first.
        if (File(std::fopen(name.c_str(), "rb"))) continue;
        if (number) *number = n;
        return name;
    }
}

bool writeTga(const std::string& path, const std::uint16_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    const std::vector<std::uint8_t> bytes = encodeTga(pixels, width, height);
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // The FILE is released to fclose directly so that its result is seen: an error while closing
    // makes the write fail even after a full fwrite.
    return std::fclose(file.release()) == 0 && whole;
}

} // namespace umbrek
