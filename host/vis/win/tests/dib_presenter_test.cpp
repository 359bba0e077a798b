// The DIB presenter read back from memory: which pixels land where for each
// format the plug-ins hand it (32-bit and 5-6-5, rows either way up, rows
// longer than the picture), and that nothing around the target rectangle is
// touched. A window's own device context is checked once, through presentTo.
#include "host/vis/win/dib_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace jk::vis {
namespace {

constexpr uint32_t untouched = 0x102030;

// A 32-bit top-down picture in a memory context, cleared to `untouched`,
// whose pixels are read straight from its section.
class Canvas {
public:
    Canvas(int width, int height) : width_(width) {
        ok_ = section_.create({.width = width, .height = height}, true) == DibFailure::none;
        if (ok_) std::fill_n(pixels(), std::size_t(width) * std::size_t(height), untouched);
    }
    bool ok() const { return ok_; }
    HDC dc() const { return section_.context(); }
    uint32_t at(int x, int y) const {
        GdiFlush();
        return pixels()[std::size_t(y) * std::size_t(width_) + std::size_t(x)] & 0xFFFFFF;
    }

private:
    uint32_t* pixels() const { return static_cast<uint32_t*>(section_.pixels()); }
    DibSection section_;
    int width_;
    bool ok_ = false;
};

// A picture's pixel as the eye sees it, row 0 at the top: distinct for every
// place, so that a shifted or flipped row shows.
uint32_t colourAt(int row, int column) {
    return uint32_t(0x20 + row * 0x18) << 16 | uint32_t(0x10 + column * 0x14) << 8 | 0x80;
}
// The same place as 5-6-5, kept to what survives a widening to 8 bits.
uint16_t colour565At(int row, int column) {
    const uint32_t c = colourAt(row, column);
    return uint16_t((c >> 19 & 0x1F) << 11 | (c >> 10 & 0x3F) << 5 | (c >> 3 & 0x1F));
}
// Whether a 32-bit pixel is the widening of 5-6-5 `value`, whichever way
// the low bits are filled.
bool widens(uint32_t pixel, uint16_t value) {
    return (pixel >> 19 & 0x1F) == uint32_t(value >> 11) &&
           (pixel >> 10 & 0x3F) == uint32_t(value >> 5 & 0x3F) &&
           (pixel >> 3 & 0x1F) == uint32_t(value & 0x1F);
}

// Pixels held elsewhere: rows `pitch` pixels apart, the slack filled with
// white so that a read past the picture's width shows, stored either way up.
struct HeldPixels {
    int width, height, pitch, bits;
    bool topDown;
    std::vector<uint32_t> wide;
    std::vector<uint16_t> narrow;

    HeldPixels(int width_, int height_, int pitch_, int bits_, bool topDown_)
        : width(width_), height(height_), pitch(pitch_), bits(bits_), topDown(topDown_) {
        const std::size_t count = std::size_t(pitch) * std::size_t(height);
        if (bits == 32) wide.assign(count, 0xFFFFFF);
        if (bits == 16) narrow.assign(count, 0xFFFF);
        for (int row = 0; row < height; ++row) {
            const std::size_t stored = std::size_t(topDown ? row : height - 1 - row);
            for (int column = 0; column < width; ++column) {
                const std::size_t i = stored * std::size_t(pitch) + std::size_t(column);
                if (bits == 32) wide[i] = colourAt(row, column);
                if (bits == 16) narrow[i] = colour565At(row, column);
            }
        }
    }
    PixelFrame frame() const {
        return {.pixels = bits == 32 ? static_cast<const void*>(wide.data()) : narrow.data(),
                .width = width,
                .height = height,
                .pitch = pitch,
                .bitsPerPixel = bits,
                .topDown = topDown};
    }
    // Whether a read-back pixel shows the picture's (row, column).
    bool shows(uint32_t pixel, int row, int column) const {
        if (bits == 16) return widens(pixel, colour565At(row, column));
        return pixel == colourAt(row, column);
    }
};

constexpr int canvasWidth = 12, canvasHeight = 10;

// For each format the plug-ins hand over (32-bit and 5-6-5, rows either way
// up), a frame of width x height pixels in rows `pitch` apart, drawn by
// draw(dc, frame) on a canvas: inside the rectangle `placed` every pixel is
// the frame's pixel that source(x, y) names for its place (x, y) in the
// rectangle, outside it the canvas is untouched.
template <typename Draw, typename Source>
void expectEveryFormatPlaced(int width, int height, int pitch, Draw draw, RECT placed,
                             Source source) {
    const struct {
        int bits;
        bool topDown;
    } formats[] = {{32, true}, {32, false}, {16, true}, {16, false}};
    for (const auto& f : formats) {
        SCOPED_TRACE(testing::Message()
                     << f.bits << "-bit, " << (f.topDown ? "top-down" : "bottom-up"));
        const HeldPixels held(width, height, pitch, f.bits, f.topDown);
        Canvas canvas(canvasWidth, canvasHeight);
        ASSERT_TRUE(canvas.ok());
        draw(canvas.dc(), held.frame());
        for (int cy = 0; cy < canvasHeight; ++cy) {
            for (int cx = 0; cx < canvasWidth; ++cx) {
                const uint32_t got = canvas.at(cx, cy);
                if (cx < placed.left || cx >= placed.right || cy < placed.top ||
                    cy >= placed.bottom) {
                    EXPECT_EQ(got, untouched) << "outside at " << cx << "," << cy;
                    continue;
                }
                const POINT p = source(cx - placed.left, cy - placed.top);
                EXPECT_TRUE(held.shows(got, p.y, p.x))
                    << std::hex << got << " at " << std::dec << cx << "," << cy << " for row "
                    << p.y << ", column " << p.x;
            }
        }
    }
}

TEST(DrawFrame, PutsTheFramesTopLeftCornerUnscaledAtThePlace) {
    // Fewer rows and columns than the frame holds, as Sabrith draws a picture
    // larger than its window.
    expectEveryFormatPlaced(
        6, 5, 8, [](HDC dc, const PixelFrame& frame) { drawFrame(dc, frame, 3, 2, 4, 3); },
        {3, 2, 7, 5},
        [](int x, int y) {
            return POINT{x, y};
        });
}

TEST(StretchFrame, RepeatsEverySourcePixelOverTheRectangle) {
    // Twice as wide and three times as tall: whole factors, as Umbrek scales
    // its board, give blocks of one pixel each, never blends.
    expectEveryFormatPlaced(
        3, 2, 4, [](HDC dc, const PixelFrame& frame) { stretchFrame(dc, frame, 4, 1, 6, 6); },
        {4, 1, 10, 7},
        [](int x, int y) {
            return POINT{x / 2, y / 3};
        });
}

// An 8-bit picture's palette (a ramp the test can tell apart from the
// pixel indices).
std::vector<RGBQUAD> palette() {
    std::vector<RGBQUAD> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
    return colours;
}
uint32_t paletteColour(const RGBQUAD& q) {
    return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
}

TEST(DibSection, CopiesItsTopLeftCornerToTheTargetsOrigin) {
    const std::vector<RGBQUAD> colours = palette();
    const struct {
        int bits;
        bool topDown;
    } cases[] = {{32, true}, {32, false}, {8, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.bits << "-bit, " << (c.topDown ? "top-down" : "bottom-up"));
        const int width = 8, height = 6; // 8-bit rows: a whole number of words
        DibSection picture;
        ASSERT_EQ(picture.create({.width = width,
                                  .height = height,
                                  .bitsPerPixel = c.bits,
                                  .topDown = c.topDown,
                                  .colours = c.bits == 8 ? colours.data() : nullptr,
                                  .colourCount = c.bits == 8 ? 256 : 0},
                                 true),
                  DibFailure::none);
        ASSERT_NE(picture.pixels(), nullptr);
        ASSERT_NE(picture.bitmap(), nullptr);
        ASSERT_NE(picture.context(), nullptr);
        // What the eye should see at (row, column).
        auto expected = [&](int row, int column) {
            return c.bits == 8 ? paletteColour(colours[std::size_t(row * width + column)])
                               : colourAt(row, column);
        };
        for (int row = 0; row < height; ++row) {
            const int stored = c.topDown ? row : height - 1 - row;
            for (int column = 0; column < width; ++column) {
                const std::size_t i = std::size_t(stored * width + column);
                if (c.bits == 8)
                    static_cast<uint8_t*>(picture.pixels())[i] = uint8_t(row * width + column);
                else
                    static_cast<uint32_t*>(picture.pixels())[i] = colourAt(row, column);
            }
        }
        Canvas canvas(10, 8);
        ASSERT_TRUE(canvas.ok());
        picture.copyTo(canvas.dc(), 5, 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(canvas.at(x, y), x < 5 && y < 4 ? expected(y, x) : untouched)
                    << x << "," << y;
        if (c.bits != 8) continue;
        // Zavudev changes its colours every frame: the next copy shows them.
        const RGBQUAD changed[2] = {{0xFF, 0, 0, 0}, {0, 0xFF, 0, 0}};
        picture.setColours(changed, 2);
        picture.copyTo(canvas.dc(), 5, 4);
        EXPECT_EQ(canvas.at(0, 0), 0x0000FFu) << "entry 0, now blue";
        EXPECT_EQ(canvas.at(1, 0), 0x00FF00u) << "entry 1, now green";
        EXPECT_EQ(canvas.at(2, 0), paletteColour(colours[2])) << "entry 2 as it was";
    }
}

TEST(DibSection, WithoutAContextHoldsPixelsAndCopiesNothing) {
    DibSection picture;
    ASSERT_EQ(picture.create({.width = 4, .height = 4}, false), DibFailure::none);
    EXPECT_NE(picture.pixels(), nullptr);
    EXPECT_EQ(picture.context(), nullptr);
    Canvas canvas(4, 4);
    ASSERT_TRUE(canvas.ok());
    picture.copyTo(canvas.dc(), 4, 4);
    EXPECT_EQ(canvas.at(0, 0), untouched);
    EXPECT_FALSE(picture.presentTo(nullptr, 4, 4));
}

TEST(DibSection, ReportsTheFailedStepAndReleasesWhatItMade) {
    DibSection picture;
    ASSERT_EQ(picture.create({.width = 4, .height = 4}, true), DibFailure::none);
    // A picture of no size: the section is refused and the old one is gone.
    EXPECT_EQ(picture.create({.width = 0, .height = 4}, true), DibFailure::section);
    EXPECT_EQ(picture.pixels(), nullptr);
    EXPECT_EQ(picture.bitmap(), nullptr);
    picture.release();
    EXPECT_EQ(picture.context(), nullptr);
    picture.release();
    // And it can be made again after that.
    EXPECT_EQ(picture.create({.width = 4, .height = 4}, true), DibFailure::none);
    EXPECT_NE(picture.pixels(), nullptr);
}

TEST(DibSection, PresentsToAWindowsClientArea) {
    HWND window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 16, 16,
                                  nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    UpdateWindow(window);
    DibSection picture;
    ASSERT_EQ(picture.create({.width = 16, .height = 16}, true), DibFailure::none);
    auto* pixels = static_cast<uint32_t*>(picture.pixels());
    for (int i = 0; i < 16 * 16; ++i) pixels[i] = colourAt(i / 16 % 8, i % 16 % 8);
    EXPECT_TRUE(picture.presentTo(window, 16, 16));
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    for (const POINT p : {POINT{0, 0}, POINT{5, 3}, POINT{15, 15}}) {
        const COLORREF c = GetPixel(dc, p.x, p.y);
        const uint32_t seen =
            uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
        EXPECT_EQ(seen, colourAt(p.y % 8, p.x % 8)) << p.x << "," << p.y;
    }
    ReleaseDC(window, dc);
    DestroyWindow(window);
    EXPECT_FALSE(picture.presentTo(window, 16, 16)) << "a window that is gone";
}

} // namespace
} // namespace jk::vis
