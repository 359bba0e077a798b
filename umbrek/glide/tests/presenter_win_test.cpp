// The board's pop-up under Windows: its place, owner and style, the picture a
// screen capture sees, keys passed on to the owner, and its life cycle.
#include "common/bmp_writer.h"
#include "tests/test_files.h"
#include "umbrek/glide/glide.h"
#include "umbrek/glide/glide_test.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

using namespace umbrek::glide;

namespace {

// Key and close messages that reached the owner's window procedure, in arrival order. SetUp clears
// it, so each test sees only the messages it caused.
std::vector<std::pair<UINT, WPARAM>> ownerMessages;

// The four key messages and WM_CLOSE are recorded and answered with 0. Because WM_CLOSE never
// reaches DefWindowProcW, the owner is not destroyed by a close. Every other message gets default
// handling.
LRESULT CALLBACK ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CLOSE: ownerMessages.emplace_back(message, wParam); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Twenty rounds, each draining the queue and then sleeping 10 ms. Posted messages, creation and
// painting get about 200 ms to take effect before the test checks them.
void pump() {
    for (int round = 0; round < 20; ++round) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
        Sleep(10);
    }
}

class PopUp : public ::testing::Test {
protected:
    // After the first test the class name is already registered, so RegisterClassW fails.
    // CreateWindowExW then uses the class already there, which is why the result is not checked.
    void SetUp() override {
        resetOptions();
        ownerMessages.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = ownerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"UmbrekGlideTestOwner";
        RegisterClassW(&wc);
        // The owner is visible and has a known place, so the pop-up has a monitor to cover and an
        // owner to forward to.
        owner = CreateWindowExW(0, wc.lpszClassName, L"Umbrek", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                20, 20, 300, 200, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(owner, nullptr);
        pump();
    }
    // Shutdown comes before the owner is destroyed. The pump then lets the destruction messages
    // run before the next test registers and creates again.
    void TearDown() override {
        grGlideShutdown();
        if (IsWindow(owner)) DestroyWindow(owner);
        pump();
        resetOptions();
    }
    // The owner's handle is passed as the window, with a 640x480 RGBA screen, upper-left origin,
    // two colour buffers and one auxiliary buffer.
    bool open() {
        grGlideInit();
        return grSstWinOpen(reinterpret_cast<FxWindow>(owner), GR_RESOLUTION_640x480,
                            GR_REFRESH_60Hz, GR_COLORFORMAT_RGBA, GR_ORIGIN_UPPER_LEFT, 2, 1) != 0;
    }
    // The window is found by class name alone, so this returns null once the pop-up is destroyed.
    static HWND popUp() { return FindWindowW(L"JukoraGlideScreen", nullptr); }

    HWND owner = nullptr;
};

// Alpha is fixed at 255 and 1/w at 1.
GrVertex vertex(float x, float y, float r, float g, float b) {
    GrVertex v{};
    v.x = x, v.y = y, v.r = r, v.g = g, v.b = b, v.a = 255, v.oow = 1;
    return v;
}

// The whole screen as 0x00RRGGBB words, captured as the test host does.
std::vector<uint32_t> captureScreen(int& width, int& height) {
    // The negative height makes the DIB top-down, so row y of the result is screen row y. If the
    // DIB cannot be made, the result is empty.
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<uint32_t> out;
    if (dib) {
        HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        // This makes GDI finish writing the DIB section before its bits are read.
        GdiFlush();
        const auto* px = static_cast<const uint32_t*>(bits);
        out.assign(px, px + size_t(width) * size_t(height));
        // Only the colour bytes are kept, so comparisons ignore the fourth byte of each pixel.
        for (uint32_t& p : out) p &= 0xFFFFFF;
        SelectObject(memory, old);
        DeleteObject(dib);
    }
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return out;
}

// The capture as a BMP in the test's temporary folder, for a person to look at.
void saveCapture(const std::vector<uint32_t>& px, int width, int height) {
    jk::BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.bits = 32;
    picture.topDown = true;
    picture.pixels = px;
    jk::test::writeFile(jk::test::tempPath("screen.bmp"), jk::writeBmp(picture));
}

// Expands 5-6-5 to 8-8-8 by repeating each field's top bits in its low bits. For example, r 31
// gives 248 | 7 = 255, and g 32 gives 128 | 2 = 130.
uint32_t expand(uint16_t p) {
    const uint32_t r = p >> 11, g = p >> 5 & 63, b = p & 31;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

TEST_F(PopUp, CoversTheOwnersMonitorOwnedAndNotTopmost) {
    ASSERT_TRUE(open());
    pump();
    HWND window = popUp();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetWindow(window, GW_OWNER), owner);
    EXPECT_EQ(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"Umbrek (Glide)");
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT r;
    GetWindowRect(window, &r);
    // The pop-up's rectangle must equal the whole monitor nearest the owner, not just its work
    // area.
    EXPECT_TRUE(EqualRect(&r, &monitor.rcMonitor))
        << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
    std::printf("pop-up at (%ld, %ld)-(%ld, %ld)\n", r.left, r.top, r.right, r.bottom);
}

// The capture holds the front buffer, expanded by bit replication, centred
// at the largest whole scale, and black around it.
TEST_F(PopUp, TheScreenShowsTheFrontBufferCentredOnBlack) {
    ASSERT_TRUE(open());
    grBufferClear(0x10305000, 0, 0xFFFF);
    struct Tri {
        float x[3], y[3], r, g, b;
    };
    const Tri tris[] = {{{0, 640, 0}, {0, 0, 480}, 250, 20, 90},
                        {{100.5f, 500, 300}, {50, 120, 400}, 12, 200, 33},
                        {{639, 640, 600}, {470, 480, 480}, 255, 255, 255},
                        {{320, 330, 325}, {240, 240, 250}, 7, 77, 177}};
    for (const Tri& t : tris) {
        GrVertex a = vertex(t.x[0], t.y[0], t.r, t.g, t.b), b = vertex(t.x[1], t.y[1], 0, t.g, t.b);
        GrVertex c = vertex(t.x[2], t.y[2], t.r, 0, t.b);
        grDrawTriangle(&a, &b, &c);
    }
    grBufferSwap(0);
    pump();
    grBufferSwap(0);
    GdiFlush();
    std::vector<uint16_t> front(640 * 480);
    // The stride of 1280 bytes is 640 pixels at two bytes each.
    ASSERT_TRUE(grLfbReadRegion(GR_BUFFER_FRONTBUFFER, 0, 0, 640, 480, 1280, front.data()));
    int width = 0, height = 0;
    const std::vector<uint32_t> screen = captureScreen(width, height);
    ASSERT_FALSE(screen.empty());
    saveCapture(screen, width, height);
    RECT r;
    GetWindowRect(popUp(), &r);
    // The scale is the largest whole factor that fits both ways, and at least 1. For a 1920x1080
    // pop-up, min(3, 2) gives 2, and the picture sits at left + 320, top + 60.
    const int scale = std::max(1L, std::min((r.right - r.left) / 640, (r.bottom - r.top) / 480));
    const int x0 = r.left + (r.right - r.left - 640 * scale) / 2;
    const int y0 = r.top + (r.bottom - r.top - 480 * scale) / 2;
    std::printf("picture at (%d, %d), scale %d, screen %dx%d\n", x0, y0, scale, width, height);
    size_t wrong = 0, border = 0;
    // The loop is clipped to the screen, since the pop-up may extend past it. For x just below x0,
    // the division truncates toward zero (x0 - 1 at scale 2 gives px 0), so the explicit x >= x0
    // and y >= y0 checks are what keep such pixels counted as border.
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, height); ++y)
        for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, width); ++x) {
            const uint32_t seen = screen[size_t(y) * size_t(width) + size_t(x)];
            const int px = (x - x0) / scale, py = (y - y0) / scale;
            if (x >= x0 && y >= y0 && px < 640 && py < 480)
                wrong += seen != expand(front[size_t(py) * 640 + size_t(px)]);
            else
                border += seen != 0;
        }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(border, 0u);
}

TEST_F(PopUp, KeysAndCloseReachTheOwnerInOrder) {
    ASSERT_TRUE(open());
    HWND window = popUp();
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_KEYDOWN, 'S', 1);
    // 0xC0000001 sets the previous-state and transition bits with a repeat count of 1, as a real
    // key release carries.
    PostMessageW(window, WM_KEYUP, 'S', LPARAM(0xC0000001));
    PostMessageW(window, WM_SYSKEYDOWN, VK_MENU, 1);
    PostMessageW(window, WM_SYSKEYUP, VK_MENU, LPARAM(0xC0000001));
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
    PostMessageW(window, WM_CLOSE, 0, 0);
    pump();
    EXPECT_EQ(ownerMessages, (std::vector<std::pair<UINT, WPARAM>>{{WM_KEYDOWN, 'S'},
                                                                   {WM_KEYUP, 'S'},
                                                                   {WM_SYSKEYDOWN, VK_MENU},
                                                                   {WM_SYSKEYUP, VK_MENU},
                                                                   {WM_KEYDOWN, VK_ESCAPE},
                                                                   {WM_CLOSE, 0}}));
    // WM_CLOSE is forwarded, not acted on, so the pop-up must still exist after it.
    EXPECT_TRUE(IsWindow(window)) << "closing is the owner's decision";
}

TEST_F(PopUp, ShutdownDestroysThePopUpAndRunsAgain) {
    // A second round checks that init and open work again after shutdown. The repeated shutdown
    // must be a no-op that leaves no pop-up behind.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(open());
        HWND window = popUp();
        ASSERT_NE(window, nullptr);
        grGlideShutdown();
        EXPECT_FALSE(IsWindow(window));
        grGlideShutdown();
        EXPECT_EQ(popUp(), nullptr);
    }
}

// The pop-up dies with its owner; the swap and the shutdown after it are harmless.
TEST_F(PopUp, DestroyingTheOwnerFirst) {
    ASSERT_TRUE(open());
    HWND window = popUp();
    ASSERT_NE(window, nullptr);
    // Destroying an owner also destroys the windows it owns, so the pop-up is gone before Glide is
    // told anything.
    DestroyWindow(owner);
    pump();
    EXPECT_FALSE(IsWindow(window));
    grBufferClear(0xFFFFFFFF, 0, 0);
    grBufferSwap(0);
    grGlideShutdown();
    grGlideShutdown();
}

// The options of a plug-in's process come from JK_GLIDE_OPTIONS at each init.
TEST_F(PopUp, OptionsFromTheEnvironment) {
    // The options are read at init. Per the checks below, the first open fails and leaves no
    // pop-up, texmem sets the top texture address, and no8888 makes an 8888 write lock fail.
    ASSERT_EQ(_putenv("JK_GLIDE_OPTIONS=nowindow=1,texmem=65536,no8888"), 0);
    grGlideInit();
    GrHwConfiguration hw{};
    EXPECT_TRUE(grSstQueryHardware(&hw));
    EXPECT_FALSE(open()) << "the first open of the process fails";
    EXPECT_EQ(popUp(), nullptr);
    EXPECT_TRUE(open());
    EXPECT_EQ(grTexMaxAddress(GR_TMU0), 65536u);
    GrLfbInfo_t info{};
    EXPECT_FALSE(grLfbLock(GR_LFB_WRITE_ONLY, GR_BUFFER_BACKBUFFER, GR_LFBWRITEMODE_8888,
                           GR_ORIGIN_UPPER_LEFT, FXFALSE, &info));
    grGlideShutdown();
    // With noboard, the hardware query fails and reports no boards.
    ASSERT_EQ(_putenv("JK_GLIDE_OPTIONS=noboard"), 0);
    grGlideInit();
    EXPECT_FALSE(grSstQueryHardware(&hw));
    EXPECT_EQ(hw.num_sst, 0);
    grGlideShutdown();
    // The variable is emptied so later tests in the process start without options.
    ASSERT_EQ(_putenv("JK_GLIDE_OPTIONS="), 0);
}

} // namespace
