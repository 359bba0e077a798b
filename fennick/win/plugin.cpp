// Fennick's header and its four module records, and the state they share.
#include "fennick/win/dialogs.h"
#include "fennick/win/gl_window.h"
#include "fennick/win/modules.h"
#include "fennick/win/plugin_state.h"
#include "host/vis/plugin_records.h"

namespace fennick {

PluginState plugin;
Scene scene;

namespace {

const char headerName[] = "Gorwen's 3D OpenGL plugins";

void JK_CDECL openModuleSettings(VisModule* module) {
    // Cube has no settings dialog, so opening its settings does nothing.
    if (kindOf(module) == ModuleKind::Cube) return;
    openModuleDialog(module);
}

// Wave, Block and Cube stop with the window; the Tunnel has textures of its
// own to delete first.
void JK_CDECL stopWindow(VisModule* module) {
    stopGlWindow(module);
}

VisModule makeModule(const char* name, int waveformChannels, int(JK_CDECL* start)(VisModule*),
                     int(JK_CDECL* render)(VisModule*), void(JK_CDECL* stop)(VisModule*)) {
    // Every module shares a 15 ms frame delay and two spectrum channels; only the waveform
    // channels differ, and Block takes none.
    return jk::vis::moduleRecord({.name = name,
                                  .frameLatencyMs = 0,
                                  .frameDelayMs = 15,
                                  .spectrumChannels = 2,
                                  .waveformChannels = waveformChannels},
                                 {openModuleSettings, start, render, stop});
}

// The array order is the ModuleKind order, since kindOf returns the index as the kind.
VisModule modules[4] = {
    makeModule("3D Sound Wave", 2, startWaveModule, renderWaveFrame, stopWindow),
    makeModule("3D Sound Block", 0, startBlockModule, renderBlockFrame, stopWindow),
    makeModule("3D Sound Tunnel", 2, startTunnelModule, renderTunnelFrame, stopTunnelModule),
    makeModule("3D Cube Plugin", 2, startCubeModule, renderCubeFrame, stopWindow),
};

} // namespace

ModuleKind kindOf(const VisModule* module) {
    for (int i = 0; i < 4; ++i)
        if (module == &modules[i]) return ModuleKind(i);
    // Any pointer not in the table is treated as Cube.
    return ModuleKind::Cube;
}

void selectModule(const VisModule* module) {
    plugin.currentKind = kindOf(module);
    // currentSection names both the settings section and the preset file, so it must be set before
    // either is opened.
    plugin.currentSection = sectionName(plugin.currentKind);
}

} // namespace fennick

constinit const jk::vis::PluginRecords jk::vis::pluginRecords{
    .abiVersion = visAbiVersion, .displayName = fennick::headerName, .modules = fennick::modules};
