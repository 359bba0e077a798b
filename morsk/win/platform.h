// The Windows side of the multiplexer's loading of child libraries; its
// settings section in "plugin.ini" is a jk::vis::ProfileFile.
#pragma once

#include "morsk/multiplexer.h"
#include "morsk/slot_table.h"

#include <windows.h>

#include <string>

namespace morsk {

// The multiplexer's own library, set when it is loaded, and its header's name.
extern HINSTANCE muxInstance;
extern const char muxHeaderName[];

class WinChildLoader : public ChildLoader {
public:
    void* LoadLib(const std::string& path) override;
    JukoraVisGetHeader FindGetHeader(void* lib) override;
    void FreeLib(void* lib) override;
    bool IsSelf(void* lib) override { return lib == muxInstance; }
};

} // namespace morsk
