/*
 * Describes pictures to GDI through a header followed by room for a colour table or bit masks,
 * cast to BITMAPINFO. DibSection makes its section in up to three steps (optional memory context,
 * section, selection into the context), reports the first step that fails, and undoes them in
 * reverse in release. Frames held elsewhere are described afresh on each draw: their pitch becomes
 * the header's width, and 16-bit frames get 5-6-5 masks.
 */
#include "host/vis/win/dib_presenter.h"

#include <cstring>

namespace jk::vis {

namespace {

// Room for the header and the largest colour table or set of masks.
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
};

// A negative height marks rows stored top-down, as DIBs expect; plain BI_RGB is the default
// compression.
void describe(DibInfo& info, int width, int height, int bitsPerPixel, bool topDown) {
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = topDown ? -height : height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bitsPerPixel);
    info.header.biCompression = BI_RGB;
}

void describeFrame(DibInfo& info, const PixelFrame& frame) {
    // The pitch, not the width, goes in the header, so GDI steps from row to row by pitch pixels;
    // the visible width comes from the caller's rectangle.
    describe(info, frame.pitch, frame.height, frame.bitsPerPixel, frame.topDown);
    if (frame.bitsPerPixel == 16) {
        // BI_BITFIELDS makes GDI read the three DWORD masks placed where the colour table would
        // start.
        info.header.biCompression = BI_BITFIELDS;
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F}; // 5-6-5
        std::memcpy(info.colours, masks, sizeof masks);
    }
}

} // namespace

DibFailure DibSection::create(const DibFormat& format, bool withContext) {
    // Anything already held is let go first, so calling create again replaces the old picture.
    release();
    if (withContext) {
        context_ = CreateCompatibleDC(nullptr);
        if (!context_) return DibFailure::context;
    }
    DibInfo info{};
    describe(info, format.width, format.height, format.bitsPerPixel, format.topDown);
    // Rows are rounded up to whole 4-byte words: an 8-bit picture 5 wide gives (40 + 31) / 32 = 2
    // words, so 8 bytes per row, or 48 bytes for 6 rows.
    info.header.biSizeImage =
        DWORD(((format.width * format.bitsPerPixel + 31) / 32) * 4) * DWORD(format.height);
    // The table has room for 256 entries, so colourCount must not exceed that.
    if (format.colours) {
        info.header.biClrUsed = DWORD(format.colourCount);
        std::memcpy(info.colours, format.colours, sizeof(RGBQUAD) * size_t(format.colourCount));
    }
    bitmap_ = CreateDIBSection(context_, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                               &pixels_, nullptr, 0);
    // A null pixel pointer counts as failure too; it is cleared so pixels() reports nothing. A
    // bitmap that was made stays held until release.
    if (!bitmap_ || !pixels_) {
        pixels_ = nullptr;
        return DibFailure::section;
    }
    if (context_) {
        // The previous object is kept so that release can select it back before the context is
        // deleted.
        previous_ = SelectObject(context_, bitmap_);
        if (!previous_ || previous_ == HGDI_ERROR) {
            // Cleared so that release does not select a failed result back into the context.
            previous_ = nullptr;
            return DibFailure::selection;
        }
    }
    return DibFailure::none;
}

void DibSection::release() {
    // The bitmap is selected out and the context deleted before the bitmap itself is deleted.
    // Every field is then nulled, so a second call does nothing.
    if (context_) {
        if (previous_) SelectObject(context_, previous_);
        DeleteDC(context_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    context_ = nullptr;
    bitmap_ = nullptr;
    previous_ = nullptr;
    pixels_ = nullptr;
}

void DibSection::setColours(const RGBQUAD* colours, int count) {
    // Without a context this does nothing; the entries replaced start at index 0.
    if (context_) SetDIBColorTable(context_, 0, UINT(count), colours);
}

void DibSection::copyTo(HDC target, int width, int height) const {
    if (context_) BitBlt(target, 0, 0, width, height, context_, 0, 0, SRCCOPY);
}

bool DibSection::presentTo(HWND window, int width, int height) const {
    return drawOnWindow(window, [&](HDC dc) { copyTo(dc, width, height); });
}

void drawFrame(HDC target, const PixelFrame& frame, int x, int y, int width, int height) {
    DibInfo info{};
    describeFrame(info, frame);
    // Top-down rows: the frame's first `height` rows start at scan 0, the
    // source's bottom-left corner being row height - 1. Bottom-up rows keep
    // the top ones last: every scan goes, and the source's bottom-left corner
    // lies frame.height - height rows above the frame's bottom.
    const int fromBottom = frame.topDown ? 0 : frame.height - height;
    // For example, a frame 5 rows tall drawn 3 rows high: top-down gives 0 from the bottom and 3
    // scans, bottom-up gives 2 from the bottom and all 5 scans.
    const UINT scans = UINT(frame.topDown ? height : frame.height);
    SetDIBitsToDevice(target, x, y, DWORD(width), DWORD(height), 0, fromBottom, 0, scans,
                      frame.pixels, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

void stretchFrame(HDC target, const PixelFrame& frame, int x, int y, int width, int height) {
    DibInfo info{};
    describeFrame(info, frame);
    // COLORONCOLOR repeats or drops whole pixels instead of blending them; the target keeps this
    // mode after the call. The source is the whole frame, frame.width by frame.height.
    SetStretchBltMode(target, COLORONCOLOR);
    StretchDIBits(target, x, y, width, height, 0, 0, frame.width, frame.height, frame.pixels,
                  reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
}

} // namespace jk::vis
