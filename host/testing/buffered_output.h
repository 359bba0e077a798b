// The player's output device as an input plug-in meets it through OutputModule,
// for tests: it holds what the stream wrote up to its capacity and plays it by
// the clock the test chose, and keeps the output clock (written and played time
// since the last flush) that the plug-in reads its position from. A host owns
// one and answers the OutputModule calls from it; the device takes no lock of
// its own, as the host guards it with the lock of its calls.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace jk::testing {

struct BufferedOutput {
    enum class Clock {
        instant,  // plays all it holds whenever it is asked, unless paused
        realTime, // plays at the stream's rate by the wall clock, unless paused
    };

    Clock clock = Clock::instant;
    int64_t capacity = 0; // bytes; the host chooses, openStream keeps it

    // The stream; the format is the last opened one's.
    bool streamOpen = false;
    int rate = 0, channels = 0, bits = 0;
    bool paused = false;
    int64_t written = 0, played = 0; // bytes since the last flush
    int baseMs = 0;                  // the output clock at the last flush

    // What the stream did, over every stream until the host forgets it.
    int64_t bytesWritten = 0;
    int writes = 0;           // writes of at least one byte
    std::vector<int> flushes; // the times flushed to, in order

    void open(int rateHz, int channelCount, int bitsPerSample);
    void close() { streamOpen = false; }
    // Takes the bytes as they are: the host checks them against writable().
    void write(int bytes);
    int64_t writable(); // 0 while no stream is open
    // Whether it held anything when asked; it plays that out at the same time,
    // as a player's device reports its last buffer and then plays it.
    bool stillPlaying();
    bool pause(bool on); // gives whether it was paused
    void flush(int ms);
    int playedMs();
    int writtenMs() const { return baseMs + msOf(written); }
    int64_t buffered();

    // A test's hand on a device it paused: plays up to `bytes` of what it holds.
    void play(int64_t bytes);
    void playAll() { play(written - played); }

    int frameBytes() const { return channels * bits / 8; }
    int64_t bytesPerSecond() const { return int64_t(rate) * frameBytes(); }

private:
    void drain();
    void restartClock();
    int msOf(int64_t bytes) const;

    std::chrono::steady_clock::time_point clockStart; // of the real-time clock
    int64_t playedAtClockStart = 0;
};

} // namespace jk::testing
