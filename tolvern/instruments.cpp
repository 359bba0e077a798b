/*
 * Builds the XM file's instrument block once: six looped instruments, each with one sample
 * synthesised from a waveform, then two empty instruments. Each instrument header is padded to 263
 * bytes and followed by its sample header and delta-coded sample data, and Instruments hands every
 * caller the same cached vector.
 */
#include "tolvern/xm_module.h"

#include "common/byte_order.h"
#include "tolvern/byte_writer.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace tolvern {

namespace {

enum class Wave { sine, noise, sawtooth, square };

enum : uint8_t { kForwardLoop = 1, kPingPongLoop = 2, k16Bit = 0x10 };

struct InstrumentSpec {
    const char* name;
    uint32_t length; // bytes
    uint32_t loopStart;
    uint32_t loopLength;
    uint8_t volume;
    int8_t finetune;
    uint8_t type;
    int8_t relativeNote;
    Wave wave;
};

// The loops hold one cycle each (80, 96 and 64 samples), so that note 37 of the
// tone instruments sounds close to the chip's C of period 478.
const InstrumentSpec kInstruments[] = {
    {"Converted by VANTO", 136, 56, 80, 44, 0, kForwardLoop, 28, Wave::sine},
    {"by Melchorbrand", 136, 48, 83, 44, 82, kForwardLoop, 28, Wave::sine},
    {"of Corvel ...", 4560, 56, 4466, 64, -28, kPingPongLoop | k16Bit, -21, Wave::noise},
    {"", 147, 0, 96, 64, 19, kForwardLoop, 31, Wave::sawtooth},
    {"", 64, 0, 64, 44, 24, kForwardLoop, 24, Wave::square},
    {"", 136, 56, 80, 44, 0, kForwardLoop, 16, Wave::sine},
};

constexpr uint32_t kInstrumentHeaderSize = 263;
constexpr uint32_t kEmptyInstrumentSize = 33;
constexpr uint32_t kSampleHeaderSize = 40;
constexpr int kEmptyInstruments = 2;

// Sample values before delta coding: 8-bit in -128..127, or 16-bit.
std::vector<int> waveform(const InstrumentSpec& s) {
    const bool wide = s.type & k16Bit;
    // A 16-bit sample takes two bytes, so the noise instrument's 4560 bytes give 2280 values.
    const size_t count = wide ? s.length / 2 : s.length;
    std::vector<int> v(count);
    // The register starts nonzero, because from zero every shift would feed back zero and the
    // noise would stay silent.
    uint32_t noise = 0x1u;
    for (size_t i = 0; i < count; ++i) {
        switch (s.wave) {
        case Wave::sine:
            v[i] = int(std::lround(127.0 * std::sin(2.0 * std::numbers::pi * double(i) / 80.0)));
            break;
        case Wave::noise:
            // A 17-bit shift register like the chip's noise generator.
            for (int k = 0; k < 16; ++k)
                noise = (noise >> 1) | (((noise ^ (noise >> 3)) & 1) << 16);
            // There are sixteen shifts per sample, and the low 16 bits, read as signed and halved,
            // lie in -16384..16383.
            v[i] = int(int16_t(noise & 0xFFFF)) / 2;
            break;
        case Wave::sawtooth:
            // Falls linearly over each loop cycle: with loopLength 96, i = 0 gives 127 and i = 95
            // gives 127 - 95*255/95 = -128.
            v[i] = 127 - int(i % s.loopLength) * 255 / int(s.loopLength - 1);
            break;
        // The first half of each cycle is high and the second low, so loopLength 64 gives 32
        // samples of 127, then 32 of -128.
        case Wave::square: v[i] = (i % s.loopLength) < s.loopLength / 2 ? 127 : -128; break;
        }
    }
    return v;
}

std::vector<uint8_t> buildInstruments() {
    std::vector<uint8_t> out;
    for (const InstrumentSpec& s : kInstruments) {
        const size_t start = out.size();
        jk::appendLe32(out, kInstrumentHeaderSize);
        putText(out, s.name, 22);
        out.push_back(0);       // instrument type
        jk::appendLe16(out, 1); // one sample, which every note plays
        jk::appendLe32(out, kSampleHeaderSize);
        // The fields written so far take 33 bytes, and the other 230 stay zero.
        out.resize(start + kInstrumentHeaderSize, 0); // key map and envelopes off
        jk::appendLe32(out, s.length);
        jk::appendLe32(out, s.loopStart);
        jk::appendLe32(out, s.loopLength);
        out.push_back(s.volume);
        out.push_back(uint8_t(s.finetune));
        out.push_back(s.type);
        out.push_back(128); // panning
        out.push_back(uint8_t(s.relativeNote));
        out.push_back(0);
        putText(out, "", 22);
        // Each stored value is the difference from the one before, starting from 0: values 0, 10,
        // 19 become 0, 10, 9. The casts keep the low 8 or 16 bits of negative deltas.
        int previous = 0;
        for (int value : waveform(s)) {
            const int delta = value - previous;
            previous = value;
            if (s.type & k16Bit)
                jk::appendLe16(out, uint16_t(delta));
            else
                out.push_back(uint8_t(delta));
        }
    }
    for (int i = 0; i < kEmptyInstruments; ++i) {
        // An empty instrument is only its size field and 29 zero bytes, so its sample count reads
        // as zero.
        jk::appendLe32(out, kEmptyInstrumentSize);
        out.resize(out.size() + kEmptyInstrumentSize - 4, 0);
    }
    return out;
}

} // namespace

const std::vector<uint8_t>& Instruments() {
    // Built on the first call and kept for the rest of the program.
    static const std::vector<uint8_t> block = buildInstruments();
    return block;
}

} // namespace tolvern
