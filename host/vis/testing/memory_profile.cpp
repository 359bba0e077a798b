/*
 * Holds each section as a map of keys to text in sections_. Reads go through find, which logs
 * every key asked for, found or not, while set and value touch the map without logging.
 * writeString logs first and then stores through set, so a later read returns what was written.
 */
#include "host/vis/testing/memory_profile.h"

#include <cstdlib>

namespace jk::vis {

void MemoryProfile::set(const std::string& section, const std::string& key,
                        const std::string& value) {
    sections_[section][key] = value;
}

std::optional<std::string> MemoryProfile::value(const std::string& section,
                                                const std::string& key) const {
    const auto s = sections_.find(section);
    if (s == sections_.end()) return std::nullopt;
    const auto k = s->second.find(key);
    if (k == s->second.end()) return std::nullopt;
    return k->second;
}

const std::string* MemoryProfile::find(const char* section, const char* key) {
    reads.push_back(std::string(section) + " " + key);
    const auto s = sections_.find(section);
    if (s == sections_.end()) return nullptr;
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

std::int32_t MemoryProfile::readInt(const char* section, const char* key, std::int32_t fallback) {
    const std::string* text = find(section, key);
    // An empty text gives the fallback, as an absent key does; a text with no leading digits gives
    // 0, and "4294967295" keeps its low 32 bits and reads as -1.
    if (!text || text->empty()) return fallback;
    // The low 32 bits, as the system keeps them.
    return std::int32_t(std::uint32_t(std::strtoll(text->c_str(), nullptr, 10)));
}

std::string MemoryProfile::readText(const char* section, const char* key, const char* fallback,
                                    std::size_t) {
    const std::string* text = find(section, key);
    // The capacity is ignored: the whole value comes back and readString makes the cut.
    return text ? *text : fallback;
}

bool MemoryProfile::hasEntries(const char* section) {
    const auto s = sections_.find(section);
    return s != sections_.end() && !s->second.empty();
}

void MemoryProfile::writeString(const char* section, const char* key, const char* value) {
    writes.push_back(std::string(section) + " " + key + "=" + value);
    set(section, key, value);
}

} // namespace jk::vis
