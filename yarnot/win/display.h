// The module's window and what it shows: a top-down DIB section copied to
// the window, or a full-screen DirectDraw mode with a flipping primary
// surface and, optionally, a picture-sized surface in system memory. One per
// process: one module of the plug-in runs at a time.
#pragma once

#include "host/vis/win/dib_presenter.h"
#include "host/vis/win/full_screen.h"
#include "host/vis/win/module_window.h"
#include "host/vis/win/window_class.h"
#include "host/vis_module.h"
#include "yarnot/display_modes.h"
#include "yarnot/pixel_target.h"
#include "yarnot/settings.h"
#include "yarnot/title.h"

#include <windows.h>

#include <ddraw.h>

namespace yarnot {

class Display {
public:
    // The "Dremlow" class, registered before the texture is loaded; false
    // when that fails.
    bool RegisterWindowClass(HINSTANCE instance);
    // The window and its surfaces for `settings` (which the window keeps
    // up to date with its position); false after a box and a full teardown.
    bool Start(VisModule* module, Settings* settings);
    // The pixels to draw this frame into; false when there is nothing to
    // draw into (full screen and inactive, or a lock that failed).
    bool Lock(PixelTarget& target);
    void Unlock();
    void Present();
    // Releases everything Start made, the window class last; safe to repeat.
    void Teardown();

    // The procedure of the "Dremlow" class.
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wp, LPARAM lp);

private:
    bool fail(const char* text);
    bool failDirectDraw(HRESULT result);
    bool startWindowed();
    bool startFullScreen();
    HRESULT lockSurface(IDirectDrawSurface* surface, DDSURFACEDESC& desc);
    void drawTitle(HDC dc);
    void rememberPosition();

    VisModule* module_ = nullptr;
    Settings* settings_ = nullptr;
    jk::vis::WindowClass windowClass_;
    jk::vis::ModuleWindow window_;
    bool fullScreen_ = false;
    bool active_ = true;
    // Windowed.
    jk::vis::DibSection picture_;
    // Full screen.
    jk::vis::DirectDrawLoader directDrawLoader_;
    IDirectDraw* directDraw_ = nullptr;
    IDirectDrawSurface *primary_ = nullptr, *back_ = nullptr, *systemMemory_ = nullptr;
    IDirectDrawSurface* locked_ = nullptr;
    DisplayMode mode_{};
    PictureOffset offset_{0, 0};
    HRGN clip_ = nullptr;
    TitleScroll title_;
};

extern Display display;

} // namespace yarnot
