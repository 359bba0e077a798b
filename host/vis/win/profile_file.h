// One settings file through the system's private-profile functions, shared
// by the visual plug-ins' shells. The plug-in names the file and chooses its
// sections, keys, defaults, value formats and read sizes; every call on the
// file goes through here, so the shells read and write it the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace jk::vis {

class ProfileFile {
public:
    explicit ProfileFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    // The value's leading decimal number as the system reads it (a text
    // without one gives 0), or fallback when the key is absent or empty. The
    // system hands a negative value back as its unsigned twin; this gives the
    // sign back.
    std::int32_t readInt(const char* section, const char* key, std::int32_t fallback) const;

    // The value, or fallback when the key is absent, cut to capacity - 1
    // characters as the system's buffer of that size holds it. Capacity 0
    // reads nothing.
    std::string readString(const char* section, const char* key, const char* fallback,
                           std::size_t capacity) const;

    // Whether the section holds any entry.
    bool hasEntries(const char* section) const;

    void writeString(const char* section, const char* key, const char* value) const;
    // As decimal text ("%d").
    void writeInt(const char* section, const char* key, int value) const;

private:
    std::string path_;
};

} // namespace jk::vis
