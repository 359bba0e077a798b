// The playback shell with the real format table and generated MOD modules:
// a song plays to its measured length with one end message, the channel
// count reaches the stream information, and a hundred starts and stops
// leave nothing behind.
#include "fake_host.h"
#include "pelmit/formats/tests/mod_writer.h"
#include "pelmit/mixer/mixer.h"
#include "pelmit/playback.h"
#include "pelmit/settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

using namespace pelmit;
using pelmit::test::fakeHost;
using pelmit::test::ModWriter;

namespace {

class ModPlaybackTest : public ::testing::Test {
protected:
    // The mixer must connect and be marked ready, or startPlayback reports an output failure.
    void SetUp() override {
        fakeHost.reset();
        bindPlayback(fakeHost.module());
        setFormats(builtInFormats());
        settings.SampleRate = 44100;
        ASSERT_TRUE(mixer.connect());
        setMixerReady(true);
    }
    void TearDown() override {
        // Stopping first joins the decode thread before voices are checked and the mixer is
        // disconnected.
        stopPlayback();
        EXPECT_EQ(mixer.voicesInUse(), 0u);
        mixer.disconnect();
        for (const std::string& f : files) std::filesystem::remove(f);
    }
    // Writes one looped 64-byte cycle sample and the given number of patterns. Each pattern plays
    // the sample every fourth row, and the file gets a fresh temp name that TearDown removes.
    std::string write(int channels, const std::string& tag, int patterns) {
        ModWriter w(channels, tag);
        w.samples.push_back({});
        w.samples[0].data = test::waveCycle(64, 0);
        w.samples[0].loopLength = 32;
        w.order.clear();
        for (int p = 0; p < patterns; ++p) {
            w.order.push_back(uint8_t(p));
            // r / 4 % channels walks the channels in turn: with 8 channels, rows 0 to 28 use
            // channels 0 to 7, and rows 32 to 60 repeat them.
            for (int r = 0; r < 64; r += 4) w.note(p, r, r / 4 % channels, test::periodOf(36), 1);
        }
        const std::string path =
            ::testing::TempDir() + "pelmit-playback-" + std::to_string(files.size()) + ".mod";
        w.save(path);
        files.push_back(path);
        return path;
    }
    // Polls once per millisecond, up to ms times.
    static bool waitFor(const std::function<bool()>& done, int ms = 10000) {
        for (int i = 0; i < ms; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::vector<std::string> files;
};

} // namespace

TEST_F(ModPlaybackTest, SongPlaysToItsMeasuredLength) {
    const std::string path = write(8, "8CHN", 2);
    // claimsFile reports the channel count of this 8CHN module.
    EXPECT_EQ(claimsFile(path.c_str()), 8);
    ASSERT_EQ(startPlayback(path.c_str()), playbackStarted);
    // At the default speed 6 and tempo 125, a row lasts 120 ms, and 2 patterns × 64 rows × 120 ms
    // = 15360.
    EXPECT_EQ(queryLengthMs(), 15360);
    // 8 channels × 10000 = 80000, 44100 / 1000 = 44, two channels, and a final 1.
    EXPECT_EQ(fakeHost.streamInfo, (std::vector<std::vector<int>>{{80000, 44, 2, 1}}));
    ASSERT_TRUE(waitFor([] { return fakeHost.endOfStream > 0; }));
    ASSERT_TRUE(waitFor([] { return playback.threadDone.load() == 1; }));
    EXPECT_EQ(fakeHost.endOfStream, 1);
    // 15360 ms × 44.1 frames/ms = 677376 frames, rounded up to whole 576-frame blocks (1176) of
    // 2304 bytes each.
    EXPECT_EQ(fakeHost.output.bytesWritten, (15360 * 441 / 10 + 575) / 576 * 2304);
    char title[titleBufferSize];
    int length = 0;
    describeFile(path.c_str(), title, &length);
    EXPECT_EQ(length, 15360);
    // The expected title is the file name without its directory or extension.
    EXPECT_STREQ(title, ("pelmit-playback-0"));
}

TEST_F(ModPlaybackTest, HundredStartsAndStopsLeaveNothingBehind) {
    const std::string path = write(4, "M.K.", 4);
    // A four-block buffer fills quickly, so stops often find the decode thread waiting for room.
    fakeHost.output.capacity = 4 * 2304;
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(startPlayback(path.c_str()), playbackStarted);
        // Every third start also seeks and every odd one pauses, so stops land in varied states.
        if (i % 3 == 0) requestSeekMs(i * 300);
        if (i % 2) pausePlayback();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        const auto t0 = std::chrono::steady_clock::now();
        stopPlayback();
        // Each stop must join the decode thread within two seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
        EXPECT_EQ(mixer.voicesInUse(), 0u);
    }
    // After all the runs, no mixer slot may keep a sample start.
    for (uint32_t slot = 0; slot < mixerSlotCount; ++slot)
        EXPECT_EQ(mixer.slotState(slot).start, nullptr) << slot;
}
