#include "tolvern/ym_overwrite_guard.h"

#include "tolvern/message_sink.h"
#include "tolvern/ym.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace tolvern {

std::string sampleFileName(int drum) {
    char name[32];
    std::snprintf(name, sizeof name, "sample%d.smp", drum + 16);
    return name;
}

bool namesYmFile(const std::string& ymName, const std::string& outName) {
    // Windows drops the blanks and dots that end a name ("song.xm " opens
    // song.xm) and compares names without case.
    const auto sameLetter = [](char a, char b) {
        return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b));
    };
    const size_t last = ymName.find_last_not_of(" .");
    const auto ymEnd = last == std::string::npos ? ymName.begin() : ymName.begin() + last + 1;
    if (std::equal(outName.begin(), outName.end(), ymName.begin(), ymEnd, sameLetter)) return true;
    // Any other spelling of the same file: through another folder, a full path
    // against a name in the working folder, a short name.
    try {
        std::error_code error;
        return std::filesystem::equivalent(ymName, outName, error);
    } catch (const std::exception&) {
        // A name the library cannot take as a path is not a file it could find.
        return false;
    }
}

bool sparesYmFile(const _corvel_YM& song, const std::string& ymName, const std::string& xmName,
                  MessageSink* sink) {
    if (namesYmFile(ymName, xmName)) {
        if (sink) sink->show(ymName.c_str(), "Would be replaced by its XM file :");
        return false;
    }
    for (int i = 0; i < song.GetSampleAmount(); ++i) {
        if (song.GetSample(i).empty() || !namesYmFile(ymName, sampleFileName(i))) continue;
        if (sink) sink->show(ymName.c_str(), "Would be replaced by its sample file :");
        return false;
    }
    return true;
}

} // namespace tolvern
