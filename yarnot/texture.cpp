/*
 * Loads the 256 x 256 texture from a BMP byte source. It reads the file header and the first info
 * bytes, parses them, then checks the signature, the header size and the format in that order;
 * each failure leaves its own message with the quoted name. Only then are the 196,608 pixel bytes
 * read from the stored pixel offset and packed into texels with the blur's mask and shift.
 */
#include "yarnot/texture.h"

#include "yarnot/blur.h"

#include "common/bmp_header.h"

#include <cstdio>
#include <vector>

namespace yarnot {

namespace {

// Only the fields up to the compression are read: nothing past them matters here.
enum : size_t { infoBytesRead = 20, pixelBytes = texelCount * 3 };

// The first snprintf only measures the text; a negative count yields an empty string.
std::string withName(const char* format, const std::string& name) {
    int n = std::snprintf(nullptr, 0, format, name.c_str());
    std::string text(size_t(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, name.c_str());
    return text;
}

// True for a 256 x 256, 1-plane, 24-bit, uncompressed header. A top-down
// bitmap stores its height as -256, and is refused too.
bool isWantedFormat(const jk::BmpHeader& header) {
    return header.width == 256 && header.height == 256 && header.planes == 1 &&
           header.bitsPerPixel == 24 && header.compression == 0;
}

} // namespace

bool LoadTexture(ByteSource& source, const std::string& name, int blur, Texture& texture,
                 std::string& message) {
    uint8_t head[jk::bmpFileHeaderSize + infoBytesRead];
    // A file shorter than the 34 header bytes fails here.
    if (source.readAt(0, head, sizeof head) != sizeof head) {
        message = withName("Error reading image file:\n\"%s\"", name);
        return false;
    }
    const jk::BmpHeader header = jk::parseBmpHeader(head);
    if (!header.signature) {
        message = withName("Not a BMP image file:\n\"%s\"", name);
        return false;
    }
    // Only 12-byte and 40-byte header sizes pass, so a 108-byte header is refused before its
    // format is looked at.
    if (header.infoSize != jk::bmpCoreHeaderSize && header.infoSize != jk::bmpInfoHeaderSize) {
        message = withName("Don't know how to handle image file:\n\"%s\"", name);
        return false;
    }
    if (!isWantedFormat(header)) {
        message = withName("Not a 256 x 256 x 24-bit image:\n\"%s\"", name);
        return false;
    }
    std::vector<uint8_t> pixels(pixelBytes);
    // The offset comes straight from the header, so one beyond the file, or pixels cut short, give
    // a short read.
    if (source.readAt(header.pixelOffset, pixels.data(), pixelBytes) != pixelBytes) {
        message = withName("Error reading image file:\n\"%s\"", name);
        return false;
    }
    const int level = ClampBlur(blur);
    for (size_t i = 0; i < texelCount; ++i) {
        const uint8_t* p = &pixels[i * 3];
        // Stored bytes run blue, green, red.
        uint32_t rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        // The mask clears each channel's low bits, so the shift cannot carry them into the next
        // channel down.
        texture.texel[i] = (rgb & textureMask[level]) >> level;
    }
    message.clear();
    return true;
}

bool LoadTextureFile(const std::string& name, int blur, Texture& texture, std::string& message) {
    if (name.empty()) {
        message = "Please select an image file\nin the Configuration Dialog!";
        return false;
    }
    jk::FileSource source(name);
    if (!source.isOpen()) {
        message = withName("Error opening image file:\n\"%s\"", name);
        return false;
    }
    return LoadTexture(source, name, blur, texture, message);
}

} // namespace yarnot
