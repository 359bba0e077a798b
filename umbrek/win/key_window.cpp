/*
 * Keeps the plug-in's one key window in a file-scope record of its class, its window and the host
 * window it answers to. Opening clears that record, registers the class and creates the window
 * owned by the host at the screen's corner. Closing destroys the window before unregistering the
 * class, so a later open can register it again. Keys go on to the host window; Escape also closes
 * the window and S also saves a screenshot.
 */
#include "key_window.h"

#include "host/host_window.h"
#include "host/vis/win/module_window.h"
#include "host/vis/win/window_class.h"
#include "umbrek/scene.h"

namespace umbrek {

namespace {

constexpr char className[] = "ZephrinLite";
constexpr int clientWidth = 288, clientHeight = 256;

struct KeyWindow {
    jk::vis::ModuleWindow window;
    HWND host = nullptr;
    jk::vis::WindowClass windowClass;
};
KeyWindow keys;

LRESULT CALLBACK keyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
    case WM_ERASEBKGND: return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Beginning and ending the paint validates the region; without it WM_PAINT would keep
        // arriving.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_DESTROY:
        if (keys.window.quitOnDestroy()) PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        // The close is posted, not sent, so this key is still forwarded below before the close
        // arrives.
        if (wParam == VK_ESCAPE) PostMessageA(window, WM_CLOSE, 0, 0);
        if (wParam == 'S') saveScreenshot();
        return jkForwardKey(keys.host, message, wParam, lParam);
    case WM_KEYUP: return jkForwardKey(keys.host, message, wParam, lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

void unregisterClass() {
    keys.windowClass.unregister();
    keys = KeyWindow{};
}

} // namespace

HWND openKeyWindow(HINSTANCE plugin, HWND host, const char* title) {
    keys = KeyWindow{};
    keys.host = host;
    if (!keys.windowClass.registerClass({.name = className,
                                         .procedure = keyWindowProc,
                                         .instance = plugin,
                                         .style = CS_HREDRAW | CS_VREDRAW})) {
        MessageBoxA(host, "Error registering window class", "blah", MB_OK);
        return nullptr;
    }
    HWND window = keys.windowClass.createWindow(WS_EX_APPWINDOW | WS_EX_TOOLWINDOW, title,
                                                WS_VISIBLE | WS_SYSMENU, CW_USEDEFAULT,
                                                CW_USEDEFAULT, clientWidth, clientHeight, host);
    if (!window) {
        MessageBoxA(host, "Error creating window", "hmmm", MB_OK);
        unregisterClass();
        return nullptr;
    }
    keys.window.opened(window);
    // Client area 288 x 256, at the corner.
    const SIZE outer = jk::vis::outerSizeForClient(window, clientWidth, clientHeight);
    // Creation takes outer sizes, so the window is sized again from the client size and moved to
    // 0, 0.
    MoveWindow(window, 0, 0, outer.cx, outer.cy, TRUE);
    ShowWindow(window, SW_SHOW);
    return window;
}

bool keyWindowOpen() {
    return keys.window.exists();
}

void closeKeyWindow() {
    keys.window.destroy();
    // The window goes first, because a class cannot be unregistered while a window of it exists.
    unregisterClass();
}

} // namespace umbrek
