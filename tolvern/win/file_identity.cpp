// The identity Windows gives an open file: its volume's serial number and its
// index there, the same through every name and drive letter that reaches it.
#include "tolvern/file_identity.h"

#include <windows.h>

namespace tolvern {

std::optional<FileIdentity> identifyFile(const std::string& name) {
    // The attributes only: nothing is read, and a file another program
    // holds open is identified all the same.
    const HANDLE file = CreateFileA(name.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool isFile = GetFileType(file) == FILE_TYPE_DISK &&
                        GetFileInformationByHandle(file, &info) &&
                        !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(file);
    if (!isFile) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
}

} // namespace tolvern
