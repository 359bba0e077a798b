#include "sabrith/win/image_drawing.h"

#include <cstddef>

namespace sabrith {

jk::vis::PixelFrame pixelFrame(const DibImage& image) {
    return {.pixels = image.pixels(),
            .width = image.width(),
            .height = image.height(),
            .pitch = image.width()};
}

void drawImage(HDC dc, const DibImage& image, int x, int y) {
    if (image.valid())
        jk::vis::drawFrame(dc, pixelFrame(image), x, y, image.width(), image.height());
}

int copyFromDC(DibImage& image, HDC dc, int x0, int y0) {
    FrameView view;
    if (!image.lockView(view)) return 0;
    // A start left of or above the image would read context pixels that land
    // nowhere; begin at the image's own edge instead.
    for (int y = y0 < 0 ? 0 : y0; y < view.imageHeight; ++y) {
        uint32_t* row = view.pixels + std::size_t(y) * std::size_t(view.imageWidth);
        for (int x = x0 < 0 ? 0 : x0; x < view.imageWidth; ++x)
            row[x] = pixelFromColor(GetPixel(dc, x - x0, y - y0) & 0xFFFFFFu);
    }
    image.unlockView(view);
    return 1;
}

} // namespace sabrith
