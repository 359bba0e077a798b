/*
 * Runs a window on its own thread. The constructor waits on ready_ until main has made the window,
 * so window() is set when it returns; main then waits on go_ before it pumps. quit sets go_ so
 * that a thread never started still reaches its loop, posts WM_CLOSE, which the loop takes as its
 * end, and joins the thread.
 */
#include "host/testing/player_thread.h"

namespace jk::testing {

PlayerThread::PlayerThread(WNDPROC procedure, const char* className, bool startNow,
                           PlayerWindowPlace place)
    : procedure_(procedure), className_(className), place_(place) {
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    go_ = CreateEventA(nullptr, TRUE, startNow, nullptr);
    thread_ = CreateThread(nullptr, 0, main, this, 0, nullptr);
    WaitForSingleObject(ready_, INFINITE);
}

PlayerThread::~PlayerThread() {
    quit();
    CloseHandle(thread_);
    CloseHandle(ready_);
    CloseHandle(go_);
}

void PlayerThread::startPumping() {
    SetEvent(go_);
}

void PlayerThread::quit() {
    if (done_) return;
    done_ = true;
    startPumping();
    PostMessageA(window_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, INFINITE);
}

DWORD WINAPI PlayerThread::main(LPVOID self) {
    auto* p = static_cast<PlayerThread*>(self);
    WNDCLASSA wc{};
    wc.lpfnWndProc = p->procedure_;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = p->className_;
    RegisterClassA(&wc); // fails harmlessly when an earlier player registered it
    const PlayerWindowPlace& at = p->place_;
    p->window_ =
        CreateWindowExA(0, wc.lpszClassName, "", at.style, at.x, at.y, at.width, at.height,
                        at.onDesktop ? nullptr : HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    SetEvent(p->ready_);
    WaitForSingleObject(p->go_, INFINITE);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // A posted WM_CLOSE ends the loop here without reaching the window procedure, so the
        // test's procedure never sees the close that quit posts.
        if (msg.message == WM_CLOSE) break;
        DispatchMessageA(&msg);
    }
    DestroyWindow(p->window_);
    return 0;
}

} // namespace jk::testing
