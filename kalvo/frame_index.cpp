#include "kalvo/frame_index.h"

#include "kalvo/mpeg/sync_reader.h"

#include <algorithm>
#include <cstdint>

namespace kalvo {

namespace {

// The decoder's input, counting what the walk has taken in so far, which
// tells where in the stream the frame under the reader starts.
class CountingInput : public DecoderInput {
public:
    explicit CountingInput(DecoderInput& input) : input_(input) {}

    void read(uint8_t* buffer, uint32_t length, uint32_t* gotOut) override {
        uint32_t got = 0;
        input_.read(buffer, length, &got);
        bytes_ += got;
        if (gotOut) *gotOut = got;
    }
    bool atEnd() override { return input_.atEnd(); }
    int64_t bytes() const { return bytes_; }

private:
    DecoderInput& input_;
    int64_t bytes_ = 0;
};

} // namespace

void FrameIndex::count(int64_t offset, uint32_t bytes, uint32_t bitRate) {
    if (frames_ % framesPerMark == 0) marks_.push_back(offset);
    if (frames_ == 0) firstBitRate_ = bitRate;
    variable_ = variable_ || bitRate != firstBitRate_;
    ++frames_;
    frameBytes_ += bytes;
    end_ = offset + bytes;
}

void FrameIndex::build(DecoderInput& input) {
    *this = FrameIndex{};
    CountingInput counted(input);
    // The decoder's own frame search on the same bytes, called as the decode
    // passes call it: whatever it takes for a frame plays, and nothing else
    // does, however the stream is damaged.
    SyncReader sync;
    if (!sync.init()) return;
    sync.attach(&counted);
    for (Mp3Ssc status; (status = sync.findFrame()) != sscSyncEof;) {
        if (status != sscOk) continue; // the passes ask again, as here
        const FrameHeader& h = sync.header();
        BitReader& reader = sync.reader();
        if (h.layer != 3) {
            reader.skip(1); // refused as another layer: the passes step one bit on
            continue;
        }
        if (frames_ == 0) {
            frameMs_ = double(h.samplesPerFrame) * 1000 / h.samplingRate;
            firstSamples_ = h.samplesPerFrame;
        }
        units_ += double(h.samplesPerFrame) / firstSamples_;
        count((counted.bytes() * 8 - reader.bitsHeld()) / 8, h.frameLengthBits / 8, h.bitRate);
        // Decoding the frame leaves the reader at its end.
        reader.skip(int32_t(h.frameLengthBits));
    }
    streamBytes_ = counted.bytes();
}

bool FrameIndex::timed() const {
    // A length from the byte count takes the bytes outside the frames for
    // time. While they are at most half a percent of the stream, that length
    // stays as close to what plays, and a clean stream keeps the length its
    // bit rate gives.
    return frames_ > 0 && (variable_ || (streamBytes_ - frameBytes_) * 200 > streamBytes_);
}

int32_t FrameIndex::lengthMs() const {
    double ms = units_ * frameMs_;
    return frames_ == 0 || ms > INT32_MAX ? -1 : int32_t(ms);
}

int64_t FrameIndex::offsetOf(int32_t ms) const {
    if (frames_ == 0) return 0;
    double frame = std::max(0.0, double(ms) / frameMs_);
    if (frame >= double(frames_)) return end_;
    size_t mark = size_t(frame / framesPerMark);
    int64_t from = marks_[mark];
    int64_t to = mark + 1 < marks_.size() ? marks_[mark + 1] : end_;
    int64_t first = int64_t(mark) * framesPerMark;
    double within = (frame - double(first)) / double(std::min(framesPerMark, frames_ - first));
    return from + int64_t(within * double(to - from));
}

} // namespace kalvo
