/*
 * Reads a module's settings from a profile section over the defaults, and brings them into ranges
 * the effects can draw with. It writes back either the dialog's picture settings or the window
 * position, each on its own.
 */
#include "yarnot/settings.h"

#include <algorithm>

namespace yarnot {

Settings ReadSettings(jk::vis::ProfileStore& profile, const char* section) {
    Settings s;
    s.screenX = profile.readInt(section, "Screen_x", s.screenX);
    s.screenY = profile.readInt(section, "Screen_y", s.screenY);
    s.width = profile.readInt(section, "Width", s.width);
    s.height = profile.readInt(section, "Height", s.height);
    s.flags = profile.readInt(section, "Flags", s.flags);
    // The value is clamped as an int before narrowing, so 70000 ends at 60 and -1 at 10 rather
    // than wrapping.
    s.refresh = uint16_t(std::clamp<int>(profile.readInt(section, "Refresh", s.refresh), 10, 60));
    s.blur = uint16_t(std::clamp<int>(profile.readInt(section, "Blur", s.blur), 0, 3));
    s.filename = profile.readString(section, "Filename", s.filename.c_str(), filenameCapacity);
    return s;
}

void FitPictureSize(Settings& settings, bool quorl) {
    for (int* size : {&settings.width, &settings.height}) {
        if (quorl) *size = std::min(*size, int(quorlMaxSize));
        *size = std::clamp(*size & ~3, int(minSize), int(maxSize));
    }
}

int FrameDelayMs(const Settings& settings) {
    // The max guards a refresh of 0 set without ReadSettings; a refresh of 40 gives 25 ms.
    return 1000 / std::max<int>(settings.refresh, 1);
}

int MergeDialogFlags(int previous, int dialog) {
    return (previous & ~dialogFlags) | (dialog & dialogFlags);
}

void WriteDialogSettings(jk::vis::ProfileStore& profile, const char* section,
                         const Settings& settings) {
    profile.writeInt(section, "Width", settings.width);
    profile.writeInt(section, "Height", settings.height);
    profile.writeInt(section, "Flags", settings.flags);
    profile.writeInt(section, "Refresh", settings.refresh);
    profile.writeInt(section, "Blur", settings.blur);
    profile.writeString(section, "Filename", settings.filename.c_str());
}

void WritePosition(jk::vis::ProfileStore& profile, const char* section, const Settings& settings) {
    profile.writeInt(section, "Screen_x", settings.screenX);
    profile.writeInt(section, "Screen_y", settings.screenY);
}

} // namespace yarnot
