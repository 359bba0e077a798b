/*
 * Drives a mixer for tests. The constructor makes its setup calls in a fixed order and registers
 * the first o.voices voices. load describes a sample by slot, play sends a trigger command to a
 * voice, and read collects PCM, ticking until each block can be read. Free helpers estimate pitch
 * from output through zero crossings, make square-wave and noise sample data, and save PCM as a
 * WAV file.
 */
#include "pelmit/mixer/tests/mixer_rig.h"
#include "common/byte_order.h"
#include "tests/test_files.h"

#include <cstdio>
#include <cstdlib>
#include <random>

namespace pelmit::test {

MixerRig::MixerRig(const RigOptions& o) : stereo(o.stereo) {
    m->openDevice();
    m->set16Bit();
    m->setSigned();
    if (o.stereo) m->setStereo();
    m->setDeviceRate(o.rate);
    m->setBlockSize(o.blockSize);
    if (o.boost) m->boostOn();
    // Voices 0..o.voices-1 are marked in use and listed in order; o.voices must not exceed
    // mixerVoiceCount.
    uint32_t inUse[mixerVoiceCount] = {};
    for (uint32_t i = 0; i < o.voices; ++i) {
        inUse[i] = 1;
        voiceList[i] = i;
    }
    set.voices = voiceList;
    set.count = o.voices;
    m->updateVoiceUsage(inUse);
    m->setSeparation(o.separation);
    m->resetVoices(&set);
}

void MixerRig::load(uint8_t slot, const std::vector<int8_t>& bytes, uint32_t loopStart,
                    uint32_t loopEnd, uint8_t flags) {
    // Every sample gets a base rate of 8363, and its size is counted in bytes.
    SampleDescriptor d = {};
    d.data = bytes.data();
    d.size = static_cast<uint32_t>(bytes.size());
    d.loopStart = loopStart;
    d.loopEnd = loopEnd;
    d.baseRate = 8363;
    d.slot = slot;
    d.flags = flags;
    m->uploadSample(slot, &d);
}

// Sets the trigger, period and volume flags, with volume 255. The period is moved into the upper
// 16 bits: 428 becomes 0x01AC0000.
VoiceCommand trigger(uint8_t slot, uint32_t period, uint32_t offset) {
    VoiceCommand c = {};
    c.flags = cmdTrigger | cmdPeriod | cmdVolume;
    c.slot = slot;
    c.volume = 255;
    c.period = period << 16;
    c.offset = offset;
    return c;
}

void MixerRig::play(uint32_t voice, uint8_t slot, uint32_t period, uint32_t offset) {
    command(voice, trigger(slot, period, offset));
}

// Stereo output is interleaved, so it holds frames × 2 samples. Frames are read in chunks of at
// most 576, ticking until readBlock succeeds. If a tick adds no frames, the rig aborts instead of
// looping forever.
std::vector<int16_t> MixerRig::read(uint32_t frames) {
    const uint32_t channels = stereo ? 2 : 1;
    std::vector<int16_t> pcm(size_t(frames) * channels);
    for (uint32_t done = 0; done < frames;) {
        const uint32_t chunk = std::min<uint32_t>(576, frames - done);
        while (!m->readBlock(pcm.data() + size_t(done) * channels, chunk)) {
            const uint32_t before = m->frameCount();
            tick();
            if (m->frameCount() == before) std::abort(); // no block size: would never fill
        }
        done += chunk;
    }
    return pcm;
}

// Counts rising crossings (negative to non-negative) in one channel of interleaved PCM and places
// each by linear interpolation. The result is the crossings between the first and last, divided by
// the time they span. At rate 8000, three crossings from frame 10 to 50 give 2 / (40 / 8000) = 400
// Hz. Fewer than two crossings give 0.
double zeroCrossingFrequency(const std::vector<int16_t>& pcm, uint32_t rate, uint32_t stride,
                             uint32_t channel) {
    double first = -1, last = -1;
    uint32_t crossings = 0;
    const size_t frames = pcm.size() / stride;
    for (size_t i = 1; i < frames; ++i) {
        const double a = pcm[(i - 1) * stride + channel];
        const double b = pcm[i * stride + channel];
        if (a < 0 && b >= 0) {
            // The fraction where the line from a to b meets zero: a = -10, b = 30 gives i - 1 +
            // 0.25.
            const double at = double(i - 1) + (-a) / (b - a);
            if (crossings == 0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) / ((last - first) / rate);
}

// An odd length puts the extra sample in the low half: length 5 gives 2 high and 3 low.
std::vector<int8_t> squareWave(uint32_t length, int8_t high) {
    std::vector<int8_t> s(length);
    for (uint32_t i = 0; i < length; ++i) s[i] = i < length / 2 ? high : int8_t(-high);
    return s;
}

// mt19937 is deterministic, so the same seed always yields the same bytes. Each byte is the low 8
// bits of one draw.
std::vector<int8_t> whiteNoise(uint32_t length, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<int8_t> s(length);
    for (auto& b : s) b = static_cast<int8_t>(random() & 0xFF);
    return s;
}

// Writes a 44-byte PCM header followed by little-endian 16-bit samples. The RIFF size is 36 plus
// the data bytes: 1000 stereo frames give 4000 data bytes and a RIFF size of 4036.
void writeWav(const std::string& path, const std::vector<int16_t>& pcm, uint32_t rate,
              uint32_t channels) {
    std::vector<uint8_t> b;
    const auto tag = [&b](const char* t) { b.insert(b.end(), t, t + 4); };
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    tag("RIFF");
    jk::appendLe32(b, 36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    jk::appendLe32(b, 16);
    jk::appendLe16(b, 1);
    jk::appendLe16(b, uint16_t(channels));
    jk::appendLe32(b, rate);
    // The byte rate and block align both assume 2 bytes per sample.
    jk::appendLe32(b, rate * channels * 2);
    jk::appendLe16(b, uint16_t(channels * 2));
    jk::appendLe16(b, 16);
    tag("data");
    jk::appendLe32(b, dataBytes);
    for (int16_t s : pcm) jk::appendLe16(b, uint16_t(s));
    jk::test::writeFile(path, b);
}

} // namespace pelmit::test
