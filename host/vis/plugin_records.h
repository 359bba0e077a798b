// The records a visualization plug-in hands its host, written once for every
// plug-in: each states its header's version and name and its modules' own
// values, keeps the module records where it likes, and defines
// `pluginRecords`; the kit fills the records, answers moduleByIndex and
// exports jukoraVisGetHeader (plugin_records.cpp, the jk_vis_records
// objects). The records never move, so an index gives the same record for as
// long as the library is loaded, as hosts rely on.
#pragma once

#include "host/vis_module.h"

#include <span>

namespace jk::vis {

// What a module's record holds of the plug-in's own besides its operations;
// the host's fields and ownerData start at 0.
struct ModuleValues {
    const char* name = nullptr;
    int frameLatencyMs = 0;
    int frameDelayMs = 0;
    int spectrumChannels = 0;
    int waveformChannels = 0;
};

// In the record's order.
struct ModuleOperations {
    void(JK_CDECL* openModuleSettings)(VisModule* module) = nullptr;
    int(JK_CDECL* startModule)(VisModule* module) = nullptr;
    int(JK_CDECL* renderFrame)(VisModule* module) = nullptr;
    void(JK_CDECL* stopModule)(VisModule* module) = nullptr;
};

constexpr VisModule moduleRecord(const ModuleValues& values, const ModuleOperations& operations) {
    VisModule m{};
    m.displayName = values.name;
    m.frameLatencyMs = values.frameLatencyMs;
    m.frameDelayMs = values.frameDelayMs;
    m.spectrumChannels = values.spectrumChannels;
    m.waveformChannels = values.waveformChannels;
    m.openModuleSettings = operations.openModuleSettings;
    m.startModule = operations.startModule;
    m.renderFrame = operations.renderFrame;
    m.stopModule = operations.stopModule;
    return m;
}

// The header's version and name, and the modules in index order: moduleByIndex
// gives none outside them, negative indexes included.
struct PluginRecords {
    unsigned abiVersion = visAbiVersion;
    const char* displayName = nullptr;
    std::span<VisModule> modules;
};

// Defined once by each plug-in, constinit, so that it stands before any of
// the library's code runs:
//   constinit const jk::vis::PluginRecords jk::vis::pluginRecords{...};
extern const PluginRecords pluginRecords;

} // namespace jk::vis
