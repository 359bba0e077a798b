// Morsk's records and its one module, "Visualization Mux": towards the player
// an ordinary visualization, towards the libraries in its settings the host.
#include "host/plugin_ini.h"
#include "host/vis/plugin_records.h"
#include "host/vis/win/profile_file.h"
#include "morsk/win/config_form.h"
#include "morsk/multiplexer.h"
#include "morsk/win/platform.h"

namespace morsk {

const char muxHeaderName[] = "Morsk Visualization Mux v1.11";

namespace {

Multiplexer multiplexer(muxHeaderName);
WinChildLoader loader;

void JK_CDECL openModuleSettings(VisModule* mux) {
    TConfigForm::Instance().ShowAndRun(mux);
}

int JK_CDECL startModule(VisModule* mux) {
    jk::vis::ProfileFile settings(jkPluginIniPath(mux->pluginInstance));
    return multiplexer.Start(*mux, settings, loader);
}

int JK_CDECL renderFrame(VisModule* mux) {
    return multiplexer.Render(*mux);
}

void JK_CDECL stopModule(VisModule*) {
    multiplexer.Stop(loader);
}

// Spectrum and waveform both at 2, so that the player fills every row that a
// child may ask for.
VisModule muxModule =
    jk::vis::moduleRecord({.name = "Visualization Mux",
                           .frameLatencyMs = 25,
                           .frameDelayMs = 25,
                           .spectrumChannels = 2,
                           .waveformChannels = 2},
                          {openModuleSettings, startModule, renderFrame, stopModule});

} // namespace

} // namespace morsk

constinit const jk::vis::PluginRecords jk::vis::pluginRecords{.abiVersion = visAbiVersion,
                                                              .displayName = morsk::muxHeaderName,
                                                              .modules = {&morsk::muxModule, 1}};

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        morsk::muxInstance = instance;
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Unloaded while the process goes on: the hidden form must not outlive
        // the code behind its window procedure.
        morsk::TConfigForm::Instance().Release();
    }
    return TRUE;
}
