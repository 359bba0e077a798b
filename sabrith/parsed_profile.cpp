/*
 * Adapts the shared parsed document to the profile store interface: reads and writes go straight
 * to it, the text size limit is ignored, and a section counts only when it has at least one entry.
 */
#include "sabrith/parsed_profile.h"

namespace sabrith {

std::int32_t ParsedProfile::readInt(const char* section, const char* key, std::int32_t fallback) {
    return document_->integer(section, key, fallback);
}

std::string ParsedProfile::readText(const char* section, const char* key, const char* fallback,
                                    std::size_t) {
    return document_->value(section, key).value_or(fallback);
}

bool ParsedProfile::hasEntries(const char* section) {
    return document_->entryCount(section) > 0;
}

void ParsedProfile::writeString(const char* section, const char* key, const char* value) {
    document_->set(section, key, value);
}

} // namespace sabrith
