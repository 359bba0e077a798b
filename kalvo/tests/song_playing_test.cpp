// Songs through the song source, the real decoder and the decode passes, to a
// recording host: the demo song and files made from it with junk, garbage,
// cuts and corruption.
#include "kalvo/decoder_factory.h"
#include "common/byte_order.h"
#include "kalvo/equalizer_hook.h"
#include "kalvo/player.h"
#include "kalvo/tests/file_bytes.h"
#include "kalvo/tests/fake_host.h"
#include "kalvo/tests/tag_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace kalvo {
namespace {

using namespace kalvo::test;

struct Song {
    Bytes tag, audio;
};

Song demo() {
    Bytes all = readFileBytes(KALVO_DEMO_SONG);
    size_t start = size_t(audioStartOf(all.data(), all.size()));
    return {Bytes(all.begin(), all.begin() + start), Bytes(all.begin() + start, all.end())};
}

// Bytes without a 0xFF, so that no frame sync can hide in them.
Bytes junk(size_t n, uint32_t seed) {
    Bytes b(n);
    for (auto& x : b) x = uint8_t((seed = seed * 1103515245 + 12345) >> 16 & 0x7F);
    return b;
}

class SongPlayingTest : public testing::Test {
protected:
    void SetUp() override { connectFake(&host); }
    void TearDown() override { connectFake(nullptr); }

    // Plays the file to its end (or until stopped); returns startPlayback's result.
    int play(const Bytes& file, const char* name, int seekAtPass = -1, int seekMs = 0) {
        path = writeTemp(file, name);
        return playFile(seekAtPass, seekMs);
    }
    // The same for the file already at `path`.
    int playFile(int seekAtPass = -1, int seekMs = 0) {
        if (!source.open(path)) return -1;
        decoder = createDecoder(Settings(), &source, &equalizer);
        player.prepare();
        int r = player.start(&fakeModule, decoder.get(), &source, post, nullptr);
        if (r != 0) return r;
        lengthAtStart = player.lengthMs();
        for (int pass = 0; pass < 200000; ++pass) {
            if (pass == seekAtPass) player.requestSeek(seekMs);
            if (player.pass() == Player::Pass::ended || player.stopRequested()) break;
        }
        lengthAtEnd = player.lengthMs();
        player.finish();
        return r;
    }

    FakeHost host;
    EqualizerSettings equalizer;
    SongSource source;
    std::unique_ptr<FrameDecoder> decoder;
    Player player;
    std::string path;
    int32_t lengthAtStart = -1, lengthAtEnd = -1;
};

TEST_F(SongPlayingTest, TheDemoSongPlaysWholeAndLikeTheDecoderAlone) {
    Song s = demo();
    ASSERT_FALSE(s.audio.empty()) << "no demo song at " << KALVO_DEMO_SONG;
    ASSERT_EQ(play(s.tag + s.audio, "demo.tqz"), 0);
    EXPECT_EQ(host.endMarkers, 1);
    EXPECT_EQ(host.posts, 1);
    EXPECT_EQ(host.streamInfo.front(), (std::array<int, 4>{112, 44, 2, 1}));
    EXPECT_EQ(host.streamInfo.size(), 1u);

    // The same bytes through the bare decoder.
    SongSource alone;
    ASSERT_TRUE(alone.open(path));
    auto d = createDecoder(Settings(), &alone, nullptr);
    Bytes expected;
    uint8_t pcm[4608];
    for (;;) {
        uint32_t n = 0;
        uint32_t status = d->decodeFrame(pcm, sizeof pcm, &n);
        if (sscUsable(status))
            expected.insert(expected.end(), pcm, pcm + n);
        else if (d->atEnd())
            break;
    }
    EXPECT_EQ(host.written, expected);
    EXPECT_EQ(player.playClockMs(), int(int64_t(expected.size() / 4) * 1000 / 44100));
}

TEST_F(SongPlayingTest, AFirstFrameBehindJunkIsFound) {
    Song s = demo();
    ASSERT_EQ(play(s.tag + s.audio, "plain.tqz"), 0);
    Bytes plain = host.written;
    host = FakeHost();
    ASSERT_EQ(play(s.tag + junk(10000, 1) + s.audio, "junk.tqz"), 0);
    EXPECT_EQ(host.written, plain);
}

TEST_F(SongPlayingTest, GarbageInTheMiddleIsReportedAndSurvived) {
    Song s = demo();
    Bytes garbage(200000);
    uint32_t seed = 7;
    for (auto& x : garbage) x = uint8_t((seed = seed * 1664525 + 1013904223) >> 24);
    Bytes audio(s.audio.begin(), s.audio.begin() + 40000);
    audio = audio + garbage + Bytes(s.audio.begin() + 40000, s.audio.end());
    ASSERT_EQ(play(s.tag + audio, "garbage.tqz"), 0);
    EXPECT_EQ(host.endMarkers, 1);
    auto lost = std::find(host.streamInfo.begin(), host.streamInfo.end(),
                          std::array<int, 4>{-1, -1, -1, 0});
    ASSERT_NE(lost, host.streamInfo.end());
    ASSERT_NE(lost + 1, host.streamInfo.end());
    EXPECT_EQ((*(lost + 1))[3], 1);
}

TEST_F(SongPlayingTest, AStopInsideGarbageComesAtOnce) {
    Song s = demo();
    Bytes garbage(3000000);
    uint32_t seed = 9;
    for (auto& x : garbage) x = uint8_t((seed = seed * 1664525 + 1013904223) >> 24);
    Bytes file = s.tag + Bytes(s.audio.begin(), s.audio.begin() + 20000) + garbage;
    // The host asks for the stop when the stream is first reported lost.
    host.onStreamLost = [&] { player.requestStop(); };
    ASSERT_EQ(play(file, "stop.tqz"), 0);
    EXPECT_TRUE(player.stopRequested());
    EXPECT_EQ(host.endMarkers, 0);
    // The decode loop left within a ring's fill or two of where the garbage began.
    EXPECT_LT(source.position(), int64_t(s.tag.size()) + 20000 + 64 * 1024);
}

TEST_F(SongPlayingTest, ASeekPositionsTheStreamAndTheClock) {
    Song s = demo();
    ASSERT_EQ(play(s.tag + s.audio, "seek.tqz", 3, 4000), 0);
    EXPECT_EQ(host.output.flushes, std::vector<int>{4000});
    EXPECT_EQ(host.endMarkers, 1);
    // 4 s at 112 kbit/s: 56,000 bytes in; about 4 s of song are left.
    size_t after = host.written.size() / 4 - 3 * 2 * 576;
    EXPECT_NEAR(double(after), 44100.0 * (double(s.audio.size() - 56000) / 14000), 2 * 1152);
}

// The demo song's frames (MPEG-1 at 44.1 kHz), split by their headers.
std::vector<Bytes> framesOf(const Bytes& audio) {
    static const int kbps[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    std::vector<Bytes> frames;
    for (size_t pos = 0; pos + 4 <= audio.size();) {
        size_t length =
            size_t(144000 * kbps[audio[pos + 2] >> 4] / 44100 + (audio[pos + 2] >> 1 & 1));
        frames.emplace_back(audio.begin() + int64_t(pos), audio.begin() + int64_t(pos + length));
        pos += length;
    }
    return frames;
}

// However a stream is damaged, the length the player is told is the time it
// plays: the frames that the decoder loses are not counted, nor are fake
// headers it skips, and junk is no time. A clean stream keeps the length its
// bytes give at its bit rate.
TEST_F(SongPlayingTest, TheLengthOfADamagedStreamIsWhatPlays) {
    Song s = demo();
    const std::vector<Bytes> frames = framesOf(s.audio + s.audio); // 16 s at 112 kbit/s
    ASSERT_EQ(frames.size(), 616u);
    uint32_t seed = 1;
    auto random = [&](uint32_t n) { return ((seed = seed * 1103515245 + 12345) >> 8) % n; };
    auto noise = [&](size_t n, bool syncBytes) {
        Bytes b(n);
        for (auto& x : b) x = uint8_t(random(syncBytes ? 256 : 255));
        return b;
    };
    struct Case {
        const char* name;
        // What follows frame i in the stream; it may also cut the frame.
        std::function<Bytes(size_t i, Bytes& frame)> after;
    } cases[] = {
        {"clean", [](size_t, Bytes&) { return Bytes(); }},
        {"a fake header and random bytes after every frame",
         [&](size_t, Bytes&) {
             return Bytes{0xFF, 0xFB} + noise(2 + random(299), true);
         }},
        {"junk after every tenth frame",
         [&](size_t i, Bytes&) { return i % 10 == 9 ? noise(50 + random(400), false) : Bytes(); }},
        {"random bytes after every fifth frame",
         [&](size_t i, Bytes&) { return i % 5 == 4 ? noise(1 + random(400), true) : Bytes(); }},
        {"every eighth frame cut short",
         [&](size_t i, Bytes& frame) {
             if (i % 8 == 7) frame.resize(40 + random(uint32_t(frame.size()) - 80));
             return Bytes();
         }},
        {"a stretch of noise",
         [&](size_t i, Bytes&) { return i == 300 ? noise(60000, true) : Bytes(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes audio;
        for (size_t i = 0; i < frames.size(); ++i) {
            Bytes frame = frames[i];
            Bytes after = c.after(i, frame);
            audio = audio + frame + after;
        }
        host = FakeHost();
        ASSERT_EQ(play(s.tag + audio, "damaged.tqz"), 0);
        const int32_t played = player.playClockMs();
        EXPECT_NEAR(lengthAtStart, played, played / 100.0);
        EXPECT_NEAR(lengthAtEnd, played, played / 100.0);
        if (std::strcmp(c.name, "clean") == 0) {
            EXPECT_EQ(lengthAtStart, int32_t(int64_t(audio.size()) * 8 / 112));
        }
    }
}

TEST_F(SongPlayingTest, TheEqualizerReachesTheDecoder) {
    Song s = demo();
    auto peak = [](const Bytes& pcm) {
        int p = 0;
        for (size_t i = 0; i + 1 < pcm.size(); i += 2)
            p = std::max(p, std::abs(int(int16_t(jk::loadLe16(&pcm[i])))));
        return p;
    };
    char bands[10] = {31, 31, 31, 31, 31, 31, 31, 31, 31, 31};
    storeEqualizer(equalizer, 1, bands, 31); // flat: off
    ASSERT_EQ(play(s.tag + s.audio, "flat.tqz"), 0);
    Bytes flat = host.written;
    host = FakeHost();
    storeEqualizer(equalizer, 1, bands, 63); // the preamp at a quarter
    ASSERT_EQ(play(s.tag + s.audio, "quiet.tqz"), 0);
    EXPECT_NEAR(double(peak(host.written)) / peak(flat), 0.25, 0.02);
}

TEST_F(SongPlayingTest, FilesThatAreNotSongs) {
    Song s = demo();
    EXPECT_EQ(play(s.tag + junk(60000, 3), "notmpeg.tqz"), -1);
    EXPECT_TRUE(host.written.empty());
    EXPECT_EQ(play(Bytes(), "empty.tqz"), -1);
    EXPECT_EQ(play(s.tag, "tagonly.tqz"), -1);
    host = FakeHost();
    EXPECT_EQ(play(s.tag + Bytes(s.audio.begin(), s.audio.end() - 150), "cut.tqz"), 0);
    EXPECT_EQ(host.endMarkers, 1);
}

// A file of nothing but junk behind its tag is searched through for a
// frame, twice (for its length, then by the decoder): at the speed of
// reading it, even where every byte could begin a frame's sync.
TEST_F(SongPlayingTest, AHundredMegabytesOfJunkAreRefused) {
    Song s = demo();
    for (uint8_t fill : {0xFF, 0x00}) {
        SCOPED_TRACE(int(fill));
        path = jk::test::tempPath("junk.tqz");
        std::FILE* f = jk::test::openFile(path, "wb");
        const Bytes block(1 << 20, fill);
        bool written = std::fwrite(s.tag.data(), 1, s.tag.size(), f) == s.tag.size();
        for (int i = 0; i < 100 && written; ++i)
            written = std::fwrite(block.data(), 1, block.size(), f) == block.size();
        if (std::fclose(f) != 0 || !written) jk::test::failWith("cannot write", path);
        host = FakeHost();
        EXPECT_EQ(playFile(), -1);
        EXPECT_TRUE(host.written.empty());
        EXPECT_EQ(source.streamLengthMs(), -1);
        source.close();
        std::remove(path.c_str());
    }
}

TEST_F(SongPlayingTest, CorruptedSongsEndCleanly) {
    Song s = demo();
    uint32_t seed = 12345;
    for (int round = 0; round < 24; ++round) {
        Bytes audio = s.audio;
        int flips = 1 + round * 8;
        for (int i = 0; i < flips; ++i) {
            seed = seed * 1103515245 + 12345;
            audio[(seed >> 8) % audio.size()] ^= uint8_t(1 << (seed % 8));
        }
        host = FakeHost();
        if (play(s.tag + audio, "corrupt.tqz") == 0) {
            EXPECT_EQ(host.endMarkers, 1) << round;
            EXPECT_EQ(host.posts, 1) << round;
            EXPECT_EQ(host.written.size() % 4, 0u) << round;
        }
    }
}

} // namespace
} // namespace kalvo
