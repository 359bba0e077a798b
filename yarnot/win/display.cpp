/*
 * Owns the output window and whatever the picture is drawn into: a DIB when windowed, or a
 * DirectDraw flipping primary with one back buffer, and optionally a system-memory surface, when
 * full screen. Start creates the window and then one of the two paths. Each frame, Lock hands out
 * a PixelTarget into the DIB, the system-memory surface or the back buffer at the centred picture;
 * Unlock releases it, and Present draws the title and shows the frame. Every start failure goes
 * through fail, which tears all of it down. The window procedure finds the Display through
 * GWLP_USERDATA and tracks activation, the cursor, the position and keys.
 */
#include "yarnot/win/display.h"

#include "host/host_window.h"
#include "yarnot/win/message_box.h"

#include <cstdio>

namespace yarnot {

Display display;

namespace {

void beep() {
    MessageBeep(MB_OK);
}

// Nulls the pointer, so a later Teardown skips what is already gone.
template <typename T>
void release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// Repeats a DirectDraw call while the surface is busy, and after restoring
// lost surfaces; gives up when a restore fails or after a bounded number of
// rounds, so that a display that never comes back cannot hang the player.
template <typename Call, typename Restore>
HRESULT retrying(Call call, Restore restore) {
    HRESULT r = DD_OK;
    // 1000 rounds bound the wait, and the last result is returned when they run out.
    for (int round = 0; round < 1000; ++round) {
        r = call();
        // A lost surface is restored and the call retried, and a busy one is retried at once. Any
        // other result, success included, ends the loop.
        if (r == DDERR_SURFACELOST) {
            if (!restore()) return r;
        } else if (r != DDERR_WASSTILLDRAWING) {
            return r;
        }
    }
    return r;
}

} // namespace

// Returns false so that each start step can simply return fail(...).
bool Display::fail(const char* text) {
    ShowMessage(module_->hostWindow, text);
    Teardown();
    return false;
}

bool Display::failDirectDraw(HRESULT result) {
    char text[64];
    // The failing HRESULT is shown as eight hex digits.
    std::snprintf(text, sizeof text, "Direct Draw Init Failed (%08lx)\n", (unsigned long)result);
    return fail(text);
}

bool Display::RegisterWindowClass(HINSTANCE instance) {
    return windowClass_.registerClass(
        {.name = "Dremlow",
         .procedure = windowProc,
         .instance = instance,
         .cursor = LoadCursor(nullptr, IDC_ARROW),
         .background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))});
}

bool Display::Start(VisModule* module, Settings* settings) {
    module_ = module;
    // Keeps the pointer: rememberPosition writes the window position back into these settings.
    settings_ = settings;
    fullScreen_ = settings->flags & flagFullScreen;
    // WM_ACTIVATEAPP only comes when activation moves between programs; a
    // player already in front would never send it.
    active_ = true;
    offset_ = {0, 0};
    const int w = settings->width, h = settings->height;
    // Full screen gets a topmost popup at 0, 0; windowed gets a tool window at the saved position.
    DWORD exStyle =
        fullScreen_ ? WS_EX_APPWINDOW | WS_EX_TOPMOST : WS_EX_APPWINDOW | WS_EX_TOOLWINDOW;
    DWORD style = fullScreen_ ? WS_POPUP : WS_VISIBLE | WS_SYSMENU;
    int x = fullScreen_ ? 0 : settings->screenX, y = fullScreen_ ? 0 : settings->screenY;
    HWND window = windowClass_.createWindow(exStyle, module->displayName, style, x, y, w, h,
                                            module->hostWindow);
    if (!window) {
        Teardown();
        return false;
    }
    // Set after creation, so messages sent during CreateWindow find no Display and go to
    // DefWindowProcA.
    SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(this));
    window_.opened(window);
    if (!fullScreen_) {
        // The window was created w x h on the outside; this grows it so the client area is w x h.
        const SIZE outer = jk::vis::outerSizeForClient(window, w, h);
        SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return fullScreen_ ? startFullScreen() : startWindowed();
}

bool Display::startWindowed() {
    // The DIB matches the picture size, and each failure kind has its own message.
    switch (picture_.create({.width = settings_->width, .height = settings_->height}, true)) {
    case jk::vis::DibFailure::none: return true;
    case jk::vis::DibFailure::context: return fail("Error creating Device Context!");
    case jk::vis::DibFailure::section: return fail("Error creating DIB Section!");
    case jk::vis::DibFailure::selection:
        return fail("Error selecting DIB Section\ninto Device Context!");
    }
    // Reached only for a failure value the switch does not list.
    return false;
}

// Each step needs the one before it: DirectDraw, its mode list, the chosen mode, the display taken
// over, the primary, then its back buffer.
bool Display::startFullScreen() {
    HRESULT r = directDrawLoader_.create(&directDraw_);
    if (FAILED(r)) return failDirectDraw(r);
    std::vector<jk::vis::OfferedMode> offered;
    if (FAILED(jk::vis::enumerateDisplayModes(directDraw_, offered)))
        return fail("Couldn't Enumerate Display Modes!");
    const std::vector<DisplayMode> modes = KeepModes(offered, settings_->flags & flagFourByThree);
    if (modes.empty()) return fail("No 32 bit video modes available!");
    const int w = settings_->width, h = settings_->height;
    std::optional<DisplayMode> mode = ChooseMode(modes, w, h);
    if (!mode) return fail(NoModeMessage(w, h).c_str());
    mode_ = *mode;

    r = jk::vis::takeDisplay(directDraw_, window_.handle(), mode_);
    if (FAILED(r)) return failDirectDraw(r);
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    r = directDraw_->CreateSurface(&desc, &primary_, nullptr);
    if (FAILED(r)) return failDirectDraw(r);
    DDSCAPS backCaps{DDSCAPS_BACKBUFFER};
    r = primary_->GetAttachedSurface(&backCaps, &back_);
    if (FAILED(r)) return failDirectDraw(r);
    // The borders around the picture are never drawn; start them black.
    DDBLTFX fill{};
    fill.dwSize = sizeof fill;
    primary_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);
    back_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fill);

    if (settings_->flags & flagSystemMemory) {
        DDSURFACEDESC plain{};
        plain.dwSize = sizeof plain;
        plain.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        plain.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        plain.dwWidth = DWORD(w);
        plain.dwHeight = DWORD(h);
        // Without this surface the frame is drawn straight into the back buffer instead.
        if (FAILED(directDraw_->CreateSurface(&plain, &systemMemory_, nullptr)))
            systemMemory_ = nullptr;
    }
    // With a system-memory surface, offset_ stays (0, 0) because Present copies the whole picture
    // to its centred place. Drawn directly, 600 x 400 in 640 x 480 starts at (20, 40).
    if (!systemMemory_) {
        offset_ = CentredOffset(mode_, w, h);
        // Right and bottom are exclusive: the region ends one pixel inside.
        clip_ = CreateRectRgn(offset_.left, offset_.top, offset_.left + w - 1, offset_.top + h - 1);
    }
    return true;
}

HRESULT Display::lockSurface(IDirectDrawSurface* surface, DDSURFACEDESC& desc) {
    desc = DDSURFACEDESC{};
    desc.dwSize = sizeof desc;
    HRESULT r = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (r == DDERR_SURFACELOST) {
        // After a switch away and back: restore (the primary brings its back
        // buffer along) and try once more, rather than beep every frame.
        primary_->Restore();
        if (systemMemory_) systemMemory_->Restore();
        desc = DDSURFACEDESC{};
        desc.dwSize = sizeof desc;
        r = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    }
    return r;
}

bool Display::Lock(PixelTarget& target) {
    target.width = settings_->width;
    target.height = settings_->height;
    if (!fullScreen_) {
        // Without a DIB there is nothing to draw into.
        if (!picture_.pixels()) return false;
        target.pixels = static_cast<uint32_t*>(picture_.pixels());
        target.rowSkip = 0;
        return true;
    }
    // No frame is drawn while another program is active.
    if (!active_ || !primary_) return false;
    IDirectDrawSurface* surface = systemMemory_ ? systemMemory_ : back_;
    DDSURFACEDESC desc;
    if (FAILED(lockSurface(surface, desc)) || !desc.lpSurface) {
        beep();
        return false;
    }
    // Unlock releases whichever surface was chosen.
    locked_ = surface;
    auto* pixels = static_cast<uint8_t*>(desc.lpSurface);
    if (!systemMemory_) {
        // Rounded down to even: offset (21, 39) starts at (20, 38).
        PictureOffset start = DrawingStart(offset_);
        pixels += ptrdiff_t(start.top) * desc.lPitch + ptrdiff_t(start.left) * 4;
    }
    target.pixels = reinterpret_cast<uint32_t*>(pixels);
    // rowSkip counts pixels. A 2560-byte pitch is 640 pixels, so a 600-wide picture skips 40 per
    // row.
    target.rowSkip = int(desc.lPitch / 4) - settings_->width;
    return true;
}

// Does nothing with nothing locked, which Teardown relies on.
void Display::Unlock() {
    if (locked_) locked_->Unlock(nullptr);
    locked_ = nullptr;
}

void Display::drawTitle(HDC dc) {
    if (!(settings_->flags & flagTitles) || !module_->hostWindow) return;
    char text[64] = "";
    // Takes at most 63 characters of the host window's text.
    GetWindowTextA(module_->hostWindow, text, sizeof text);
    std::optional<std::string> title = ExtractTitle(text);
    if (!title) return;
    const int left = offset_.left, top = offset_.top;
    // Show keeps the scroll position for an unchanged title and restarts it for a new one.
    title_.Show(*title, left);
    // In the back buffer, the region keeps the text from spilling onto the borders.
    if (clip_) SelectClipRgn(dc, clip_);
    SetBkMode(dc, TRANSPARENT);
    const int x = title_.x(), n = int(title->size());
    // Black at four diagonal neighbours of (x, top + 2) makes an outline round the white text.
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, x + 1, top + 3, title->c_str(), n);
    TextOutA(dc, x - 1, top + 3, title->c_str(), n);
    TextOutA(dc, x + 1, top + 1, title->c_str(), n);
    TextOutA(dc, x - 1, top + 1, title->c_str(), n);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutA(dc, x, top + 2, title->c_str(), n);
    if (settings_->flags & flagScrollTitles) {
        SIZE extent{0, 0};
        GetTextExtentPoint32A(dc, title->c_str(), n, &extent);
        // Moved after drawing, so the next frame shows the new position; the text width decides
        // when it wraps.
        title_.Step(left, settings_->width, int(extent.cx));
    }
    if (clip_) SelectClipRgn(dc, nullptr);
}

void Display::Present() {
    const int w = settings_->width, h = settings_->height;
    if (!fullScreen_) {
        // Without a DIB context there is nothing to show.
        if (!picture_.context()) return;
        drawTitle(picture_.context());
        if (!picture_.presentTo(window_.handle(), w, h)) beep();
        return;
    }
    if (!active_ || !primary_) return;
    auto restorePrimary = [this] { return SUCCEEDED(primary_->Restore()); };
    if (systemMemory_) {
        HDC dc = nullptr;
        if (settings_->flags & flagTitles) {
            if (SUCCEEDED(systemMemory_->GetDC(&dc))) {
                drawTitle(dc);
                systemMemory_->ReleaseDC(dc);
            } else {
                beep();
            }
        }
        // Right and bottom are exclusive: w - 1, h - 1 would drop the last column and row.
        RECT source{0, 0, w, h};
        // offset_ is (0, 0) on this path, so the place is worked out here: 600 x 400 in 640 x 480
        // goes to (20, 40).
        PictureOffset place = CentredOffset(mode_, w, h);
        // A lost surface needs both the primary, with its back buffer, and the system-memory copy
        // restored before another try.
        HRESULT r = retrying(
            [&] {
                return back_->BltFast(DWORD(place.left), DWORD(place.top), systemMemory_, &source,
                                      DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
            },
            [&] { return restorePrimary() && SUCCEEDED(systemMemory_->Restore()); });
        // A failed copy skips the flip for this frame.
        if (FAILED(r)) return;
    } else if (settings_->flags & flagTitles) {
        HDC dc = nullptr;
        if (SUCCEEDED(back_->GetDC(&dc))) {
            drawTitle(dc);
            back_->ReleaseDC(dc);
        }
    }
    // Shows the back buffer; a lost primary is restored between tries.
    retrying([&] { return primary_->Flip(nullptr, DDFLIP_WAIT); }, restorePrimary);
}

void Display::rememberPosition() {
    RECT r;
    // Only a window that is not full screen has a position to keep.
    if (!fullScreen_ && window_.exists() && GetWindowRect(window_.handle(), &r)) {
        settings_->screenX = r.left;
        settings_->screenY = r.top;
    }
}

// Unlocks before the surfaces are released and releases them before DirectDraw itself; the window
// and its class go last.
void Display::Teardown() {
    Unlock();
    picture_.release();
    if (clip_) DeleteObject(clip_);
    clip_ = nullptr;
    release(systemMemory_);
    release(back_);
    release(primary_);
    jk::vis::giveDisplayBack(directDraw_, window_.handle());
    directDrawLoader_.release();
    window_.destroy();
    windowClass_.unregister();
}

LRESULT CALLBACK Display::windowProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<Display*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Before Start stores the pointer, messages get default handling.
    if (!self) return DefWindowProcA(window, message, wp, lp);
    switch (message) {
    // Skipping DefWindowProcA keeps the black class brush from painting over a frame.
    case WM_ERASEBKGND: return 0;
    case WM_PAINT:
        // Frames come from renderFrame; an invalid area left standing would
        // bring WM_PAINT back for ever.
        ValidateRect(window, nullptr);
        return 0;
    // Lock and Present skip full-screen frames while this is false.
    case WM_ACTIVATEAPP: self->active_ = wp != 0; break;
    case WM_SETCURSOR:
        if (self->fullScreen_) {
            // Hides the cursor over the full-screen picture.
            SetCursor(nullptr);
            return 1;
        }
        break;
    case WM_MOVE: self->rememberPosition(); break;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // Escape closes the window; every other key, down and up, is passed to the host window.
        if (wp == VK_ESCAPE)
            PostMessageA(window, WM_CLOSE, 0, 0);
        else
            jkForwardKey(self->module_->hostWindow, message, wp, lp);
        self->rememberPosition();
        return 0;
    }
    case WM_DESTROY:
        // quitOnDestroy decides whether destroying the window also ends the message loop.
        if (self->window_.quitOnDestroy()) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wp, lp);
}

} // namespace yarnot
