// The software board's options and counters. The shipped board has no options
// to set: it runs with every default, so the code behind the others compiles
// away, and it keeps no counters, which nobody would read. Its test build
// (the library the tree's tests link, UMBREK_GLIDE_TEST_HOOKS) lets
// glide_test.h change the options and read the counters.
#pragma once

#include <cstdint>

namespace umbrek::glide {

struct Options {
    // Failing calls: -1 fails every call, N > 0 only the first N of the process.
    int32_t noBoard = 0;  // grSstQueryHardware
    int32_t noWindow = 0; // grSstWinOpen
    bool no8888 = false;  // grLfbLock refuses write mode 5
    uint32_t textureMemory = 4u << 20;
    uint32_t pitch = 1024; // pixels per row of the colour and depth buffers
    bool trace = false;
    // Triangles through the reference spans, one whole fragment after the
    // other: what the board's staged spans are held against.
    bool generalSpans = false;
    // Drawing as a processor without AVX2 does: the eight-wide spans where
    // the sixteen-wide ones would run, so that both are held to the reference.
    bool noAvx2 = false;
};

struct Counters {
    uint64_t triangles = 0; // drawn (not skipped)
    uint64_t lines = 0;
    uint64_t pixels = 0; // fragments that passed every test and were written
    uint64_t textureDownloads = 0;
    uint64_t tableDownloads = 0;
    uint64_t swaps = 0;
};

#if UMBREK_GLIDE_TEST_HOOKS
// The options now in force; set them before grGlideInit / grSstWinOpen.
Options& options();
#else
inline constexpr Options shippedOptions{};
constexpr const Options& options() {
    return shippedOptions;
}
#endif

} // namespace umbrek::glide
