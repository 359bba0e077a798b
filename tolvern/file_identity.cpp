/*
 * Reports the device and inode number that stat gives for a name, and nothing when stat fails or
 * the name is not a regular file.
 */
#include "tolvern/file_identity.h"

#include <sys/stat.h>

namespace tolvern {

std::optional<FileIdentity> identifyFile(const std::string& name) {
    struct stat info {};
    if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return FileIdentity{uint64_t(info.st_dev), uint64_t(info.st_ino)};
}

} // namespace tolvern
