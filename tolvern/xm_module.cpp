/*
 * Fills and writes XM modules. A conversion feeds each row's cells through WriteToPattern and ends
 * the row with NextLine, which moves to a fresh pattern every 256 rows; once 256 patterns are
 * full, both calls do nothing. Build lays out the header, the order table, the used patterns and
 * the fixed instrument block. SaveModule writes that file, then the song's digidrums as separate
 * sample files.
 */
#include "tolvern/xm_module.h"

#include "common/byte_order.h"
#include "tolvern/byte_writer.h"
#include "tolvern/message_sink.h"
#include "tolvern/ym.h"
#include "tolvern/ym_overwrite_guard.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace tolvern {

namespace {

// Returns false when the file cannot be opened, fully written or closed.
bool writeFile(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

} // namespace

XmModule::XmModule() : Pattern(new xmPattern[kXmMaxPatterns]) {}

void XmModule::WriteToPattern(const uint8_t* cell, int length) {
    // A cell that would run past the pattern's buffer is dropped whole.
    if (Full() || PatPointer + uint32_t(length) > uint32_t(kXmPatternData)) return;
    xmPattern& p = Pattern[ActualPattern];
    std::memcpy(p.data + PatPointer, cell, size_t(length));
    PatPointer += uint32_t(length);
    p.patDataSize = uint16_t(PatPointer);
}

void XmModule::NextLine() {
    if (Full()) return;
    // numRows counts the rows ended so far, so a partly filled last pattern keeps its true length.
    Pattern[ActualPattern].numRows = uint16_t(++ActualLine);
    if (ActualLine == kXmRows) {
        ++ActualPattern;
        ActualLine = 0;
        PatPointer = 0;
    }
}

std::vector<uint8_t> XmModule::Build() const {
    const int patterns = PatternCount();
    std::vector<uint8_t> out;
    out.reserve(kXmHeaderSize + size_t(patterns) * (9 + kXmPatternData) + Instruments().size());
    putText(out, "Extended Module: ", 17);
    putText(out, "Converted by Melchor", 20);
    out.push_back(0x1A);
    putText(out, "FastTracker v2.00   ", 20);
    jk::appendLe16(out, 0x0104);
    // This is the header size counted from this field on: 4, plus 8 fields of 2, plus the 256-byte
    // order table, makes 276. With the 60 bytes before it, that gives kXmHeaderSize, 336.
    jk::appendLe32(out, 276);
    jk::appendLe16(out, uint16_t(patterns)); // song length
    jk::appendLe16(out, 0);                  // restart position
    jk::appendLe16(out, kXmChannels);
    jk::appendLe16(out, uint16_t(patterns));
    jk::appendLe16(out, 8); // instruments
    jk::appendLe16(out, 1); // linear frequency table
    jk::appendLe16(out, 2); // ticks per row
    jk::appendLe16(out, 250);
    // Patterns play in order 0, 1, 2 and so on; unused order slots are 0.
    for (int i = 0; i < 256; ++i) out.push_back(i < patterns ? uint8_t(i) : 0);
    for (int i = 0; i < patterns; ++i) {
        const xmPattern& p = Pattern[size_t(i)];
        jk::appendLe32(out, 9);
        out.push_back(0);
        jk::appendLe16(out, p.numRows);
        jk::appendLe16(out, p.patDataSize);
        out.insert(out.end(), p.data, p.data + p.patDataSize);
    }
    out.insert(out.end(), Instruments().begin(), Instruments().end());
    return out;
}

bool XmModule::SaveModule(const char* xmName, const _corvel_YM& song, MessageSink* sink) const {
    const std::vector<uint8_t> file = Build();
    if (!writeFile(xmName, file.data(), file.size())) {
        if (sink) sink->show(xmName, "Not written :");
        return false;
    }
    // Digidrums are unsigned in the song and signed in a tracker's sample files.
    // The drums play only from their sample files, so one not written fails
    // the conversion as the XM file would.
    bool samplesWritten = true;
    for (int i = 0; i < song.GetSampleAmount(); ++i) {
        const std::vector<uint8_t>& bytes = song.GetSample(i);
        // Empty drums get no file, which matches the checks in sparesReadFiles.
        if (bytes.empty()) continue;
        std::vector<uint8_t> signedBytes(bytes.size());
        // Adding 0x80 flips the sign bit: 0x00 becomes 0x80 (-128), and 0x80 becomes 0x00.
        for (size_t k = 0; k < bytes.size(); ++k) signedBytes[k] = uint8_t(bytes[k] + 0x80);
        const std::string name = sampleFileName(i);
        if (!writeFile(name.c_str(), signedBytes.data(), signedBytes.size())) {
            samplesWritten = false;
            if (sink) sink->show(name.c_str(), "Not written :");
        }
    }
    return samplesWritten;
}

} // namespace tolvern
