#include "host/vis/win/profile_file.h"

#include <windows.h>

namespace jk::vis {

std::int32_t ProfileFile::readInt(const char* section, const char* key, std::int32_t fallback) {
    return std::int32_t(GetPrivateProfileIntA(section, key, fallback, path_.c_str()));
}

std::string ProfileFile::readText(const char* section, const char* key, const char* fallback,
                                  std::size_t capacity) {
    std::string text(capacity, '\0');
    const DWORD length = GetPrivateProfileStringA(section, key, fallback, text.data(),
                                                  DWORD(capacity), path_.c_str());
    text.resize(length);
    return text;
}

bool ProfileFile::hasEntries(const char* section) {
    // A cut read still counts its first entry, so a small buffer answers.
    char entries[200];
    return GetPrivateProfileSectionA(section, entries, sizeof entries, path_.c_str()) > 0;
}

void ProfileFile::writeString(const char* section, const char* key, const char* value) {
    WritePrivateProfileStringA(section, key, value, path_.c_str());
}

} // namespace jk::vis
