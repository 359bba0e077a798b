// A profile file's text parsed in memory, as a settings store: reads follow
// the system's profile functions (ProfileDocument), writes change the text in
// memory only. The skin reader reads its skin files through it (from where
// the skin lies, disk or memory), the fuzz target a preset made of its input.
#pragma once

#include "host/vis/profile_store.h"
#include "sabrith/profile_document.h"

#include <memory>

namespace sabrith {

class ParsedProfile : public jk::vis::ProfileStore {
public:
    explicit ParsedProfile(std::shared_ptr<ProfileDocument> document)
        : document_(std::move(document)) {}

    std::int32_t readInt(const char* section, const char* key, std::int32_t fallback) override;
    bool hasEntries(const char* section) override;
    void writeString(const char* section, const char* key, const char* value) override;

protected:
    std::string readText(const char* section, const char* key, const char* fallback,
                         std::size_t capacity) override;

    const std::shared_ptr<ProfileDocument> document_;
};

} // namespace sabrith
