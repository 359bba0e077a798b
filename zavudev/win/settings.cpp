/*
 * Reads and writes a module's window corner as the screen_x and screen_y keys in that module's
 * section of the plug-in's ini file.
 */
#include "zavudev/win/settings.h"

#include "host/plugin_ini.h"
#include "host/vis/win/profile_file.h"

namespace zavudev {

void readWindowPlace(HINSTANCE library, const char* section, WindowPlace& place) {
    jk::vis::ProfileFile file(jkPluginIniPath(library));
    // Each current value is the fallback, so a missing key keeps what place already held, such as
    // the position from an earlier run.
    place.x = file.readInt(section, "screen_x", place.x);
    place.y = file.readInt(section, "screen_y", place.y);
}

void writeWindowPlace(HINSTANCE library, const char* section, const WindowPlace& place) {
    jk::vis::ProfileFile file(jkPluginIniPath(library));
    file.writeInt(section, "screen_x", place.x);
    file.writeInt(section, "screen_y", place.y);
}

} // namespace zavudev
