/*
 * Filters offered display modes down to 32-bit RGB ones, picks the one a picture is shown in, and
 * works out where the picture is drawn inside that mode.
 */
#include "yarnot/display_modes.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace yarnot {

std::vector<DisplayMode> KeepModes(std::span<const jk::vis::OfferedMode> offered,
                                   bool fourByThreeOnly) {
    return jk::vis::keepModes(offered, modeCapacity, [&](const jk::vis::OfferedMode& m) {
        // The 4:3 shape is an exact integer test: 640 x 480 gives 1920 == 1920, while 1280 x 1024
        // fails.
        return (m.pixelFormatFlags & jk::vis::pixelFormatRgb) && m.mode.bitsPerPixel == 32 &&
               (!fourByThreeOnly || 4 * m.mode.height == 3 * m.mode.width);
    });
}

std::optional<DisplayMode> ChooseMode(std::vector<DisplayMode> modes, int width, int height) {
    std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        return std::tie(a.width, a.height, a.bitsPerPixel) <
               std::tie(b.width, b.height, b.bitsPerPixel);
    });
    auto wide = std::find_if(modes.begin(), modes.end(),
                             [&](const DisplayMode& m) { return m.width >= width; });
    // Height is searched only from the first wide enough mode on. With modes 640x400 and 800x600
    // and a 700 x 500 picture, 800x600 is chosen; nullopt comes back when no mode from there on is
    // high enough.
    auto high =
        std::find_if(wide, modes.end(), [&](const DisplayMode& m) { return m.height >= height; });
    if (high == modes.end()) return std::nullopt;
    return *high;
}

std::string NoModeMessage(int width, int height) {
    char text[96];
    std::snprintf(text, sizeof text, "No video mode that satisfies\n%d x %d x %d bit available!",
                  width, height, 32);
    return text;
}

PictureOffset CentredOffset(const DisplayMode& mode, int width, int height) {
    return {(mode.width - width) / 2, (mode.height - height) / 2};
}

PictureOffset DrawingStart(PictureOffset offset) {
    // Clearing the low bit rounds each coordinate down to even, so a left of 241 becomes 240.
    return {offset.left & ~1, offset.top & ~1};
}

} // namespace yarnot
