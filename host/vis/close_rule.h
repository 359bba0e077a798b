// When a visualization window is destroyed, the module's run may have to end:
// a window the user closed ends the player's loop for it (a quit message),
// but a window our own teardown destroys must not, or the quit would end the
// next start on the same thread (under Morsk, every child's run). Neither
// does a window that never finished opening. Portable, so that a window
// model kept apart from Win32 follows the same rule.
#pragma once

namespace jk::vis {

class CloseRule {
public:
    // The window stands: from now on a destroy is the user's.
    void windowOpened() { open_ = true; }
    // Our own teardown is about to destroy the window.
    void teardownBegins() { open_ = false; }
    // For the destroy message: true (once) when the user closed the window,
    // and the caller posts the quit.
    bool quitOnDestroy() {
        const bool quit = open_;
        open_ = false;
        return quit;
    }
    // For a close the user asks for (a key, the close box) where the plug-in
    // keeps the window standing until the stop: the same answer as for a
    // destroy, so that a run ends with one quit whichever comes first.
    bool quitOnClose() { return quitOnDestroy(); }

private:
    bool open_ = false;
};

} // namespace jk::vis
