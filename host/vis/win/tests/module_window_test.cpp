// A module's window is gone after the module's stop whatever came before, and
// only the user's close ends the player's loop: a WM_DESTROY posted to the
// window once left it open after the stop.
#include "host/vis/win/module_window.h"
#include "host/vis/win/window_class.h"

#include <gtest/gtest.h>

namespace jk::vis {
namespace {

constexpr char className[] = "JkVisModuleWindowTest";

ModuleWindow* tested = nullptr;

LRESULT CALLBACK moduleProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_DESTROY) {
        if (tested && tested->quitOnDestroy()) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wp, lp);
}

// Serves the thread's messages; the quits among them.
int quitsServed() {
    int quits = 0;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT)
            ++quits;
        else
            DispatchMessageA(&message);
    }
    return quits;
}

TEST(ModuleWindow, IsGoneAfterTheStopAndOnlyTheUsersCloseQuits) {
    WindowClass windowClass;
    ASSERT_TRUE(windowClass.registerClass(
        {.name = className, .procedure = moduleProc, .instance = GetModuleHandleA(nullptr)}));
    const struct {
        const char* before; // what happens before the stop
        UINT message;       // 0: nothing
        bool posted;
        int quits;
    } cases[] = {
        {"a posted WM_DESTROY", WM_DESTROY, true, 1},
        {"the user's close", WM_CLOSE, false, 1},
        {"nothing", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        ModuleWindow window;
        tested = &window;
        EXPECT_FALSE(window.exists());
        HWND handle = windowClass.createWindow(0, "module", WS_POPUP, 0, 0, 10, 10, nullptr);
        ASSERT_NE(handle, nullptr);
        window.opened(handle);
        EXPECT_TRUE(window.exists());
        if (c.posted)
            PostMessageA(handle, c.message, 0, 0);
        else if (c.message)
            SendMessageA(handle, c.message, 0, 0);
        int quits = quitsServed();
        window.destroy();
        quits += quitsServed();
        EXPECT_EQ(quits, c.quits);
        EXPECT_FALSE(IsWindow(handle));
        EXPECT_FALSE(window.exists());
        window.destroy();
        tested = nullptr;
    }
    windowClass.unregister();
}

} // namespace
} // namespace jk::vis
