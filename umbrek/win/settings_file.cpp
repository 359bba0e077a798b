#include "settings_file.h"

#include "host/plugin_ini.h"
#include "host/vis/win/profile_file.h"

namespace umbrek {

std::string settingsFilePath(HINSTANCE plugin) {
    const std::string library = jkLibraryPath(plugin);
    return library.empty() ? std::string() : jkLibraryFolder(library) + "zephrin.ini";
}

Settings readSettingsFile(const std::string& path, const char* section) {
    Settings settings;
    if (path.empty()) return settings;
    jk::vis::ProfileFile file(path);
    for (const SettingKey& key : settingKeys)
        settings.*key.field = file.readInt(section, key.name, settings.*key.field);
    clampSettings(settings);
    return settings;
}

void writeSettingsFile(const std::string& path, const char* section, const Settings& settings) {
    // Without a path the system would pick a file of its own.
    if (path.empty()) return;
    jk::vis::ProfileFile file(path);
    for (const SettingKey& key : settingKeys)
        file.writeInt(section, key.name, static_cast<int>(settings.*key.field));
}

} // namespace umbrek
