// Where Fennick's settings lie: "fennick.ini" and the modules' ".pre" files
// beside the plug-in's library, each read and written as a jk::vis::ProfileFile.
#include "fennick/settings.h"
#include "fennick/win/plugin_state.h"
#include "host/plugin_ini.h"
#include "host/vis/win/profile_file.h"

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
    jk::vis::ProfileFile ini(settingsPath(module->pluginInstance));
    readModuleSettings(ini, plugin.currentKind, plugin.settings);
}

void writeModuleSettings(VisModule* module) {
    jk::vis::ProfileFile ini(settingsPath(module->pluginInstance));
    writeModuleSettings(ini, plugin.currentKind, plugin.settings);
}

} // namespace fennick
