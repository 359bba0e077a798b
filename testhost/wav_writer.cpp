/*
 * Writes a PCM WAV file: open emits a 44-byte header whose two size fields stay zero, write
 * appends raw sample bytes while counting them, and close patches both sizes before closing.
 */
#include "testhost/wav_writer.h"

#include "common/byte_order.h"

#include <cstring>

namespace testhost {

bool WavWriter::open(const std::string& path, int rate, int channels, int bits) {
    // Reopening first finalises any file still open.
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    uint8_t h[44] = {};
    std::memcpy(h, "RIFF", 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    // fmt chunk of 16 bytes, format 1 (PCM), then byte rate and block align derived from rate,
    // channels and bits.
    jk::storeLe32(h + 16, 16);
    jk::storeLe16(h + 20, 1);
    jk::storeLe16(h + 22, uint16_t(channels));
    jk::storeLe32(h + 24, uint32_t(rate));
    jk::storeLe32(h + 28, uint32_t(rate * channels * bits / 8));
    jk::storeLe16(h + 32, uint16_t(channels * bits / 8));
    jk::storeLe16(h + 34, uint16_t(bits));
    std::memcpy(h + 36, "data", 4);
    std::fwrite(h, 1, sizeof h, file_);
    dataBytes_ = 0;
    return true;
}

void WavWriter::write(const void* data, size_t bytes) {
    if (!file_ || bytes == 0) return;
    std::fwrite(data, 1, bytes, file_);
    dataBytes_ += uint32_t(bytes);
}

void WavWriter::close() {
    if (!file_) return;
    uint8_t n[4];
    // The RIFF size counts everything after its own field: 36 header bytes plus the data.
    jk::storeLe32(n, 36 + dataBytes_);
    std::fseek(file_, 4, SEEK_SET);
    std::fwrite(n, 1, 4, file_);
    jk::storeLe32(n, dataBytes_);
    std::fseek(file_, 40, SEEK_SET);
    std::fwrite(n, 1, 4, file_);
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace testhost
