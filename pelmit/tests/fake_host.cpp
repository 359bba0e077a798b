/*
 * Implements the test host that the playback shell writes into. Every method that touches shared
 * state takes the base class's lock, because the decode thread calls in concurrently. Calls whose
 * order matters are appended to calls, and output operations are forwarded to a BufferedOutput
 * that reset() sizes. module() wires a single file-scope InputModule to this object.
 * postEndOfStream is defined here, so a finished song only bumps a counter that tests poll.
 */
#include "fake_host.h"

#include "pelmit/host_notify.h"

namespace pelmit::test {

FakeHost fakeHost;

namespace {

InputModule fakeRecord;

} // namespace

int FakeHost::openStream(int rateHz, int channels, int bits, int, int) {
    std::lock_guard<std::mutex> g(lock);
    calls.push_back("openStream");
    // startPlayback treats any negative stream as an output failure.
    if (openFails) return -1;
    output.open(rateHz, channels, bits);
    // The handle value is arbitrary; only a non-negative result matters to the caller.
    return 7;
}
void FakeHost::closeStream() {
    std::lock_guard<std::mutex> g(lock);
    calls.push_back("closeStream");
    output.close();
}
int FakeHost::writePcm(char* data, int bytes) {
    std::lock_guard<std::mutex> g(lock);
    if (keepPcm) {
        const int16_t* samples = reinterpret_cast<const int16_t*>(data);
        // Keeps bytes / 2 16-bit samples, so interleaved stereo arrives as left, right pairs.
        pcm.insert(pcm.end(), samples, samples + bytes / 2);
    }
    writeSizes.push_back(bytes);
    output.write(bytes);
    return 0;
}
int FakeHost::writableBytes() {
    std::lock_guard<std::mutex> g(lock);
    ++writableAsked;
    return int(output.writable());
}
int FakeHost::stillPlaying() {
    std::lock_guard<std::mutex> g(lock);
    return output.stillPlaying();
}
int FakeHost::setPaused(int p) {
    std::lock_guard<std::mutex> g(lock);
    calls.push_back(p ? "setPaused(1)" : "setPaused(0)");
    return output.pause(p != 0);
}
void FakeHost::outputVolume(int) {
    record("outputVolume");
}
void FakeHost::flushTo(int ms) {
    std::lock_guard<std::mutex> g(lock);
    calls.push_back("flushTo");
    output.flush(ms);
}
int FakeHost::playedTimeMs() {
    std::lock_guard<std::mutex> g(lock);
    return output.playedMs();
}
int FakeHost::writtenTimeMs() {
    std::lock_guard<std::mutex> g(lock);
    return output.writtenMs();
}
void FakeHost::visFeedOpen(int, int) {
    record("visFeedOpen");
}
void FakeHost::visFeedClose() {
    record("visFeedClose");
}
void FakeHost::visFeedFormat(int, int) {
    record("visFeedFormat");
}
int FakeHost::dspActiveQuery() {
    return dspActive;
}
int FakeHost::dspProcessBlock(void*, int, int, int, int) {
    std::lock_guard<std::mutex> g(lock);
    ++dspCalls;
    return dspResultFrames;
}
void FakeHost::reportStreamInfo(int a, int b, int c, int d) {
    std::lock_guard<std::mutex> g(lock);
    calls.push_back("reportStreamInfo");
    streamInfo.push_back({a, b, c, d});
}

void FakeHost::reset() {
    std::lock_guard<std::mutex> g(lock);
    calls.clear();
    output = jk::testing::BufferedOutput{};
    // Sixteen blocks of 2304 bytes, each block being 576 stereo 16-bit frames.
    output.capacity = 16 * 2304;
    openFails = false;
    dspActive = false;
    dspResultFrames = 0;
    writeSizes.clear();
    streamInfo.clear();
    endOfStream = 0;
    dspCalls = 0;
    writableAsked = 0;
    keepPcm = false;
    pcm.clear();
}

InputModule* FakeHost::module() {
    // The slots are reconnected on each call, so the shared record always points at this object.
    jk::testing::connectHostSlots(fakeRecord, *this);
    return &fakeRecord;
}

} // namespace pelmit::test

namespace pelmit {

// Replaces the window message with a counter that tests wait on.
void postEndOfStream(JkWindow) {
    ++test::fakeHost.endOfStream;
}

} // namespace pelmit
