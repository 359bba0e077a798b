/*
 * Finds the settings file beside the plug-in's library and reads or writes the module's section
 * through a profile file. An empty path, which means the library's path could not be had, gives
 * defaults on a read and skips the write.
 */
#include "settings_file.h"

#include "host/plugin_ini.h"
#include "host/vis/win/profile_file.h"

namespace umbrek {

std::string settingsFilePath(HINSTANCE plugin) {
    const std::string library = jkLibraryPath(plugin);
    return library.empty() ? std::string() : jkLibraryFolder(library) + "zephrin.ini";
}

Settings readSettingsFile(const std::string& path, const char* section) {
    if (path.empty()) return Settings();
    jk::vis::ProfileFile file(path);
    return readSettings(file, section);
}

void writeSettingsFile(const std::string& path, const char* section, const Settings& settings) {
    // Without a path the system would pick a file of its own.
    if (path.empty()) return;
    jk::vis::ProfileFile file(path);
    writeSettings(file, section, settings);
}

} // namespace umbrek
