// The board's life cycle: initialisation, the hardware query, opening and
// closing the screen.
#include "umbrek/glide/board.h"
#include "umbrek/glide/presenter.h"
#include "umbrek/glide/texel_quads.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace umbrek::glide {

// A function-local static, so the process has one board, built on the first call.
Board& board() {
    static Board instance;
    return instance;
}

void releaseScreen() {
    Board& b = board();
    for (LfbLock& lock : b.locks) lock = LfbLock{};
    // Swapping with an empty vector frees the capacity, which clear() would keep.
    for (auto& c : b.colour) std::vector<uint16_t>().swap(c);
    std::vector<uint16_t>().swap(b.depth);
    std::vector<uint8_t>().swap(b.textureMemory);
    forgetTexelQuads();
    b.open = false;
    b.width = b.height = b.pitch = 0;
}

} // namespace umbrek::glide

using namespace umbrek::glide;

namespace {

struct Resolution {
    int width, height;
};
// Indexed directly by grSstWinOpen's resolution argument once it has passed the range check.
constexpr Resolution resolutions[] = {{320, 200}, {320, 240}, {400, 256}, {512, 384},
                                      {640, 200}, {640, 350}, {640, 400}, {640, 480},
                                      {800, 600}, {960, 720}, {856, 480}};

} // namespace

extern "C" {

void grGlideInit(void) {
    Board& b = board();
    trace("grGlideInit");
    // A repeated initialisation returns here, so the environment options are read only once until
    // shutdown.
    if (b.initialised) return;
#if UMBREK_GLIDE_TEST_HOOKS
    readEnvironmentOptions();
#endif
    b.initialised = true;
}

FxBool grSstQueryHardware(GrHwConfiguration* hw) {
    Board& b = board();
    trace("grSstQueryHardware");
    if (!hw) return FXFALSE;
    // The structure is zeroed before any check, so a caller sees num_sst 0 whenever the query
    // fails.
    std::memset(hw, 0, sizeof *hw);
    if (!b.initialised) return FXFALSE;
#if UMBREK_GLIDE_TEST_HOOKS
    if (failsByOption(b.options.noBoard, b.queriesMade)) return FXFALSE;
#endif
    hw->num_sst = 1;
    hw->SSTs[0].type = GR_SSTTYPE_VOODOO;
    return FXTRUE;
}

void grSstSelect(int which) {
    trace("grSstSelect", which);
}

FxBool grSstWinOpen(FxWindow window, GrScreenResolution_t resolution, GrScreenRefresh_t refresh,
                    GrColorFormat_t format, GrOriginLocation_t origin, int colourBuffers,
                    int auxBuffers) {
    Board& b = board();
    trace("grSstWinOpen", (unsigned long long)window, resolution, refresh, format, origin,
          colourBuffers, auxBuffers);
    if (!b.initialised) return FXFALSE;
    // Only RGBA, an upper-left origin, two colour buffers and at most one auxiliary buffer are
    // accepted.
    if (resolution < 0 || resolution > GR_RESOLUTION_MAX || refresh < 0 ||
        refresh > GR_REFRESH_MAX || format != GR_COLORFORMAT_RGBA ||
        origin != GR_ORIGIN_UPPER_LEFT || colourBuffers != 2 || auxBuffers < 0 || auxBuffers > 1)
        return FXFALSE;
    // A second open replaces the first screen.
    if (b.open) {
        // The presenter was given a pointer into colour[0], so it is closed before releaseScreen()
        // frees that buffer.
        presenterClose();
        releaseScreen();
    }
#if UMBREK_GLIDE_TEST_HOOKS
    if (failsByOption(b.options.noWindow, b.opensMade)) return FXFALSE;
#endif
    const Resolution r = resolutions[resolution];
    // The pitch is at least the width, and the option is capped at 8192; with the default 1024, an
    // 800-wide screen gets 1024 and a 960-wide one also gets 1024.
    const int pitch = std::max<int>(r.width, int(std::min<uint32_t>(options().pitch, 8192)));
    try {
        const size_t pixels = size_t(pitch) * size_t(r.height);
        for (auto& c : b.colour) c.assign(pixels, 0);
        b.depth.assign(pixels, 0);
        b.textureMemory.assign(options().textureMemory, 0);
    } catch (const std::bad_alloc&) {
        // Frees whichever buffers had already been assigned before the allocation failed.
        releaseScreen();
        return FXFALSE;
    }
    b.width = r.width;
    b.height = r.height;
    b.pitch = pitch;
    b.state = RenderState{};
    // The clip rectangle starts as the whole screen.
    b.state.clipX1 = r.width;
    b.state.clipY1 = r.height;
    b.palette = GuTexPalette{};
    b.ncc[0] = b.ncc[1] = GuNccTable{};
    // Bumping both versions makes anything built from earlier tables or texture memory differ from
    // the current version.
    ++b.tableVersion;
    ++b.textureVersion;
    b.open = true;
    if (!presenterOpen(window, Picture{b.colour[0].data(), b.width, b.height, b.pitch})) {
        releaseScreen();
        return FXFALSE;
    }
    return FXTRUE;
}

void grGlideShutdown(void) {
    Board& b = board();
    trace("grGlideShutdown");
    if (b.open) presenterClose();
    releaseScreen();
    b.initialised = false;
}

int grBufferNumPending(void) {
    return 0;
}

} // extern "C"
