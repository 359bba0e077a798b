#include "kalvo/tests/fake_host.h"

namespace kalvo::test {

FakeHost* fake = nullptr;
InputModule fakeModule{};

void connectFake(FakeHost* host) {
    fake = host;
    // A null host only clears the global and leaves the slots as they were.
    if (host) jk::testing::connectHostSlots(fakeModule, *host);
}

int FakeHost::openStream(int rate, int ch, int bits, int a, int b) {
    calls.push_back("openStream " + std::to_string(rate) + " " + std::to_string(ch) + " " +
                    std::to_string(bits) + " " + std::to_string(a) + " " + std::to_string(b));
    // The model opens only for a nonnegative result, so a test can make the open fail.
    if (openResult >= 0) output.open(rate, ch, bits);
    return openResult;
}

void FakeHost::closeStream() {
    calls.push_back("closeStream");
    output.close();
}

int FakeHost::writePcm(char* p, int n) {
    // A null pointer with zero length is the end marker, counted apart from PCM.
    if (!p && n == 0) {
        ++endMarkers;
        calls.push_back("end");
        return 0;
    }
    if (posts) calls.push_back("write after the end message");
    output.write(n);
    written.insert(written.end(), p, p + n);
    return 0;
}

void FakeHost::outputVolume(int v) {
    calls.push_back("outputVolume " + std::to_string(v));
}

void FakeHost::visFeedOpen(int stream, int rate) {
    calls.push_back("visFeedOpen " + std::to_string(stream) + " " + std::to_string(rate));
}

void FakeHost::visFeedPcm2(void*, int, int, int ms) {
    // Logs only when the stamp differs from the last entry in visStamps, and an empty list counts
    // as differing.
    if (visStamps.empty() || visStamps.back() != ms) calls.push_back("visFeedPcm2 differs");
}

void FakeHost::visFeedFormat(int rate, int ch) {
    calls.push_back("visFeedFormat " + std::to_string(rate) + " " + std::to_string(ch));
}

void FakeHost::reportStreamInfo(int a, int b, int c, int d) {
    streamInfo.push_back({a, b, c, d});
    // The callback fires on a report whose first value is -1 and whose last is 0.
    if (a == -1 && d == 0 && onStreamLost) onStreamLost();
    calls.push_back("reportStreamInfo");
}

void post(void*) {
    ++fake->posts;
    // Posting while the model has played less than was written is logged as an ordering fault.
    if (fake->output.written != fake->output.played)
        fake->calls.push_back("post before the output played out");
    fake->calls.push_back("post");
}

} // namespace kalvo::test
