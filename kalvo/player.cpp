/*
 * Drives a song from a FrameDecoder to the host's output module. start decodes a first frame to
 * learn the format and opens the output. After that, each pass serves a seek posted by another
 * thread, decodes frames into pcm_ until one gives PCM, and writes it in pieces while advancing
 * the play clock. The end moves through three states: decoding, endReached once the decoder is at
 * its end, and endWritten after the end marker is written. pass then waits for the output to stop
 * playing before it posts. Other threads touch only the atomic stop, seek, clock, rate and pause
 * members.
 */
#include "kalvo/player.h"

#include "kalvo/mul_div.h"
#include "common/byte_order.h"

#include <cstring>

namespace kalvo {

namespace {

// These statuses mean the decoder is still hunting for sync, so openSong keeps decoding on them
// instead of giving up.
bool isSyncWarning(uint32_t status) {
    return status == sscSyncSearched || status == sscSyncLost || status == sscSyncNeedData;
}

// 8-bit samples come back unsigned (0..255) and 16-bit ones signed little-endian, so averaging
// stays within each format's own range.
int readSample(const uint8_t* p, int bits) {
    return bits == 8 ? int(p[0]) : int(int16_t(jk::loadLe16(p)));
}

void writeSample(uint8_t* p, int bits, int value) {
    if (bits == 8) {
        p[0] = uint8_t(value);
    } else {
        jk::storeLe16(p, uint16_t(value));
    }
}

} // namespace

// Works in place. Stereo to mono walks forward, since each write at i never passes the reads at 2i
// and 2i+1; 4608 bytes of 16-bit stereo become 2304. Mono to stereo walks backward so no source
// sample is overwritten before it is read, and it keeps only the frames that fit in room: 2304
// bytes with a room of 4000 give 1000 frames, or 4000 bytes. Any other channel pair, or other bit
// depths, returns bytes unchanged.
uint32_t fitChannels(uint8_t* pcm, uint32_t bytes, int fromChannels, int toChannels, int bits,
                     uint32_t room) {
    if (fromChannels == toChannels || (bits != 8 && bits != 16)) return bytes;
    uint32_t sampleBytes = uint32_t(bits / 8);
    if (fromChannels == 2 && toChannels == 1) {
        uint32_t frames = bytes / (2 * sampleBytes);
        for (uint32_t i = 0; i < frames; ++i) {
            int l = readSample(pcm + 2 * i * sampleBytes, bits);
            int r = readSample(pcm + (2 * i + 1) * sampleBytes, bits);
            writeSample(pcm + i * sampleBytes, bits, (l + r) >> 1);
        }
        return frames * sampleBytes;
    }
    if (fromChannels == 1 && toChannels == 2) {
        uint32_t frames = bytes / sampleBytes;
        if (frames * 2 * sampleBytes > room) frames = room / (2 * sampleBytes);
        for (uint32_t i = frames; i-- > 0;) {
            int s = readSample(pcm + i * sampleBytes, bits);
            writeSample(pcm + 2 * i * sampleBytes, bits, s);
            writeSample(pcm + (2 * i + 1) * sampleBytes, bits, s);
        }
        return frames * 2 * sampleBytes;
    }
    return bytes;
}

void Player::prepare() {
    paused_.store(false);
    playClockMs_.store(0);
    seekTargetMs_.store(noPendingSeek);
    stopRequested_.store(false);
    clockBaseMs_ = 0;
    samplesSinceSeek_ = 0;
    bufferedBytes_ = blockBytes_ = 0;
    ended_ = decoding;
    errorReported_ = false;
    bitrateSum_ = bitrateCount_ = 0;
    averageKbps_.store(0);
}

// The pointers are kept only on success, so after a failed start finish still sees no module and
// does nothing.
int Player::start(InputModule* module, FrameDecoder* decoder, SongSource* source,
                  PostFn postEndOfStream, void* postUser) {
    int result = openSong(module, decoder);
    if (result == playbackStarted) {
        module_ = module;
        decoder_ = decoder;
        source_ = source;
        post_ = postEndOfStream;
        postUser_ = postUser;
    }
    return result;
}

int Player::openSong(InputModule* module, FrameDecoder* decoder) {
    // The first frame may lie further in than one fill of the decoder's ring
    // (junk, a second tag): search on while the stream has more to give.
    uint32_t bytes = 0;
    uint32_t status;
    // Any status that is neither usable nor a sync warning, or a decoder already at its end, means
    // the song cannot play.
    while (!sscUsable(status = decoder->decodeFrame(pcm_, pcmBufferBytes, &bytes))) {
        if (!isSyncWarning(status) || decoder->atEnd()) return playbackNotPlayable;
    }
    FrameFormat f = decoder->format();
    if (bytes == 0 || f.outputRate <= 0 || f.outputChannels <= 0 || f.outputBits <= 0)
        return playbackNotPlayable;
    // The first frame's PCM stays buffered, so the first pass writes it without decoding. Its size
    // becomes the block of output room each pass waits for.
    blockBytes_ = bufferedBytes_ = bytes;
    outputRate_ = f.outputRate;
    outputChannels_ = f.outputChannels;
    outputBits_ = f.outputBits;

    OutputModule* out = module->hostOutput;
    int stream = out->openStream(outputRate_, outputChannels_, outputBits_, -1, -1);
    if (stream < 0) return playbackOutputFailed;

    // Rates are kept in kbps, and this first frame seeds the running average that seeks and the
    // length estimate use.
    bitrateSum_ = f.bitRate / 1000;
    bitrateCount_ = 1;
    averageKbps_.store(bitrateSum_);
    // The rate is reported in whole kHz, e.g. 44100 gives 44.
    module->reportStreamInfo(bitrateSum_, outputRate_ / 1000, outputChannels_, 1);
    module->visFeedOpen(stream, outputRate_);
    module->visFeedFormat(outputRate_, outputChannels_);
    out->outputVolume(outputVolumeUnchanged);
    return playbackStarted;
}

void Player::serveSeek() {
    // Taking the target and clearing the word in one step means a seek posted meanwhile is neither
    // lost nor served twice.
    int32_t t = seekTargetMs_.exchange(noPendingSeek);
    if (t == noPendingSeek) return;
    // The host may ask for any time; the clock and the stream keep to the song.
    int32_t length = lengthMs();
    if (t < 0) t = 0;
    if (length >= 0 && t > length) t = length;
    clockBaseMs_ = t;
    samplesSinceSeek_ = 0;
    playClockMs_.store(t);
    ended_ = decoding;
    module_->hostOutput->flushTo(t);
    // The decoder and the buffer are emptied so no PCM from before the seek reaches the output.
    decoder_->reset();
    bufferedBytes_ = 0;
    if (source_) source_->seek(t, averageKbps_.load());
}

void Player::countFrame(int bitRate) {
    bitrateSum_ += bitRate / 1000;
    bitrateCount_ += 1;
    // The average is rounded: a sum of 384 over 3 frames gives (1 + 384) / 3 = 128.
    int average = (bitrateCount_ / 2 + bitrateSum_) / bitrateCount_;
    if (average != averageKbps_.load()) {
        averageKbps_.store(average);
        errorReported_ = false;
        module_->reportStreamInfo(average, outputRate_ / 1000, outputChannels_, 1);
    } else if (errorReported_) {
        errorReported_ = false;
        module_->reportStreamInfo(streamInfoUnchanged, streamInfoUnchanged, streamInfoUnchanged, 1);
    }
}

void Player::decodeOne() {
    // Every round looks at the stop flag and the seek word: a long stretch
    // without a decodable frame must never keep the player waiting on stop.
    while (bufferedBytes_ == 0 && ended_ == decoding) {
        if (stopRequested_.load() || seekTargetMs_.load() != noPendingSeek) return;
        uint32_t bytes = 0;
        // The loop runs only while nothing is buffered, so room is always the whole buffer.
        uint32_t room = pcmBufferBytes - bufferedBytes_;
        uint32_t status = decoder_->decodeFrame(pcm_ + bufferedBytes_, room, &bytes);
        if (sscUsable(status)) {
            FrameFormat f = decoder_->format();
            countFrame(f.bitRate);
            // Each frame is fitted to the channel count the output was opened with, since later
            // frames may differ from the first.
            bytes = fitChannels(pcm_ + bufferedBytes_, bytes, f.outputChannels, outputChannels_,
                                outputBits_, room);
            bufferedBytes_ += bytes;
        } else if (decoder_->atEnd()) {
            ended_ = endReached;
        } else if (status != sscSyncNeedData) {
            // Skipping a bit moves the decoder off a frame of the wrong layer, so the next round
            // does not meet the same frame.
            if (status == sscWrongLayer) decoder_->skipBit();
            if (!errorReported_) {
                module_->reportStreamInfo(streamInfoUnchanged, streamInfoUnchanged,
                                          streamInfoUnchanged, 0);
                errorReported_ = true;
            }
        }
    }
}

void Player::writeBuffered() {
    OutputModule* out = module_->hostOutput;
    uint32_t frameBytes = uint32_t(outputChannels_ * (outputBits_ / 8));
    // Pieces are 576 frames, e.g. 2304 bytes for 16-bit stereo, so a 4608-byte buffer goes out in
    // two pieces.
    uint32_t chunk = frameBytes * samplesPerPiece;
    uint32_t done = 0;
    while (done < bufferedBytes_) {
        uint32_t piece = bufferedBytes_ - done < chunk ? bufferedBytes_ - done : chunk;
        char* p = reinterpret_cast<char*>(pcm_ + done);
        int32_t clock = playClockMs_.load();
        module_->visFeedPcm1(p, outputChannels_, outputBits_, clock);
        module_->visFeedPcm2(p, outputChannels_, outputBits_, clock);
        samplesSinceSeek_ += piece / frameBytes;
        // The clock is derived from samples since the seek rather than summed per piece, e.g.
        // 44100 samples at 44100 Hz put it 1000 ms past the base. The 64-bit count keeps the
        // multiply by 1000 from overflowing.
        playClockMs_.store(int32_t(clockBaseMs_ + samplesSinceSeek_ * 1000 / outputRate_));
        out->writePcm(p, int(piece));
        done += piece;
    }
    bufferedBytes_ = 0;
}

Player::Pass Player::pass() {
    // A pass that only serves a seek has written nothing, so the thread
    // sleeps after it as after any idle pass.
    serveSeek();
    OutputModule* out = module_->hostOutput;
    // Once the end marker is out, a pass only polls the output and posts the end-of-stream message
    // when it stops playing.
    if (ended_ == endWritten) {
        out->writableBytes();
        if (out->stillPlaying() == 0) {
            if (post_) post_(postUser_);
            return Pass::ended;
        }
        return Pass::idle;
    }
    int64_t need = blockBytes_;
    if (module_->dspActiveQuery && module_->dspActiveQuery()) need *= 2;
    // Nothing is decoded until the output can take a whole block, or twice that while the DSP
    // query answers nonzero.
    if (out->writableBytes() < need) return Pass::idle;
    decodeOne();
    bool wrote = false;
    if (bufferedBytes_ > 0) {
        writeBuffered();
        wrote = true;
    }
    // The end marker follows the last PCM in the same pass.
    if (ended_ == endReached) {
        out->writePcm(nullptr, 0);
        ended_ = endWritten;
        wrote = true;
    }
    return wrote ? Pass::wrote : Pass::idle;
}

void Player::finish() {
    // Guarded so that a second call, or a call after a failed start, does nothing.
    if (!module_) return;
    module_->hostOutput->closeStream();
    module_->visFeedClose();
    module_ = nullptr;
    decoder_ = nullptr;
    source_ = nullptr;
}

int32_t Player::positionMs() const {
    if (!module_) return 0;
    OutputModule* out = module_->hostOutput;
    // The clock counts what has been written; removing the output's written time and adding its
    // played time gives what is heard, e.g. 10000 - 10000 + 9600 = 9600.
    int32_t position = playClockMs_.load() - out->writtenTimeMs() + out->playedTimeMs();
    // A length taken from the bytes or the header is an estimate the stream
    // may outrun; the position never goes past what the player shows as the end.
    int32_t length = lengthMs();
    return length > 0 && position > length ? length : position;
}

int32_t Player::lengthMs() const {
    // Without a song there is no length to give, whatever the last one's rate was.
    if (!source_) return -1;
    int32_t fromStream = source_->streamLengthMs();
    if (fromStream >= 0) return fromStream;
    // A kbps value is bits per millisecond, so bytes × 8 / kbps gives ms: 4000000 bytes at 128
    // kbps give 250000 ms.
    return mulDiv(source_->byteSize(), 8, averageKbps_.load());
}

} // namespace kalvo
