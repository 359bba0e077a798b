// The visual plug-ins' settings as one kind of store: sections of keys with
// text values, the shape of a private-profile file. Every plug-in's core reads
// and writes its settings through this interface, so that the cores include
// no windows.h and their tests run natively. ProfileFile
// (host/vis/win/profile_file.h) is the system's settings file; Sabrith's
// registry is another store of this shape; tests and fuzz targets use
// MemoryProfile (host/vis/testing/memory_profile.h), which no deliverable
// links. The plug-in names the sections and keys and gives the defaults and
// read sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jk::vis {

// A text as a buffer of `capacity` characters holds it with its terminator:
// cut to capacity - 1 characters; capacity 0 holds nothing.
std::string cutToCapacity(std::string_view text, std::size_t capacity);

class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // The value as a whole number, or fallback when the key is absent or
    // empty. A text gives its leading decimal number as the system reads it
    // (none gives 0); the system hands a negative value back as its unsigned
    // twin, and the store gives the sign back.
    virtual std::int32_t readInt(const char* section, const char* key, std::int32_t fallback) = 0;

    // The value, or fallback when the key is absent, cut to capacity - 1
    // characters as the system's buffer of that size holds it. Capacity 0
    // reads nothing.
    std::string readString(const char* section, const char* key, const char* fallback,
                           std::size_t capacity);

    // Whether the section holds any entry.
    virtual bool hasEntries(const char* section) = 0;

    virtual void writeString(const char* section, const char* key, const char* value) = 0;
    // As decimal text ("%d"); a store that keeps numbers as numbers (the
    // registry) writes one.
    virtual void writeInt(const char* section, const char* key, int value);

protected:
    // readString's value before the cut, which readString makes: a store may
    // give more (the value as kept) or cut it itself (the system reads into
    // a buffer of that capacity), or give the fallback for a value that does
    // not fit (the registry cuts none). Never called with capacity 0.
    virtual std::string readText(const char* section, const char* key, const char* fallback,
                                 std::size_t capacity) = 0;
};

} // namespace jk::vis
