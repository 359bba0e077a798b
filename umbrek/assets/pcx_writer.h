// Indexed images and the PCX files the engine reads them from: 8 bits per
// pixel, run-length rows, the 256-entry palette at the end. Palettes here
// are 8-bit components, as files hold them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace umbrek::assets {

struct IndexedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;        // width x height, rows from the top
    std::array<std::uint8_t, 768> palette{}; // red, green, blue, 0 to 255
};

// An image of the given size with pixel (x, y) = f(x, y) and a grey palette.
template <class F>
IndexedImage makeImage(int width, int height, F f) {
    IndexedImage image{
        width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height)), {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = f(x, y);
    for (int i = 0; i < 768; ++i) image.palette[std::size_t(i)] = std::uint8_t(i / 3);
    return image;
}

struct PcxOptions {
    int bytesPerLine = 0; // 0: the width; more pads each line with zeros
};
std::vector<std::uint8_t> writePcx(const IndexedImage& image, const PcxOptions& options = {});

} // namespace umbrek::assets
