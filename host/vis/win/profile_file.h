// One settings file through the system's private-profile functions: the
// visual plug-ins' ProfileStore on Windows. The plug-in names the file and
// chooses its sections, keys, defaults, value formats and read sizes; every
// call on the file goes through here, so the shells read and write it the
// same way. A text longer than the system carries (32,766 characters), or a
// file path of MAX_PATH characters or more, is never handed to it: such a read
// gives its fallback, such a write is dropped.
#pragma once

#include "host/vis/profile_store.h"

#include <string>

namespace jk::vis {

class ProfileFile final : public ProfileStore {
public:
    explicit ProfileFile(std::string path) : path_(std::move(path)) {}

    const std::string& path() const { return path_; }

    std::int32_t readInt(const char* section, const char* key, std::int32_t fallback) override;
    bool hasEntries(const char* section) override;
    void writeString(const char* section, const char* key, const char* value) override;

protected:
    std::string readText(const char* section, const char* key, const char* fallback,
                         std::size_t capacity) override;

private:
    std::string path_;
};

} // namespace jk::vis
