#include "umbrek/vastrel/platform.h"

#if defined(_WIN32)
#include <direct.h>
#include <float.h>
#else
#include <unistd.h>
#endif

namespace umbrek::vastrel {

namespace {

void setFpuPrecision() {
#if defined(_WIN32) && defined(__i386__)
    // The x87 default (all exceptions masked, round to nearest) with the
    // precision field cleared: single precision, as the 1/16-pixel snap needs.
    _control87(_PC_24 | _RC_NEAR | _MCW_EM, _MCW_PC | _MCW_RC | _MCW_EM);
#endif
    // The 64-bit and native builds do their float maths in SSE registers,
    // where no precision field is in use.
}

#if defined(_WIN32)
int currentDrive() {
    return _getdrive();
}
#else
int currentDrive() {
    return 0;
}
#endif

// By the C runtime, in the system's code page as every other path of the
// plug-in: std::filesystem converts through the C++ locale, whose first use
// makes the thread library's record of the calling thread (two handles),
// which a library freed by another thread keeps.
std::string currentFolder() {
    char folder[4096];
#if defined(_WIN32)
    const char* read = _getcwd(folder, int(sizeof folder));
#else
    const char* read = getcwd(folder, sizeof folder);
#endif
    return read ? std::string(folder) : std::string();
}

void noMessageBox(const char*, const char*) {}

} // namespace

PlatformHooks defaultPlatformHooks() {
    return {setFpuPrecision, currentDrive, currentFolder, noMessageBox};
}

PlatformHooks& platformHooks() {
    static PlatformHooks hooks = defaultPlatformHooks();
    return hooks;
}

} // namespace umbrek::vastrel
