#include "fennick/win/profile_file.h"
#include "fennick/win/plugin_state.h"
#include "host/plugin_ini.h"

namespace fennick {

std::string pluginFolder(HINSTANCE instance) {
    return jkLibraryFolder(jkLibraryPath(instance));
}

std::string settingsPath(HINSTANCE instance) {
    return pluginFolder(instance) + "fennick.ini";
}

std::string presetPath(HINSTANCE instance) {
    return pluginFolder(instance) + plugin.currentSection + ".pre";
}

void readModuleSettings(VisModule* module) {
    plugin.moduleCopy = *module;
    PrivateProfile ini(settingsPath(module->pluginInstance));
    readModuleSettings(ini, plugin.currentKind, plugin.settings);
}

void writeModuleSettings(VisModule* module) {
    PrivateProfile ini(settingsPath(module->pluginInstance));
    writeModuleSettings(ini, plugin.currentKind, plugin.settings);
}

} // namespace fennick
