// "fennick.ini" and the ".pre" files through the system's profile functions.
#pragma once

#include "fennick/presets.h"
#include "fennick/settings.h"
#include "host/vis/win/profile_file.h"

#include <string>

namespace fennick {

class PrivateProfile : public ProfileStore {
public:
    explicit PrivateProfile(std::string path) : file_(std::move(path)) {}
    std::int32_t readInt(const char* section, const char* key, std::int32_t fallback) override {
        return file_.readInt(section, key, fallback);
    }
    // Cut to the longest preset name the dialog takes.
    std::string readString(const char* section, const char* key) override {
        return file_.readString(section, key, "", presetNameLimit + 1);
    }
    void writeString(const char* section, const char* key, const std::string& value) override {
        file_.writeString(section, key, value.c_str());
    }

private:
    jk::vis::ProfileFile file_;
};

} // namespace fennick
