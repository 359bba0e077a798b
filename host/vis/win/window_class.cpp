/*
 * Registers a window class from a spec and, only on success, keeps the name pointer and instance
 * so that later windows and the unregister use the very pair the system holds. The name is kept as
 * a pointer, not copied, so the spec's string must outlive the registration.
 */
#include "host/vis/win/window_class.h"

namespace jk::vis {

bool WindowClass::registerClass(const WindowClassSpec& spec) {
    WNDCLASSA wc{};
    wc.style = spec.style;
    wc.lpfnWndProc = spec.procedure;
    wc.hInstance = spec.instance;
    wc.hCursor = spec.cursor;
    wc.hbrBackground = spec.background;
    wc.lpszClassName = spec.name;
    // A refusal leaves a class registered before as it was, to be
    // unregistered at its own stop.
    if (!RegisterClassA(&wc)) return false;
    name_ = spec.name;
    instance_ = spec.instance;
    registered_ = true;
    return true;
}

void WindowClass::unregister() {
    // The flag is cleared either way, so repeated calls are harmless.
    if (registered_) UnregisterClassA(name_, instance_);
    registered_ = false;
}

HWND WindowClass::createWindow(DWORD exStyle, const char* title, DWORD style, int x, int y,
                               int width, int height, HWND owner, void* createParam) const {
    return CreateWindowExA(exStyle, name_, title, style, x, y, width, height, owner, nullptr,
                           instance_, createParam);
}

SIZE outerSizeForClient(HWND window, int width, int height) {
    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    // The frame is the outer size minus the client size: an outer 116x119 around a client 100x80
    // adds 16x39, so 320x192 asks for 336x231.
    return {width + (outer.right - outer.left) - client.right,
            height + (outer.bottom - outer.top) - client.bottom};
}

} // namespace jk::vis
