/*
 * Carries out the mode rules of the header against the ScreenModes seam. switchMode always leaves
 * a held full screen first, so a repeated full-screen request re-enters cleanly. Both of its paths
 * end in applyOnTop, which turns OnTop into 0 or 1 before passing it on.
 */
#include "sabrith/geometry/mode_switch.h"

#include <algorithm>

namespace sabrith {

void applyOnTop(ModeState& state, int onTop, ScreenModes& screen) {
    state.onTop = onTop ? 1 : 0;
    screen.setTopmost(state.onTop != 0);
}

void switchMode(ModeState& state, int requested, const DisplayMode& resolution,
                ScreenModes& screen) {
    if (state.mode == fullScreenMode) {
        screen.leaveFullScreen();
        state.mode = windowMode;
    }
    if (requested == fullScreenMode) {
        state.mode = fullScreenMode;
        applyOnTop(state, 1, screen);
        if (screen.enterFullScreen(resolution.width, resolution.height, resolution.bitsPerPixel))
            return;
        // A failed enterFullScreen may still hold part of the display, so it is given back before
        // the window-mode fallback.
        screen.leaveFullScreen();
    }
    state.mode = windowMode;
    // After any full-screen attempt onTop is already 1 here, so a failed switch stays topmost.
    applyOnTop(state, state.onTop, screen);
}

DisplayModeList filterDisplayModes(std::span<const OfferedMode> offered, DisplayMode& setting) {
    DisplayModeList list;
    list.rows = jk::vis::keepModes(offered, maxDisplayModes, [](const OfferedMode& m) {
        return m.pixelFormatFlags == pixelFormatRgb;
    });
    list.found = displayModeRow(list, setting) >= 0;
    // An empty list leaves the setting as stored.
    if (!list.found && !list.rows.empty()) setting = list.rows.front();
    return list;
}

int displayModeRow(const DisplayModeList& list, const DisplayMode& setting) {
    const auto it = std::find(list.rows.begin(), list.rows.end(), setting);
    return it == list.rows.end() ? -1 : int(it - list.rows.begin());
}

} // namespace sabrith
