// The window class of a visualization plug-in and its windows: registered at
// a module's start and unregistered at its stop with the instance it was
// registered with, as a plug-in may be unloaded and its class must not
// outlive its code. The plug-in states its own class name, styles, cursor
// and brush; the kit only does the bookkeeping.
#pragma once

#include <windows.h>

namespace jk::vis {

struct WindowClassSpec {
    const char* name = nullptr;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    UINT style = 0;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

class WindowClass {
public:
    // False when the system refuses it (most often: still registered).
    bool registerClass(const WindowClassSpec& spec);
    // Harmless when not registered.
    void unregister();
    bool registered() const { return registered_; }

    // A window of this class, made by the instance that registered it.
    HWND createWindow(DWORD exStyle, const char* title, DWORD style, int x, int y, int width,
                      int height, HWND owner, void* createParam = nullptr) const;

private:
    const char* name_ = nullptr;
    HINSTANCE instance_ = nullptr;
    bool registered_ = false;
};

// The outer size that gives `window` a client area of width x height with its
// present frame, which depends on the styles and the desktop's theme.
SIZE outerSizeForClient(HWND window, int width, int height);

} // namespace jk::vis
