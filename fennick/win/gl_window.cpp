#include "fennick/win/gl_window.h"

#include "fennick/frame.h"
#include "fennick/resolution.h"
#include "fennick/win/plugin_state.h"
#include "fennick/win/win_loader.h"
#include "host/host_window.h"
#include "host/vis/win/full_screen.h"
#include "host/vis/win/module_window.h"
#include "host/vis/win/window_class.h"

#include <ctime>

namespace fennick {

namespace {

WinGlLoader loader;
jk::vis::WindowClass glClass;
// The window from its opening, when it is ready, to the stop: the user's
// Escape, close box or destroy posts the run's one quit, and neither the
// stop's own destroy nor a failed creation posts one that would end the next
// run. The GL context's window (plugin.glWindow) is known from its creation
// message on, before it opens.
jk::vis::ModuleWindow moduleWindow;
// The window styles: a pop-up for full screen; an application window with a
// caption, frame and buttons otherwise.
constexpr DWORD fullScreenStyle = 0x80000080;
constexpr DWORD windowedStyle =
    WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW; // 0x16CF0000

// Draw to a window, support OpenGL, double buffer; RGBA; 24 colour and 32
// depth bits.
bool setUpContext(HWND window) {
    plugin.glWindow = window;
    plugin.glDeviceContext = GetDC(window);
    if (!plugin.glDeviceContext) return false;
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 24;
    pfd.cDepthBits = 32;
    pfd.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(plugin.glDeviceContext, &pfd);
    if (!format || !SetPixelFormat(plugin.glDeviceContext, format, &pfd)) return false;
    plugin.glContext = gl().wglCreateContext(plugin.glDeviceContext);
    if (!plugin.glContext) return false;
    return gl().wglMakeCurrent(plugin.glDeviceContext, plugin.glContext) != 0;
}

void releaseContext() {
    if (plugin.glContext) {
        gl().wglMakeCurrent(plugin.glDeviceContext, nullptr);
        gl().wglDeleteContext(plugin.glContext);
    }
    if (plugin.glDeviceContext) ReleaseDC(plugin.glWindow, plugin.glDeviceContext);
    plugin.glContext = nullptr;
    plugin.glDeviceContext = nullptr;
}

void runSpaceAction(void*) {
    if (plugin.spaceAction) plugin.spaceAction(nullptr);
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // A window without a context would draw nothing for ever: fail it.
        if (!setUpContext(window)) {
            releaseContext();
            return -1;
        }
        return 0;
    case WM_SIZE: {
        int width = LOWORD(lParam), height = HIWORD(lParam);
        if (!plugin.glContext) return 0;
        sizeViewport(gl(), width, height);
        if (plugin.projectionSetup) plugin.projectionSetup(gl());
        return 0;
    }
    case WM_KEYUP:
        if (wParam == VK_ESCAPE) {
            if (moduleWindow.quitOnClose()) PostQuitMessage(0);
        } else if (wParam == VK_SPACE) {
            startFadeOut(plugin.fade, runSpaceAction, nullptr);
        } else {
            auto* module = reinterpret_cast<VisModule*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            if (module) return jkForwardKey(module->hostWindow, message, wParam, lParam);
        }
        return 0;
    case WM_CLOSE:
        // The window stands until the stop: the context draws into it.
        if (moduleWindow.quitOnClose()) PostQuitMessage(0);
        return 0;
    case WM_DESTROY:
        if (moduleWindow.quitOnDestroy()) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

const GlEntryPoints& gl() {
    return plugin.binding.gl;
}

int startGlWindow(VisModule* module) {
    plugin.windowReady = 0;
    plugin.errorOwner = module->hostWindow;
    if (!bindGl(plugin.binding, loader)) return -1;

    if (!glClass.registerClass({.name = glWindowClass,
                                .procedure = windowProcedure,
                                .instance = module->pluginInstance,
                                .background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)})) {
        MessageBoxA(module->hostWindow, "Error registering window class", "blah", MB_OK);
        return 1;
    }

    bool fullScreen = plugin.settings.FullScreen == 1;
    const Resolution& mode = resolutionAt(fullScreenResAtUse(plugin.settings));
    if (fullScreen) jk::vis::switchDisplaySize(mode.width, mode.height);

    HWND window = fullScreen
                      ? glClass.createWindow(0, module->displayName, fullScreenStyle, 0, 0,
                                             mode.width, mode.height, module->hostWindow)
                      : glClass.createWindow(WS_EX_APPWINDOW, module->displayName, windowedStyle, 0,
                                             0, 640, 480, module->hostWindow);
    if (!window) {
        // Whatever the creation message had made, and the class and display
        // mode, so that the next start begins afresh.
        releaseContext();
        plugin.glWindow = nullptr;
        glClass.unregister();
        if (fullScreen) jk::vis::restoreDisplaySettings();
        MessageBoxA(module->hostWindow, "Error creating window", "blah", MB_OK);
        return 1;
    }

    if (fullScreen) {
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, 0);
    } else {
        const SIZE outer = jk::vis::outerSizeForClient(window, 640, 480);
        SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(module));
    ShowWindow(window, fullScreen ? SW_MAXIMIZE : SW_SHOWDEFAULT);
    UpdateWindow(window);
    SetFocus(window);

    setUpScene(scene, std::uint32_t(std::time(nullptr)));
    startFadeIn(plugin.fade);
    plugin.windowReady = 1;
    moduleWindow.opened(window);
    SetActiveWindow(window);
    return 0;
}

// Also clears windowReady and unbinds at every stop: a second stop, or a
// frame after the stop, must not reach the released context or the freed
// libraries, and the libraries' load counts stay balanced.
void stopGlWindow(VisModule*) {
    if (!plugin.windowReady) {
        // A start that failed after binding: the libraries go now, not with
        // the plug-in's unload, which would leave them loaded.
        unbindGl(plugin.binding, loader);
        return;
    }
    plugin.windowReady = 0;
    releaseContext();
    if (plugin.settings.FullScreen == 1) jk::vis::restoreDisplaySettings();
    moduleWindow.destroy();
    plugin.glWindow = nullptr;
    glClass.unregister();
    unbindGl(plugin.binding, loader);
}

void beginFrame() {
    clearFrame(gl());
}

void endFrame() {
    gl().glFlush();
    SwapBuffers(plugin.glDeviceContext);
}

} // namespace fennick
