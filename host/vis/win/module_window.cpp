/*
 * Keeps the handle and tells the close rule when the window opens and when teardown begins, before
 * destroying it.
 */
#include "host/vis/win/module_window.h"

namespace jk::vis {

void ModuleWindow::opened(HWND window) {
    window_ = window;
    rule_.windowOpened();
}

bool ModuleWindow::exists() const {
    return window_ && IsWindow(window_);
}

void ModuleWindow::destroy() {
    rule_.teardownBegins();
    if (exists()) DestroyWindow(window_);
    window_ = nullptr;
}

} // namespace jk::vis
