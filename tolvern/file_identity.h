// Which file a name opens, as the system tells it: two names of one file
// (another case, a full path against a bare name, a short name, another
// drive letter, a link) have one identity, whatever code page spells them.
// Portable; the Windows build takes it from win/file_identity.cpp.
#ifndef TOLVERN_FILE_IDENTITY_H
#define TOLVERN_FILE_IDENTITY_H

#include <cstdint>
#include <optional>
#include <string>

namespace tolvern {

struct FileIdentity {
    uint64_t volume = 0; // the volume's serial number, or the device
    uint64_t index = 0;  // the file's number on it
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `name` opens through the narrow file API the
// converter reads and writes with; none when it opens no file (not there
// yet, a folder, a device).
std::optional<FileIdentity> identifyFile(const std::string& name);

} // namespace tolvern

#endif
