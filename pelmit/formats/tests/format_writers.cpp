/*
 * Serialises in-memory song specs into the byte images of two module layouts. soundFxBytes reads
 * an SfxSong and soundMonBytes a BpSong; each appends big-endian fields to one Bytes buffer in a
 * fixed order: header, instrument records, sequence, pattern cells, and raw sample data last.
 * Optional spec fields such as headerSize, lengthWords and tableCount fall back to values derived
 * from the data, so a test sets them only when the header should disagree with the payload.
 * bpTable, bpSample and bpSynth build the pieces of a BpSong.
 */
#include "format_writers.h"

#include "common/byte_order.h"

#include <algorithm>
#include <cstdio>

namespace pelmit::test {

namespace {

// Writes exactly width bytes, truncating s or padding it with zeros; "" with width 14 gives 14
// zero bytes.
void text(Bytes& out, const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) out.push_back(i < s.size() ? uint8_t(s[i]) : 0);
}

// Each signed byte is stored as its two's-complement value, so -1 becomes 0xFF.
void data(Bytes& out, const std::vector<int8_t>& bytes) {
    for (int8_t b : bytes) out.push_back(uint8_t(b));
}

} // namespace

Bytes soundFxBytes(const SfxSong& song) {
    Bytes out;
    // The header always has 15 32-bit size slots, whatever samples holds. Slots past the end get
    // 0, and headerSize replaces the real data size so header and payload can be made to differ.
    for (size_t i = 0; i < 15; ++i) {
        const SfxSampleSpec* s = i < song.samples.size() ? &song.samples[i] : nullptr;
        jk::appendBe32(out, s ? s->headerSize.value_or(uint32_t(s->data.size())) : 0);
    }
    text(out, "SONG", 4);
    jk::appendBe16(out, song.timer);
    text(out, "", 14);
    for (size_t i = 0; i < 15; ++i) {
        // Records past the end of samples are written from a default-constructed SfxSampleSpec, so
        // all 15 records are always present.
        SfxSampleSpec none;
        const SfxSampleSpec& s = i < song.samples.size() ? song.samples[i] : none;
        text(out, s.name, 22);
        // The length is in 16-bit words: a 1001-byte sample with no override gives 500, dropping
        // the odd byte.
        jk::appendBe16(out, s.lengthWords.value_or(uint16_t(s.data.size() / 2)));
        jk::appendBe16(out, s.volume);
        jk::appendBe16(out, s.loopStart);
        jk::appendBe16(out, s.loopLengthWords);
    }
    out.push_back(song.length);
    out.push_back(0);
    // The order list is always 128 bytes: entries past 128 are dropped and missing ones are
    // written as 0.
    for (size_t i = 0; i < 128; ++i) out.push_back(i < song.orders.size() ? song.orders[i] : 0);
    // Cells go out pattern by pattern and row by row, 4 bytes each. Nothing is padded, so the size
    // of each row follows the spec.
    for (const SfxPatternSpec& p : song.patterns)
        for (const auto& row : p)
            for (const SfxCellSpec& c : row) {
                jk::appendBe16(out, c.period);
                // The sample number goes in the high nibble and the effect in the low one. A
                // sample above 15 loses its upper bits in the cast: 0x12 << 4 | 3 = 0x123 is
                // stored as 0x23.
                out.push_back(uint8_t(c.sample << 4 | (c.effect & 15)));
                out.push_back(c.parameter);
            }
    // Data is appended for every entry in samples, including any beyond the 15 header slots.
    for (const SfxSampleSpec& s : song.samples) data(out, s.data);
    return out;
}

// Calls byte for k = 0..63 and narrows each result to int8_t. byte = 4k gives 128 at k = 32, which
// wraps to -128.
std::array<int8_t, 64> bpTable(const std::function<int(int)>& byte) {
    std::array<int8_t, 64> t{};
    for (int k = 0; k < 64; ++k) t[size_t(k)] = int8_t(byte(k));
    return t;
}

// Makes a sample-kind instrument with the fixed name "sample". lengthWords is not set here.
BpInstrumentSpec bpSample(std::vector<int8_t> bytes, uint16_t volume, uint16_t loopStart,
                          uint16_t loopLengthWords) {
    BpInstrumentSpec in;
    in.kind = BpInstrumentSpec::sample;
    in.sampleSpec.name = "sample";
    in.sampleSpec.data = std::move(bytes);
    in.sampleSpec.volume = volume;
    in.sampleSpec.loopStart = loopStart;
    in.sampleSpec.loopLengthWords = loopLengthWords;
    return in;
}

BpInstrumentSpec bpSynth(const BpSynthSpec& spec) {
    BpInstrumentSpec in;
    in.kind = BpInstrumentSpec::synth;
    in.synthSpec = spec;
    return in;
}

Bytes soundMonBytes(const BpSong& song) {
    Bytes out;
    text(out, song.title, 26);
    text(out, "V.", 2);
    out.push_back(uint8_t(song.version));
    // tableCount can claim a different number of tables than the ones appended later.
    out.push_back(song.tableCount.value_or(uint8_t(song.tables.size())));
    // The step count is narrowed to 16 bits.
    jk::appendBe16(out, uint16_t(song.steps.size()));
    // Only version byte '2' selects the longer synth layout; every other version uses the older
    // one.
    const bool v20 = song.version == '2';
    for (const BpInstrumentSpec& in : song.instruments) {
        if (in.kind == BpInstrumentSpec::synth) {
            const BpSynthSpec& s = in.synthSpec;
            // A synth record opens with a 0xFF byte, where a sample record opens with its 24-byte
            // name.
            out.push_back(0xFF);
            out.push_back(s.waveTable);
            jk::appendBe16(out, s.waveLengthWords);
            out.push_back(s.adsrControl);
            out.push_back(s.adsrTable);
            jk::appendBe16(out, s.adsrLength);
            out.push_back(s.adsrSpeed);
            out.push_back(s.lfoControl);
            out.push_back(s.lfoTable);
            out.push_back(s.lfoDepth);
            jk::appendBe16(out, s.lfoLength);
            // Layout '2' stores lfoDelay and egDelay as 16 bits, adds egOffset and ends with 6
            // zero bytes. The other layout narrows both to 8 bits and writes the fx and mod fields
            // instead. Either way a synth record is 32 bytes, the same as a sample record (24 + 4
            // × 2).
            if (v20) {
                jk::appendBe16(out, s.lfoDelay);
                out.push_back(s.lfoSpeed);
                out.push_back(s.egControl);
                out.push_back(s.egTable);
                out.push_back(s.egOffset);
                jk::appendBe16(out, s.egLength);
                jk::appendBe16(out, s.egDelay);
                out.push_back(s.egSpeed);
                out.push_back(s.volume);
                text(out, "", 6);
            } else {
                out.push_back(uint8_t(s.lfoDelay));
                out.push_back(s.lfoSpeed);
                out.push_back(s.egControl);
                out.push_back(s.egTable);
                jk::appendBe16(out, s.egLength);
                out.push_back(uint8_t(s.egDelay));
                out.push_back(s.egSpeed);
                out.push_back(s.fxControl);
                out.push_back(s.fxSpeed);
                out.push_back(s.fxDelay);
                out.push_back(s.modControl);
                out.push_back(s.modTable);
                out.push_back(s.modSpeed);
                out.push_back(s.modDelay);
                out.push_back(s.volume);
                jk::appendBe16(out, s.modLength);
            }
        } else {
            const BpSampleSpec& s = in.sampleSpec;
            // Any kind other than synth lands here. Only the sample kind writes a real length;
            // other kinds get 0 and have no data appended at the end.
            const bool has = in.kind == BpInstrumentSpec::sample;
            text(out, s.name, 24);
            jk::appendBe16(out, has ? s.lengthWords.value_or(uint16_t(s.data.size() / 2)) : 0);
            jk::appendBe16(out, s.loopStart);
            jk::appendBe16(out, s.loopLengthWords);
            jk::appendBe16(out, s.volume);
        }
    }
    // Each entry is 4 bytes. The transposes are stored as raw bytes, so -2 becomes 0xFE.
    for (const auto& step : song.steps)
        for (const BpStepSpec& e : step) {
            jk::appendBe16(out, e.pattern);
            out.push_back(uint8_t(e.soundTranspose));
            out.push_back(uint8_t(e.noteTranspose));
        }
    for (const BpPatternSpec& p : song.patterns)
        for (const BpRowSpec& r : p) {
            out.push_back(uint8_t(r.note));
            // Same nibble packing as the other layout: instrument high, effect low.
            out.push_back(uint8_t(r.instrument << 4 | (r.effect & 15)));
            out.push_back(r.parameter);
        }
    // All tables are appended after the patterns, whatever tableCount says.
    for (const auto& t : song.tables)
        for (int8_t b : t) out.push_back(uint8_t(b));
    // Sample data follows in instrument order, and only for sample-kind instruments.
    for (const BpInstrumentSpec& in : song.instruments)
        if (in.kind == BpInstrumentSpec::sample) data(out, in.sampleSpec.data);
    return out;
}

} // namespace pelmit::test
