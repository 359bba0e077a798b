// A visualization module's own window from its opening to the module's stop,
// under the one rule for its end (CloseRule): the user's close ends the
// player's loop for it, our teardown does not. The handle is kept until the
// teardown, whatever messages come before it: a WM_DESTROY that someone posts
// leaves the window standing, and a window forgotten on it would outlive the
// module's stop (and its class, which then cannot be unregistered).
#pragma once

#include "host/vis/close_rule.h"

#include <windows.h>

namespace jk::vis {

class ModuleWindow {
public:
    // The window stands: from now on a destroy is the user's.
    void opened(HWND window);
    // The window, also once the user has closed it (then no window at all).
    HWND handle() const { return window_; }
    // False before the window opened and once it is gone.
    bool exists() const;
    // For WM_DESTROY: true, once, when the user closed the window; the caller
    // posts the quit.
    bool quitOnDestroy() { return rule_.quitOnDestroy(); }
    // For a close the user asks for while the window stands until the stop
    // (CloseRule::quitOnClose); the caller posts the quit.
    bool quitOnClose() { return rule_.quitOnClose(); }
    // Our own teardown: destroys the window whenever it still exists, without
    // the quit, and forgets it; harmless when there is none.
    void destroy();

private:
    HWND window_ = nullptr;
    CloseRule rule_;
};

} // namespace jk::vis
