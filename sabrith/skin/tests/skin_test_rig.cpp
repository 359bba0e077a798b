/*
 * Implements the fakes and helpers that the skin tests share. SkinRig hands its own fakes to the
 * SkinSet it owns, so a test sets up files, host state and clock time through the rig and then
 * reads the set's results. load writes skin text into the memory files before loading it by path.
 * FakeFonts keeps each request it serves, and FakeText measures and draws text as fixed-width
 * blocks. The BMP helpers build picture bytes through jk::writeBmp, and rgbAt and alphaAt read
 * single packed pixels back from a drawn image.
 */
#include "sabrith/skin/tests/skin_test_rig.h"

#include "common/bmp_writer.h"
#include "sabrith/skin/skin_drawing.h"

#include <algorithm>

namespace sabrith::test {

std::unique_ptr<SystemFont> FakeFonts::createFont(const FontRequest& request) {
    made.push_back(request);
    auto font = std::make_unique<FakeFont>();
    font->request = request;
    return font;
}

int FakeText::textWidth(const SystemFont&, std::string_view text) {
    return int(text.size()) * perChar;
}

void FakeText::drawText(const SystemFont&, std::string_view text, uint32_t textColour,
                        uint32_t backColour, DibImage& target, int x, int y, int width,
                        int height) {
    // For example, "abc" at perChar 6 in a 10-wide strip gets the back colour on all 10 columns,
    // then the text colour on min(10, 18) = 10 columns.
    target.fillRect(backColour, 255, x, y, width, height);
    target.fillRect(textColour, 255, x, y, std::min(width, int(text.size()) * perChar), height);
}

// Members are built in declaration order and set is declared last, so every fake exists before the
// set is constructed from them.
SkinRig::SkinRig(std::vector<SkinFormat> formats)
    : set(SkinServices{files, host, clock, fonts, text, ui}, std::move(formats)) {}

int SkinRig::load(const std::string& text, int width, int height, const std::string& name) {
    files.add(skinFolder + name, text);
    const int loaded = set.loadSkinFile(skinFolder + name);
    // The window is sized whatever the load returned.
    set.setWindowSize(width, height);
    return loaded;
}

std::vector<uint8_t> bmpOf(int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    // Pixels go in top row first, with x varying fastest, matching the callback's coordinates.
    jk::BmpPicture picture{width, height, 24, {}, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.pixels.push_back(pixel(x, y));
    return jk::writeBmp(picture);
}

std::vector<uint8_t> rleBmpOf(int width, int height, uint32_t colour, uint32_t topLeft) {
    std::vector<uint8_t> codes;
    // run splits a length over 255 into several codes of one palette index: 600 gives 255, 255 and
    // 90, and a length of 0 emits nothing.
    const auto run = [&](int length, uint8_t index) {
        for (; length > 0; length -= 255) {
            codes.push_back(uint8_t(std::min(length, 255)));
            codes.push_back(index);
        }
    };
    // Bottom row first: the top row, the last, starts with its one pixel.
    for (int y = height - 1; y >= 0; --y) {
        // Palette index 0 is colour and index 1 is topLeft. Only the top row starts with one pixel
        // of index 1.
        run(y == 0 ? 1 : 0, 1);
        run(y == 0 ? width - 1 : width, 0);
        // In RLE8, the escape 0,0 ends a row and 0,1 ends the bitmap; the end-of-bitmap code
        // follows the top row, which is written last.
        codes.push_back(0);
        codes.push_back(y == 0 ? 1 : 0);
    }
    return jk::writeBmp({width, height, 8, {colour, topLeft}, {}},
                        {.compression = jk::BmpCompression::rle8}, codes);
}

uint32_t rgbAt(const DibImage& image, int x, int y) {
    // The offset is computed in size_t, so y times a large width does not overflow int.
    return image.pixels()[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] & 0xFFFFFFu;
}

uint32_t alphaAt(const DibImage& image, int x, int y) {
    return image.pixels()[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] >> 24;
}

SkinImage* imageNamed(SkinSet& set, const std::string& name) {
    // Returns nullptr when the name belongs to an element of another kind.
    return elementNamed<SkinImage>(set, name, ElementKind::image);
}

} // namespace sabrith::test
