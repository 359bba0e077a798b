// The native test program's back ends for the settings suite.
#include "sabrith/tests/portable_backends.h"
#include "sabrith/tests/settings_suite.h"

namespace sabrith::test {

SettingsBackends freshSettingsBackends() {
    static MemoryRegistry registry;
    static IniFileOpener profiles;
    registry.keys.clear();
    return {&registry, &profiles};
}

} // namespace sabrith::test
