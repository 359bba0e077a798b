/*
 * Routes every persistent value to one ProfileStore: storeFor gives the registry when no file is
 * named, else a store opened for that single call and owned by a local unique_ptr until the call
 * returns. SettingsStore picks the section (the default one for nullptr) and the key ("name" or
 * "name_index") and clamps integers, while RegistryBackend turns the raw bytes its query returns
 * into whole numbers and texts.
 */
#include "sabrith/settings_store.h"

#include "common/byte_order.h"

#include <algorithm>
#include <cstdio>

namespace sabrith {

std::int32_t RegistryBackend::readInt(const char* section, const char* key, std::int32_t fallback) {
    const auto bytes = query(section, key);
    // Four bytes are a number whatever type they were stored as.
    if (!bytes || bytes->size() != 4) return fallback;
    return std::int32_t(jk::loadLe32(bytes->data()));
}

std::string RegistryBackend::readText(const char* section, const char* key, const char* fallback,
                                      std::size_t capacity) {
    const auto bytes = query(section, key);
    // A text longer than the capacity is refused as a whole, not cut.
    if (!bytes || bytes->size() > capacity) return fallback;
    // A value stored without its terminating zero ends where its bytes end,
    // when the buffer has room for the zero.
    const auto end = std::find(bytes->begin(), bytes->end(), uint8_t(0));
    // With capacity 4: "ab\0x" reads "ab", "abc" without a zero reads "abc", and "abcd" without a
    // zero has no room for the terminator and gives the fallback.
    if (end == bytes->end() && bytes->size() == capacity) return fallback;
    return std::string(bytes->begin(), end);
}

void RegistryBackend::writeString(const char* section, const char* key, const char* value) {
    setString(section, key, value);
}

void RegistryBackend::writeInt(const char* section, const char* key, int value) {
    // The cast stores -1 as 0xFFFFFFFF, which readInt reads back as -1.
    setDword(section, key, uint32_t(value));
}

SettingsStore::SettingsStore(const std::string& defaultSection, jk::vis::ProfileStore& registry,
                             ProfileOpener& profiles)
    : defaultSection_(defaultSection.substr(0, 299)), registry_(&registry), profiles_(profiles) {}

SettingsStore::SettingsStore(const std::string& defaultSection, ProfileOpener& profiles)
    : defaultSection_(defaultSection.substr(0, 299)), registry_(nullptr), profiles_(profiles) {}

std::string SettingsStore::sectionOf(const char* section) const {
    return section ? std::string(section) : defaultSection_;
}

std::string SettingsStore::keyName(const char* name, int index) {
    if (index == 0) return name;
    char formed[256];
    // Index 3 gives "name_3"; a formed key longer than 255 characters is cut by snprintf.
    std::snprintf(formed, sizeof formed, "%s_%d", name, index);
    return formed;
}

jk::vis::ProfileStore* SettingsStore::storeFor(const char* file,
                                               std::unique_ptr<jk::vis::ProfileStore>& opened) {
    // A store of files only has no registry, so this returns nullptr and callers give the fallback
    // or write nothing.
    if (!file) return registry_;
    opened = profiles_.open(file);
    // The returned pointer stays valid only while `opened` lives, which is until the calling
    // method returns.
    return opened.get();
}

void SettingsStore::readInt(const char* file, const char* section, const char* name, int& out,
                            int fallback, int min, int max, int index) {
    std::unique_ptr<jk::vis::ProfileStore> opened;
    int value = fallback;
    if (jk::vis::ProfileStore* store = storeFor(file, opened))
        value = store->readInt(sectionOf(section).c_str(), keyName(name, index).c_str(), fallback);
    // The fallback is clamped as well; min equal to max, such as 0 and 0, leaves the value
    // unclamped.
    if (min < max) value = std::clamp(value, min, max);
    out = value;
}

std::string SettingsStore::readString(const char* file, const char* section, const char* name,
                                      std::size_t capacity, const char* fallback, int index) {
    const std::string fallbackText = jk::vis::cutToCapacity(fallback ? fallback : "", capacity);
    std::unique_ptr<jk::vis::ProfileStore> opened;
    jk::vis::ProfileStore* store = storeFor(file, opened);
    if (!store) return fallbackText;
    const std::string key = keyName(name, index);
    // The registry gets the caller's own fallback, so its own rules apply, such as refusing a text
    // too long for the capacity.
    if (!file)
        return store->readString(sectionOf(section).c_str(), key.c_str(), fallback, capacity);
    // A file's empty text, present or not, gives the default.
    std::string text = store->readString(sectionOf(section).c_str(), key.c_str(), "", capacity);
    return text.empty() ? fallbackText : text;
}

void SettingsStore::writeInt(const char* file, const char* section, const char* name, int value,
                             int index) {
    std::unique_ptr<jk::vis::ProfileStore> opened;
    if (jk::vis::ProfileStore* store = storeFor(file, opened))
        store->writeInt(sectionOf(section).c_str(), keyName(name, index).c_str(), value);
}

void SettingsStore::writeString(const char* file, const char* section, const char* name,
                                const char* text, int index) {
    std::unique_ptr<jk::vis::ProfileStore> opened;
    if (jk::vis::ProfileStore* store = storeFor(file, opened))
        store->writeString(sectionOf(section).c_str(), keyName(name, index).c_str(),
                           text ? text : "");
}

bool SettingsStore::sectionExists(const char* file, const char* section) {
    if (!file) return true;
    // Opens the file directly, outside storeFor, for this one query.
    return profiles_.open(file)->hasEntries(sectionOf(section).c_str());
}

} // namespace sabrith
