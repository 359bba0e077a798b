#include "host/vis/plugin_records.h"

namespace jk::vis {

namespace {

VisModule* JK_CDECL moduleByIndex(int index) {
    const std::span<VisModule> modules = pluginRecords.modules;
    return unsigned(index) < modules.size() ? &modules[unsigned(index)] : nullptr;
}

// Made when the library loads, after the plug-in's constinit values.
VisHeader header = {pluginRecords.abiVersion, pluginRecords.displayName, moduleByIndex};

} // namespace

} // namespace jk::vis

JK_EXTERN_C JK_EXPORT VisHeader* JK_CDECL jukoraVisGetHeader(void) {
    return &jk::vis::header;
}
