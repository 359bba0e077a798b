// The frames of a stream that carries no header giving its length, walked
// once when the song opens. A variable bit-rate stream has no one rate at
// which bytes turn into time: the average of the frames played so far can be
// far from the whole song's, so the length and the seeks come from the frames
// themselves. So do they for a damaged stream, whose bytes are not all frames
// that play.
#pragma once

#include "kalvo/mpeg/decoder_input.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kalvo {

class FrameIndex {
public:
    // Walks the stream from input's position to its end and counts the
    // frames that the decoder will play, found exactly as the decoder finds
    // them: a frame it loses to damage around it is not counted, and a fake
    // header that it takes for a frame is, since that plays. Only whole
    // frames count.
    void build(DecoderInput& input);

    int64_t frames() const { return frames_; }
    // The frames' time is the song's: their bit rate varies, or they leave
    // more of the stream's bytes uncovered (junk, cut or damaged frames) than
    // a length from the byte count may miss.
    bool timed() const;
    // The time of the frames counted; -1 without any, or beyond 32 bits.
    int32_t lengthMs() const;
    // Where the audio of ms lies, from the start of the stream (every frame
    // taken for the first one's duration).
    int64_t offsetOf(int32_t ms) const;

private:
    static constexpr int64_t framesPerMark = 4;

    void count(int64_t offset, uint32_t bytes, uint32_t bitRate);

    int64_t frames_ = 0;
    // The frames do not all have the same bit rate.
    bool variable_ = false;
    uint32_t firstBitRate_ = 0;
    // The first frame's duration and samples, and the frames' time in such
    // durations (a frame of another MPEG version, which only a damaged stream
    // has, counts its own share).
    double frameMs_ = 0;
    uint32_t firstSamples_ = 0;
    double units_ = 0;
    // Where every framesPerMark-th frame starts; where the last frame ends.
    std::vector<int64_t> marks_;
    int64_t end_ = 0;
    // The stream's bytes, and those its counted frames fill.
    int64_t streamBytes_ = 0, frameBytes_ = 0;
};

} // namespace kalvo
