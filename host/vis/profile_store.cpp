/*
 * readString turns a null fallback into empty text and makes the final cut itself, whatever
 * readText returned; writeInt writes the number as text.
 */
#include "host/vis/profile_store.h"

#include <cstdio>

namespace jk::vis {

std::string cutToCapacity(std::string_view text, std::size_t capacity) {
    // Capacity 5 keeps "abcd" of "abcdef".
    return std::string(text.substr(0, capacity == 0 ? 0 : capacity - 1));
}

std::string ProfileStore::readString(const char* section, const char* key, const char* fallback,
                                     std::size_t capacity) {
    if (capacity == 0) return "";
    return cutToCapacity(readText(section, key, fallback ? fallback : "", capacity), capacity);
}

void ProfileStore::writeInt(const char* section, const char* key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    writeString(section, key, text);
}

} // namespace jk::vis
