// Umbrek's records and its one module: the settings file and dialog, the key
// window, and the scene between start and stop. The scene owns the engine and
// the board; this shell owns what only Windows has.
#include "host/vis/plugin_records.h"
#include "key_window.h"
#include "settings_dialog.h"
#include "settings_file.h"
#include "host/plugin_ini.h"
#include "host/this_library.h"
#include "umbrek/scene.h"

#include <float.h>

#include <ctime>
#include <string>

namespace umbrek {

namespace {

// The module's name, which is also its window's title and its section of
// "zephrin.ini", with the notice that follows it.
constexpr char displayName[] = "Zephrin Lite Jukora Plugin - Umbrek team, free to share";

// The floating-point control word is the host's thread's: the engine's
// (single precision, which its projection's snap needs) holds only while our
// code runs, from the start's setting to the return of each call, and the
// host and the other plug-ins it runs between our frames (Morsk's other
// children) keep their own. The current folder is never changed: the scene
// finds its files by full path.
#if defined(__i386__)
constexpr unsigned controlWordMask = _MCW_PC | _MCW_RC | _MCW_EM;
#else
// No precision field outside the x87.
constexpr unsigned controlWordMask = _MCW_RC | _MCW_EM;
#endif

struct Run {
    HWND host = nullptr;
    std::string settingsPath;
    unsigned controlWord = 0;       // the host's
    unsigned engineControlWord = 0; // as the engine's start left it
    bool started = false;
};
Run run;

// Our own library for its path and its dialog when the host passes no instance.
HINSTANCE pluginOf(const VisModule* module) {
    return module->pluginInstance ? static_cast<HINSTANCE>(module->pluginInstance)
                                  : jkThisLibrary();
}

// The engine's failures, each in a box over the player's window.
void showEngineMessage(const char* text, const char* caption) {
    MessageBoxA(run.host, text, caption, MB_OK);
}

void restoreHostThread() {
    _controlfp(run.controlWord, controlWordMask);
}

// The engine's control word for one call, the host's back after it.
class EngineControlWord {
public:
    EngineControlWord() : host_(_controlfp(0, 0)) {
        _controlfp(run.engineControlWord, controlWordMask);
    }
    ~EngineControlWord() { _controlfp(host_, controlWordMask); }
    EngineControlWord(const EngineControlWord&) = delete;
    EngineControlWord& operator=(const EngineControlWord&) = delete;

private:
    unsigned host_;
};

void JK_CDECL openModuleSettings(VisModule* module) {
    const HINSTANCE plugin = pluginOf(module);
    const std::string path = settingsFilePath(plugin);
    Settings settings = readSettingsFile(path, module->displayName);
    runSettingsDialog(jkThisLibrary(), static_cast<HWND>(module->hostWindow), settings);
    writeSettingsFile(path, module->displayName, settings);
}

int JK_CDECL startModule(VisModule* module) {
    if (run.started) return 1; // one module at a time
    const HINSTANCE plugin = pluginOf(module);
    run = Run{};
    run.host = static_cast<HWND>(module->hostWindow);
    run.settingsPath = settingsFilePath(plugin);
    run.controlWord = _controlfp(0, 0);
    const std::string pluginPath = jkLibraryPath(plugin);
    const HWND window = openKeyWindow(plugin, run.host, module->displayName);
    if (!window) return 1;
    SceneStart start;
    start.pluginPath = pluginPath.empty() ? nullptr : pluginPath.c_str();
    start.settings = readSettingsFile(run.settingsPath, module->displayName);
    start.randomSeed = static_cast<std::uint32_t>(std::time(nullptr));
    start.glideWindow = reinterpret_cast<std::uintptr_t>(window);
    start.messageBox = showEngineMessage;
    if (startScene(start) != 0) {
        closeKeyWindow();
        restoreHostThread();
        return 1;
    }
    run.engineControlWord = _controlfp(0, 0);
    restoreHostThread();
    run.started = true;
    return 0;
}

int JK_CDECL renderFrame(VisModule* module) {
    // Once the user has closed the window, the host is asked to stop.
    if (!run.started || !keyWindowOpen()) return 1;
    const EngineControlWord engine;
    return renderSceneFrame(module->spectrumRows[0],
                            reinterpret_cast<const std::int8_t*>(module->waveformRows[0]));
}

void JK_CDECL stopModule(VisModule* module) {
    if (!run.started) return;
    writeSettingsFile(run.settingsPath, module->displayName, sceneSettings());
    {
        const EngineControlWord engine;
        stopScene();
    }
    closeKeyWindow();
    run = Run{};
}

VisModule module =
    jk::vis::moduleRecord({.name = displayName,
                           .frameLatencyMs = 10,
                           .frameDelayMs = 10,
                           .spectrumChannels = 1,
                           .waveformChannels = 1},
                          {openModuleSettings, startModule, renderFrame, stopModule});

} // namespace

} // namespace umbrek

constinit const jk::vis::PluginRecords jk::vis::pluginRecords{.abiVersion = visAbiVersion,
                                                              .displayName = umbrek::moduleName,
                                                              .modules = {&umbrek::module, 1}};
