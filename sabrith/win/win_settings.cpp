/*
 * Keeps settings in the current user's registry: each call opens or creates its section's key
 * through Key, does one read or write, and closes the key when Key goes out of scope, so no handle
 * lives between calls. Failures to open or write are silent, and reads report them as no value.
 * WinProfileOpener hands file paths to jk::vis::ProfileFile.
 */
#include "sabrith/win/win_settings.h"

#include "host/vis/win/profile_file.h"

#include <windows.h>

namespace sabrith {

// The section is appended as given, so a section holding a backslash names a nested key.
std::string registryPath(const std::string& section) {
    return "Software\\Lumbrin\\" + section;
}

namespace {

// Every access opens (or creates) the section's key, as the store's reads
// create missing keys too.
struct Key {
    // handle stays null when the key can be neither opened nor created, and created is true only
    // for a key that this call made.
    explicit Key(const std::string& section, bool* created = nullptr) {
        DWORD disposition = 0;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, registryPath(section).c_str(), 0, nullptr, 0,
                            KEY_READ | KEY_WRITE, nullptr, &handle, &disposition) != ERROR_SUCCESS)
            handle = nullptr;
        if (created) *created = handle && disposition == REG_CREATED_NEW_KEY;
    }
    ~Key() {
        if (handle) RegCloseKey(handle);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY handle = nullptr;
};

} // namespace

// True only on the first call for a section that did not exist yet; an existing key and a failure
// both give false.
bool WinRegistry::openOrCreate(const std::string& section) {
    bool created = false;
    Key key(section, &created);
    return created;
}

// Asks once for the size, then reads into a buffer of that size and trims it to the size the
// second call reports; the value's type is not checked, so the stored bytes come back as they are.
std::optional<std::vector<uint8_t>> WinRegistry::query(const std::string& section,
                                                       const std::string& name) {
    Key key(section);
    if (!key.handle) return std::nullopt;
    DWORD size = 0;
    if (RegQueryValueExA(key.handle, name.c_str(), nullptr, nullptr, nullptr, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::vector<uint8_t> bytes(size);
    if (RegQueryValueExA(key.handle, name.c_str(), nullptr, nullptr, bytes.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

// The four bytes are stored in the machine's order, and a failed write is ignored.
void WinRegistry::setDword(const std::string& section, const std::string& name, uint32_t value) {
    Key key(section);
    if (key.handle)
        RegSetValueExA(key.handle, name.c_str(), 0, REG_DWORD,
                       reinterpret_cast<const BYTE*>(&value), sizeof value);
}

// The size counts the terminating NUL, so "ab" stores three bytes.
void WinRegistry::setString(const std::string& section, const std::string& name,
                            const std::string& text) {
    Key key(section);
    if (key.handle)
        RegSetValueExA(key.handle, name.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text.c_str()), DWORD(text.size() + 1));
}

std::unique_ptr<jk::vis::ProfileStore> WinProfileOpener::open(const std::string& path) {
    return std::make_unique<jk::vis::ProfileFile>(path);
}

} // namespace sabrith
