// Writes the engine's other image formats from one indexed image (the PCX
// writer and the image are umbrek/assets'), so that readers are tested on
// files made for each case: BMP (1, 4, 8, 24 bits), IFF (ILBM or PBM, raw or
// ByteRun1, a CMAP of any length), PAK and BLK.
#pragma once

#include "umbrek/assets/pcx_writer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace umbrek::test {

using assets::IndexedImage;

// BITS 1, 4 or 8 write the indexes and the palette; 24 writes each pixel's
// palette colour.
std::vector<uint8_t> writeBmp(const IndexedImage& image, int bits);

struct IffOptions {
    bool pbm = false;        // "PBM " (chunky with 8 planes) instead of "ILBM"
    int planes = 8;          // ILBM: 1 to 8
    bool compress = false;   // ByteRun1 rows
    size_t cmapLength = 768; // shorter cuts the palette, longer pads it
};
std::vector<uint8_t> writeIff(const IndexedImage& image, const IffOptions& options = {});
// ByteRun1: runs of equal bytes and literal stretches, at most 128 each.
std::vector<uint8_t> packByteRun1(const uint8_t* bytes, size_t size);

std::vector<uint8_t> writePak(const IndexedImage& image);
std::vector<uint8_t> writeBlk(const IndexedImage& image);

} // namespace umbrek::test
