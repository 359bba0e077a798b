// The settings store's Windows back ends: the current user's registry under
// Software\Lumbrin\<section>, and files through the system's profile
// functions (jk::vis::ProfileFile).
#pragma once

#include "sabrith/settings_store.h"

namespace sabrith {

class WinRegistry final : public RegistryBackend {
public:
    bool openOrCreate(const std::string& section) override;
    std::optional<std::vector<uint8_t>> query(const std::string& section,
                                              const std::string& name) override;
    void setDword(const std::string& section, const std::string& name, uint32_t value) override;
    void setString(const std::string& section, const std::string& name,
                   const std::string& text) override;
};

class WinProfileOpener final : public ProfileOpener {
public:
    std::unique_ptr<jk::vis::ProfileStore> open(const std::string& path) override;
};

// The registry key of a section, "Software\Lumbrin\" + section.
std::string registryPath(const std::string& section);

} // namespace sabrith
