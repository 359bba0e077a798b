// Full screen by DirectDraw, one round trip: the display offers the mode, is
// switched to it for the window, and comes back to the desktop's mode when
// it is given back. The desktop is left as found, for the next test.
#include "host/vis/win/full_screen.h"

#include <ddraw.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace jk::vis {
namespace {

SIZE screenSize() {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// A mode change can reach this process's view of the screen a little late.
bool screenBecomes(SIZE wanted) {
    for (int round = 0; round < 50; ++round) {
        const SIZE now = screenSize();
        if (now.cx == wanted.cx && now.cy == wanted.cy) return true;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        Sleep(100);
    }
    return false;
}

TEST(FullScreen, TheDisplayTakenForAWindowComesBackWhenGivenBack) {
    const SIZE desktop = screenSize();
    const DisplayMode mode{640, 480, 32};
    ASSERT_FALSE(desktop.cx == mode.width && desktop.cy == mode.height);
    HWND window =
        CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, mode.width,
                        mode.height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    DirectDrawLoader loader;
    IDirectDraw* directDraw = nullptr;
    ASSERT_EQ(loader.create(&directDraw), DD_OK);
    ASSERT_NE(directDraw, nullptr);

    std::vector<OfferedMode> offered;
    EXPECT_EQ(enumerateDisplayModes(directDraw, offered), DD_OK);
    EXPECT_TRUE(std::any_of(offered.begin(), offered.end(), [&](const OfferedMode& m) {
        return m.mode == mode && (m.pixelFormatFlags & pixelFormatRgb);
    }));

    EXPECT_EQ(takeDisplay(directDraw, window, mode), DD_OK);
    EXPECT_TRUE(screenBecomes({mode.width, mode.height}));
    giveDisplayBack(directDraw, window);
    EXPECT_EQ(directDraw, nullptr);
    EXPECT_TRUE(screenBecomes(desktop)) << "the desktop's mode back";
    giveDisplayBack(directDraw, window);
    DestroyWindow(window);
    // Whatever failed above, the next test finds the desktop's own mode.
    if (!screenBecomes(desktop)) restoreDisplaySettings();
}

} // namespace
} // namespace jk::vis
