/*
 * Takes the display in one of two ways. DirectDraw is reached through a loader that loads
 * ddraw.dll and looks up DirectDrawCreate on first use, keeping the library until release. A
 * created object has its modes listed, is given the display exclusively and switched to a mode,
 * then restored and released by giveDisplayBack. Without DirectDraw, the display settings change
 * only the screen size and are set back to the registry's mode.
 */
#include "host/vis/win/full_screen.h"

#include <ddraw.h>

namespace jk::vis {

namespace {

using DirectDrawCreateFunction = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);

// Gets the mode vector passed to EnumDisplayModes as its context and appends each mode's size, bit
// count and pixel-format flags; DDENUMRET_OK keeps the enumeration going.
HRESULT WINAPI collectMode(LPDDSURFACEDESC desc, LPVOID context) {
    static_cast<std::vector<OfferedMode>*>(context)->push_back(
        {{int(desc->dwWidth), int(desc->dwHeight), int(desc->ddpfPixelFormat.dwRGBBitCount)},
         uint32_t(desc->ddpfPixelFormat.dwFlags)});
    return DDENUMRET_OK;
}

} // namespace

void DirectDrawLoader::release() {
    if (library_) FreeLibrary(library_);
    library_ = nullptr;
}

HRESULT DirectDrawLoader::create(IDirectDraw** object) {
    *object = nullptr;
    if (!library_) library_ = LoadLibraryA("ddraw.dll");
    if (!library_) return HRESULT_FROM_WIN32(GetLastError());
    auto create = reinterpret_cast<DirectDrawCreateFunction>(
        reinterpret_cast<void*>(GetProcAddress(library_, "DirectDrawCreate")));
    if (!create) return HRESULT_FROM_WIN32(GetLastError());
    return create(nullptr, object, nullptr);
}

HRESULT enumerateDisplayModes(IDirectDraw* directDraw, std::vector<OfferedMode>& modes) {
    return directDraw->EnumDisplayModes(0, nullptr, &modes, collectMode);
}

HRESULT takeDisplay(IDirectDraw* directDraw, HWND window, const DisplayMode& mode) {
    // The exclusive, full-screen level comes first, since DirectDraw changes the display mode only
    // for an exclusive owner.
    HRESULT r = directDraw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (FAILED(r)) return r;
    return directDraw->SetDisplayMode(DWORD(mode.width), DWORD(mode.height),
                                      DWORD(mode.bitsPerPixel));
}

void giveDisplayBack(IDirectDraw*& directDraw, HWND window) {
    if (!directDraw) return;
    directDraw->SetCooperativeLevel(window, DDSCL_NORMAL);
    directDraw->RestoreDisplayMode();
    directDraw->Release();
    // The caller's pointer is cleared, so a second call returns at once.
    directDraw = nullptr;
}

void switchDisplaySize(int width, int height) {
    restoreDisplaySettings();
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    EnumDisplaySettingsA(nullptr, 0, &mode);
    // Only width and height are flagged, so the rest of mode 0 is left as it is. Failures of the
    // enumeration or the change are not checked.
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = DWORD(width);
    mode.dmPelsHeight = DWORD(height);
    // CDS_FULLSCREEN makes the change temporary, not stored in the registry.
    ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
}

void restoreDisplaySettings() {
    ChangeDisplaySettingsA(nullptr, 0);
}

} // namespace jk::vis
