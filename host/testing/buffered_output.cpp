/*
 * Keeps the device's counts in bytes since the last flush. write adds to written, and drain moves
 * played toward it whenever a question is asked, so played never passes written. In realTime mode
 * the clock restarts at open, flush and unpause, and drain measures from that start and from the
 * bytes played then, so time spent paused never counts as playing.
 */
#include "host/testing/buffered_output.h"

#include <algorithm>

namespace jk::testing {

void BufferedOutput::open(int rateHz, int channelCount, int bitsPerSample) {
    rate = rateHz;
    channels = channelCount;
    bits = bitsPerSample;
    written = played = 0;
    baseMs = 0;
    paused = false;
    streamOpen = true;
    restartClock();
}

void BufferedOutput::write(int bytes) {
    if (bytes <= 0) return;
    written += bytes;
    bytesWritten += bytes;
    ++writes;
}

int64_t BufferedOutput::writable() {
    if (!streamOpen) return 0;
    return capacity - buffered();
}

bool BufferedOutput::stillPlaying() {
    if (!streamOpen) return false;
    // busy is taken before the drain, so the answer stays true even when this very drain plays out
    // the rest.
    bool busy = written != played;
    drain();
    return busy;
}

bool BufferedOutput::pause(bool on) {
    bool was = paused;
    // What played before the pause stays played; the clock starts afresh after it.
    if (on) drain();
    paused = on;
    if (!on) restartClock();
    return was;
}

void BufferedOutput::flush(int ms) {
    flushes.push_back(ms);
    written = played = 0;
    baseMs = ms;
    restartClock();
}

int BufferedOutput::playedMs() {
    drain();
    return baseMs + msOf(played);
}

int64_t BufferedOutput::buffered() {
    drain();
    return written - played;
}

void BufferedOutput::play(int64_t bytes) {
    played += std::min(bytes, written - played);
}

// Lazily, whenever the device is asked: between questions nothing can tell
// whether it played at once or over time.
void BufferedOutput::drain() {
    if (paused || !streamOpen) return;
    if (clock == Clock::instant) {
        played = written;
        return;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - clockStart)
                             .count();
    // For example, 44100 Hz stereo at 16 bits is 176400 bytes a second, so 250 ms after the clock
    // start adds 44100 bytes; the next line rounds down to whole 4-byte frames.
    int64_t target = playedAtClockStart + int64_t(elapsed) * bytesPerSecond() / 1000;
    // The max with 1 keeps a format with a zero frame size from dividing by zero.
    target -= target % std::max(frameBytes(), 1);
    played = std::min(target, written);
}

void BufferedOutput::restartClock() {
    clockStart = std::chrono::steady_clock::now();
    playedAtClockStart = played;
}

int BufferedOutput::msOf(int64_t bytes) const {
    return bytesPerSecond() ? int(bytes * 1000 / bytesPerSecond()) : 0;
}

} // namespace jk::testing
