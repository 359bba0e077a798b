// Every persistent value of the plug-in goes through one store: a call that
// names a file reads or writes that ini-format file (a preset, a skin
// description), a call that names none works on the registry (the user's
// settings). Effects therefore load and save presets with the very code
// that keeps their settings.
//
// Both sides are the kit's settings store (jk::vis::ProfileStore): the
// registry is one store whose sections are keys (RegistryBackend), and each
// file named is one (ProfileOpener opens it). On Windows they are the real
// registry and the system's profile functions; the tests, the fuzz targets
// and the native tools use a registry in memory and ini files read with the
// portable parser (tests/portable_backends.h).
#pragma once

#include "host/vis/profile_store.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sabrith {

// Values of the key Software\Lumbrin\<section> of the current user, read and
// written as a settings store by the registry's rules: a value of four bytes
// is a whole number whatever type it was stored as, whole numbers are
// written as double words, and a text that does not fit the reader's buffer
// with its terminator reads as the default (the registry cuts none).
class RegistryBackend : public jk::vis::ProfileStore {
public:
    // Opens the section's key, creating it when missing; true when it had
    // to be created.
    virtual bool openOrCreate(const std::string& section) = 0;
    // The value's stored bytes, or nullopt when missing or unreadable (the
    // key is created when missing, as every read does).
    virtual std::optional<std::vector<uint8_t>> query(const std::string& section,
                                                      const std::string& name) = 0;
    virtual void setDword(const std::string& section, const std::string& name, uint32_t value) = 0;
    // A string value; its stored length counts the terminating zero.
    virtual void setString(const std::string& section, const std::string& name,
                           const std::string& text) = 0;

    std::int32_t readInt(const char* section, const char* key, std::int32_t fallback) override;
    // Every section is there: the first access makes a missing key.
    bool hasEntries(const char*) override { return true; }
    void writeString(const char* section, const char* key, const char* value) override;
    void writeInt(const char* section, const char* key, int value) override;

protected:
    std::string readText(const char* section, const char* key, const char* fallback,
                         std::size_t capacity) override;
};

// The ini-format files the store names. Each call on a file gets a store of
// its own, as each of the profile functions opens the file anew, so that an
// opener keeps no store between calls: the property sheet's thread may save
// a preset while the window's loads one.
class ProfileOpener {
public:
    virtual ~ProfileOpener() = default;
    virtual std::unique_ptr<jk::vis::ProfileStore> open(const std::string& path) = 0;
};

class SettingsStore {
public:
    SettingsStore(const std::string& defaultSection, jk::vis::ProfileStore& registry,
                  ProfileOpener& profiles);
    // A store whose calls all name a file (the skin reader's): a call that
    // names none reads its default and writes nothing.
    SettingsStore(const std::string& defaultSection, ProfileOpener& profiles);

    const std::string& defaultSection() const { return defaultSection_; }

    // file nullptr: the registry; section nullptr: the default section.
    // Index 0 names the key `name`, any other "name_index".
    // The result is clamped to min..max only when min < max.
    void readInt(const char* file, const char* section, const char* name, int& out, int fallback,
                 int min, int max, int index = 0);
    // Reads at most capacity - 1 characters; an empty or missing text gives
    // `fallback` (the registry: also a text longer than the capacity).
    std::string readString(const char* file, const char* section, const char* name,
                           std::size_t capacity, const char* fallback, int index = 0);
    void writeInt(const char* file, const char* section, const char* name, int value,
                  int index = 0);
    void writeString(const char* file, const char* section, const char* name, const char* text,
                     int index = 0);
    // With no file always true; with one, true when its section holds an entry.
    bool sectionExists(const char* file, const char* section);

private:
    // The store a call works on: the file it names (opened into `opened` for
    // the call), else the registry, which a store of files only has not.
    jk::vis::ProfileStore* storeFor(const char* file,
                                    std::unique_ptr<jk::vis::ProfileStore>& opened);
    std::string sectionOf(const char* section) const;
    static std::string keyName(const char* name, int index);

    std::string defaultSection_;
    jk::vis::ProfileStore* registry_; // none for a store of files only
    ProfileOpener& profiles_;
};

} // namespace sabrith
