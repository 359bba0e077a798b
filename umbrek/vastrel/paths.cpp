// The start path (the plug-in's own folder, where its data lies) and the
// user path (the folder current when the plug-in started).
//
// The engine finds its files in the start folder by joining their names to it;
// it never makes that folder current. The current folder is the player's,
// shared by every plug-in in its process: one that moved it would send the
// others' files, opened as their users wrote them, to the wrong place.
#include "umbrek/vastrel/engine.h"
#include "umbrek/vastrel/platform.h"

#include <cctype>
#include <string>

namespace umbrek::vastrel {

namespace {

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

bool hasDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

} // namespace

void KX_RecordStartPath(const char* modulePath) {
    Engine& e = engine();
    const std::string path = modulePath ? modulePath : "";
    const std::size_t driveLength = hasDrive(path) ? 2 : 0;
    const std::size_t lastSeparator = path.find_last_of("\\/");
    // The folder as the path spells it, drive and closing separator included,
    // so that a name joined to it lands beside the plug-in whatever form the
    // path has (a drive, a network share, no folder at all).
    e.startFolder =
        path.substr(0, lastSeparator == std::string::npos ? driveLength : lastSeparator + 1);
    std::string folder = e.startFolder.substr(driveLength);
    // The folder loses its closing separator, unless it is the root, which
    // would otherwise become no folder at all.
    if (folder.size() > 1) folder.pop_back();
    const PlatformHooks& hooks = platformHooks();
    e.startDrive = driveLength ? std::toupper(static_cast<unsigned char>(path[0])) - 'A' + 1
                               : hooks.currentDrive();
    e.startPath = folder;
    e.userPath = hooks.currentFolder();
    KX_Log("Start Path", e.startPath.c_str());
    KX_Log("User Path", e.userPath.c_str());
}

std::string KX_StartPathFile(const char* name) {
    const std::string file = name ? name : "";
    // A name with a drive or from a root already says where it lies.
    if (hasDrive(file) || (!file.empty() && isSeparator(file[0]))) return file;
    return engine().startFolder + file;
}

} // namespace umbrek::vastrel
