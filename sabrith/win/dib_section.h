// Pixels of a DibImage in a DIB section, so that GDI can draw the frame and
// the skin bitmaps straight from the memory the effects draw into.
#pragma once

#include "host/vis/win/dib_presenter.h"
#include "sabrith/dib_image.h"

#include <windows.h>

namespace sabrith {

class DibSectionPixels final : public PixelStorage {
public:
    uint32_t* allocate(int width, int height) override;
    void release() override { section_.release(); }
    HBITMAP bitmap() const { return section_.bitmap(); }

private:
    // No context of its own: drawing selects the bitmap into one for the
    // moment, and a bitmap can stand in one context at a time.
    jk::vis::DibSection section_;
};

} // namespace sabrith
