/*
 * Locates the settings and preset files beside the plug-in's own module file, and reads or writes
 * the current module's settings in the shared settings file.
 */
#include "fennick/win/profile_file.h"
#include "fennick/win/plugin_state.h"

namespace fennick {

std::string pluginFolder(HINSTANCE instance) {
    char path[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(instance, path, sizeof path);
    // A path that filled the buffer may be truncated and is taken as empty, which yields no folder
    // and leaves the bare file name.
    std::string folder(path, n < sizeof path ? n : 0);
    std::size_t slash = folder.find_last_of('\\');
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

std::string settingsPath(HINSTANCE instance) {
    return pluginFolder(instance) + "fennick.ini";
}

std::string presetPath(HINSTANCE instance) {
    return pluginFolder(instance) + plugin.currentSection + ".pre";
}

void readModuleSettings(VisModule* module) {
    // The record is copied so the dialogs can reach its instance later, through dialogInstance.
    plugin.moduleCopy = *module;
    PrivateProfile ini(settingsPath(module->pluginInstance));
    readModuleSettings(ini, plugin.currentKind, plugin.settings);
}

void writeModuleSettings(VisModule* module) {
    PrivateProfile ini(settingsPath(module->pluginInstance));
    writeModuleSettings(ini, plugin.currentKind, plugin.settings);
}

} // namespace fennick
