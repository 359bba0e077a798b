// The software board's test interface: failures to provoke, sizes to vary,
// access to the buffers, counters and a trace of the calls. It exists only in
// the board's test build, which the tree's tests, fuzz targets and benchmarks
// and the plug-in's test build link (umbrek/glide/CMakeLists.txt); there the
// options also come from the environment variable JK_GLIDE_OPTIONS, read at
// each grGlideInit.
#pragma once

#if !UMBREK_GLIDE_TEST_HOOKS
#error "the board's test interface is only in its test build: link it from a test program"
#endif

#include "umbrek/glide/board_options.h"

#include <cstdint>
#include <string>
#include <vector>

namespace umbrek::glide {

// Reads a JK_GLIDE_OPTIONS list into `into`; unknown or malformed words are
// appended to `errors` (one per line) and ignored.
void parseOptions(const char* text, Options& into, std::string& errors);
// Back to the default options, the per-process call counts included;
// empties the trace.
void resetOptions();

struct Buffer {
    uint16_t* pixels = nullptr; // null when no screen is open
    int width = 0, height = 0, pitch = 0;
};
Buffer colourBuffer(int which); // 0 front, 1 back
Buffer depthBuffer();
// The texture memory as downloaded (16-bit texels little-endian); empty
// while no screen is open.
struct TextureBytes {
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
};
TextureBytes textureMemory();

Counters& counters();
// The traced calls since the last take, one "name(args)" line each.
std::vector<std::string> takeTrace();

#if defined(__SSE2__)
// toFixed8() of four values, lane by lane, as the eight-wide spans take it.
void toFixed8OfFour(const float* values, int32_t* fixed);
#endif

} // namespace umbrek::glide
