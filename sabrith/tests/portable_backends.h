// The settings store's back ends without Windows, for the tests, the
// benchmarks, the fuzz targets and the native tools (never a deliverable):
// the registry as a map, and ini files on disk read and written with the
// portable parser.
#pragma once

#include "sabrith/settings_store.h"

#include <map>
#include <string>
#include <vector>

namespace sabrith {

class MemoryRegistry final : public RegistryBackend {
public:
    struct Value {
        bool isString = false;
        std::vector<uint8_t> bytes;
    };
    bool openOrCreate(const std::string& section) override;
    std::optional<std::vector<uint8_t>> query(const std::string& section,
                                              const std::string& name) override;
    void setDword(const std::string& section, const std::string& name, uint32_t value) override;
    void setString(const std::string& section, const std::string& name,
                   const std::string& text) override;
    // Raw access, for tests that plant values of another type or length.
    std::map<std::string, std::map<std::string, Value>> keys;
};

// Each file is read when a call opens it and written back at each write; a
// failed write is dropped, as the store reports no failure.
class IniFileOpener final : public ProfileOpener {
public:
    std::unique_ptr<jk::vis::ProfileStore> open(const std::string& path) override;
};

} // namespace sabrith
