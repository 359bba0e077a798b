/*
 * Finds, before a conversion writes anything, whether its XM file or a sample file would be one of
 * the files the run reads, by comparing the system's file identities rather than names.
 */
#include "tolvern/ym_overwrite_guard.h"

#include "tolvern/message_sink.h"
#include "tolvern/ym.h"

#include <cstdio>

namespace tolvern {

std::vector<ReadFile> filesReadFrom(const std::vector<std::string>& names) {
    std::vector<ReadFile> files;
    for (const std::string& name : names)
        if (const auto identity = identifyFile(name)) files.push_back({name, *identity});
    return files;
}

std::string sampleFileName(int drum) {
    char name[32];
    // Drum 0 is sample16.smp.
    std::snprintf(name, sizeof name, "sample%d.smp", drum + 16);
    return name;
}

const ReadFile* fileWrittenOver(const std::vector<ReadFile>& read, const std::string& outName) {
    const auto identity = identifyFile(outName);
    // An output that does not exist yet replaces nothing.
    if (!identity) return nullptr;
    for (const ReadFile& file : read)
        if (file.identity == *identity) return &file;
    return nullptr;
}

bool sparesReadFiles(const _corvel_YM& song, const std::vector<ReadFile>& read,
                     const std::string& xmName, MessageSink* sink) {
    if (const ReadFile* file = fileWrittenOver(read, xmName)) {
        if (sink) sink->show(file->name.c_str(), "Would be replaced by its XM file :");
        return false;
    }
    for (int i = 0; i < song.GetSampleAmount(); ++i) {
        // Empty drums are skipped, since SaveModule writes no file for them.
        if (song.GetSample(i).empty()) continue;
        if (const ReadFile* file = fileWrittenOver(read, sampleFileName(i))) {
            if (sink) sink->show(file->name.c_str(), "Would be replaced by its sample file :");
            return false;
        }
    }
    return true;
}

} // namespace tolvern
