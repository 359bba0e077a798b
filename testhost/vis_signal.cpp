/*
 * Produces test audio from a spec string and turns blocks of it into rows of bytes. open picks the
 * source: silence, noise, a sine, a logarithmic sweep, or a PCM WAV file read whole into
 * interleaved floats. Each nextBlock call then fills visBlockLength frames into two channel
 * buffers and advances a shared frame position, which both file reads and the sweep's frequency
 * depend on. makeWaveformRow and makeSpectrumRow each map one such block to a row, the latter
 * through a windowed, zero-padded FFT.
 */
#include "testhost/vis_signal.h"

#include "common/byte_order.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testhost {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr float amplitude = 0.8f;
constexpr double sweepLowHz = 40, sweepHighHz = 16000;
constexpr int fftLength = 1024; // the block, zero-padded
constexpr double dbRange = 60;

bool readWav(const std::string& path, int& rate, int& channels, std::vector<float>& samples,
             std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::vector<unsigned char> raw;
    unsigned char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        raw.insert(raw.end(), buf, buf + n);
    std::fclose(f);
    // Twelve bytes hold the RIFF tag, the overall size and the WAVE tag that are checked here.
    if (raw.size() < 12 || std::memcmp(raw.data(), "RIFF", 4) || std::memcmp(&raw[8], "WAVE", 4)) {
        error = path + " is not a WAV file";
        return false;
    }
    int bits = 0;
    channels = 0;
    // Walks chunks, each an 8-byte header of a four-character id and a little-endian size.
    for (size_t pos = 12; pos + 8 <= raw.size();) {
        uint32_t size = jk::loadLe32(&raw[pos + 4]);
        const unsigned char* body = &raw[pos + 8];
        // A chunk claiming more bytes than the file holds is read only as far as the file goes.
        size_t avail = std::min<size_t>(size, raw.size() - pos - 8);
        if (!std::memcmp(&raw[pos], "fmt ", 4) && avail >= 16) {
            int format = jk::loadLe16(body);
            channels = jk::loadLe16(body + 2);
            rate = int(jk::loadLe32(body + 4));
            bits = jk::loadLe16(body + 14);
            if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2 ||
                rate <= 0) {
                error = path + ": only 8- or 16-bit PCM, mono or stereo";
                return false;
            }
        } else if (!std::memcmp(&raw[pos], "data", 4) && bits) {
            size_t bytes = bits / 8;
            // 8-bit samples are unsigned around 128 and 16-bit ones are signed, and both scale to
            // roughly -1 to 1. A trailing partial sample is dropped.
            for (size_t i = 0; i + bytes <= avail; i += bytes)
                samples.push_back(bits == 8 ? (body[i] - 128) / 128.0f
                                            : int16_t(jk::loadLe16(body + i)) / 32768.0f);
            return true;
        }
        // Odd-sized chunks are followed by one pad byte.
        pos += 8 + size + (size & 1);
    }
    error = path + " has no PCM data";
    return false;
}

// An in-place radix-2 FFT.
void fft(std::complex<double>* x, int n) {
    // Bit-reversal permutation; n must be a power of two.
    for (int i = 1, j = 0; i < n; ++i) {
        int bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    // Butterfly passes over spans of 2, 4, … n, with twiddle w stepping by e^(-2πi/len).
    for (int len = 2; len <= n; len <<= 1) {
        std::complex<double> step = std::polar(1.0, -2 * pi / len);
        for (int i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (int k = 0; k < len / 2; ++k, w *= step) {
                std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
            }
        }
    }
}

} // namespace

bool VisSignal::open(const std::string& spec, int rateHz, int channels, int blocks,
                     std::string& error) {
    rate_ = rateHz;
    channels_ = channels;
    // At least one block, so the sweep's duration used as a divisor in synth is never zero.
    blocks_ = std::max(blocks, 1);
    if (rate_ <= 0 || channels_ < 1 || channels_ > 2) {
        error = "the rate must be positive and the channel count 1 or 2";
        return false;
    }
    if (spec == "silence") {
        kind_ = Kind::silence;
    } else if (spec == "noise") {
        kind_ = Kind::noise;
    } else if (spec == "sweep") {
        kind_ = Kind::sweep;
    } else if (spec.rfind("sine:", 0) == 0) {
        kind_ = Kind::sine;
        char* end = nullptr;
        frequency_ = std::strtod(spec.c_str() + 5, &end);
        // A bare "sine:" leaves end at the terminator with a frequency of 0, so it is rejected
        // like trailing text.
        if (*end || frequency_ <= 0) {
            error = "sine:HZ needs a frequency";
            return false;
        }
    } else {
        kind_ = Kind::file;
        // For files, the rate and channel count come from the file and replace the validated
        // arguments.
        return readWav(spec, rate_, channels_, samples_, error);
    }
    return true;
}

float VisSignal::synth() {
    switch (kind_) {
    case Kind::noise:
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        return amplitude * (float(noise_ >> 8) / float(1 << 23) - 1.0f);
    case Kind::sine:
    case Kind::sweep: {
        double hz = frequency_;
        if (kind_ == Kind::sweep) {
            // The frequency rises exponentially over blocks_ blocks, then holds. At 22050 Hz, high
            // is 9922.5, so halfway through it is 40·√(9922.5/40) ≈ 630 Hz.
            double t = double(position_) / (double(blocks_) * visBlockLength);
            double high = std::min(sweepHighHz, rate_ * 0.45);
            hz = sweepLowHz * std::pow(high / sweepLowHz, std::min(t, 1.0));
        }
        float s = amplitude * float(std::sin(phase_));
        // Wrapping at 2π keeps the phase small so sin stays precise over long runs.
        phase_ = std::fmod(phase_ + 2 * pi * hz / rate_, 2 * pi);
        return s;
    }
    default: return 0;
    }
}

void VisSignal::nextBlock(float (&first)[visBlockLength], float (&second)[visBlockLength]) {
    for (int i = 0; i < visBlockLength; ++i, ++position_) {
        if (kind_ == Kind::file) {
            size_t at = size_t(position_) * size_t(channels_);
            bool inside = at + size_t(channels_) <= samples_.size();
            first[i] = inside ? samples_[at] : 0.0f;
            // Stereo puts left in first and right in second, while mono copies the one sample to
            // both. Past the end of the file, both are silent.
            second[i] = inside ? samples_[at + size_t(channels_) - 1] : 0.0f;
        } else {
            first[i] = second[i] = synth();
        }
    }
}

void makeWaveformRow(const float* block, signed char* row) {
    // Scales by 128, so +1.0 would give 128 and is clamped to 127, while -1.0 gives -128.
    for (int i = 0; i < visBlockLength; ++i)
        row[i] = static_cast<signed char>(std::clamp(std::lround(block[i] * 128.0f), -128L, 127L));
}

void makeSpectrumRow(const float* block, unsigned char* row) {
    std::complex<double> x[fftLength] = {};
    // Hann window over the block; the rest of the FFT input stays zero.
    for (int i = 0; i < visBlockLength; ++i)
        x[i] = block[i] * 0.5 * (1 - std::cos(2 * pi * i / (visBlockLength - 1)));
    fft(x, fftLength);
    // A full-scale sine peaks at a magnitude of the window's sum over two.
    const double fullScale = visBlockLength / 4.0;
    for (int i = 0; i < visBlockLength; ++i) {
        // Spreads the lower half of the spectrum across the row's entries and interpolates
        // linearly between neighbouring bins.
        double bin = double(i) * (fftLength / 2) / visBlockLength;
        int k = int(bin);
        double frac = bin - k;
        double mag = std::abs(x[k]) * (1 - frac) + std::abs(x[k + 1]) * frac;
        double db = 20 * std::log10(std::max(mag / fullScale, 1e-12));
        // 0 dB maps to 255 and −60 dB or less to 0. For example, −30 dB gives 0.5, which becomes
        // 128. The 1e-12 floor keeps log10 away from zero.
        row[i] = static_cast<unsigned char>(
            std::lround(255 * std::clamp((db + dbRange) / dbRange, 0.0, 1.0)));
    }
}

} // namespace testhost
