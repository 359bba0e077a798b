#include "host/vis/win/profile_file.h"

#include <windows.h>

#include <cstring>
#include <initializer_list>

namespace jk::vis {

namespace {

// The system carries every path and profile text as a counted UTF-16 string
// of at most 65,535 bytes with its terminator, and the profile functions
// fault on a longer one: such a call is not made at all.
constexpr std::size_t maxSystemText = 32766;

bool carried(std::initializer_list<const char*> texts) {
    for (const char* text : texts)
        if (text && std::strlen(text) > maxSystemText) return false;
    return true;
}

// The profile functions hold the file's path in MAX_PATH characters with its
// terminator. Given a longer one they read nothing and wrote the keys into a
// file of a garbled name in the working folder, the player's: such a file is
// never named to them.
bool pathCarried(const std::string& path) {
    return path.size() < MAX_PATH;
}

} // namespace

std::int32_t ProfileFile::readInt(const char* section, const char* key, std::int32_t fallback) {
    if (!pathCarried(path_) || !carried({section, key})) return fallback;
    return std::int32_t(GetPrivateProfileIntA(section, key, fallback, path_.c_str()));
}

std::string ProfileFile::readText(const char* section, const char* key, const char* fallback,
                                  std::size_t capacity) {
    if (!pathCarried(path_) || !carried({section, key, fallback})) return fallback;
    std::string text(capacity, '\0');
    const DWORD length = GetPrivateProfileStringA(section, key, fallback, text.data(),
                                                  DWORD(capacity), path_.c_str());
    text.resize(length);
    return text;
}

bool ProfileFile::hasEntries(const char* section) {
    if (!pathCarried(path_) || !carried({section})) return false;
    // A cut read still counts its first entry, so a small buffer answers.
    char entries[200];
    return GetPrivateProfileSectionA(section, entries, sizeof entries, path_.c_str()) > 0;
}

void ProfileFile::writeString(const char* section, const char* key, const char* value) {
    if (!pathCarried(path_) || !carried({section, key, value})) return;
    WritePrivateProfileStringA(section, key, value, path_.c_str());
}

} // namespace jk::vis
