/*
 * Implements the player's side that an input plug-in calls into: it checks each call against the
 * host contract and counts or records what it sees in the global host. Every entry point except
 * dspActiveQuery takes host's lock, as the decode thread calls in. Written samples go to
 * BufferedOutput and, when a WAV path is set, to the WAV writer. fillHostSlots points the
 * plug-in's record at per-method wrappers, which on 32-bit x86 note the stack at each call before
 * passing it on. The host window checks and records the messages the plug-in posts.
 */
#include "testhost/input_host.h"

#include "host/messages.h"
#include "testhost/stack_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace testhost {

InputHost host;

// Only the first 50 are kept, so a plug-in that breaks a rule on every block does not grow the
// list without bound.
void InputHost::violation(const std::string& text) {
    if (violations.size() < 50) violations.push_back(text);
}

// Violations stay, and so do openResult, visOpen, lastVolume, visFormat and whether the stream is
// open.
void InputHost::clearRecords() {
    std::lock_guard<std::mutex> g(lock);
    openCalls = closeCalls = visOpenCalls = visCloseCalls = 0;
    visBlocks1 = visBlocks2 = dspBlocks = 0;
    framesWritten = output.bytesWritten = 0;
    endMarkers = endOfStream = volumeCalls = 0;
    flushes.clear();
    output.flushes.clear();
    streamInfo.clear();
    ipc.clear();
    urls.clear();
}

int InputHost::openStream(int rate, int channels, int bits, int a, int b) {
    std::lock_guard<std::mutex> g(lock);
    ++openCalls;
    if (output.streamOpen) violation("openStream while a stream is open");
    if (a != -1 || b != -1) violation("openStream's last two arguments are not -1");
    // An unplayable format is refused with -1 and leaves the output closed; the count and the two
    // checks above still apply.
    if (rate <= 0 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16)) {
        violation("openStream with an unplayable format");
        return -1;
    }
    output.open(rate, channels, bits);
    // Room is half a second rounded down to whole frames: if bytesPerSecond() were 22050 with
    // 4-byte frames, 11025 less 11025 % 4 would give 11024.
    output.capacity = output.bytesPerSecond() / 2;
    output.capacity -= output.capacity % output.frameBytes();
    if (!wavPath.empty() && !wav.open(wavPath, rate, channels, bits))
        violation("cannot write " + wavPath + ": " + std::strerror(errno));
    // For example, the second open returns 1002, and visFeedOpen must be given that value back.
    openResult = 1000 + openCalls; // a value the plug-in passes on unchanged
    return openResult;
}

void InputHost::closeStream() {
    std::lock_guard<std::mutex> g(lock);
    ++closeCalls;
    if (!output.streamOpen) violation("closeStream without an open stream");
    output.close();
    wav.close();
}

int InputHost::writePcm(char* buffer, int bytes) {
    std::lock_guard<std::mutex> g(lock);
    if (!output.streamOpen) {
        violation("writePcm without an open stream");
        return 0;
    }
    // A zero-byte write is an end marker; it is counted before the end-of-stream check, so markers
    // after the message are not flagged.
    if (bytes == 0) {
        ++endMarkers;
        return 0;
    }
    if (endOfStream) violation("writePcm after the end-of-stream message");
    if (!buffer || bytes < 0) {
        violation("writePcm with a bad buffer or size");
        return 0;
    }
    if (bytes % output.frameBytes() != 0) violation("writePcm of a partial frame");
    // Partial frames and overlong writes are recorded but still written, so the WAV and the
    // counters show what the plug-in sent.
    if (bytes > output.writable()) {
        violation("writePcm of " + std::to_string(bytes) +
                  " bytes, more than writableBytes allows");
    }
    wav.write(buffer, size_t(bytes));
    output.write(bytes);
    framesWritten += bytes / output.frameBytes();
    return 0;
}

int InputHost::writableBytes() {
    std::lock_guard<std::mutex> g(lock);
    // With gateFrame at -1 the gate is off. Otherwise the plug-in sees no room once framesWritten
    // reaches it; for example, 44100 holds a 44100 Hz stream after one second.
    if (gateFrame >= 0 && framesWritten >= gateFrame) return 0;
    return int(output.writable());
}

int InputHost::stillPlaying() {
    std::lock_guard<std::mutex> g(lock);
    return output.stillPlaying() ? 1 : 0;
}

int InputHost::setPaused(int pause) {
    std::lock_guard<std::mutex> g(lock);
    return output.pause(pause != 0) ? 1 : 0;
}

void InputHost::outputVolume(int volume) {
    std::lock_guard<std::mutex> g(lock);
    lastVolume = volume;
    ++volumeCalls;
}

void InputHost::flushTo(int ms) {
    std::lock_guard<std::mutex> g(lock);
    // Notes how many frames had been written when the flush came, together with its target time.
    flushes.push_back({framesWritten, ms});
    output.flush(ms);
}

int InputHost::playedTimeMs() {
    std::lock_guard<std::mutex> g(lock);
    return output.playedMs();
}

int InputHost::writtenTimeMs() {
    std::lock_guard<std::mutex> g(lock);
    return output.writtenMs();
}

void InputHost::visFeedOpen(int stream, int rate) {
    std::lock_guard<std::mutex> g(lock);
    ++visOpenCalls;
    if (stream != openResult) violation("visFeedOpen without openStream's result");
    if (rate != output.rate) violation("visFeedOpen with another rate than the stream's");
    visOpen = true;
}

void InputHost::visFeedClose() {
    std::lock_guard<std::mutex> g(lock);
    ++visCloseCalls;
    visOpen = false;
}

// Both feed methods call this with host.lock held.
static void checkVisBlock(void* pcm, int channels, int bits) {
    if (!host.visOpen) host.violation("visualization block while the feed is closed");
    if (!pcm || channels != host.output.channels || bits != host.output.bits)
        host.violation("visualization block that does not match the stream");
}

void InputHost::visFeedPcm1(void* pcm, int channels, int bits, int) {
    std::lock_guard<std::mutex> g(lock);
    checkVisBlock(pcm, channels, bits);
    ++visBlocks1;
}

void InputHost::visFeedPcm2(void* pcm, int channels, int bits, int) {
    std::lock_guard<std::mutex> g(lock);
    checkVisBlock(pcm, channels, bits);
    ++visBlocks2;
    // Each block on the second feed must follow one on the first, so the second count may never
    // pass the first.
    if (visBlocks2 > visBlocks1) violation("visFeedPcm2 without visFeedPcm1");
}

void InputHost::visFeedFormat(int rate, int channels) {
    std::lock_guard<std::mutex> g(lock);
    visFormat = {rate, channels};
}

int InputHost::dspActiveQuery() {
    return dspActive ? 1 : 0;
}

// A processor that hands every block back unchanged.
int InputHost::dspProcessBlock(void* pcm, int frames, int bits, int channels, int rate) {
    std::lock_guard<std::mutex> g(lock);
    ++dspBlocks;
    if (!pcm || frames <= 0 || bits != output.bits || channels != output.channels ||
        rate != output.rate)
        violation("dspProcessBlock with arguments that do not match the stream");
    // Hands back the frame count it was given, as no samples are added or removed.
    return frames;
}

void InputHost::reportStreamInfo(int kbps, int khz, int channels, int synced) {
    std::lock_guard<std::mutex> g(lock);
    streamInfo.push_back({kbps, khz, channels, synced});
}

namespace {

// A host function as the plug-in sees it: notes where the stack stands at
// each call, then hands the call to the host.
template <auto Method>
struct CheckedSlot;

// There is one instantiation per host method, so each method has its own name and its own plain
// function that a C slot can point to.
template <class R, class... A, R (jk::testing::PlayerSide::*Method)(A...)>
struct CheckedSlot<Method> {
    static inline const char* name = "";
    static R JK_CDECL call(A... args) {
#if defined(__i386__)
        // The argument bytes are reckoned at four per argument, the size each one takes on a
        // 32-bit cdecl stack.
        noteHostCall(name, int(4 * sizeof...(A)), __builtin_frame_address(0),
                     __builtin_return_address(0));
#endif
        return (host.*Method)(args...);
    }
};

template <auto Method, class Slot>
void checkSlot(Slot& slot, const char* name) {
    // name is set before the slot points at call, so even the first call reports the right name.
    CheckedSlot<Method>::name = name;
    slot = &CheckedSlot<Method>::call;
}

} // namespace

#define JK_CHECK_SLOT(record, slot) checkSlot<&jk::testing::PlayerSide::slot>(record.slot, #slot)

void fillHostSlots(InputModule* m, HWND hostWindow, HINSTANCE pluginInstance) {
    m->hostWindow = hostWindow;
    m->pluginInstance = pluginInstance;
    // connectHostSlots runs first, and the checked wrappers then overwrite the slots listed below,
    // so the plug-in's calls through them pass the checks.
    jk::testing::connectHostSlots(*m, host);
    OutputModule& out = *m->hostOutput;
    JK_CHECK_SLOT(out, openStream);
    JK_CHECK_SLOT(out, closeStream);
    JK_CHECK_SLOT(out, writePcm);
    JK_CHECK_SLOT(out, writableBytes);
    JK_CHECK_SLOT(out, stillPlaying);
    JK_CHECK_SLOT(out, setPaused);
    JK_CHECK_SLOT(out, outputVolume);
    JK_CHECK_SLOT(out, outputBalance);
    JK_CHECK_SLOT(out, flushTo);
    JK_CHECK_SLOT(out, playedTimeMs);
    JK_CHECK_SLOT(out, writtenTimeMs);
    JK_CHECK_SLOT((*m), visFeedOpen);
    JK_CHECK_SLOT((*m), visFeedClose);
    JK_CHECK_SLOT((*m), visFeedPcm1);
    JK_CHECK_SLOT((*m), visFeedPcm2);
    JK_CHECK_SLOT((*m), visFeedFormat);
    JK_CHECK_SLOT((*m), dspActiveQuery);
    JK_CHECK_SLOT((*m), dspProcessBlock);
    JK_CHECK_SLOT((*m), reportStreamInfo);
}

#undef JK_CHECK_SLOT

HWND createHostWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = hostWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "JukoraTestHost";
    RegisterClassA(&wc); // fails harmlessly when the class is there already
    // The window is not shown here; the plug-in only gets its handle.
    return CreateWindowExA(0, wc.lpszClassName, "testhost", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                           nullptr, nullptr, wc.hInstance, nullptr);
}

LRESULT CALLBACK hostWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // End-of-stream must come exactly once, with both parameters zero, and only after the output
    // has played everything written to it.
    if (msg == hostMsgEndOfStream) {
        std::lock_guard<std::mutex> g(host.lock);
        if (wp != 0 || lp != 0) host.violation("end-of-stream message with parameters");
        if (++host.endOfStream > 1) host.violation("end-of-stream message posted twice");
        if (host.output.written != host.output.played)
            host.violation("end-of-stream message before the output played out");
        return 0;
    }
    if (msg == ipcMessage) {
        std::lock_guard<std::mutex> g(host.lock);
        // Each pair is stored lParam first, then wParam; both this list and urls stop growing at
        // 1000 entries.
        if (host.ipc.size() < 1000) host.ipc.push_back({int64_t(lp), int64_t(wp)});
        if (lp == ipcShowUrl && wp != 0 && host.urls.size() < 1000) {
            // The text lives only while the message is handled: keep a copy, and
            // print it at once so that a test can look at the page while it exists.
            host.urls.emplace_back(reinterpret_cast<const char*>(wp));
            std::printf("url %s\n", host.urls.back().c_str());
            std::fflush(stdout);
        }
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

} // namespace testhost
