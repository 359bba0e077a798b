// Pictures a visualization shows in its window: a DIB section whose pixels
// the effects draw into, with a memory device context of its own when GDI
// draws on it too (titles) and copies it out; and pixels kept elsewhere (a
// frame buffer, an image of the window model) copied or stretched to a
// device context. The plug-in states the picture's format and where it goes.
#pragma once

#include <windows.h>

namespace jk::vis {

struct DibFormat {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    bool topDown = true; // row 0 at the top
    // An 8-bit picture's colour table.
    const RGBQUAD* colours = nullptr;
    int colourCount = 0;
};

// The step of making a picture that failed, for the plug-ins that say which.
enum class DibFailure { none, context, section, selection };

class DibSection {
public:
    DibSection() = default;
    DibSection(const DibSection&) = delete;
    DibSection& operator=(const DibSection&) = delete;
    ~DibSection() { release(); }

    // With a context, the section is selected into it. A failure leaves
    // what was made for release().
    DibFailure create(const DibFormat& format, bool withContext);
    // Harmless when nothing is held.
    void release();

    void* pixels() const { return pixels_; }
    HBITMAP bitmap() const { return bitmap_; }
    HDC context() const { return context_; }

    // Colour-table entries 0..count-1 of an 8-bit picture in a context.
    void setColours(const RGBQUAD* colours, int count);
    // The picture's top-left width x height to `target` at (0, 0).
    void copyTo(HDC target, int width, int height) const;
    // The same to the window's client area; false when the window gives no
    // device context (or there is no window).
    bool presentTo(HWND window, int width, int height) const;

private:
    HDC context_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* pixels_ = nullptr;
};

// Pixels held elsewhere, as GDI is to read them: 32-bit RGB, or 16-bit 5-6-5.
struct PixelFrame {
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // pixels from one row to the next
    int bitsPerPixel = 32;
    bool topDown = true;
};

// The frame's top-left width x height with its corner at (x, y), unscaled.
void drawFrame(HDC target, const PixelFrame& frame, int x, int y, int width, int height);
// The whole frame stretched over the rectangle (x, y, width, height), each
// source pixel repeated, not blended.
void stretchFrame(HDC target, const PixelFrame& frame, int x, int y, int width, int height);

// Runs draw(dc) on the window's device context; false when there is none.
template <typename Draw>
bool drawOnWindow(HWND window, Draw draw) {
    HDC dc = window ? GetDC(window) : nullptr;
    if (!dc) return false;
    draw(dc);
    ReleaseDC(window, dc);
    return true;
}

} // namespace jk::vis
