/*
 * Assembles a test module in memory and saves it. Callers fill title, samples and order, and set
 * pattern cells through cell or note. bytes then writes the header, a 128-entry order list, the
 * optional tag, every pattern up to the highest order entry, and the sample data. Patterns are
 * kept sparsely as grids of 64 rows × channelCount cells, created on first touch. periodOf and
 * waveCycle supply periods and single-cycle waveforms for tests.
 */
#include "pelmit/formats/tests/mod_writer.h"

#include "common/byte_order.h"
#include "pelmit/formats/mod_tables.h"
#include "tests/test_files.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pelmit::test {

namespace {

// Writes exactly size bytes, truncated or zero-padded.
void putText(std::vector<uint8_t>& out, const std::string& text, size_t size) {
    for (size_t i = 0; i < size; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

} // namespace

ModWriter::ModWriter(int channels, std::string tag) : channelCount(channels), tag(std::move(tag)) {}

// Grows patterns up to the index and gives an untouched pattern 64 × channelCount default cells.
// row must be 0..63 and channel 0..channelCount-1: with 4 channels, row 1 channel 2 is index 6.
WriterCell& ModWriter::cell(int pattern, int row, int channel) {
    if (int(patterns.size()) <= pattern) patterns.resize(size_t(pattern) + 1);
    auto& p = patterns[size_t(pattern)];
    if (p.empty()) p.resize(size_t(64 * channelCount));
    return p[size_t(row * channelCount + channel)];
}

void ModWriter::note(int pattern, int row, int channel, uint16_t period, uint8_t sample,
                     uint8_t effect, uint8_t parameter) {
    cell(pattern, row, channel) = {period, sample, effect, parameter};
}

std::vector<uint8_t> ModWriter::bytes() const {
    std::vector<uint8_t> out;
    putText(out, title, 20);
    // An empty tag selects 15 sample records and no tag; any tag selects 31 records.
    const size_t records = tag.empty() ? 15 : 31;
    for (size_t i = 0; i < records; ++i) {
        const WriterSample s = i < samples.size() ? samples[i] : WriterSample{};
        putText(out, s.name, 22);
        // A negative lengthWords means the length is taken from the data size, in words.
        jk::appendBe16(out, uint16_t(s.lengthWords >= 0 ? s.lengthWords : int(s.data.size() / 2)));
        out.push_back(s.finetune);
        out.push_back(s.volume);
        jk::appendBe16(out, s.loopStart);
        jk::appendBe16(out, s.loopLength);
    }
    // A non-negative songLengthOverride replaces the order count, so the stored length can differ
    // from the list.
    out.push_back(uint8_t(songLengthOverride >= 0 ? songLengthOverride : int(order.size())));
    out.push_back(restart);
    // unusedOrder entries follow the played orders but still decide which patterns are written.
    // The list is then cut or zero-padded to 128.
    std::vector<uint8_t> entries = order;
    entries.insert(entries.end(), unusedOrder.begin(), unusedOrder.end());
    entries.resize(128, 0);
    out.insert(out.end(), entries.begin(), entries.end());
    if (!tag.empty()) putText(out, tag, 4);

    // Every pattern from 0 to the highest entry is written, and unfilled ones come out as zero
    // cells. Entries {0, 3} write patterns 0..3.
    const int highest = *std::max_element(entries.begin(), entries.end());
    for (int p = 0; p <= highest; ++p) {
        for (int i = 0; i < 64 * channelCount; ++i) {
            WriterCell c;
            if (size_t(p) < patterns.size() && !patterns[size_t(p)].empty())
                c = patterns[size_t(p)][size_t(i)];
            // Sample 0x12, period 0x1AC and effect 0xC give the bytes 0x11 0xAC 0x2C.
            out.push_back(uint8_t((c.sample & 0xF0) | ((c.period >> 8) & 0x0F)));
            out.push_back(uint8_t(c.period));
            out.push_back(uint8_t((c.sample & 0x0F) << 4 | (c.effect & 0x0F)));
            out.push_back(c.parameter);
        }
    }
    // Data is written only for samples that have a record, so with 15 records any further samples
    // are dropped.
    for (size_t i = 0; i < records && i < samples.size(); ++i)
        for (int8_t b : samples[i].data) out.push_back(uint8_t(b));
    return out;
}

void ModWriter::save(const std::string& path) const {
    jk::test::writeFile(path, bytes());
}

// Notes out of range clamp to the first or last table entry.
uint16_t periodOf(int note) {
    return modPeriodTable[size_t(std::clamp(note, 0, modNoteCount - 1))];
}

// Shape 0 is a sine, 1 a square that is high for the first half, 2 a saw rising from -1; any other
// shape gives silence. Each value is scaled by amplitude and rounded: length 4, shape 0, amplitude
// 100 gives 0, 100, 0, -100.
std::vector<int8_t> waveCycle(int length, int shape, int amplitude) {
    std::vector<int8_t> w(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        double v = 0;
        const double phase = double(i) / length;
        if (shape == 0) v = std::sin(2 * std::numbers::pi * phase);
        if (shape == 1) v = phase < 0.5 ? 1 : -1;
        if (shape == 2) v = 2 * phase - 1;
        w[size_t(i)] = int8_t(std::lround(v * amplitude));
    }
    return w;
}

} // namespace pelmit::test
