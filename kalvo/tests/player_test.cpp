/*
 * Tests the Player's decode passes against a scripted FakeDecoder and the recording FakeHost.
 * start() opens the output, reports the stream and decodes the first frame. Each pass() then
 * serves a pending seek or stop, and writes a frame when the output has room. After the end marker
 * and message, pass() returns ended, and finish() closes what was opened. The tests check the
 * host's call order, the sample clock, room thresholds, seek clamping and stream positioning,
 * error reports, channel handling and the fitChannels conversions.
 */
#include "kalvo/player.h"
#include "common/byte_order.h"
#include "kalvo/tests/fake_host.h"
#include "kalvo/tests/tag_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kalvo {
namespace {

using namespace kalvo::test;

// FakeDecoder returns this status once its script is empty, and from then on atEnd() is true.
constexpr uint32_t syncEof = 0x81010004;

// One scripted decode result. The default is a usable frame of 4608 bytes, 1152 stereo 16-bit
// samples, at 128 kbit/s.
struct Frame {
    uint32_t status = 0;
    uint32_t bytes = 4608;
    int channels = 2;
    int bitRate = 128000;
};

// Hands out a scripted list of results; then the end of the stream.
class FakeDecoder : public FrameDecoder {
public:
    std::deque<Frame> script;
    // The format the player reads back; each usable frame updates its bit rate and channels.
    FrameFormat last{128000, 44100, 2, 16};
    int resets = 0, skips = 0, calls = 0;
    // Makes each frame's bytes differ: byte i of frame n is n + i / 4, wrapping at 256.
    uint8_t fill = 0;
    bool ended = false;
    // Runs inside each decode, so a test can request a seek or stop in the middle of a pass.
    std::function<void()> onCall;

    uint32_t decodeFrame(uint8_t* buffer, uint32_t room, uint32_t* bytesOut) override {
        ++calls;
        if (onCall) onCall();
        *bytesOut = 0;
        if (script.empty()) {
            ended = true;
            return syncEof;
        }
        Frame f = script.front();
        script.pop_front();
        // An unusable status writes nothing and leaves last as it was.
        if (!sscUsable(f.status)) return f.status;
        EXPECT_LE(f.bytes, room);
        for (uint32_t i = 0; i < f.bytes; ++i) buffer[i] = uint8_t(fill + i / 4);
        ++fill;
        last.bitRate = f.bitRate;
        last.outputChannels = f.channels;
        *bytesOut = f.bytes;
        return f.status;
    }
    FrameFormat format() const override { return last; }
    void reset() override { ++resets; }
    bool atEnd() const override { return ended; }
    void skipBit() override { ++skips; }
};

class PlayerTest : public testing::Test {
protected:
    // Points fakeModule's calls at this test's host; TearDown disconnects it so no later test
    // records into a dead host.
    void SetUp() override { connectFake(&host); }
    void TearDown() override { connectFake(nullptr); }

    int start() {
        player.prepare();
        return player.start(&fakeModule, &decoder, &source, post, nullptr);
    }
    // Runs passes until the thread would end (or a bound is reached).
    int runToEnd(int bound = 100000) {
        int passes = 0;
        while (passes < bound && player.pass() != Player::Pass::ended) ++passes;
        return passes;
    }

    FakeHost host;
    FakeDecoder decoder;
    SongSource source;
    Player player;
};

TEST_F(PlayerTest, PlaysASongInTheHostsOrderToOneEndMarker) {
    decoder.script.assign(10, Frame{});
    ASSERT_EQ(start(), playbackStarted);
    // The 77 passed to visFeedOpen is host.openResult, the value openStream returned.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"openStream 44100 2 16 -1 -1",
                                                    "reportStreamInfo", "visFeedOpen 77 44100",
                                                    "visFeedFormat 44100 2", "outputVolume -666"}));
    // 44100 Hz is reported as 44 kHz, by integer division.
    EXPECT_EQ(host.streamInfo[0], (std::array<int, 4>{128, 44, 2, 1}));
    EXPECT_EQ(player.blockBytes(), 4608);
    host.calls.clear();
    runToEnd();
    // Ten frames, each in two pieces of 576 stereo samples, then the marker;
    // the message only once the output has played out.
    EXPECT_EQ(host.output.writes, 20);
    EXPECT_EQ(host.written.size(), 10u * 4608);
    EXPECT_EQ(host.endMarkers, 1);
    EXPECT_EQ(host.posts, 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"end", "post"}));
    EXPECT_EQ(host.streamInfo.size(), 1u); // a steady bit rate is reported once
    // Each piece is stamped with the clock before it: k = 1 gives 13 ms, k = 2 gives 26 ms.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(host.visStamps[k], k * 576 * 1000 / 44100) << k;
    // Ten frames are 11,520 samples, which gives 261 ms.
    EXPECT_EQ(player.playClockMs(), 11520 * 1000 / 44100);
    player.finish();
    EXPECT_EQ(host.calls.back(), "visFeedClose");
    EXPECT_EQ(player.lengthMs(), -1); // no song any more
    EXPECT_EQ(player.positionMs(), 0);
}

TEST_F(PlayerTest, TheClockDoesNotDriftAt44100) {
    decoder.script.assign(5000, Frame{});
    ASSERT_EQ(start(), playbackStarted);
    runToEnd();
    // 10,000 pieces of 576 samples: 130,612 ms, not 10,000 x 13.
    EXPECT_EQ(host.visStamps.size(), 10000u);
    EXPECT_EQ(player.playClockMs(), 130612);
    // 9999 x 576 x 1000 exceeds INT32_MAX, hence int64_t.
    EXPECT_EQ(host.visStamps.back(), int(int64_t(9999) * 576 * 1000 / 44100));
}

TEST_F(PlayerTest, WaitsForABlockOfRoomAndTwoWithTheSampleProcessor) {
    decoder.script.assign(3, Frame{});
    ASSERT_EQ(start(), playbackStarted);
    host.output.capacity = 4607;
    // One block, blockBytes() = 4608, must be writable; with 4607 bytes the pass neither decodes
    // nor writes.
    EXPECT_EQ(player.pass(), Player::Pass::idle);
    host.output.capacity = 4608;
    EXPECT_EQ(player.pass(), Player::Pass::wrote);
    // With the sample processor active, two blocks of room are needed.
    host.dsp = true;
    host.output.capacity = 2 * 4608 - 1;
    EXPECT_EQ(player.pass(), Player::Pass::idle);
    EXPECT_EQ(decoder.calls, 1); // only the first frame, decoded by start
    host.output.capacity = 2 * 4608;
    EXPECT_EQ(player.pass(), Player::Pass::wrote);
    EXPECT_EQ(decoder.calls, 2);
    // A pass that only serves a seek has written nothing, and says so.
    host.output.capacity = 4607;
    player.requestSeek(0);
    EXPECT_EQ(player.pass(), Player::Pass::idle);
    // The flush to the seek target happens even though the room is short.
    EXPECT_EQ(host.output.flushes, std::vector<int>{0});
}

TEST_F(PlayerTest, ASeekFlushesResetsAndRestartsTheClock) {
    Bytes audio(400000, 0x55);
    std::string path = test::writeTemp(test::tag(test::textFrame("TIT2", "x")) + audio, "s.tqz");
    ASSERT_TRUE(source.open(path));
    decoder.script.assign(20, Frame{});
    ASSERT_EQ(start(), playbackStarted);
    for (int i = 0; i < 3; ++i) player.pass();
    // Paused, the output keeps everything written, so writtenMs and playedMs move only as the test
    // plays.
    host.output.paused = true; // it plays only what the test lets it
    player.requestSeek(10000);
    EXPECT_EQ(player.pass(), Player::Pass::wrote);
    EXPECT_EQ(host.output.flushes, std::vector<int>{10000});
    EXPECT_EQ(decoder.resets, 1);
    // The stream was positioned before the frame after the seek was decoded.
    EXPECT_EQ(source.position(), source.audioStart() + 160000);
    // The clock restarts at the target plus the one frame decoded after the seek: 1152 samples are
    // 26 ms.
    EXPECT_EQ(player.playClockMs(), 10000 + 1152 * 1000 / 44100);
    // The position is the clock less what the output holds unplayed.
    host.output.play(133 * 4);
    // After the 133 samples played, 10,026 - 10,003 = 23 ms stay unplayed, and the position is the
    // clock less those.
    EXPECT_EQ(host.output.writtenMs(), 10026);
    EXPECT_EQ(host.output.playedMs(), 10003);
    EXPECT_EQ(player.positionMs(), 10000 + 26 - 10026 + 10003);
    // 400,000 bytes x 8 / 128 kbit/s is 25,000 ms.
    EXPECT_EQ(player.lengthMs(), 400000 * 8 / 128);
}

TEST_F(PlayerTest, SeekTargetsAreClampedToTheSong) {
    // 400,000 bytes at 128 kbit/s: a 25-second song.
    Bytes audio(400000, 0x55);
    std::string path = test::writeTemp(test::tag(test::textFrame("TIT2", "x")) + audio, "c.tqz");
    ASSERT_TRUE(source.open(path));
    decoder.script.assign(20, Frame{});
    ASSERT_EQ(start(), playbackStarted);
    struct Case {
        int32_t request, served;
        int64_t offset;
    };
    // Negative targets, INT32_MIN included, go to 0; targets past 25,000 ms go to the song's end,
    // 400,000 bytes in. The repeated 10,000 checks that a seek back to a visited spot lands on the
    // same offset.
    for (Case c : {Case{-5000, 0, 0}, Case{999999, 25000, 400000}, Case{INT32_MIN, 0, 0},
                   Case{25000, 25000, 400000}, Case{10000, 10000, 160000}, Case{-1, 0, 0},
                   Case{10000, 10000, 160000}, Case{-2, 0, 0}}) {
        host.output.flushes.clear();
        player.requestSeek(c.request);
        player.pass();
        EXPECT_EQ(host.output.flushes, std::vector<int>{c.served}) << c.request;
        EXPECT_EQ(source.position(), source.audioStart() + c.offset) << c.request;
        // The clock may exceed the target by a frame decoded in the same pass.
        EXPECT_GE(player.playClockMs(), c.served) << c.request;
    }
}

TEST_F(PlayerTest, StopAndSeekAreServedInsideALongSearch) {
    decoder.script.assign(1, Frame{});
    for (int i = 0; i < 100000; ++i) decoder.script.push_back(Frame{sscSyncSearched});
    ASSERT_EQ(start(), playbackStarted);
    EXPECT_EQ(player.pass(), Player::Pass::wrote); // the first frame
    decoder.onCall = [&] {
        // A seek requested on the 50th call ends the search at once: the pass returns idle after
        // exactly 50 calls.
        if (decoder.calls == 50) player.requestSeek(500);
    };
    EXPECT_EQ(player.pass(), Player::Pass::idle);
    EXPECT_EQ(decoder.calls, 50);
    decoder.onCall = [&] {
        // A stop requested on the 120th call likewise ends the pass with no further decode.
        if (decoder.calls == 120) player.requestStop();
    };
    player.pass();
    EXPECT_EQ(decoder.calls, 120);
    EXPECT_TRUE(player.stopRequested());
}

TEST_F(PlayerTest, TheFirstFrameMayComeLate) {
    struct Case {
        std::vector<uint32_t> before;
        int result;
    } cases[] = {
        {{sscSyncSearched, sscSyncSearched, sscSyncNeedData, sscSyncLost}, 0},
        {{sscWrongLayer}, -1},
        {{0xC1010001}, -1},
    };
    for (const Case& c : cases) {
        FakeDecoder d;
        for (uint32_t s : c.before) d.script.push_back(Frame{s});
        d.script.push_back(Frame{});
        player.prepare();
        EXPECT_EQ(player.start(&fakeModule, &d, &source, post, nullptr), c.result);
    }
    FakeDecoder none; // garbage to the end
    none.script.assign(5, Frame{sscSyncSearched});
    player.prepare();
    EXPECT_EQ(player.start(&fakeModule, &none, &source, post, nullptr), playbackNotPlayable);
    // Six calls: the five searched results and the one that reports the end.
    EXPECT_EQ(none.calls, 6);
}

TEST_F(PlayerTest, AFailingOutputGivesOneAndOpensNothingElse) {
    decoder.script.assign(1, Frame{});
    host.openResult = -1;
    // Only openStream is called; with no stream opened, finish calls nothing either.
    EXPECT_EQ(start(), playbackOutputFailed);
    EXPECT_EQ(host.calls.size(), 1u);
    player.finish(); // nothing to close
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(PlayerTest, ErrorsAreReportedOncePerRunAndRecoveryAfter) {
    decoder.script = {Frame{}, Frame{sscSyncLost},       Frame{sscSyncSearched},
                      Frame{}, Frame{sscWrongLayer},     Frame{sscSyncNeedData},
                      Frame{}, Frame{0, 4608, 2, 320000}};
    ASSERT_EQ(start(), playbackStarted);
    runToEnd();
    // Across the whole script the player calls skipBit exactly once.
    EXPECT_EQ(decoder.skips, 1);
    using Info = std::array<int, 4>;
    // Each run of failures reports the stream lost once, with synced 0, and its recovery once,
    // with synced 1. A new report with real values comes only when the bit rate changes. The last
    // one is the rounded mean over the four usable frames since the last report.
    EXPECT_EQ(host.streamInfo, (std::vector<Info>{{128, 44, 2, 1},
                                                  {-1, -1, -1, 0},
                                                  {-1, -1, -1, 1},
                                                  {-1, -1, -1, 0},
                                                  {-1, -1, -1, 1},
                                                  {176, 44, 2, 1}})); // (2 + 128 x 3 + 320) / 4
}

TEST_F(PlayerTest, LaterFramesKeepTheFirstFramesChannels) {
    decoder.last.outputChannels = 1;
    decoder.script = {Frame{0, 2304, 1}, Frame{0, 4608, 2}, Frame{0, 2304, 1}};
    ASSERT_EQ(start(), playbackStarted);
    runToEnd();
    EXPECT_EQ(host.written.size(), 3u * 2304);
    // The first frame fixes mono, so the stereo frame is cut to 2304 bytes. Every frame then goes
    // out as two 1152-byte pieces.
    EXPECT_EQ(host.output.writes, 6); // 576 mono samples each
}

// Judging by these calls, fitChannels takes a buffer, its byte count, the channels in and out, the
// bit depth and the room, and returns the new byte count.
TEST(FitChannels, DownmixesAndDuplicates) {
    uint8_t s16[8] = {0x10, 0x00, 0x30, 0x00, 0x00, 0x80, 0xFF, 0x7F}; // (16,48) (-32768,32767)
    // (16 + 48) / 2 = 32; (-32768 + 32767) / 2 rounds down to -1.
    EXPECT_EQ(fitChannels(s16, 8, 2, 1, 16, 8), 4u);
    EXPECT_EQ(int16_t(jk::loadLe16(&s16[0])), 32);
    EXPECT_EQ(int16_t(jk::loadLe16(&s16[2])), -1);
    uint8_t m16[8] = {0x01, 0x02, 0xFE, 0xFF};
    // Mono to stereo copies each sample, doubling 4 bytes to 8.
    EXPECT_EQ(fitChannels(m16, 4, 1, 2, 16, 8), 8u);
    EXPECT_EQ(Bytes(m16, m16 + 8), (Bytes{0x01, 0x02, 0x01, 0x02, 0xFE, 0xFF, 0xFE, 0xFF}));
    uint8_t s8[4] = {0, 255, 128, 130};
    // Unsigned 8-bit samples average as bytes: (0 + 255) / 2 = 127 and (128 + 130) / 2 = 129.
    EXPECT_EQ(fitChannels(s8, 4, 2, 1, 8, 4), 2u);
    EXPECT_EQ(s8[0], 127);
    EXPECT_EQ(s8[1], 129);
    uint8_t m8[4] = {5, 6, 0, 0};
    EXPECT_EQ(fitChannels(m8, 2, 1, 2, 8, 3), 2u); // room for one stereo frame only
    EXPECT_EQ(m8[0], 5);
    EXPECT_EQ(m8[1], 5);
    // Equal channel counts leave the byte count as it was.
    EXPECT_EQ(fitChannels(m8, 2, 1, 1, 8, 4), 2u);
}

} // namespace
} // namespace kalvo
