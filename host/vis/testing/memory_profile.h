// Settings in memory for tests and fuzz targets; no deliverable links it.
// Values are read as the system reads a settings file (whole numbers by their
// leading decimal digits, texts cut to the reader's buffer), names compare
// exactly, and every read and write is logged in order, so that a test sees
// which keys a plug-in asks for and what it writes.
#pragma once

#include "host/vis/profile_store.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace jk::vis {

class MemoryProfile final : public ProfileStore {
public:
    // "section key=value" for each write, in order.
    std::vector<std::string> writes;
    // "section key" for each key read, in order.
    std::vector<std::string> reads;

    // Stores a value as a write does but leaves no trace in the log: the
    // settings as a test finds them.
    void set(const std::string& section, const std::string& key, const std::string& value);
    // The stored value; nullopt when the key is absent.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;

    std::int32_t readInt(const char* section, const char* key, std::int32_t fallback) override;
    bool hasEntries(const char* section) override;
    void writeString(const char* section, const char* key, const char* value) override;

protected:
    std::string readText(const char* section, const char* key, const char* fallback,
                         std::size_t capacity) override;

private:
    const std::string* find(const char* section, const char* key);

    std::map<std::string, std::map<std::string, std::string>> sections_;
};

} // namespace jk::vis
