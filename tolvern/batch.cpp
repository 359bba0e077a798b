#include "tolvern/batch.h"

#include "tolvern/message_sink.h"
#include "tolvern/xm_channel.h"
#include "tolvern/xm_module.h"
#include "tolvern/ym.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace tolvern {

std::vector<std::string> splitCommandLine(const char* commandLine) {
    std::vector<std::string> names;
    if (!*commandLine) return names;
    std::string name;
    bool quoted = false;
    for (const char* c = commandLine; *c; ++c) {
        if (*c == '"') {
            quoted = !quoted;
        } else if (*c == ' ' && !quoted) {
            names.push_back(name);
            name.clear();
        } else {
            name += *c;
        }
    }
    // The line ends as if with one more blank, which also closes an open quote.
    names.push_back(name);
    return names;
}

std::string xmNameFor(const std::string& ymName) {
    const size_t slash = ymName.find_last_of("\\/:");
    const size_t dot = ymName.find_last_of('.');
    const bool inLastComponent =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (inLastComponent ? ymName.substr(0, dot) : ymName) + ".xm";
}

bool convertYmFile(const std::string& ymName, MessageSink* sink) {
    auto song = std::make_unique<_corvel_YM>(sink);
    // A failed load has told why; its XM file is not touched.
    if (!song->LoadFile(ymName.c_str())) return false;
    const std::string xmName = xmNameFor(ymName);
    // A YM file named ".xm" would be written over by its own conversion: the
    // two names differ at most in the case of the extension and in blanks and
    // dots after it ("song.xm "), which Windows drops from the end of a name,
    // so both name the same file there.
    const auto sameLetter = [](char a, char b) {
        return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b));
    };
    const size_t last = ymName.find_last_not_of(" .");
    const auto ymEnd = last == std::string::npos ? ymName.begin() : ymName.begin() + last + 1;
    if (std::equal(xmName.begin(), xmName.end(), ymName.begin(), ymEnd, sameLetter)) {
        if (sink) sink->show(ymName.c_str(), "Would be replaced by its XM file :");
        return false;
    }
    auto module = std::make_unique<XmModule>();
    auto channels = std::make_unique<XmChannel[]>(kXmChannels);
    return song->Convert(xmName.c_str(), *module, channels.get()) == 1;
}

} // namespace tolvern
