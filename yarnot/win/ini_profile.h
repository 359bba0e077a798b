// A module's section of "plugin.ini" (beside the library, jkPluginIniPath)
// through the profile functions.
#pragma once

#include "host/vis/win/profile_file.h"
#include "yarnot/settings.h"

#include <string>

namespace yarnot {

class IniProfile : public Profile {
public:
    IniProfile(std::string path, std::string section)
        : file_(std::move(path)), section_(std::move(section)) {}
    int ReadInt(const char* key, int fallback) override {
        return file_.readInt(section_.c_str(), key, fallback);
    }
    // A name longer than the dialog's field comes back cut to it.
    std::string ReadString(const char* key, const char* fallback) override {
        return file_.readString(section_.c_str(), key, fallback, filenameCapacity);
    }
    void WriteString(const char* key, const std::string& value) override {
        file_.writeString(section_.c_str(), key, value.c_str());
    }

private:
    jk::vis::ProfileFile file_;
    std::string section_;
};

} // namespace yarnot
