/*
 * Holds the settings to their limits and reads or writes them through the profile store in
 * settingKeys order. Reading clamps every value; writing stores the values exactly as given.
 */
#include "umbrek/settings.h"

#include <algorithm>

namespace umbrek {

void clampSettings(Settings& s) {
    s.numEffects = std::clamp(s.numEffects, std::int32_t(minEffects), std::int32_t(maxEffects));
    s.effectTime = std::max(s.effectTime, std::int32_t(1));
    s.effectFade = std::max(s.effectFade, std::int32_t(1));
    s.motionBlur = std::clamp(s.motionBlur, std::int32_t(0), std::int32_t(255));
}

Settings readSettings(jk::vis::ProfileStore& store, const char* section) {
    Settings settings;
    jk::vis::readKeys(store, section, settingKeys, settings);
    clampSettings(settings);
    return settings;
}

void writeSettings(jk::vis::ProfileStore& store, const char* section, const Settings& settings) {
    jk::vis::writeKeys(store, section, settingKeys, settings);
}

} // namespace umbrek
