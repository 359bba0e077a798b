/*
 * Reads the primary display's size and brings it to a wanted size, acting more forcefully the
 * longer it waits. waitForScreen makes up to 100 tries 100 ms apart, serving messages between
 * them. At the 21st try it asks for a return to the stored display mode. At the 51st it sets the
 * wanted width and height on the current mode and stores them. runScreen parses WIDTHxHEIGHT and
 * prints the size before and after as JSON.
 */
#include "testhost/screen_mode.h"

#include <cstdio>

namespace testhost {

POINT screenSize() {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

namespace {

bool has(POINT size, POINT wanted) {
    return size.x == wanted.x && size.y == wanted.y;
}

void serveMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// The size wanted at the current colour depth, kept as the stored mode too.
void setAndStore(POINT wanted) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return;
    mode.dmPelsWidth = DWORD(wanted.x);
    mode.dmPelsHeight = DWORD(wanted.y);
    // Only width and height are flagged, so depth and frequency stay as they were read.
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    ChangeDisplaySettingsA(&mode, CDS_UPDATEREGISTRY);
}

} // namespace

bool waitForScreen(POINT wanted) {
    for (int i = 0; i < 100; ++i) {
        if (has(screenSize(), wanted)) return true;
        if (i == 20) ChangeDisplaySettingsA(nullptr, 0);
        if (i == 50) setAndStore(wanted);
        serveMessages();
        Sleep(100);
    }
    return has(screenSize(), wanted);
}

int runScreen(int argc, char** argv) {
    POINT wanted{};
    char end = 0;
    // The trailing %c must match nothing: "800x600" gives 2 conversions, while "800x600p" gives 3
    // and is refused.
    if (argc != 1 || std::sscanf(argv[0], "%ldx%ld%c", &wanted.x, &wanted.y, &end) != 2 ||
        wanted.x <= 0 || wanted.y <= 0) {
        std::fputs("usage: testhost screen WIDTHxHEIGHT\n", stderr);
        return 2;
    }
    const POINT before = screenSize();
    const bool reached = waitForScreen(wanted);
    const POINT after = screenSize();
    std::printf("{\"before\": [%ld, %ld], \"after\": [%ld, %ld]}\n", before.x, before.y, after.x,
                after.y);
    return reached ? 0 : 1;
}

} // namespace testhost
