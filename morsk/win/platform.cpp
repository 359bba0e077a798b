#include "morsk/win/platform.h"

namespace morsk {

namespace {

// The loader faults on a path the system cannot carry: such a call is not
// made at all.
bool fits(const std::string& text) {
    return text.size() <= maxSystemText;
}

} // namespace

HINSTANCE muxInstance;

void* WinChildLoader::LoadLib(const std::string& path) {
    if (!fits(path)) return nullptr;
    // A library that cannot load (a missing dependency, a bad file) must not
    // stop the player with a system message box.
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE lib = LoadLibraryA(path.c_str());
    SetErrorMode(old);
    return lib;
}

JukoraVisGetHeader WinChildLoader::FindGetHeader(void* lib) {
    return reinterpret_cast<JukoraVisGetHeader>(
        reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(lib), "jukoraVisGetHeader")));
}

void WinChildLoader::FreeLib(void* lib) {
    FreeLibrary(static_cast<HMODULE>(lib));
}

} // namespace morsk
