// The rows testhost vis makes: the spectrum peaks where the tone is, the
// waveform follows the samples, and WAV files keep their channels apart.
#include "testhost/vis_signal.h"
#include "common/byte_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace testhost {
namespace {

// Both channels' rows from one block, as the host hands them to a visualization module.
struct Rows {
    unsigned char spectrum[2][visBlockLength];
    signed char waveform[2][visBlockLength];
};

// Takes the signal's next block and renders it as the vis command does: channel a into row 0 and b
// into row 1.
Rows nextRows(VisSignal& s) {
    float a[visBlockLength], b[visBlockLength];
    s.nextBlock(a, b);
    Rows r;
    makeSpectrumRow(a, r.spectrum[0]);
    makeSpectrumRow(b, r.spectrum[1]);
    makeWaveformRow(a, r.waveform[0]);
    makeWaveformRow(b, r.waveform[1]);
    return r;
}

int peakIndex(const unsigned char* row) {
    return int(std::max_element(row, row + visBlockLength) - row);
}

TEST(VisSignal, SinePeaksAtItsFrequency) {
    struct Case {
        double hz;
        int rate;
    } cases[] = {{1000, 44100}, {440, 44100}, {5000, 22050}, {15000, 48000}};
    for (const Case& c : cases) {
        VisSignal s;
        std::string error;
        ASSERT_TRUE(s.open("sine:" + std::to_string(c.hz), c.rate, 2, 10, error)) << error;
        Rows r = nextRows(s);
        // The row runs from 0 Hz to half the rate, so the expected bin is hz / (rate / 2) ×
        // length. With 576 bins, 1000 Hz at 44100 Hz gives 26.12, rounded to 26.
        int expected = int(std::lround(c.hz / (c.rate / 2.0) * visBlockLength));
        EXPECT_NEAR(peakIndex(r.spectrum[0]), expected, 1) << c.hz << " Hz at " << c.rate;
        EXPECT_GE(r.spectrum[0][peakIndex(r.spectrum[0])], 240);
        // Far from the tone the row is near the floor.
        int far = expected > visBlockLength / 2 ? 20 : visBlockLength - 20;
        EXPECT_LT(r.spectrum[0][far], 40) << c.hz;
        // Each of these sines must reach exactly +102 and -102 in the waveform row.
        EXPECT_EQ(*std::max_element(r.waveform[0], r.waveform[0] + visBlockLength), 102);
        EXPECT_EQ(*std::min_element(r.waveform[0], r.waveform[0] + visBlockLength), -102);
    }
}

TEST(VisSignal, SilenceAndNoise) {
    VisSignal s;
    std::string error;
    // Mono silence: row 1 must come out flat too, so the second channel is filled even for one
    // channel.
    ASSERT_TRUE(s.open("silence", 44100, 1, 1, error));
    Rows r = nextRows(s);
    EXPECT_EQ(*std::max_element(r.spectrum[1], r.spectrum[1] + visBlockLength), 0);
    EXPECT_EQ(*std::max_element(r.waveform[1], r.waveform[1] + visBlockLength), 0);

    ASSERT_TRUE(s.open("noise", 44100, 2, 1, error));
    r = nextRows(s);
    int lit = int(std::count_if(r.spectrum[0], r.spectrum[0] + visBlockLength,
                                [](unsigned char v) { return v > 100; }));
    EXPECT_GT(lit, visBlockLength * 3 / 4); // noise fills the whole row
}

TEST(VisSignal, SweepRisesOverTheRun) {
    VisSignal s;
    std::string error;
    // The last argument gives a run of 20 blocks, so the sweep must cover its range within those
    // 20.
    ASSERT_TRUE(s.open("sweep", 44100, 2, 20, error));
    int first = peakIndex(nextRows(s).spectrum[0]);
    for (int i = 0; i < 18; ++i) nextRows(s);
    // Reads block 1, skips 18, then reads block 20.
    int last = peakIndex(nextRows(s).spectrum[0]);
    EXPECT_LT(first, 3);
    EXPECT_GT(last, 300);
}

TEST(VisSignal, WavFileKeepsItsChannelsAndEnds) {
    std::string path = testing::TempDir() + "vis_signal_test.wav";
    const int frames = 700;
    {
        std::vector<uint8_t> wav;
        const auto text = [&wav](const char* t) { wav.insert(wav.end(), t, t + std::strlen(t)); };
        text("RIFF");
        // The RIFF size counts the 36 header bytes after it plus the data.
        jk::appendLe32(wav, 36 + frames * 4);
        text("WAVEfmt ");
        jk::appendLe32(wav, 16);
        jk::appendLe16(wav, 1);
        jk::appendLe16(wav, 2);
        jk::appendLe32(wav, 22050);
        jk::appendLe32(wav, 22050 * 4);
        // Block align 4 is 2 channels of 2 bytes, matching the byte rate of 22050 × 4.
        jk::appendLe16(wav, 4);
        jk::appendLe16(wav, 16);
        text("data");
        jk::appendLe32(wav, frames * 4);
        for (int i = 0; i < frames; ++i) {
            jk::appendLe16(wav, uint16_t(16384));  // left: half scale
            jk::appendLe16(wav, uint16_t(-32768)); // right: full negative
        }
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f) << path << ": " << std::strerror(errno);
        std::fwrite(wav.data(), 1, wav.size(), f);
        std::fclose(f);
    }
    VisSignal s;
    std::string error;
    // The file's own rate and channels win over the 44100 and 1 passed to open.
    ASSERT_TRUE(s.open(path, 44100, 1, 5, error)) << error;
    EXPECT_EQ(s.rateHz(), 22050);
    EXPECT_EQ(s.channels(), 2);
    Rows r = nextRows(s);
    // Half scale gives 64 and full negative gives -128, consistent with value × 128 / 32768.
    EXPECT_EQ(r.waveform[0][0], 64);
    EXPECT_EQ(r.waveform[1][0], -128);
    r = nextRows(s); // frames 576..1151: the file ends at 700
    EXPECT_EQ(r.waveform[0][700 - 576 - 1], 64);
    // Past the end of the file the row is silence: index 124 is frame 700, the first missing one.
    EXPECT_EQ(r.waveform[0][700 - 576], 0);
    std::remove(path.c_str());

    // The deleted file no longer opens, and "sine:x" has no number.
    EXPECT_FALSE(s.open(path, 44100, 2, 5, error));
    EXPECT_FALSE(s.open("sine:x", 44100, 2, 5, error));
}

} // namespace
} // namespace testhost
