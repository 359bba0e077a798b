/*
 * Carries out the window model's requests on Windows and feeds it the window's messages:
 * createWindow makes the popup tool window and tray icon, startWindow installs hooks and timers,
 * and destroyWindow undoes all of it. Each message reaches windowProc, which finds this object
 * through the window's user data and hands it to handle, which calls the matching model method.
 * Frames are drawn by GDI on the window, or on a DirectDraw primary surface in full screen. Hooks
 * on the player's threads share the global hookOwner and the atomic candidates_ with the window
 * thread, and report a docked window's moves by a posted message.
 */
#include "sabrith/win/win_platform.h"

#include "host/host_window.h"
#include "sabrith/frame/window_ids.h"
#include "sabrith/frame/window_model.h"
#include "sabrith/win/dib_section.h"
#include "sabrith/win/image_drawing.h"
#include "sabrith/win/property_sheet.h"
#include "sabrith/win/skin_region.h"

#include <ddraw.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>

namespace sabrith {

namespace {

// The hook has no context of its own: the one running window's platform.
std::atomic<WinPlatform*> hookOwner{nullptr};

// Windows keeps edges; Rect keeps origin and size, so {10,20,110,70} becomes x 10, y 20, w 100, h
// 50.
Rect rectOf(const RECT& r) {
    return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

// Two signed 16-bit halves in one message parameter.
uintptr_t packPair(int low, int high) {
    // Each value is cut to 16 bits: -5 packs as 0xFFFB and lowHalf sign-extends it back to -5;
    // values beyond the int16 range wrap.
    return uintptr_t(uint16_t(low)) | uintptr_t(uint16_t(high)) << 16;
}
int lowHalf(uintptr_t value) {
    return int16_t(uint16_t(value & 0xFFFF));
}
int highHalf(uintptr_t value) {
    return int16_t(uint16_t((value >> 16) & 0xFFFF));
}

} // namespace

WinPlatform::WinPlatform(HINSTANCE instance, HWND host, const char* caption)
    : instance_(instance), host_(host), caption_(caption) {
    // The counter's rate is fixed at boot, so it is read once.
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // For a 10 MHz counter this is 0.0001 ms per count.
    msPerCount_ = 1000.0 / double(frequency.QuadPart);
}

WinPlatform::~WinPlatform() {
    leaveFullScreen();
}

std::unique_ptr<PixelStorage> WinPlatform::pixelStorage() {
    return std::make_unique<DibSectionPixels>();
}

double WinPlatform::nowMs() {
    // The tick count moves in steps of 10 ms or more, so that nearly every
    // frame would take 0 ms and the about box would show a rate a hundred
    // times too high: the performance counter measures the frame itself.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * msPerCount_;
}

// A DirectDraw object made just for listing and released before returning; if it cannot be made
// the list is empty.
std::vector<OfferedMode> WinPlatform::offeredDisplayModes() {
    std::vector<OfferedMode> modes;
    IDirectDraw* directDraw = nullptr;
    if (FAILED(directDrawLoader_.create(&directDraw))) return modes;
    jk::vis::enumerateDisplayModes(directDraw, modes);
    directDraw->Release();
    return modes;
}

// Object, then the display taken for window_, then the primary surface that present draws on; any
// failure returns false at that step.
bool WinPlatform::enterFullScreen(int width, int height, int bitsPerPixel) {
    if (FAILED(directDrawLoader_.create(&directDraw_))) return false;
    if (FAILED(jk::vis::takeDisplay(directDraw_, window_, {width, height, bitsPerPixel})))
        return false;
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    return SUCCEEDED(directDraw_->CreateSurface(&desc, &primary_, nullptr));
}

void WinPlatform::leaveFullScreen() {
    // Normal cooperation first, while the primary surface stands (a window
    // in normal cooperation may hold one too); then the surface, which must
    // go before giveDisplayBack releases the object it belongs to. Asking
    // there for the normal level again changes nothing.
    if (directDraw_) directDraw_->SetCooperativeLevel(window_, DDSCL_NORMAL);
    if (primary_) primary_->Release();
    // Nulled so present skips full-screen drawing afterwards and a second call releases nothing.
    primary_ = nullptr;
    jk::vis::giveDisplayBack(directDraw_, window_);
}

void WinPlatform::setTopmost(bool topmost) {
    SetWindowPos(window_, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE);
}

// A failed class registration or window creation returns false with the class unregistered; a tray
// icon that fails to appear does not fail the window, and trayAdded_ records whether destroyWindow
// must remove it.
bool WinPlatform::createWindow(const Rect& rect) {
    if (!windowClass_.registerClass({.name = "Lumbrin Window",
                                     .procedure = windowProc,
                                     .instance = instance_,
                                     .cursor = LoadCursor(nullptr, IDC_ARROW)}))
        return false;
    // Passing this lets windowProc store it in the window's user data on WM_NCCREATE.
    window_ = windowClass_.createWindow(WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES, caption_, WS_POPUP,
                                        rect.x, rect.y, rect.w, rect.h, nullptr, this);
    if (!window_) {
        windowClass_.unregister();
        return false;
    }
    hookOwner.store(this);
    NOTIFYICONDATAA icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window_;
    icon.uID = TRAY_ICON_ID;
    icon.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    icon.uCallbackMessage = TRAY_CALLBACK;
    icon.hIcon = LoadIconA(instance_, MAKEINTRESOURCEA(IDI_TRAY));
    // Without the plug-in's own icon resource, a predefined system icon is loaded instead.
    if (!icon.hIcon) icon.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
    lstrcpynA(icon.szTip, "Lumbrin", sizeof icon.szTip);
    trayAdded_ = Shell_NotifyIconA(NIM_ADD, &icon) != FALSE;
    return true;
}

// Hooks are in place before the window shows; both timers share one period and arrive at
// model.timer with their own ids.
void WinPlatform::startWindow() {
    installHooks();
    ShowWindow(window_, SW_SHOWNORMAL);
    UpdateWindow(window_);
    SetForegroundWindow(window_);
    SetTimer(window_, idleTimer, timerPeriodMs, nullptr);
    SetTimer(window_, skinTimer, timerPeriodMs, nullptr);
}

// The about box is owned by window_, so it goes first; hookOwner is cleared before the window is
// destroyed so a hook still running on a player thread stops reaching this object, and the class
// is unregistered last, once no window of it remains.
void WinPlatform::destroyWindow() {
    closeAbout();
    // With no window, a second call only repeats closeAbout.
    if (!window_) return;
    KillTimer(window_, idleTimer);
    KillTimer(window_, skinTimer);
    if (trayAdded_) {
        NOTIFYICONDATAA icon{};
        icon.cbSize = sizeof icon;
        icon.hWnd = window_;
        icon.uID = TRAY_ICON_ID;
        Shell_NotifyIconA(NIM_DELETE, &icon);
        trayAdded_ = false;
    }
    removeHooks();
    hookOwner.store(nullptr);
    // The handle may already be destroyed, since window_ keeps it after WM_DESTROY.
    if (IsWindow(window_)) DestroyWindow(window_);
    window_ = nullptr;
    windowClass_.unregister();
}

// One hook per distinct thread that owns one of the player's windows: a
// global hook would load the plug-in into every program of the desktop.
void WinPlatform::installHooks() {
    std::vector<DWORD> threads;
    for (HWND candidate : {host_, jkFindPlaylistEditor(), jkFindEqualizer()}) {
        if (!candidate || !IsWindow(candidate)) continue;
        const DWORD thread = GetWindowThreadProcessId(candidate, nullptr);
        // If the host and the playlist editor share thread T, T gets one hook; candidates that are
        // missing or not windows are skipped.
        if (thread == 0 || std::find(threads.begin(), threads.end(), thread) != threads.end())
            continue;
        threads.push_back(thread);
        // The hook procedure lives in this module, hence instance_; a hook that cannot be set is
        // simply left out.
        if (HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, hookProc, instance_, thread))
            hooks_.push_back(hook);
    }
}

void WinPlatform::removeHooks() {
    for (HHOOK hook : hooks_) UnhookWindowsHookEx(hook);
    hooks_.clear();
}

// On the player's thread: only the target rectangle is worked out here; the
// window's own thread moves the window.
LRESULT CALLBACK WinPlatform::hookProc(int code, WPARAM wp, LPARAM lp) {
    // After destroyWindow the owner is null and every call passes straight on.
    WinPlatform* self = hookOwner.load();
    if (code == HC_ACTION && self && self->model_) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lp);
        const int target = self->model_->dockTarget();
        // dockTarget indexes candidates_, which dockCandidate fills; only a pending move of that
        // exact window, with an index inside the table, is followed.
        if (call->message == WM_WINDOWPOSCHANGING && target >= 0 && target < dockCandidateCount &&
            call->hwnd == self->candidates_[target].load()) {
            const auto* pos = reinterpret_cast<const WINDOWPOS*>(call->lParam);
            RECT current;
            if (GetWindowRect(call->hwnd, &current)) {
                // Built from the window's current rectangle plus the pending move's flags,
                // position and size.
                const Rect next =
                    hookTargetRect(rectOf(current), pos->flags, pos->x, pos->y, pos->cx, pos->cy);
                // Posted, not sent, so the player's thread never waits on this window; each of the
                // four values travels as a signed 16-bit half.
                PostMessageA(self->window_, followMessage, packPair(next.x, next.y),
                             LPARAM(packPair(next.w, next.h)));
            }
        }
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

void WinPlatform::moveWindow(const Rect& rect) {
    if (window_) MoveWindow(window_, rect.x, rect.y, rect.w, rect.h, TRUE);
}

void WinPlatform::setWindowShape(const std::optional<std::vector<Rect>>& shape) {
    if (!window_) return;
    // No shape clears the region, giving back the plain rectangular window.
    if (!shape) {
        SetWindowRgn(window_, nullptr, TRUE);
        return;
    }
    std::vector<RECT> rects;
    rects.reserve(shape->size());
    // Rect's right and bottom edges become the RECT's.
    for (const Rect& r : *shape) rects.push_back({r.x, r.y, r.right(), r.bottom()});
    HRGN region = rectsToGdi(rects);
    // The window owns the region from here on.
    if (!SetWindowRgn(window_, region, TRUE)) DeleteObject(region);
}

void WinPlatform::present(const DibImage& picture, int width, int height, bool fullScreen) {
    if (!picture.valid()) return;
    // Only the area both asked for and held by the picture is copied.
    const int w = std::min(width, picture.width());
    const int h = std::min(height, picture.height());
    const jk::vis::PixelFrame frame = pixelFrame(picture);
    auto copy = [&](HDC dc) { jk::vis::drawFrame(dc, frame, 0, 0, w, h); };
    if (fullScreen) {
        HDC dc = nullptr;
        // A missing surface or failed GetDC drops this frame without drawing.
        if (!primary_ || FAILED(primary_->GetDC(&dc))) return;
        copy(dc);
        primary_->ReleaseDC(dc);
        return;
    }
    jk::vis::drawOnWindow(window_, copy);
}

Size WinPlatform::screenSize() {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::optional<Rect> WinPlatform::dockCandidate(int index) {
    HWND candidate = nullptr;
    switch (index) {
    case 0: candidate = host_; break;
    case 1: candidate = jkFindPlaylistEditor(); break;
    case 2: candidate = jkFindEqualizer(); break;
    case 3: candidate = GetDesktopWindow(); break;
    default: return std::nullopt;
    }
    // Stored before the visibility check, so the hook can match this window even when this lookup
    // returns nothing.
    candidates_[index].store(candidate);
    RECT r;
    if (!candidate || !IsWindow(candidate) || !IsWindowVisible(candidate) ||
        !GetWindowRect(candidate, &r))
        return std::nullopt;
    return rectOf(r);
}

void WinPlatform::setCursor(CursorKind cursor) {
    const char* id = MAKEINTRESOURCEA(32512); // IDC_ARROW
    switch (cursor) {
    case CursorKind::arrow: break;
    case CursorKind::sizeNwse: id = MAKEINTRESOURCEA(32642); break;
    case CursorKind::sizeNs: id = MAKEINTRESOURCEA(32645); break;
    case CursorKind::sizeNesw: id = MAKEINTRESOURCEA(32643); break;
    case CursorKind::sizeWe: id = MAKEINTRESOURCEA(32644); break;
    }
    SetCursor(LoadCursorA(nullptr, id));
}

void WinPlatform::captureMouse() {
    SetCapture(window_);
}

void WinPlatform::releaseMouse() {
    ReleaseCapture();
}

Point WinPlatform::cursorPos() {
    POINT p{};
    GetCursorPos(&p);
    return {int(p.x), int(p.y)};
}

void WinPlatform::postQuit() {
    PostQuitMessage(0);
}

void WinPlatform::minimizeToTray() {
    ShowWindow(window_, SW_MINIMIZE);
    ShowWindow(window_, SW_HIDE);
}

void WinPlatform::restoreFromTray() {
    ShowWindow(window_, SW_SHOW);
    ShowWindow(window_, SW_RESTORE);
    SetForegroundWindow(window_);
}

void WinPlatform::showMenu(const MenuState& state, bool atCursor, Point client) {
    HMENU menu = LoadMenuA(instance_, MAKEINTRESOURCEA(IDM_POPUP));
    if (!menu) return;
    HMENU popup = GetSubMenu(menu, 0);
    // An effectItem of 0 leaves every effect item unchecked.
    if (state.effectItem != 0)
        CheckMenuRadioItem(popup, IDM_BARS, IDM_FLAME, UINT(state.effectItem), MF_BYCOMMAND);
    if (state.windowed)
        CheckMenuRadioItem(popup, IDM_WINDOWED, IDM_WINDOWED, IDM_WINDOWED, MF_BYCOMMAND);
    EnableMenuItem(popup, IDM_ON_TOP, MF_BYCOMMAND | (state.onTopEnabled ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(popup, IDM_ON_TOP, MF_BYCOMMAND | (state.onTopChecked ? MF_CHECKED : 0));
    CheckMenuItem(popup, IDM_USE_SKIN, MF_BYCOMMAND | (state.useSkinChecked ? MF_CHECKED : 0));
    POINT at{client.x, client.y};
    UINT flags = TPM_RIGHTBUTTON;
    if (atCursor) {
        GetCursorPos(&at);
        // The menu's bottom-right corner sits at the cursor; otherwise the client point is turned
        // into screen coordinates.
        flags |= TPM_RIGHTALIGN | TPM_BOTTOMALIGN;
    } else {
        ClientToScreen(window_, &at);
    }
    // The chosen command arrives as WM_COMMAND.
    TrackPopupMenu(popup, flags, at.x, at.y, 0, window_, nullptr);
    // Without TPM_RETURNCMD, TrackPopupMenu returns once the menu is dismissed, so the menu can be
    // destroyed here.
    DestroyMenu(menu);
}

INT_PTR CALLBACK WinPlatform::aboutProc(HWND box, UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
    // The owning WinPlatform, passed as lp by CreateDialogParamA, is kept for WM_DESTROY.
    case WM_INITDIALOG: SetWindowLongPtrA(box, DWLP_USER, lp); return TRUE;
    case WM_COMMAND:
        // A modeless dialog ends with DestroyWindow, not EndDialog.
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) DestroyWindow(box);
        return TRUE;
    case WM_DESTROY:
        if (auto* self = reinterpret_cast<WinPlatform*>(GetWindowLongPtrA(box, DWLP_USER)))
            self->about_ = nullptr;
        return TRUE;
    default: return FALSE;
    }
}

void WinPlatform::openAbout(const std::string& fpsText) {
    // One box at a time; its frame-rate text is set once here and not refreshed.
    if (about_) return;
    about_ = CreateDialogParamA(instance_, MAKEINTRESOURCEA(IDD_ABOUT), window_, aboutProc,
                                LPARAM(this));
    if (!about_) return;
    SetDlgItemTextA(about_, IDC_ABOUT_FPS, fpsText.c_str());
    ShowWindow(about_, SW_SHOW);
}

void WinPlatform::closeAbout() {
    if (about_) DestroyWindow(about_);
    about_ = nullptr;
}

void WinPlatform::openSheet() {
    // Nothing happens until a sheet has been attached.
    if (sheet_) sheet_->open();
}

void WinPlatform::closeSheet() {
    if (sheet_) sheet_->close();
}

void WinPlatform::feedDroppedFile(const std::string& path) {
    jkFeedDroppedFile(host_, path.c_str());
}

void WinPlatform::sendPlayerCommand(int command) {
    jkSendHostCommand(host_, command);
}

void WinPlatform::forwardKey(bool down, uintptr_t wParam, intptr_t lParam) {
    jkForwardKey(host_, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(wParam), LPARAM(lParam));
}

void WinPlatform::runOnWindowThread(const std::function<void()>& work) {
    if (!window_) return;
    // On the window's own thread the work runs at once; from another thread SendMessageA waits
    // until the window thread has run it, so passing the address of the caller's function object
    // holds for the whole call; with no window the work is dropped.
    if (GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId())
        work();
    else
        SendMessageA(window_, runClosureMessage, 0, LPARAM(&work));
}

void WinPlatform::dropFiles(HDROP drop) {
    std::vector<std::string> paths;
    // The index 0xFFFFFFFF asks DragQueryFileA for the number of files.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length query leaves out the terminator, so one more byte is allotted; a 12-character
        // path gets 13 bytes, the copy returns 12, and the resize drops the terminator.
        std::string path(DragQueryFileA(drop, i, nullptr, 0) + 1, '\0');
        path.resize(DragQueryFileA(drop, i, path.data(), UINT(path.size())));
        paths.push_back(std::move(path));
    }
    // The paths are already copied, so the drop handle is freed before the model sees them.
    DragFinish(drop);
    model_->onDrop(paths);
}

LRESULT CALLBACK WinPlatform::windowProc(HWND window, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCTA*>(lp);
        SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<WinPlatform*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages before WM_NCCREATE, the WM_NCCREATE itself, and any before a model is attached go
    // to DefWindowProcA.
    if (!self || !self->model_ || message == WM_NCCREATE)
        return DefWindowProcA(window, message, wp, lp);
    // Messages sent during creation arrive before createWindow has stored its return value.
    if (!self->window_) self->window_ = window;
    return self->handle(message, wp, lp);
}

LRESULT WinPlatform::handle(UINT message, WPARAM wp, LPARAM lp) {
    WindowModel& model = *model_;
    // Sign-extended so points left of or above the client area, as seen under mouse capture, come
    // out negative: a low word of 0xFFF6 gives -10.
    const int x = int(int16_t(LOWORD(lp)));
    const int y = int(int16_t(HIWORD(lp)));
    switch (message) {
    case WM_DESTROY:
        model.onDestroy();
        // With the user data cleared, later messages such as WM_NCDESTROY go to DefWindowProcA.
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        return 0;
    case WM_SIZE: model.onSize(LOWORD(lp), HIWORD(lp)); return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window_, &paint);
        drawImage(dc, model.onPaint(), 0, 0);
        EndPaint(window_, &paint);
        return 0;
    }
    case WM_SETFOCUS: model.onFocus(true); return 0;
    case WM_KILLFOCUS: model.onFocus(false); return 0;
    case WM_COMMAND: model.command(LOWORD(wp)); return 0;
    case WM_KEYDOWN: model.onKey(true, wp, lp); return 0;
    case WM_KEYUP: model.onKey(false, wp, lp); return 0;
    case WM_MOUSEMOVE: model.onMouseMove(x, y); return 0;
    case WM_LBUTTONDOWN: model.onLeftDown(x, y); return 0;
    case WM_LBUTTONUP: model.onLeftUp(x, y); return 0;
    case WM_RBUTTONDOWN: model.onRightDown(x, y); return 0;
    case WM_TIMER: model.timer(int(wp)); return 0;
    case WM_DROPFILES: dropFiles(reinterpret_cast<HDROP>(wp)); return 0;
    case TRAY_CALLBACK: model.onTray(int(LOWORD(lp))); return 0;
    case followMessage:
        // Undoes the packing done by hookProc: position in wp, size in lp.
        model.followDockTarget(
            {lowHalf(wp), highHalf(wp), lowHalf(uintptr_t(lp)), highHalf(uintptr_t(lp))});
        return 0;
    // The function object lives on the sender's stack, which stays in place while its SendMessageA
    // waits.
    case runClosureMessage: (*reinterpret_cast<const std::function<void()>*>(lp))(); return 0;
    default: return DefWindowProcA(window_, message, wp, lp);
    }
}

} // namespace sabrith
