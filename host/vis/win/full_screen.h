// Taking the display for a full-screen visualization, by DirectDraw (an
// exclusive mode, for the plug-ins that draw on its surfaces) or by the
// display settings (for the OpenGL window). DirectDraw is loaded by name when
// it is first needed, so that a plug-in loads on a system without it and only
// its full screen fails.
#pragma once

#include "host/vis/display_mode.h"

#include <windows.h>

#include <vector>

struct IDirectDraw;

namespace jk::vis {

class DirectDrawLoader {
public:
    DirectDrawLoader() = default;
    DirectDrawLoader(const DirectDrawLoader&) = delete;
    DirectDrawLoader& operator=(const DirectDrawLoader&) = delete;
    ~DirectDrawLoader() { release(); }

    // A DirectDraw object of the default display, or the failure.
    HRESULT create(IDirectDraw** object);
    // Lets go of the library once its objects are released, at the module's
    // stop: a loader that lives as long as the plug-in would otherwise free it
    // in the plug-in's own unload, under the system's loader lock, where
    // libraries must not free others. Harmless when it holds none.
    void release();

private:
    HMODULE library_ = nullptr;
};

// Every mode the display offers, in its order; the enumeration's result.
HRESULT enumerateDisplayModes(IDirectDraw* directDraw, std::vector<OfferedMode>& modes);

// The display for `window` alone (exclusive, full screen), switched to `mode`;
// the first failure's result. giveDisplayBack undoes it.
HRESULT takeDisplay(IDirectDraw* directDraw, HWND window, const DisplayMode& mode);

// The desktop's mode back (normal cooperation, the mode restored), then the
// object released and forgotten; harmless when there is none. The surfaces
// made on it go first. The restore is asked for, not left to the release,
// which does not give the mode back dependably everywhere.
void giveDisplayBack(IDirectDraw*& directDraw, HWND window);

// The display settings: its mode number 0 with only the size changed (the
// colour depth stays), after a return to the registry's mode. A mode the
// display refuses goes unnoticed.
void switchDisplaySize(int width, int height);
// Back to the registry's mode.
void restoreDisplaySettings();

} // namespace jk::vis
