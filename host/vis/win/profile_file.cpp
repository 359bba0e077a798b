#include "host/vis/win/profile_file.h"

#include <windows.h>

#include <cstdio>

namespace jk::vis {

std::int32_t ProfileFile::readInt(const char* section, const char* key,
                                  std::int32_t fallback) const {
    return std::int32_t(GetPrivateProfileIntA(section, key, fallback, path_.c_str()));
}

std::string ProfileFile::readString(const char* section, const char* key, const char* fallback,
                                    std::size_t capacity) const {
    if (capacity == 0) return "";
    std::string text(capacity, '\0');
    const DWORD length = GetPrivateProfileStringA(section, key, fallback, text.data(),
                                                  DWORD(capacity), path_.c_str());
    text.resize(length);
    return text;
}

bool ProfileFile::hasEntries(const char* section) const {
    // A cut read still counts its first entry, so a small buffer answers.
    char entries[200];
    return GetPrivateProfileSectionA(section, entries, sizeof entries, path_.c_str()) > 0;
}

void ProfileFile::writeString(const char* section, const char* key, const char* value) const {
    WritePrivateProfileStringA(section, key, value, path_.c_str());
}

void ProfileFile::writeInt(const char* section, const char* key, int value) const {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    writeString(section, key, text);
}

} // namespace jk::vis
