#include "sabrith/tests/portable_backends.h"

#include "common/byte_order.h"
#include "sabrith/parsed_profile.h"

#include <fstream>
#include <iterator>

namespace sabrith {

bool MemoryRegistry::openOrCreate(const std::string& section) {
    // True only when the section was newly inserted; an existing section gives false.
    return keys.try_emplace(section).second;
}

std::optional<std::vector<uint8_t>> MemoryRegistry::query(const std::string& section,
                                                          const std::string& name) {
    // operator[] inserts an empty section when it is missing, so a query on an unknown section
    // leaves that section behind.
    auto& key = keys[section];
    const auto it = key.find(name);
    if (it == key.end()) return std::nullopt;
    // The bytes come back whatever the stored type, so callers must check the length themselves.
    return it->second.bytes;
}

void MemoryRegistry::setDword(const std::string& section, const std::string& name, uint32_t value) {
    Value v;
    jk::appendLe32(v.bytes, value);
    keys[section][name] = std::move(v);
}

void MemoryRegistry::setString(const std::string& section, const std::string& name,
                               const std::string& text) {
    Value v{true, std::vector<uint8_t>(text.begin(), text.end())};
    // The zero counts toward the length: "-12" is stored as four bytes, which a dword read
    // accepts.
    v.bytes.push_back(0);
    keys[section][name] = std::move(v);
}

namespace {

class IniFile final : public ParsedProfile {
public:
    explicit IniFile(std::string path) : ParsedProfile(load(path)), path_(std::move(path)) {}

    void writeString(const char* section, const char* key, const char* value) override {
        ParsedProfile::writeString(section, key, value);
        // The whole document is rewritten with trunc; if the file cannot be opened, the change
        // stays only in memory.
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        if (out) out << document_->text();
    }

private:
    static std::shared_ptr<ProfileDocument> load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A missing or unreadable file starts an empty document, which the first write creates on
        // disk.
        if (!in) return std::make_shared<ProfileDocument>();
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        return std::make_shared<ProfileDocument>(text);
    }

    std::string path_;
};

} // namespace

std::unique_ptr<jk::vis::ProfileStore> IniFileOpener::open(const std::string& path) {
    return std::make_unique<IniFile>(path);
}

} // namespace sabrith
