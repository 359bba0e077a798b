/*
 * Builds in-memory 16-bit PCM WAV files for tests. testSignalWav fills an interleaved int16 buffer
 * with repeating plucked notes, a quiet high tone that differs in sign between channels, and short
 * noise bursts at each note's start; sineWav fills one with the same sine on every channel. Both
 * hand the buffer to wav, which puts a RIFF header in front of it.
 */
#include "kalvo/mpeg/tests/test_signal.h"
#include "common/byte_order.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace kalvo::test {

namespace {

constexpr double pi = 3.14159265358979323846;

std::vector<uint8_t> wav(uint32_t rate, int channels, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
    uint32_t data = uint32_t(samples.size() * 2);
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data, so
    // 1000 samples give 36 + 2000 = 2036.
    jk::appendLe32(v, 36 + data);
    for (char c : std::string_view("WAVEfmt ")) v.push_back(uint8_t(c));
    jk::appendLe32(v, 16);
    jk::appendLe32(v, 1 | uint32_t(channels) << 16);
    jk::appendLe32(v, rate);
    jk::appendLe32(v, rate * uint32_t(channels) * 2);
    jk::appendLe32(v, uint32_t(channels) * 2 | 16u << 16);
    for (char c : std::string_view("data")) v.push_back(uint8_t(c));
    jk::appendLe32(v, data);
    size_t at = v.size();
    v.resize(at + data);
    std::memcpy(v.data() + at, samples.data(), data);
    return v;
}

} // namespace

std::vector<uint8_t> testSignalWav(uint32_t rate, int channels, double seconds) {
    // The frame count is truncated, e.g. 44100 Hz for 0.5 s gives 22050 frames.
    size_t frames = size_t(rate * seconds);
    std::vector<int16_t> s(frames * size_t(channels));
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        double beat = std::fmod(t, 0.5); // a new note every half second
        int note = int(t / 0.5) % 5;
        // Notes cycle through five steps of three semitones from 110 Hz, e.g. note 4 gives 110 ×
        // 2^(12/12) = 220 Hz.
        double f = 110.0 * std::pow(2.0, note * 3 / 12.0);
        // The envelope decays from 1 at the note's start to e^-3, about 0.05, half a second later,
        // and a third harmonic is added at 0.4.
        double pluck =
            std::exp(-6 * beat) * (std::sin(2 * pi * f * t) + 0.4 * std::sin(6 * pi * f * t));
        // The tone sits at 0.21 of the sample rate, e.g. 9261 Hz at 44100 Hz.
        double high = 0.05 * std::sin(2 * pi * 0.21 * rate * t);
        // The generator steps on every frame whether or not a burst uses it, so the noise depends
        // only on the frame index.
        noise = noise * 1103515245u + 12345u;
        // During the first 15 ms of each note, 16 bits of the state map to [-1, 1) and are scaled
        // to ±0.6.
        double burst = beat < 0.015 ? (double(noise >> 8 & 0xFFFF) / 32768.0 - 1.0) * 0.6 : 0.0;
        for (int ch = 0; ch < channels; ++ch) {
            double pan = ch == 0 ? 1.0 : 0.6;
            double v = 0.35 * pluck * pan + high * (ch ? -1 : 1) + burst;
            // Clamping to ±1 before scaling by 32000 keeps every sample inside int16_t.
            s[i * size_t(channels) + size_t(ch)] =
                int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32000));
        }
    }
    return wav(rate, channels, s);
}

// An amplitude above 1 clips at ±32767 rather than wrapping.
std::vector<uint8_t> sineWav(uint32_t rate, int channels, double seconds, double hz,
                             double amplitude) {
    size_t frames = size_t(rate * seconds);
    std::vector<int16_t> s(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2 * pi * hz * double(i) / rate);
        for (int ch = 0; ch < channels; ++ch)
            s[i * size_t(channels) + size_t(ch)] =
                int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
    return wav(rate, channels, s);
}

} // namespace kalvo::test
