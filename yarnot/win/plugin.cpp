// Yarnot's records, its four modules and their shared start and stop; each
// module's frame is its effect.
#include "host/plugin_ini.h"
#include "host/vis/plugin_records.h"
#include "host/vis/win/profile_file.h"
#include "yarnot/effects.h"
#include "yarnot/win/config_dialog.h"
#include "yarnot/win/display.h"
#include "yarnot/win/message_box.h"

namespace yarnot {

namespace {

// Set once when the library is attached; only the settings dialog uses it, while startModule uses
// each module's pluginInstance.
HINSTANCE ownInstance = nullptr;

// These constants index modules, so they must stay in the order of its initializer; indexOf and
// the switch in renderFrame both depend on that order.
enum { quorl1, quorl2, fakePerspective, rotZoomer, moduleCount };

// One set of everything for the process: one module runs at a time.
Settings settings;
// Loaded by startModule before the window opens, and read by every frame of whichever module is
// running.
Texture texture;
// Each rot-zoomer keeps its movement from one start to the next, for as
// long as the library is loaded.
RotZoomState movement[2];

VisModule makeModule(const char* name, int spectrum, int waveform);

// The second and third arguments are the spectrum and waveform channel counts: the Quorl modules
// take two waveform channels and the rot-zoomers two spectrum channels, which matches the rows
// each drawer is given in renderFrame.
VisModule modules[moduleCount] = {makeModule("Quorl I", 0, 2), makeModule("Quorl II", 0, 2),
                                  makeModule("Rot-Zoomer (fake perspective)", 2, 0),
                                  makeModule("Rot-Zoomer", 2, 0)};

// A pointer difference from the start of the array, so it only means something for records inside
// modules; for example, &modules[2] gives 2, which is fakePerspective.
int indexOf(const VisModule* module) {
    return int(module - modules);
}

void JK_CDECL openModuleSettings(VisModule* module) {
    RunConfigDialog(module, ownInstance);
}

int JK_CDECL startModule(VisModule* module) {
    Sines();
    jk::vis::ProfileFile profile(jkPluginIniPath(module->pluginInstance));
    settings = ReadSettings(profile, module->displayName);
    // Because the settings are shared, the delay just read is written into the latency and the
    // delay of all four records, not only the one being started.
    for (VisModule& m : modules) m.frameLatencyMs = m.frameDelayMs = FrameDelayMs(settings);
    int index = indexOf(module);
    // The Quorl modules pass true and the rot-zoomers pass false.
    FitPictureSize(settings, index == quorl1 || index == quorl2);

    // The class is registered before the texture is loaded, so a texture failure leaves something
    // for Teardown to undo; a failed registration returns 1 with nothing else made yet.
    if (!display.RegisterWindowClass(module->pluginInstance)) return 1;
    std::string message;
    if (!LoadTextureFile(settings.filename, settings.blur, texture, message)) {
        ShowMessage(module->hostWindow, message);
        display.Teardown();
        return 1;
    }
    // Start shows its own box and tears down on failure, so only the 0 or 1 result is needed here.
    return display.Start(module, &settings) ? 0 : 1;
}

int JK_CDECL renderFrame(VisModule* module) {
    PixelTarget target;
    // Having nothing to draw into is not an error: the frame is skipped and 0 is still returned.
    if (!display.Lock(target)) return 0;
    // Any index past fakePerspective takes the default branch, the plain rot-zoomer, and each
    // rot-zoomer keeps its own movement entry.
    switch (indexOf(module)) {
    case quorl1: DrawQuorl1(texture, module->waveformRows, settings.blur, target); break;
    case quorl2: DrawQuorl2(texture, module->waveformRows, settings.blur, target); break;
    case fakePerspective:
        DrawFakePerspective(movement[0], texture, module->spectrumRows, settings.blur, target);
        break;
    default:
        DrawRotZoomer(movement[1], texture, module->spectrumRows, settings.blur, target);
        break;
    }
    // The surface is unlocked before Present shows it.
    display.Unlock();
    display.Present();
    return 0;
}

void JK_CDECL stopModule(VisModule* module) {
    // Teardown runs first; the position written afterwards comes from settings, which the window
    // kept up to date while it was open.
    display.Teardown();
    jk::vis::ProfileFile profile(jkPluginIniPath(module->pluginInstance));
    WritePosition(profile, module->displayName, settings);
}

// Both timings start at 25 ms, and startModule overwrites them from the settings.
VisModule makeModule(const char* name, int spectrum, int waveform) {
    return jk::vis::moduleRecord({.name = name,
                                  .frameLatencyMs = 25,
                                  .frameDelayMs = 25,
                                  .spectrumChannels = spectrum,
                                  .waveformChannels = waveform},
                                 {openModuleSettings, startModule, renderFrame, stopModule});
}

} // namespace

} // namespace yarnot

constinit const jk::vis::PluginRecords jk::vis::pluginRecords{.abiVersion = visAbiVersion,
                                                              .displayName =
                                                                  "Dremlow Visualization Module",
                                                              .modules = yarnot::modules};

// Keeps the library's handle for the settings dialog; DisableThreadLibraryCalls turns off the
// thread attach and detach calls, which this function ignores anyway.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        yarnot::ownInstance = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
