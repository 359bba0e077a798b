// The window class's bookkeeping as the plug-ins lean on it: the class the
// system holds is the one the plug-in stated, its windows are made by the
// registering instance, a second start while the class is held is refused
// without harming the holder, and the class is gone after its stop.
#include "host/vis/win/window_class.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace jk::vis {
namespace {

// The tests register the same spec through a WindowClass and check the result against what the
// system reports, never against the WindowClass's own flag alone. `recordingProc` stores the
// creation parameter of the window being made in the shared `createParamSeen`, so a test resets it
// before each create. Every test unregisters before it ends, so the next test finds `className`
// free; `classExists` asks the system directly for that reason.
constexpr char className[] = "JkVisKitTestClass";

void* createParamSeen = nullptr;

LRESULT CALLBACK recordingProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    // WM_NCCREATE is sent during CreateWindowExA with the CREATESTRUCTA in lp, so the parameter is
    // recorded before createWindow returns.
    if (message == WM_NCCREATE)
        createParamSeen = reinterpret_cast<const CREATESTRUCTA*>(lp)->lpCreateParams;
    return DefWindowProcA(window, message, wp, lp);
}

WindowClassSpec spec() {
    return {.name = className,
            .procedure = recordingProc,
            .instance = GetModuleHandleA(nullptr),
            .style = CS_DBLCLKS,
            .cursor = LoadCursor(nullptr, IDC_CROSS),
            .background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))};
}

bool classExists() {
    WNDCLASSA found{};
    return GetClassInfoA(GetModuleHandleA(nullptr), className, &found) != 0;
}

TEST(WindowClass, RegistersTheStatedClassAndMakesItsWindows) {
    WindowClass windowClass;
    ASSERT_TRUE(windowClass.registerClass(spec()));
    EXPECT_TRUE(windowClass.registered());
    WNDCLASSA found{};
    ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), className, &found));
    EXPECT_EQ(found.style, UINT(CS_DBLCLKS));
    EXPECT_EQ(found.lpfnWndProc, &recordingProc);
    EXPECT_EQ(found.hCursor, LoadCursor(nullptr, IDC_CROSS));
    EXPECT_EQ(found.hbrBackground, GetStockObject(BLACK_BRUSH));

    int marker = 0;
    // Cleared so that a pointer left by an earlier window cannot make the check below pass.
    createParamSeen = nullptr;
    HWND window = windowClass.createWindow(WS_EX_TOOLWINDOW, "Kit", WS_POPUP, 10, 20, 30, 40,
                                           nullptr, &marker);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(createParamSeen, &marker);
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    EXPECT_STREQ(name, className);
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Kit");
    EXPECT_EQ(HINSTANCE(GetWindowLongPtrA(window, GWLP_HINSTANCE)), GetModuleHandleA(nullptr));
    EXPECT_TRUE(GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    RECT r{};
    GetWindowRect(window, &r);
    // A WS_POPUP window has no frame, so its outer rectangle is exactly what was asked: 10+30
    // gives right 40, 20+40 gives bottom 60.
    EXPECT_EQ((std::array<LONG, 4>{r.left, r.top, r.right, r.bottom}),
              (std::array<LONG, 4>{10, 20, 40, 60}));
    DestroyWindow(window);

    windowClass.unregister();
    EXPECT_FALSE(windowClass.registered());
    EXPECT_FALSE(classExists()) << "the class must not outlive the module's stop";
    // A second stop on a class no longer held must do nothing.
    windowClass.unregister();
}

TEST(WindowClass, ASecondStartWhileTheClassIsHeldIsRefusedAndHarmsNothing) {
    WindowClass holder, second;
    ASSERT_TRUE(holder.registerClass(spec()));
    // The system refuses the same name for the same instance, and the refused object must not
    // believe it holds the class.
    EXPECT_FALSE(second.registerClass(spec()));
    EXPECT_FALSE(second.registered());
    // The refused one's stop leaves the holder's class standing.
    second.unregister();
    // The refused object never set its flag, so its unregister made no system call.
    EXPECT_TRUE(classExists());
    HWND window = holder.createWindow(0, "", WS_POPUP, 0, 0, 1, 1, nullptr);
    EXPECT_NE(window, nullptr);
    if (window) DestroyWindow(window);
    holder.unregister();
    EXPECT_FALSE(classExists());
    // Once the holder has stopped, the next start succeeds.
    EXPECT_TRUE(second.registerClass(spec()));
    second.unregister();
}

TEST(OuterSizeForClient, GivesTheClientAreaAskedForWithEachFrame) {
    WindowClass windowClass;
    ASSERT_TRUE(windowClass.registerClass(spec()));
    const struct {
        const char* what;
        DWORD exStyle, style;
    } cases[] = {
        {"zavudev's caption and system menu", WS_EX_APPWINDOW | WS_EX_TOOLWINDOW, WS_SYSMENU},
        {"a sizing frame", 0, WS_OVERLAPPEDWINDOW},
        {"no frame", 0, WS_POPUP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND window = windowClass.createWindow(c.exStyle, "", c.style, 30, 30, 100, 80, nullptr);
        ASSERT_NE(window, nullptr);
        // The window was made at 100x80, so reaching 320x192 depends on the frame measured now,
        // not on the size it was created with.
        const SIZE outer = outerSizeForClient(window, 320, 192);
        SetWindowPos(window, nullptr, 0, 0, outer.cx, outer.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        GetClientRect(window, &client);
        // A client rectangle always starts at 0,0, so right and bottom are the client width and
        // height.
        EXPECT_EQ(client.right, 320);
        EXPECT_EQ(client.bottom, 192);
        DestroyWindow(window);
    }
    windowClass.unregister();
}

} // namespace
} // namespace jk::vis
