/*
 * Opens one module's window and keeps an 8-bit picture in it. openDisplay registers the class,
 * creates the window, stores the module in its user data, fits the client area and builds the DIB
 * section, and it undoes everything through closeDisplay if any step fails. The file-scope current
 * pointer is how windowProc reaches the open Display: WM_MOVE records the corner in place,
 * WM_PAINT copies the picture, and the right-click menu changes the float that beatThreshold
 * points at. After each frame writes pixels, applyColours and showPicture push the results to the
 * screen.
 */
#include "zavudev/win/display.h"

#include "host/host_window.h"
#include "zavudev/loudness.h"

namespace zavudev {

namespace {

const char windowClass[] = "zzzz";

// The one display: one module of the plug-in runs at a time.
Display* current = nullptr;

// makePicture and applyColours hand d.colours to the section as RGBQUADs, which is only valid
// because the sizes match.
static_assert(sizeof(ColourEntry) == sizeof(RGBQUAD), "colour entries are RGBQUADs");

void errorBox(VisModule* module, const char* text) {
    MessageBoxA(module->hostWindow, text, "Error", MB_OK | MB_ICONERROR);
}

// The menu opens where the mouse was clicked, which the message gives in
// client coordinates and the menu wants on the screen.
void speedMenu(HWND window, LPARAM clickAt) {
    HMENU menu = CreatePopupMenu();
    // If the menu can't be made, the threshold is left unchanged.
    if (!menu) return;
    // The "speed" header has id 0, the same value TrackPopupMenu returns when the menu is
    // dismissed, so thresholdAfterCommand receives 0 in both cases.
    AppendMenuA(menu, MF_STRING, 0, "speed");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    const char* labels[] = {"1", "2", "3", "4", "5", "6"};
    // Item n carries n as its command id, so choosing "3" returns 3.
    for (UINT_PTR n = 1; n <= 6; ++n) AppendMenuA(menu, MF_STRING, n, labels[n - 1]);
    // The casts to short keep the sign of a click left of or above the origin; for example, 0xFFFF
    // reads as -1, not 65535.
    POINT at{short(LOWORD(clickAt)), short(HIWORD(clickAt))};
    ClientToScreen(window, &at);
    // TPM_RETURNCMD returns the chosen id instead of posting WM_COMMAND, so no command handler is
    // needed.
    int command = int(TrackPopupMenu(menu, TPM_RETURNCMD, at.x, at.y, 0, window, nullptr));
    DestroyMenu(menu);
    if (current && current->beatThreshold)
        *current->beatThreshold = thresholdAfterCommand(*current->beatThreshold, command);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
    // WM_PAINT covers the whole client area with the picture, so the background is never erased,
    // which avoids a flash between frames.
    case WM_ERASEBKGND: return 0;
    case WM_MOVE: {
        // The window's corner, not the client origin that the message
        // carries: the next window is created at this place.
        RECT r;
        // Creating the window already sends WM_MOVE, which is why openDisplay sets current before
        // it creates the window.
        if (current && GetWindowRect(window, &r)) current->place = {int(r.left), int(r.top)};
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // BeginPaint and EndPaint run even without a display, so the update region is still
        // validated and WM_PAINT doesn't repeat.
        if (current) current->picture.copyTo(dc, pictureWidth, pictureHeight);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
        // Keys can arrive before the module is stored with the window.
        auto* module = reinterpret_cast<VisModule*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (!module) return 0;
        return jkForwardKey(module->hostWindow, message, wParam, lParam);
    }
    // After the menu closes, this breaks out to DefWindowProcA rather than returning.
    case WM_RBUTTONDOWN: speedMenu(window, lParam); break;
    case WM_DESTROY:
        if (current && current->window.quitOnDestroy()) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Grows the window so that its client area is exactly the picture's size.
void fitClientArea(HWND window) {
    // The outer size is worked out from the window's own styles, so the borders and caption are
    // added to the picture's size.
    const SIZE outer = jk::vis::outerSizeForClient(window, pictureWidth, pictureHeight);
    SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool makePicture(Display& d) {
    // The colour table starts as a grey ramp, and the section is bottom-up with 8 bits per pixel
    // and all 256 entries.
    fillGreyRamp(d.colours);
    const jk::vis::DibFormat format{.width = pictureWidth,
                                    .height = pictureHeight,
                                    .bitsPerPixel = 8,
                                    .topDown = false,
                                    .colours = reinterpret_cast<const RGBQUAD*>(d.colours),
                                    .colourCount = 256};
    if (d.picture.create(format, true) != jk::vis::DibFailure::none) return false;
    // pixels points into the section's own memory and stays valid until release; closeDisplay
    // clears it at the same time, and renderFrame checks for that.
    d.pixels = static_cast<uint8_t*>(d.picture.pixels());
    return true;
}

} // namespace

bool openDisplay(Display& d, VisModule* module) {
    current = &d;
    if (!d.windowClass.registerClass({.name = windowClass,
                                      .procedure = windowProc,
                                      .instance = module->pluginInstance,
                                      .cursor = LoadCursorA(nullptr, IDC_ARROW)})) {
        errorBox(module, "Error registering window class");
        return false;
    }
    // The window is made with the picture's size as its outer size at the remembered place;
    // fitClientArea then enlarges it so the client area matches.
    HWND window = d.windowClass.createWindow(
        WS_EX_APPWINDOW | WS_EX_TOOLWINDOW, module->displayName, WS_VISIBLE | WS_SYSMENU, d.place.x,
        d.place.y, pictureWidth, pictureHeight, module->hostWindow);
    if (!window) {
        errorBox(module, "Error creating window");
        // Clean-up also unregisters the class, which did succeed.
        closeDisplay(d);
        return false;
    }
    d.window.opened(window);
    // Keys that arrive before this point find null user data, and windowProc drops them.
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(module));
    fitClientArea(window);
    if (!makePicture(d)) {
        errorBox(module, "Error creating picture");
        closeDisplay(d);
        return false;
    }
    return true;
}

void applyColours(Display& d, unsigned count) {
    // Passes the first count entries of d.colours to the section's colour table.
    d.picture.setColours(reinterpret_cast<const RGBQUAD*>(d.colours), int(count));
}

void showPicture(Display& d) {
    d.picture.presentTo(d.window.handle(), pictureWidth, pictureHeight);
}

void closeDisplay(Display& d) {
    // The picture goes first, then the window, then the class, since Windows won't unregister a
    // class while a window of it still exists.
    d.picture.release();
    d.pixels = nullptr;
    d.window.destroy();
    d.windowClass.unregister();
}

} // namespace zavudev
