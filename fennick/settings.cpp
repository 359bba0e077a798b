/*
 * Builds the default settings and the tables that pair each stored key name with the Settings
 * field it fills; the read and write functions pass a section name and one of these tables to
 * jk::vis::readKeys or writeKeys, which walk it in table order. One field can sit under several
 * names: Light0 is "Light0" in Wave and Block, "BLight" in Tunnel and "LightColors[0]" in a
 * preset. The AtUse functions clamp a stored value only where it is consumed, leaving the stored
 * number as it was.
 */
#include "fennick/settings.h"

#include "fennick/resolution.h"

#include <algorithm>

namespace fennick {

namespace {

using S = Settings;

// Table order is the order keys are read and written; RotSpeed and Sensitivity name the same
// fields the Block and Tunnel tables use, so one module's load overwrites them for all.
constexpr SettingKey waveKeys[] = {
    {"RotSpeed", &S::RotSpeed}, {"Dynamic", &S::Dynamic}, {"Mode", &S::Mode},
    {"RotDir", &S::RotDir},     {"Style", &S::Style},     {"Sensitivity", &S::Sensitivity},
    {"Light0", &S::Light0},     {"Light1", &S::Light1},   {"Light2", &S::Light2},
};

// Among the module tables only Block stores GridRes.
constexpr SettingKey blockKeys[] = {
    {"RotSpeed", &S::RotSpeed}, {"Dynamic", &S::Dynamic}, {"Sensitivity", &S::Sensitivity},
    {"GridRes", &S::GridRes},   {"Light0", &S::Light0},   {"Light1", &S::Light1},
    {"Light2", &S::Light2},
};

// The Tunnel keeps its bass, middle and treble light colours in the same three fields the other
// modules call Light0 to Light2.
constexpr SettingKey tunnelKeys[] = {
    {"RotSpeed", &S::RotSpeed},
    {"Bright", &S::Bright},
    {"Filter", &S::Filter},
    {"Flares", &S::Flares},
    {"Randomize", &S::Randomize},
    {"FlareSpeed", &S::FlareSpeed},
    {"BassSensitivity", &S::BassSensitivity},
    {"MiddleSensitivity", &S::MiddleSensitivity},
    {"TrebleSensitivity", &S::TrebleSensitivity},
    {"BassFlareSensitivity", &S::BassFlareSensitivity},
    {"MiddleFlareSensitivity", &S::MiddleFlareSensitivity},
    {"TrebleFlareSensitivity", &S::TrebleFlareSensitivity},
    {"BLight", &S::Light0},
    {"MLight", &S::Light1},
    {"TLight", &S::Light2},
};

// Read from each module's own section, so every module can hold different graphics options under
// the same key names.
constexpr SettingKey graphicsKeyList[] = {
    {"FullScreen", &S::FullScreen},
    {"FullScreenRes", &S::FullScreenRes},
    {"TextureMode", &S::TextureMode},
    {"ShadeMode", &S::ShadeMode},
};

// Twenty keys: Filter and the four graphics options are absent, so loading a preset leaves them as
// they were.
constexpr SettingKey presetKeyList[] = {
    {"LightColors[0]", &S::Light0},
    {"LightColors[1]", &S::Light1},
    {"LightColors[2]", &S::Light2},
    {"config_Mode", &S::Mode},
    {"config_RotDir", &S::RotDir},
    {"config_RotSpeed", &S::RotSpeed},
    {"config_Style", &S::Style},
    {"config_Dynamic", &S::Dynamic},
    {"config_Sensitivity", &S::Sensitivity},
    {"config_GridRes", &S::GridRes},
    {"config_Bright", &S::Bright},
    {"config_Flares", &S::Flares},
    {"config_BassSens", &S::BassSensitivity},
    {"config_MidSens", &S::MiddleSensitivity},
    {"config_TrebSens", &S::TrebleSensitivity},
    {"config_BassFSens", &S::BassFlareSensitivity},
    {"config_MidFSens", &S::MiddleFlareSensitivity},
    {"config_TrebFSens", &S::TrebleFlareSensitivity},
    {"config_Randomize", &S::Randomize},
    {"config_FlareSpeed", &S::FlareSpeed},
};

} // namespace

Settings defaultSettings() {
    // Value-initialising first means any field not assigned below would read as 0.
    Settings s{};
    s.RotSpeed = 50;
    s.Dynamic = 1;
    s.Mode = 0;
    s.RotDir = 0;
    s.Style = 0;
    s.Sensitivity = 100;
    s.GridRes = 8;
    s.Light0 = 0x0000FF;
    s.Light1 = 0x00FF00;
    s.Light2 = 0xFF0000;
    s.Bright = 0;
    s.Filter = 1;
    s.Flares = 1;
    s.Randomize = 0;
    s.FlareSpeed = 100;
    s.BassSensitivity = 5;
    s.MiddleSensitivity = 20;
    s.TrebleSensitivity = 20;
    s.BassFlareSensitivity = 115;
    s.MiddleFlareSensitivity = 185;
    s.TrebleFlareSensitivity = 215;
    s.FullScreen = 0;
    s.FullScreenRes = 3;
    s.TextureMode = 3;
    s.ShadeMode = 1;
    return s;
}

void resetSettings(Settings& settings) {
    settings = defaultSettings();
}

// Cube, and any value outside the four cases, falls through to "Cube".
const char* sectionName(ModuleKind kind) {
    switch (kind) {
    case ModuleKind::Wave: return "Wave";
    case ModuleKind::Block: return "Block";
    case ModuleKind::Tunnel: return "Tunnel";
    case ModuleKind::Cube: break;
    }
    return "Cube";
}

// An empty span for Cube, so readKeys and writeKeys over it touch nothing.
std::span<const SettingKey> moduleKeys(ModuleKind kind) {
    switch (kind) {
    case ModuleKind::Wave: return waveKeys;
    case ModuleKind::Block: return blockKeys;
    case ModuleKind::Tunnel: return tunnelKeys;
    case ModuleKind::Cube: break;
    }
    return {};
}

std::span<const SettingKey> graphicsKeys() {
    return graphicsKeyList;
}
std::span<const SettingKey> presetKeys() {
    return presetKeyList;
}

void readModuleSettings(jk::vis::ProfileStore& store, ModuleKind kind, Settings& settings) {
    // Cube reads neither its graphics options nor module keys.
    if (kind == ModuleKind::Cube) return;
    // Graphics options first, then the module's keys, both from the same section.
    readGraphicsOptions(store, kind, settings);
    jk::vis::readKeys(store, sectionName(kind), moduleKeys(kind), settings);
}

// Graphics options are not written here; writeGraphicsOptions must be called for them.
void writeModuleSettings(jk::vis::ProfileStore& store, ModuleKind kind, const Settings& settings) {
    jk::vis::writeKeys(store, sectionName(kind), moduleKeys(kind), settings);
}

void readGraphicsOptions(jk::vis::ProfileStore& store, ModuleKind kind, Settings& settings) {
    jk::vis::readKeys(store, sectionName(kind), graphicsKeys(), settings);
}

void writeGraphicsOptions(jk::vis::ProfileStore& store, ModuleKind kind, const Settings& settings) {
    jk::vis::writeKeys(store, sectionName(kind), graphicsKeys(), settings);
}

// Clamped to 1..24: a stored 0 gives 1, a stored 100 gives 24.
int gridResAtUse(const Settings& settings) {
    return std::clamp(settings.GridRes, 1, gridResLimit);
}

// Clamped to a valid table index: a negative value gives 0, one past the end gives resolutionCount
// - 1.
int fullScreenResAtUse(const Settings& settings) {
    return std::clamp(settings.FullScreenRes, 0, resolutionCount - 1);
}

int textureModeAtUse(int textureMode) {
    return std::clamp(textureMode, 0, 3);
}

// A stored 0 or negative value gives 1, anything above 400 gives 400.
int flareSpeedAtUse(const Settings& settings) {
    return std::clamp(settings.FlareSpeed, 1, 400);
}

} // namespace fennick
