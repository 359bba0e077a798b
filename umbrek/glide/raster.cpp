// Triangles and lines. Coverage is exact: vertices are snapped to 1/16 pixel,
// a pixel is covered when its centre is inside, and a centre on an edge
// belongs to the triangle only when the edge is a top or a left edge, so
// triangles sharing an edge cover each pixel once. Colour and alpha are
// iterated in 16.16 fixed point along a span; 1/w, s/w and t/w in floats.
#include "umbrek/glide/finish_simd.h"
#include "umbrek/glide/fragment.h"
#include "umbrek/glide/span_avx2.h"
#include "umbrek/glide/texel_quads.h"

#include <cmath>

using namespace umbrek::glide;

namespace umbrek::glide {

namespace {

// Whether all texels of the source's levels are one value, and its colour.
// The answer is kept until a download, a table or the source changes, so
// that a texture is scanned once, not once per primitive; most textures
// differ within their first texels, which ends the scan.
void findUniformTexture(Sampler& sm, const TextureSource& t, const Layout& layout) {
    struct Known {
        uint32_t textureVersion = ~0u, tableVersion = ~0u, start = 0;
        int32_t smallLod = 0, largeLod = 0, aspect = 0, format = 0;
        bool uniform = false;
        uint32_t colour = 0;
    };
    static Known known;
    const Board& b = board();
    if (known.textureVersion != b.textureVersion || known.tableVersion != b.tableVersion ||
        known.start != t.start || known.smallLod != t.smallLod || known.largeLod != t.largeLod ||
        known.aspect != t.aspect || known.format != t.format) {
        known = Known{b.textureVersion, b.tableVersion, t.start, t.smallLod,
                      t.largeLod,       t.aspect,       t.format};
        const uint8_t* bytes = b.textureMemory.data() + t.start;
        const size_t unit = size_t(layout.bytesPerTexel);
        known.uniform = true;
        for (size_t i = unit; i < layout.size && known.uniform; i += unit)
            known.uniform = std::memcmp(bytes + i, bytes, unit) == 0;
        switch (sm.kind) {
        case TexelKind::Lookup8: known.colour = texelAt<TexelKind::Lookup8>(sm, bytes, 0); break;
        case TexelKind::Lookup16: known.colour = texelAt<TexelKind::Lookup16>(sm, bytes, 0); break;
        case TexelKind::Rgb565: known.colour = texelAt<TexelKind::Rgb565>(sm, bytes, 0); break;
        case TexelKind::Argb1555: known.colour = texelAt<TexelKind::Argb1555>(sm, bytes, 0); break;
        default: known.colour = texelAt<TexelKind::Argb4444>(sm, bytes, 0); break;
        }
    }
    sm.uniform = known.uniform;
    sm.uniformColour = known.colour;
}

} // namespace

bool preparePipeline(Pipeline& p) {
    if (!ready()) return false;
    Board& b = board();
    const RenderState& s = b.state;
    p.state = &s;
    p.pitch = b.pitch;
    p.colour = b.colour[s.renderBuffer].data();
    p.depth = b.depth.data();
    p.pixels = b.depth.size();
    const bool wbuffer = s.depthMode == GR_DEPTHBUFFER_WBUFFER;
    p.depthTest = wbuffer && s.depthFunction != GR_CMP_ALWAYS;
    p.depthWrite = wbuffer && s.depthMask;
    p.colourWrite = s.colourMask;
    p.opaque = s.blend[0] == GR_BLEND_ONE && s.blend[1] == GR_BLEND_ZERO;
    auto perChannel = [](uint8_t f) {
        return f == GR_BLEND_DST_COLOR || f == GR_BLEND_ONE_MINUS_DST_COLOR;
    };
    p.blendPerChannel = perChannel(s.blend[0]) || perChannel(s.blend[1]);
    p.fog = s.fogMode == GR_FOG_WITH_TABLE;
    p.chroma = s.chroma;
    p.chromaKey = s.chromaValue >> 8;
    p.alphaTest = s.alphaFunction != GR_CMP_ALWAYS;
    p.constR = int(s.constantColour >> 24), p.constG = int(s.constantColour >> 16 & 255);
    p.constB = int(s.constantColour >> 8 & 255), p.constA = int(s.constantColour & 255);
    p.fogR = int(s.fogColour >> 24), p.fogG = int(s.fogColour >> 16 & 255);
    p.fogB = int(s.fogColour >> 8 & 255);
    const bool wantsTexture =
        s.colour == ColourSource::Texture || s.colour == ColourSource::TextureTimesIterated ||
        s.alpha == AlphaSource::Texture || s.alpha == AlphaSource::TextureTimesIterated;
    Layout layout;
    const TextureSource& t = s.texture;
    // A source is checked against texture memory when it is selected; the
    // check is repeated here so that no texel is ever read outside it.
    p.textured = wantsTexture && t.set &&
                 describe(t.smallLod, t.largeLod, t.aspect, t.format, layout) &&
                 uint64_t(t.start) + layout.size <= b.textureMemory.size();
    if (!p.textured) return true;

    Sampler& sm = p.sampler;
    sm.format = t.format;
    switch (t.format) {
    case GR_TEXFMT_RGB_565: sm.kind = TexelKind::Rgb565; break;
    case GR_TEXFMT_ARGB_1555: sm.kind = TexelKind::Argb1555; break;
    case GR_TEXFMT_ARGB_4444: sm.kind = TexelKind::Argb4444; break;
    default: sm.kind = layout.bytesPerTexel == 2 ? TexelKind::Lookup16 : TexelKind::Lookup8;
    }
    const bool direct = sm.kind == TexelKind::Rgb565 || sm.kind == TexelKind::Argb1555 ||
                        sm.kind == TexelKind::Argb4444;
    // The lookup of the 8-bit formats is rebuilt only when the format or a
    // table changed since the last primitive.
    static int32_t cachedFormat = -1;
    static uint32_t cachedVersion = 0;
    static uint32_t cachedLookup[256];
    if (!direct && (cachedFormat != t.format || cachedVersion != b.tableVersion)) {
        buildLookup(t.format, b.palette, b.ncc[0], cachedLookup);
        cachedFormat = t.format;
        cachedVersion = b.tableVersion;
    }
    if (!direct) std::copy(cachedLookup, cachedLookup + 256, sm.lookup);
    sm.levelCount = layout.levels;
    for (int i = 0; i < layout.levels; ++i) {
        Level& l = sm.levels[i];
        l.texels = b.textureMemory.data() + t.start + layout.offset[i];
        l.width = layout.width[i];
        l.height = layout.height[i];
        l.rowBytes = size_t(l.width) * size_t(layout.bytesPerTexel);
        l.scale = float(256 >> (t.largeLod + i)) / 256.0f;
    }
#if defined(__SSE2__)
    if (sm.kind == TexelKind::Rgb565) {
        const uint64_t* quads = texelQuads(b, t, layout);
        for (int i = 0; i < layout.levels; ++i) sm.levels[i].quads = quads + layout.offset[i] / 2;
    }
#endif
    sm.lodScale = sm.levels[0].scale;
    sm.mipmapped = layout.levels > 1 && s.mipMapMode != GR_MIPMAP_DISABLE;
    sm.minBilinear = s.minFilter == GR_TEXTUREFILTER_BILINEAR;
    sm.magBilinear = s.magFilter == GR_TEXTUREFILTER_BILINEAR;
    sm.needLod = sm.mipmapped || sm.minBilinear != sm.magBilinear;
    findUniformTexture(sm, t, layout);
    return true;
}

} // namespace umbrek::glide

namespace {

// Screen coordinates beyond this many pixels are refused, which keeps the
// 28.4 fixed-point edge products inside 64 bits.
constexpr float coordinateLimit = 1 << 20;

struct Plane {
    float atOrigin = 0; // the value at pixel centre (0, 0) ... (px + 0.5, py + 0.5)
    float dx = 0, dy = 0;
    float at(int px, int py) const { return atOrigin + dx * float(px) + dy * float(py); }
};

struct Edge {
    int64_t a, b, c;   // E(px, py) = a·px + b·py + c at pixel centres, in 1/256 pixel²
    int64_t threshold; // covered when E >= threshold: 0 on top and left edges, else 1
};

Edge makeEdge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const int64_t dx = x1 - x0, dy = y1 - y0;
    Edge e;
    // E(P) = dx·(Py − y0) − dy·(Px − x0) with P = (16·px + 8, 16·py + 8).
    e.a = -dy * 16;
    e.b = dx * 16;
    e.c = dx * (8 - y0) - dy * (8 - x0);
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    e.threshold = topLeft ? 0 : 1;
    return e;
}

int64_t floorDiv(int64_t n, int64_t d) {
    int64_t q = n / d;
    if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
    return q;
}

using SpanFn = void (*)(Pipeline&, const Plane*, int, int, int);

enum PlaneIndex { R, G, B, A, Oow, Sow, Tow, PlaneCount };

// The level and filter every fragment of a triangle would choose, settled
// once for the triangle where they cannot differ: the sampler is then one
// level that needs no LOD, which spares the per-fragment choice.
// - 1/w the same over the triangle (a face parallel to the screen, as
//   sprites are): each fragment's derivatives are w times those of s/w and
//   t/w (s × 0 adds nothing), so chooseLevel() at s = t = 0 gives its choice.
// - Otherwise a bound of the LOD over the triangle, from the range of the
//   planes at its corners and generous room for rounding: at most 1/2, and
//   every fragment magnifies from the largest level.
void settleLevel(Pipeline& p, const Plane* planes, const int64_t* X, const int64_t* Y, int left,
                 int top, int right, int bottom) {
    Sampler& sm = p.sampler;
    if (!sm.needLod) return;
    auto settle = [&](LevelChoice c) {
        sm.levels[0] = sm.levels[c.level];
        sm.levelCount = 1;
        sm.mipmapped = false;
        sm.needLod = false;
        sm.magBilinear = c.bilinear;
    };
    // The values of a plane over the triangle (linear: between those at the
    // corners) and the rounding of its evaluation at a pixel.
    const double reachX = std::max(std::abs(double(left)), std::abs(double(right)));
    const double reachY = std::max(std::abs(double(top)), std::abs(double(bottom)));
    struct Range {
        double low, high;
    };
    auto range = [&](const Plane& pl) {
        Range r{HUGE_VAL, -HUGE_VAL};
        for (int i = 0; i < 3; ++i) {
            const double v = double(pl.atOrigin) + double(pl.dx) * (double(X[i]) / 16 - 0.5) +
                             double(pl.dy) * (double(Y[i]) / 16 - 0.5);
            r.low = std::min(r.low, v), r.high = std::max(r.high, v);
        }
        const double slack =
            1e-5 * (std::abs(double(pl.atOrigin)) + std::abs(double(pl.dx)) * reachX +
                    std::abs(double(pl.dy)) * reachY) +
            1e-30;
        return Range{r.low - slack, r.high + slack};
    };
    const Range oow = range(planes[Oow]), sow = range(planes[Sow]), tow = range(planes[Tow]);
    if (!(oow.low > 0)) return;
    const double reach =
        std::max({std::abs(sow.low), std::abs(sow.high), std::abs(tow.low), std::abs(tow.high)});
    const double wMost = 1 / oow.low * (1 + 1e-5);
    // s and t stay far from overflow, so no fragment's derivative is NaN.
    if (!(reach * wMost < 1e30)) return;
    if (planes[Oow].dx == 0 && planes[Oow].dy == 0) {
        const float w = 1.0f / planes[Oow].atOrigin;
        if (std::isfinite(w) && w != 0) settle(chooseLevel(p, 0, 0, w));
        return;
    }
    const double slope = std::max({std::abs(double(p.dSowDx)), std::abs(double(p.dTowDx)),
                                   std::abs(double(p.dSowDy)), std::abs(double(p.dTowDy))});
    const double oowSlope = std::max(std::abs(double(p.dOowDx)), std::abs(double(p.dOowDy)));
    const double lod = wMost * (slope + reach * wMost * oowSlope) * (1 + 1e-4) * sm.lodScale;
    if (lod <= 0.5) settle(LevelChoice{0, sm.magBilinear});
}

#if defined(__SSE2__)
// After a lambda's parameters: inlined where it is called, as a span's body
// for a group is.
#define INLINED __attribute__((always_inline))

// spanColourSteps() in lanes (red, green, blue, alpha), kept in registers:
// a span's first loads of values just stored would wait on the stores.
struct ColourLanes {
    __m128i fixed, step;
};
[[gnu::always_inline]] inline ColourLanes spanColourLanes(const Plane* planes, int y, int x0,
                                                          int x1) {
    const float n = float(x1 - x0);
    // The same sums and clamps as the scalar form (a NaN passes them as it
    // passes std::clamp), converted to nearest as lrint().
    auto lanes = [&](float Plane::*field) {
        return _mm_setr_ps(planes[0].*field, planes[1].*field, planes[2].*field, planes[3].*field);
    };
    const __m128 at = _mm_add_ps(
        _mm_add_ps(lanes(&Plane::atOrigin), _mm_mul_ps(lanes(&Plane::dx), _mm_set1_ps(float(x0)))),
        _mm_mul_ps(lanes(&Plane::dy), _mm_set1_ps(float(y))));
    auto clamp = [](__m128 v, float bound) {
        return _mm_min_ps(_mm_set1_ps(bound), _mm_max_ps(_mm_set1_ps(-bound), v));
    };
    const __m128 scale = _mm_set1_ps(65536.0f);
    const __m128 start = clamp(at, 8192.0f);
    const __m128 dx = clamp(lanes(&Plane::dx), 8192.0f / std::max(n, 1.0f));
    return ColourLanes{
        _mm_add_epi32(_mm_cvtps_epi32(_mm_mul_ps(start, scale)), _mm_set1_epi32(0x8000)),
        _mm_cvtps_epi32(_mm_mul_ps(dx, scale))};
}
#endif

// Colour and alpha in 16.16 along a span from x0 to x1, pinned so that the
// steps stay in range.
void spanColourSteps(const Plane* planes, int y, int x0, int x1, int32_t* fixed, int32_t* step) {
#if defined(__SSE2__)
    const ColourLanes c = spanColourLanes(planes, y, x0, x1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(fixed), c.fixed);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(step), c.step);
#else
    const float n = float(x1 - x0);
    for (int i = 0; i < 4; ++i) {
        // |start| and |n · step| stay within 2^13, so no sum leaves 2^30 in 16.16.
        const float start = std::clamp(planes[i].at(x0, y), -8192.0f, 8192.0f);
        const float limit = 8192.0f / std::max(n, 1.0f);
        const float dx = std::clamp(planes[i].dx, -limit, limit);
        fixed[i] = int32_t(std::lrint(start * 65536.0f)) + 0x8000;
        step[i] = int32_t(std::lrint(dx * 65536.0f));
    }
#endif
}

// 1/w of COUNT pixels of row Y from FROM on and, textured, w and the texture
// coordinates divided by it, in a loop of its own that the compiler can
// vectorise.
template <bool Textured>
void perspectiveRun(const Plane* planes, int y, int from, int count, float* oow, float* w, float* s,
                    float* t) {
    const float oowRow = planes[Oow].at(0, y), sowRow = planes[Sow].at(0, y);
    const float towRow = planes[Tow].at(0, y);
    for (int i = 0; i < count; ++i) {
        const float fx = float(from + i);
        oow[i] = oowRow + planes[Oow].dx * fx;
        if (Textured) {
            w[i] = 1.0f / oow[i];
            s[i] = (sowRow + planes[Sow].dx * fx) * w[i];
            t[i] = (towRow + planes[Tow].dx * fx) * w[i];
        }
    }
}

// The reference span: one fragment after the other through shade().
template <bool Textured, bool DepthTest, bool Opaque, bool Bilinear565 = false>
void drawSpan(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
    const size_t row = size_t(y) * size_t(p.pitch);
    int32_t fixed[4], step[4];
    spanColourSteps(planes, y, x0, x1, fixed, step);
    // The perspective division of a run of pixels first, in a loop of its
    // own that the compiler can vectorise, then the fragments.
    constexpr int run = 32;
    float oow[run], w[run], s[run], t[run];
    for (int from = x0; from < x1; from += run) {
        const int count = std::min(run, x1 - from);
        perspectiveRun<Textured>(planes, y, from, count, oow, w, s, t);
        for (int i = 0; i < count; ++i) {
            Fragment f;
            f.r = std::clamp(fixed[0] >> 16, 0, 255);
            f.g = std::clamp(fixed[1] >> 16, 0, 255);
            f.b = std::clamp(fixed[2] >> 16, 0, 255);
            f.a = std::clamp(fixed[3] >> 16, 0, 255);
            f.oow = oow[i];
            if (Textured)
                f.w = w[i], f.s = s[i], f.t = t[i];
            else
                f.w = f.s = f.t = 0;
            shade<Textured, DepthTest, Opaque, Bilinear565>(p, row + size_t(from + i), f);
            for (int c = 0; c < 4; ++c) fixed[c] += step[c];
        }
    }
}

#if defined(__SSE2__)

// depthOfW() of four w, as the low 16 bits of 32-bit lanes biased by -32768
// (ready for a signed pack): the exponent and mantissa bits of w less 127 in
// the exponent, pinned to 0 .. 0xFFFF; 0xFFFF for w <= 0 and not a number.
inline __m128i depthOfFourW(__m128 w) {
    const __m128i bits = _mm_srli_epi32(_mm_castps_si128(w), 11);
    const __m128i value = _mm_sub_epi32(bits, _mm_set1_epi32((127 << 12) + 32768));
    const __m128i farthest = _mm_castps_si128(_mm_cmpgt_ps(w, _mm_setzero_ps()));
    return _mm_or_si128(_mm_and_si128(farthest, value),
                        _mm_andnot_si128(farthest, _mm_set1_epi32(32767)));
}

// depthOfFourW() of w that are not +0: the bits alone then take every
// negative, infinite or NaN w past the pack's top, to farthest, and a
// positive one below 1 (subnormal too) under its bottom.
inline __m128i depthOfFourWNotZero(__m128 w) {
    const __m128i bits = _mm_srli_epi32(_mm_castps_si128(w), 11);
    return _mm_sub_epi32(bits, _mm_set1_epi32((127 << 12) + 32768));
}

// Eight 32-bit lanes of 16.16 colour, as 0..255 in 16-bit lanes.
inline __m128i channelOfEight(__m128i low, __m128i high) {
    const __m128i v = _mm_packs_epi32(_mm_srai_epi32(low, 16), _mm_srai_epi32(high, 16));
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
}

// A span's colour and alpha at its first pixel, 0..255 in every lane.
struct StartChannels {
    __m128i r, g, b, a;
    [[gnu::always_inline]] explicit StartChannels(const ColourLanes& start) {
        const __m128i first = channelOfEight(start.fixed, start.fixed);
        r = _mm_shuffle_epi32(_mm_shufflelo_epi16(first, 0x00), 0);
        g = _mm_shuffle_epi32(_mm_shufflelo_epi16(first, 0x55), 0);
        b = _mm_shuffle_epi32(_mm_shufflelo_epi16(first, 0xAA), 0);
        a = _mm_shuffle_epi32(_mm_shufflelo_epi16(first, 0xFF), 0);
    }
};

// One channel of eight ARGB words at SHIFT, in 16-bit lanes.
inline __m128i texelChannel(__m128i low, __m128i high, int shift) {
    const __m128i mask = _mm_set1_epi32(255);
    const __m128i count = _mm_cvtsi32_si128(shift);
    return _mm_packs_epi32(_mm_and_si128(_mm_srl_epi32(low, count), mask),
                           _mm_and_si128(_mm_srl_epi32(high, count), mask));
}

// The lanes whose depth (after the bias) passes the test against STORED.
template <DepthCheck check>
[[gnu::always_inline]] inline __m128i depthPasses(int function, __m128i depth, __m128i stored) {
    // Unsigned: depth <= stored exactly where depth - stored saturates to 0.
    if constexpr (check == DepthCheck::LessEqual)
        return _mm_cmpeq_epi16(_mm_subs_epu16(depth, stored), _mm_setzero_si128());
    const __m128i sign = _mm_set1_epi16(int16_t(0x8000));
    return wide::compareMask(function, _mm_xor_si128(depth, sign), _mm_xor_si128(stored, sign));
}

// Which lanes of a span's groups of eight lie before its end, from each
// lane's distance to it (a span is far shorter than 32768 pixels).
struct LanesAhead {
    __m128i ahead;
    LanesAhead(int x0, int x1)
        : ahead(_mm_sub_epi16(_mm_set1_epi16(int16_t(x1 - x0)),
                              _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7))) {}
    [[gnu::always_inline]] __m128i live() const {
        return _mm_cmpgt_epi16(ahead, _mm_setzero_si128());
    }
    [[gnu::always_inline]] void next() { ahead = _mm_subs_epi16(ahead, _mm_set1_epi16(8)); }
};

// The iterated colour and alpha of a span's groups of eight fragments,
// 0..255 in 16-bit lanes. Lane k of channel c holds fixed[c] + k·step[c]:
// the four sums of the channels side by side, turned around. A step may be
// as large as a one-pixel span allows: the lanes past the span's end then
// wrap and are never drawn. Only the channels that the combine takes move
// along the span, and of those only the ones with a step: a channel without
// one is the same in every lane, found once.
struct IteratedEight {
    __m128i low[4], high[4], step[4], channel[4];
    bool moving[4];
    [[gnu::always_inline]] IteratedEight(const ColourLanes& start, bool colourTaken,
                                         bool alphaTaken) {
        const __m128i d = start.step;
        const __m128i at0 = start.fixed, at1 = _mm_add_epi32(at0, d);
        const __m128i at2 = _mm_add_epi32(at1, d), at3 = _mm_add_epi32(at2, d);
        const __m128i low01 = _mm_unpacklo_epi32(at0, at1), low23 = _mm_unpacklo_epi32(at2, at3);
        const __m128i high01 = _mm_unpackhi_epi32(at0, at1);
        const __m128i high23 = _mm_unpackhi_epi32(at2, at3);
        const __m128i step4 = _mm_slli_epi32(d, 2), step8 = _mm_slli_epi32(d, 3);
        low[0] = _mm_unpacklo_epi64(low01, low23), low[1] = _mm_unpackhi_epi64(low01, low23);
        low[2] = _mm_unpacklo_epi64(high01, high23), low[3] = _mm_unpackhi_epi64(high01, high23);
        high[0] = _mm_add_epi32(low[0], _mm_shuffle_epi32(step4, 0x00));
        high[1] = _mm_add_epi32(low[1], _mm_shuffle_epi32(step4, 0x55));
        high[2] = _mm_add_epi32(low[2], _mm_shuffle_epi32(step4, 0xAA));
        high[3] = _mm_add_epi32(low[3], _mm_shuffle_epi32(step4, 0xFF));
        step[0] = _mm_shuffle_epi32(step8, 0x00), step[1] = _mm_shuffle_epi32(step8, 0x55);
        step[2] = _mm_shuffle_epi32(step8, 0xAA), step[3] = _mm_shuffle_epi32(step8, 0xFF);
        const int still =
            _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(d, _mm_setzero_si128())));
        for (int c = 0; c < 4; ++c)
            moving[c] = (c < 3 ? colourTaken : alphaTaken) && !(still >> c & 1);
        const StartChannels first(start);
        const __m128i colour = _mm_set1_epi16(colourTaken ? -1 : 0);
        const __m128i alpha = _mm_set1_epi16(alphaTaken ? -1 : 0);
        channel[0] = _mm_and_si128(first.r, colour), channel[1] = _mm_and_si128(first.g, colour);
        channel[2] = _mm_and_si128(first.b, colour), channel[3] = _mm_and_si128(first.a, alpha);
    }
    // The next group's channels, into E.
    [[gnu::always_inline]] void next(Eight& e) {
        auto advance = [&](int c) {
            if (!moving[c]) return;
            channel[c] = channelOfEight(low[c], high[c]);
            low[c] = _mm_add_epi32(low[c], step[c]);
            high[c] = _mm_add_epi32(high[c], step[c]);
        };
        advance(0), advance(1), advance(2), advance(3);
        e.r = channel[0], e.g = channel[1], e.b = channel[2], e.a = channel[3];
    }
};

// The colour and depth pixels of a group of up to eight fragments at AT,
// read and written eight at a time. The lanes past a short group's end are
// written back as they were read; only at the buffers' very end, where eight
// pixels would reach past them, does it work on copies, which finish()
// writes back.
struct Group {
    Pipeline& p;
    size_t at;
    int n;
    bool copied;
    uint16_t colourCopy[8], depthCopy[8]; // filled only when copied
    uint16_t* colour;
    uint16_t* depth;
    [[gnu::always_inline]] Group(Pipeline& pipeline, size_t from, int count)
        : p(pipeline), at(from), n(count), copied(at + 8 > p.pixels), colour(p.colour + at),
          depth(p.depth + at) {
        if (copied) {
            std::fill_n(colourCopy, 8, uint16_t(0));
            std::fill_n(depthCopy, 8, uint16_t(0));
            std::copy_n(colour, n, colourCopy);
            std::copy_n(depth, n, depthCopy);
            colour = colourCopy, depth = depthCopy;
        }
    }
    template <WideBlend blend>
    [[gnu::always_inline]] void finish(const FinishState& f, const Eight& e,
                                       WrittenLanes& written) {
        written.add(finishEight(f, blend, e, colour, depth));
        writeBack();
    }
    // The copies' pixels back into the buffers, once finished.
    [[gnu::always_inline]] void writeBack() {
        if (copied) {
            std::copy_n(colourCopy, n, p.colour + at);
            std::copy_n(depthCopy, n, p.depth + at);
        }
    }
};

// The span eight fragments at a time for the states finishEight() covers:
// the perspective division, the depth, its bias and test, the iterated
// colour in SSE2 lanes. Texels (one 5-6-5 level's block words have a span of
// their own, drawSpanQuads()): 5-6-5 samplers gathered for the lanes that
// passed, other formats sampled fragment by fragment (none for a texture of
// one colour). Every fragment gets what shade() gives.
template <bool Textured, DepthCheck depthCheck, WideBlend blend>
void drawSpanWide(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
    constexpr bool DepthTest = depthCheck != DepthCheck::None;
    const RenderState& s = *p.state;
    const Sampler& sm = p.sampler;
    const size_t row = size_t(y) * size_t(p.pitch);
    const __m128 oowRow = _mm_set1_ps(planes[Oow].at(0, y)), oowDx = _mm_set1_ps(planes[Oow].dx);
    const __m128 sowRow = _mm_set1_ps(planes[Sow].at(0, y)), sowDx = _mm_set1_ps(planes[Sow].dx);
    const __m128 towRow = _mm_set1_ps(planes[Tow].at(0, y)), towDx = _mm_set1_ps(planes[Tow].dx);
    const bool needDepth = DepthTest || p.depthWrite;
    const bool fetch = Textured && !sm.uniform;
    const bool iteratedColour =
        s.colour == ColourSource::Iterated || s.colour == ColourSource::TextureTimesIterated;
    const bool iteratedAlpha =
        s.alpha == AlphaSource::Iterated || s.alpha == AlphaSource::TextureTimesIterated;
    const __m128i sign = _mm_set1_epi16(int16_t(0x8000));
    const __m128i biasUp = _mm_set1_epi16(int16_t(std::max<int>(s.depthBias, 0)));
    const __m128i biasDown = _mm_set1_epi16(int16_t(std::max<int>(-s.depthBias, 0)));
    IteratedEight iterated(spanColourLanes(planes, y, x0, x1), iteratedColour, iteratedAlpha);
    Eight e{};
    if (Textured && !fetch) {
        const uint32_t t = sm.uniformColour;
        e.tr = _mm_set1_epi16(int16_t(t >> 16 & 255)), e.tg = _mm_set1_epi16(int16_t(t >> 8 & 255));
        e.tb = _mm_set1_epi16(int16_t(t & 255)), e.ta = _mm_set1_epi16(int16_t(t >> 24));
    }
    alignas(16) float sv[8], tv[8], wv[8];
    alignas(16) uint32_t texel[8];
    alignas(16) uint16_t liveLanes[8];
    Quads565 quads;
    const FinishState finishing(p);
    WrittenLanes written;
    LanesAhead lanes(x0, x1);
    // Pixel columns as floats, exact: far below 2^24.
    __m128 fxLow = _mm_cvtepi32_ps(_mm_setr_epi32(x0, x0 + 1, x0 + 2, x0 + 3));
    for (int from = x0; from < x1;
         from += 8, lanes.next(), fxLow = _mm_add_ps(fxLow, _mm_set1_ps(8))) {
        const int n = std::min(8, x1 - from);
        const size_t at = row + size_t(from);
        const __m128 fxHigh = _mm_add_ps(fxLow, _mm_set1_ps(4));
        const __m128 oowLow = _mm_add_ps(oowRow, _mm_mul_ps(oowDx, fxLow));
        const __m128 oowHigh = _mm_add_ps(oowRow, _mm_mul_ps(oowDx, fxHigh));
        const __m128 one = _mm_set1_ps(1);
        const __m128 wLow = _mm_div_ps(one, oowLow), wHigh = _mm_div_ps(one, oowHigh);
        Group group(p, at, n);
        e.live = lanes.live();
        e.depth = _mm_setzero_si128();
        if (needDepth) {
            const __m128i d =
                _mm_xor_si128(_mm_packs_epi32(depthOfFourW(wLow), depthOfFourW(wHigh)), sign);
            e.depth = _mm_subs_epu16(_mm_adds_epu16(d, biasUp), biasDown);
        } else {
            e.depth = _mm_subs_epu16(_mm_adds_epu16(e.depth, biasUp), biasDown);
        }
        if (DepthTest) {
            const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.depth));
            e.live =
                _mm_and_si128(e.live, depthPasses<depthCheck>(s.depthFunction, e.depth, stored));
        }
        iterated.next(e);
        if (_mm_movemask_epi8(e.live) == 0) continue;
        if (fetch) {
            _mm_store_ps(wv, wLow), _mm_store_ps(wv + 4, wHigh);
            _mm_store_ps(sv, _mm_mul_ps(_mm_add_ps(sowRow, _mm_mul_ps(sowDx, fxLow)), wLow));
            _mm_store_ps(sv + 4, _mm_mul_ps(_mm_add_ps(sowRow, _mm_mul_ps(sowDx, fxHigh)), wHigh));
            _mm_store_ps(tv, _mm_mul_ps(_mm_add_ps(towRow, _mm_mul_ps(towDx, fxLow)), wLow));
            _mm_store_ps(tv + 4, _mm_mul_ps(_mm_add_ps(towRow, _mm_mul_ps(towDx, fxHigh)), wHigh));
            _mm_store_si128(reinterpret_cast<__m128i*>(liveLanes), e.live);
            if (sm.kind == TexelKind::Rgb565) {
                gatherEight565(p, sv, tv, wv, liveLanes, quads);
                filterEight565(quads, e.tr, e.tg, e.tb);
                e.ta = _mm_set1_epi16(255);
            } else {
                for (int i = 0; i < 8; ++i)
                    texel[i] = liveLanes[i] ? sample<false>(p, sv[i], tv[i], wv[i]) : 0;
                const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(texel));
                const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(texel + 4));
                e.tr = texelChannel(low, high, 16), e.tg = texelChannel(low, high, 8);
                e.tb = texelChannel(low, high, 0), e.ta = texelChannel(low, high, 24);
            }
        }
        group.template finish<blend>(finishing, e, written);
    }
    p.written += written.total();
}

// The planes of s/w, t/w and 1/w along a row: their values at its pixel 0
// and their steps.
struct RowPlanes {
    float sow, sowDx, tow, towDx, oow, oowDx;
    RowPlanes(const Plane* planes, int y)
        : sow(planes[Sow].at(0, y)), sowDx(planes[Sow].dx), tow(planes[Tow].at(0, y)),
          towDx(planes[Tow].dx), oow(planes[Oow].at(0, y)), oowDx(planes[Oow].dx) {}
    // Whether drawSpanQuads() may take its two short cuts, which change no
    // fragment:
    // - s/w and t/w times the level's scale256, a power of two K from 1 to
    //   256, before the span: each of their terms and sums along the row is
    //   zero or lies between 2^-123 and 2^93, where scaling by K changes no
    //   rounding, and every later product and sum is scaled with it, or else
    //   so close to 0 or so far from it that toFixed8() gives both the same
    //   value;
    // - depthOfFourWNotZero(): 1/w stays below 2^86, so w is never +0.
    bool shortCuts() const {
        auto scales = [](float v) {
            const float a = std::fabs(v);
            return a == 0 || (a >= 0x1p-100f && a <= 0x1p60f);
        };
        return scales(sow) && scales(sowDx) && scales(tow) && scales(towDx) &&
               std::fabs(oow) <= 0x1p60f && std::fabs(oowDx) <= 0x1p60f;
    }
};

// The span of a texture of one 5-6-5 level's block words, the scene's
// textured spans, with a combine fixed when compiled (KNOWN) or the state's:
// its loop holds only that texel path, and runs the groups of eight inside
// the span without the span end's masks and copies, which the last group,
// short or at the buffers' end, takes alone. Every fragment gets what
// shade() gives.
template <DepthCheck depthCheck, WideBlend blend, Finishing known>
void drawSpanQuads(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
    const RowPlanes along(planes, y);
    if (!along.shortCuts()) return drawSpanWide<true, depthCheck, blend>(p, planes, y, x0, x1);
    constexpr bool DepthTest = depthCheck != DepthCheck::None;
    const RenderState& s = *p.state;
    const size_t row = size_t(y) * size_t(p.pitch);
    const FinishState finishing(p);
    const ColourSource colourSource = known.fixed ? known.colour : finishing.colour;
    const AlphaSource alphaSource = known.fixed ? known.alpha : finishing.alpha;
    IteratedEight iterated(spanColourLanes(planes, y, x0, x1),
                           colourSource == ColourSource::Iterated ||
                               colourSource == ColourSource::TextureTimesIterated,
                           alphaSource == AlphaSource::Iterated ||
                               alphaSource == AlphaSource::TextureTimesIterated);
    const QuadLevel level(p.sampler);
    const __m128 oowRow = _mm_set1_ps(along.oow), oowDx = _mm_set1_ps(along.oowDx);
    const float k = level.scale256;
    const __m128 sowRow = _mm_set1_ps(along.sow * k), sowDx = _mm_set1_ps(along.sowDx * k);
    const __m128 towRow = _mm_set1_ps(along.tow * k), towDx = _mm_set1_ps(along.towDx * k);
    const bool needDepth = DepthTest || p.depthWrite;
    const __m128i sign = _mm_set1_epi16(int16_t(0x8000));
    const __m128i biasUp = _mm_set1_epi16(int16_t(std::max<int>(s.depthBias, 0)));
    const __m128i biasDown = _mm_set1_epi16(int16_t(std::max<int>(-s.depthBias, 0)));
    WrittenLanes written;
    Eight e{};
    e.ta = _mm_set1_epi16(255);
    // A group's first half: its depth and test and its texels' blocks and
    // weights (none where no fragment passed), from its pixel columns.
    struct Ahead {
        Quads565 quads;
        __m128i depth, live;
    };
    auto ahead = [&](__m128 fxLow, const uint16_t* depth, __m128i live) INLINED {
        const __m128 fxHigh = _mm_add_ps(fxLow, _mm_set1_ps(4));
        const __m128 one = _mm_set1_ps(1);
        const __m128 wLow = _mm_div_ps(one, _mm_add_ps(oowRow, _mm_mul_ps(oowDx, fxLow)));
        const __m128 wHigh = _mm_div_ps(one, _mm_add_ps(oowRow, _mm_mul_ps(oowDx, fxHigh)));
        Ahead a;
        __m128i d = _mm_setzero_si128();
        if (needDepth)
            d = _mm_xor_si128(
                _mm_packs_epi32(depthOfFourWNotZero(wLow), depthOfFourWNotZero(wHigh)), sign);
        a.depth = _mm_subs_epu16(_mm_adds_epu16(d, biasUp), biasDown);
        a.live = live;
        if (DepthTest) {
            const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth));
            a.live =
                _mm_and_si128(a.live, depthPasses<depthCheck>(s.depthFunction, a.depth, stored));
        }
        if (_mm_movemask_epi8(a.live) == 0)
            a.quads = Quads565{};
        else
            quadsOfEight(level, _mm_mul_ps(_mm_add_ps(sowRow, _mm_mul_ps(sowDx, fxLow)), wLow),
                         _mm_mul_ps(_mm_add_ps(sowRow, _mm_mul_ps(sowDx, fxHigh)), wHigh),
                         _mm_mul_ps(_mm_add_ps(towRow, _mm_mul_ps(towDx, fxLow)), wLow),
                         _mm_mul_ps(_mm_add_ps(towRow, _mm_mul_ps(towDx, fxHigh)), wHigh), a.quads);
        return a;
    };
    // Its second half: the iterated colour, the filter and the finish.
    auto finish = [&](const Ahead& a, uint16_t* colour, uint16_t* depth) INLINED {
        e.depth = a.depth, e.live = a.live;
        iterated.next(e);
        if (_mm_movemask_epi8(e.live) == 0) return;
        filterEight565(a.quads, e.tr, e.tg, e.tb);
        written.add(finishEight<known>(finishing, blend, e, colour, depth));
    };
    // Pixel columns as floats, exact: far below 2^24.
    __m128 fxLow = _mm_cvtepi32_ps(_mm_setr_epi32(x0, x0 + 1, x0 + 2, x0 + 3));
    const __m128 eight = _mm_set1_ps(8);
    int from = x0;
    // The scene's combines run the groups inside the span on their own,
    // each one's first half before the second half of the one before: the
    // two halves' long chains of steps then overlap. The others keep the
    // group in one place, which keeps their code small.
    if (known.fixed && x1 - from >= 8) {
        // Two groups a round, the two halves' places taken in turn.
        Ahead a = ahead(fxLow, p.depth + row + size_t(from), _mm_set1_epi16(-1)), b;
        for (; x1 - from >= 24; from += 16, fxLow = _mm_add_ps(fxLow, _mm_set1_ps(16))) {
            const size_t at = row + size_t(from);
            b = ahead(_mm_add_ps(fxLow, eight), p.depth + at + 8, _mm_set1_epi16(-1));
            finish(a, p.colour + at, p.depth + at);
            a = ahead(_mm_add_ps(fxLow, _mm_set1_ps(16)), p.depth + at + 16, _mm_set1_epi16(-1));
            finish(b, p.colour + at + 8, p.depth + at + 8);
        }
        if (x1 - from >= 16) {
            const size_t at = row + size_t(from);
            b = ahead(_mm_add_ps(fxLow, eight), p.depth + at + 8, _mm_set1_epi16(-1));
            finish(a, p.colour + at, p.depth + at);
            a = b;
            from += 8, fxLow = _mm_add_ps(fxLow, eight);
        }
        finish(a, p.colour + row + size_t(from), p.depth + row + size_t(from));
        from += 8, fxLow = _mm_add_ps(fxLow, eight);
    }
    for (LanesAhead lanes(from, x1); from < x1;
         from += 8, lanes.next(), fxLow = _mm_add_ps(fxLow, eight)) {
        Group g(p, row + size_t(from), std::min(8, x1 - from));
        finish(ahead(fxLow, g.depth, lanes.live()), g.colour, g.depth);
        g.writeBack();
    }
    p.written += written.total();
}

// The span of a triangle whose colour, alpha and 1/w are the same all over
// and that fetches no texel (untextured, or a texture of one colour), as
// the full-screen overlay is: every fragment is the same but for its pixel,
// so the fragment is made once and only the depth test, the blend and the
// writes run eight pixels at a time. Every fragment gets what shade() gives.
template <DepthCheck depthCheck, WideBlend blend>
void drawSpanFlat(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
    constexpr bool DepthTest = depthCheck != DepthCheck::None;
    const RenderState& s = *p.state;
    const Sampler& sm = p.sampler;
    const size_t row = size_t(y) * size_t(p.pitch);
    const StartChannels first(spanColourLanes(planes, y, x0, x1));
    Eight e{};
    e.r = first.r, e.g = first.g, e.b = first.b, e.a = first.a;
    if (p.textured) {
        const uint32_t t = sm.uniformColour;
        e.tr = _mm_set1_epi16(int16_t(t >> 16 & 255)), e.tg = _mm_set1_epi16(int16_t(t >> 8 & 255));
        e.tb = _mm_set1_epi16(int16_t(t & 255)), e.ta = _mm_set1_epi16(int16_t(t >> 24));
    }
    // The same sums as the eight-wide span's first lane.
    const __m128 oow = _mm_add_ps(_mm_set1_ps(planes[Oow].at(0, y)),
                                  _mm_mul_ps(_mm_set1_ps(planes[Oow].dx), _mm_set1_ps(float(x0))));
    const __m128i sign = _mm_set1_epi16(int16_t(0x8000));
    const __m128i biasUp = _mm_set1_epi16(int16_t(std::max<int>(s.depthBias, 0)));
    const __m128i biasDown = _mm_set1_epi16(int16_t(std::max<int>(-s.depthBias, 0)));
    __m128i depth = _mm_setzero_si128();
    if (DepthTest || p.depthWrite) {
        const __m128i d = depthOfFourW(_mm_div_ps(_mm_set1_ps(1), oow));
        depth = _mm_xor_si128(_mm_packs_epi32(d, d), sign);
    }
    e.depth = _mm_subs_epu16(_mm_adds_epu16(depth, biasUp), biasDown);
    const FinishState finishing(p);
    WrittenLanes written;
    LanesAhead lanes(x0, x1);
    for (int from = x0; from < x1; from += 8, lanes.next()) {
        const int n = std::min(8, x1 - from);
        const size_t at = row + size_t(from);
        Group group(p, at, n);
        e.live = lanes.live();
        if (DepthTest) {
            const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(group.depth));
            e.live =
                _mm_and_si128(e.live, depthPasses<depthCheck>(s.depthFunction, e.depth, stored));
            if (_mm_movemask_epi8(e.live) == 0) continue;
        }
        group.template finish<blend>(finishing, e, written);
    }
    p.written += written.total();
}

#endif

// The span of a triangle in stages over runs of pixels, each stage a loop of
// its own: the perspective division, the depth and its test, the texels of
// the fragments that passed (none to fetch for a texture of one colour),
// then the rest of each fragment. Every fragment gets what shade() gives it.
template <bool Textured, bool DepthTest, bool Opaque>
void drawSpanInStages(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
    const RenderState& s = *p.state;
    const Sampler& sm = p.sampler;
    const size_t row = size_t(y) * size_t(p.pitch);
    int32_t fixed[4], step[4];
    spanColourSteps(planes, y, x0, x1, fixed, step);
    const bool needDepth = DepthTest || p.fog || p.depthWrite;
    const bool fetch = Textured && !sm.uniform;
    const bool shortcut565 = fetch && bilinear565Only(sm);
    constexpr int run = 64;
    float oow[run], w[run], sv[run], tv[run];
    uint32_t depth[run], biased[run], texel[run];
    int iterated[4][run];
    bool live[run];
    for (int from = x0; from < x1; from += run) {
        const int count = std::min(run, x1 - from);
        const size_t at = row + size_t(from);
        perspectiveRun<Textured>(planes, y, from, count, oow, w, sv, tv);
        if (needDepth)
            for (int i = 0; i < count; ++i) {
                depth[i] = fragmentDepth<Textured>(Textured ? w[i] : 0.0f, oow[i]);
                biased[i] = biasedDepth(s, depth[i]);
            }
        else
            for (int i = 0; i < count; ++i) depth[i] = 0, biased[i] = biasedDepth(s, 0);
        if (DepthTest)
            for (int i = 0; i < count; ++i)
                live[i] = compare(s.depthFunction, biased[i], p.depth[at + size_t(i)]);
        else
            std::fill_n(live, count, true);
        if (!Textured)
            std::fill_n(texel, count, 0u);
        else if (!fetch)
            std::fill_n(texel, count, sm.uniformColour);
        else if (shortcut565)
            for (int i = 0; i < count; ++i)
                texel[i] = live[i] ? sample<true>(p, sv[i], tv[i], w[i]) : 0;
        else
            for (int i = 0; i < count; ++i)
                texel[i] = live[i] ? sample<false>(p, sv[i], tv[i], w[i]) : 0;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < count; ++i) {
                iterated[c][i] = std::clamp(fixed[c] >> 16, 0, 255);
                fixed[c] += step[c];
            }
        for (int i = 0; i < count; ++i)
            if (live[i])
                finish<Opaque>(p, at + size_t(i), iterated[0][i], iterated[1][i], iterated[2][i],
                               iterated[3][i], texel[i], depth[i], biased[i]);
    }
}

template <bool Textured, bool DepthTest, bool Opaque>
void drawPoint(Pipeline& p, int x, int y, const Fragment& f) {
    shade<Textured, DepthTest, Opaque>(p, size_t(y) * size_t(p.pitch) + size_t(x), f);
}

constexpr SpanFn spanFns[8] = {drawSpan<false, false, false>, drawSpan<false, false, true>,
                               drawSpan<false, true, false>,  drawSpan<false, true, true>,
                               drawSpan<true, false, false>,  drawSpan<true, false, true>,
                               drawSpan<true, true, false>,   drawSpan<true, true, true>};
#if defined(__SSE2__)
// One span for each depth test and blend: its loop holds only the test
// and the blend it runs.
template <bool Textured, DepthCheck check>
constexpr SpanFn wideSpans[5] = {drawSpanWide<Textured, check, WideBlend::Opaque>,
                                 drawSpanWide<Textured, check, WideBlend::Alpha>,
                                 drawSpanWide<Textured, check, WideBlend::Additive>,
                                 drawSpanWide<Textured, check, WideBlend::Multiply>,
                                 drawSpanWide<Textured, check, WideBlend::AddBoth>};
template <DepthCheck check>
constexpr SpanFn flatSpans[5] = {
    drawSpanFlat<check, WideBlend::Opaque>, drawSpanFlat<check, WideBlend::Alpha>,
    drawSpanFlat<check, WideBlend::Additive>, drawSpanFlat<check, WideBlend::Multiply>,
    drawSpanFlat<check, WideBlend::AddBoth>};
constexpr const SpanFn* wideSpanFns[2][3] = {
    {wideSpans<false, DepthCheck::None>, wideSpans<false, DepthCheck::LessEqual>,
     wideSpans<false, DepthCheck::Any>},
    {wideSpans<true, DepthCheck::None>, wideSpans<true, DepthCheck::LessEqual>,
     wideSpans<true, DepthCheck::Any>}};
constexpr const SpanFn* flatSpanFns[3] = {
    flatSpans<DepthCheck::None>, flatSpans<DepthCheck::LessEqual>, flatSpans<DepthCheck::Any>};
struct QuadSpans {
    template <DepthCheck check, WideBlend blend, Finishing known>
    static constexpr SpanFn of = drawSpanQuads<check, blend, known>;
};
constexpr auto quadSpans = spanTable<QuadSpans>();

// The eight-wide span of the pipeline's state, for triangles not flat all over.
SpanFn eightWideSpan(const Pipeline& p) {
    const WideBlend blend = wideBlendOf(p);
    if (p.textured && !p.sampler.uniform && oneLevelOfQuads(p.sampler))
        return spanFor(quadSpans, p);
    return wideSpanFns[p.textured][int(depthCheckOf(p))][int(blend)];
}

// The sixteen-wide span where the processor and the state allow it: the
// same start as the eight-wide span's. Rows whose planes rule out the short
// cuts the sixteen-wide spans take, as the eight-wide ones do, go to the
// eight-wide spans.
void drawSpanSixteen(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
    const RowPlanes along(planes, y);
    if (!along.shortCuts()) return eightWideSpan(p)(p, planes, y, x0, x1);
    SpanStart start;
    spanColourSteps(planes, y, x0, x1, start.fixed, start.step);
    start.oowRow = along.oow, start.oowDx = along.oowDx;
    start.sowRow = along.sow, start.sowDx = along.sowDx;
    start.towRow = along.tow, start.towDx = along.towDx;
    drawSpanWide16(p, start, size_t(y) * size_t(p.pitch), x0, x1);
}
#endif

// Whether a plane has one value over the whole triangle.
bool flat(const Plane& pl) {
    return pl.dx == 0 && pl.dy == 0;
}

// Whether the combine gives every fragment of a triangle alpha 255: a
// constant alpha of 255, or an iterated one whose plane is 255 all over,
// as spanColourSteps() rounds it.
bool alphaAllOpaque(const Pipeline& p, const Plane& alpha) {
    switch (p.state->alpha) {
    case AlphaSource::Constant: return p.constA == 255;
    case AlphaSource::Iterated: {
        if (!flat(alpha)) return false;
        const float at = std::clamp(alpha.atOrigin, -8192.0f, 8192.0f);
        const int32_t fixed = int32_t(std::lrint(at * 65536.0f)) + 0x8000;
        return std::clamp(fixed >> 16, 0, 255) == 255;
    }
    default: return false;
    }
}
constexpr SpanFn stagedSpanFns[8] = {
    drawSpanInStages<false, false, false>, drawSpanInStages<false, false, true>,
    drawSpanInStages<false, true, false>,  drawSpanInStages<false, true, true>,
    drawSpanInStages<true, false, false>,  drawSpanInStages<true, false, true>,
    drawSpanInStages<true, true, false>,   drawSpanInStages<true, true, true>};

using PointFn = void (*)(Pipeline&, int, int, const Fragment&);
constexpr PointFn pointFns[8] = {drawPoint<false, false, false>, drawPoint<false, false, true>,
                                 drawPoint<false, true, false>,  drawPoint<false, true, true>,
                                 drawPoint<true, false, false>,  drawPoint<true, false, true>,
                                 drawPoint<true, true, false>,   drawPoint<true, true, true>};

int variant(const Pipeline& p) {
    return (p.textured ? 4 : 0) | (p.depthTest ? 2 : 0) | (p.opaque ? 1 : 0);
}

float vertexValue(const GrVertex& v, int plane) {
    switch (plane) {
    case R: return v.r;
    case G: return v.g;
    case B: return v.b;
    case A: return v.a;
    case Oow: return v.oow;
    case Sow: return v.tmuvtx[0].sow;
    default: return v.tmuvtx[0].tow;
    }
}

bool usable(const GrVertex* v) {
    if (!v) return false;
    for (float f : {v->r, v->g, v->b, v->a, v->oow, v->tmuvtx[0].sow, v->tmuvtx[0].tow})
        if (!std::isfinite(f)) return false;
    return std::fabs(v->x) <= coordinateLimit && std::fabs(v->y) <= coordinateLimit;
}

} // namespace

extern "C" {

void grDrawTriangle(const GrVertex* va, const GrVertex* vb, const GrVertex* vc) {
    trace("grDrawTriangle", va, vb, vc);
    if (!ready() || !usable(va) || !usable(vb) || !usable(vc)) return;
    const GrVertex* v[3] = {va, vb, vc};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = int64_t(std::nearbyint(v[i]->x * 16.0f));
        Y[i] = int64_t(std::nearbyint(v[i]->y * 16.0f));
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }
    const Edge edges[3] = {makeEdge(X[0], Y[0], X[1], Y[1]), makeEdge(X[1], Y[1], X[2], Y[2]),
                           makeEdge(X[2], Y[2], X[0], Y[0])};

    // Plane equations over the snapped positions.
    const float x0 = float(X[0]) / 16, y0 = float(Y[0]) / 16;
    const float dx1 = float(X[1] - X[0]) / 16, dy1 = float(Y[1] - Y[0]) / 16;
    const float dx2 = float(X[2] - X[0]) / 16, dy2 = float(Y[2] - Y[0]) / 16;
    const float area2 = float(area) / 256;
    Plane planes[PlaneCount];
    for (int i = 0; i < PlaneCount; ++i) {
        const float a0 = vertexValue(*v[0], i);
        const float d1 = vertexValue(*v[1], i) - a0, d2 = vertexValue(*v[2], i) - a0;
        Plane& pl = planes[i];
        pl.dx = (d1 * dy2 - d2 * dy1) / area2;
        pl.dy = (d2 * dx1 - d1 * dx2) / area2;
        if (!std::isfinite(pl.dx) || !std::isfinite(pl.dy)) return;
        pl.atOrigin = a0 + pl.dx * (0.5f - x0) + pl.dy * (0.5f - y0);
    }

    Board& b = board();
    const RenderState& s = b.state;
    const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    const int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    // Pixel rows and columns whose centres lie within the corners' extent and
    // the clip (centre of pixel px: 16·px + 8).
    const int top = int(std::max<int64_t>(s.clipY0, -floorDiv(8 - minY, 16)));
    const int bottom = int(std::min<int64_t>(s.clipY1, floorDiv(maxY - 8, 16) + 1));
    const int left = int(std::max<int64_t>(s.clipX0, -floorDiv(8 - minX, 16)));
    const int right = int(std::min<int64_t>(s.clipX1, floorDiv(maxX - 8, 16) + 1));
    // No pixel centre inside (a far sprite smaller than a pixel, or all of it
    // clipped): the triangle counts as drawn, with nothing to resolve.
    if (top >= bottom || left >= right) {
        ++b.counters.triangles;
        return;
    }
    Pipeline p;
    preparePipeline(p);
    p.alphaAllOpaque = alphaAllOpaque(p, planes[A]);
    p.dSowDx = planes[Sow].dx, p.dTowDx = planes[Tow].dx, p.dOowDx = planes[Oow].dx;
    p.dSowDy = planes[Sow].dy, p.dTowDy = planes[Tow].dy, p.dOowDy = planes[Oow].dy;
    // The reference spans choose the level fragment by fragment.
    if (p.textured && !options().generalSpans)
        settleLevel(p, planes, X, Y, left, top, right, bottom);
    const WideBlend blend = wideBlendOf(p);
    const bool wide = !options().generalSpans && blend != WideBlend::None;
    SpanFn span = options().generalSpans ? spanFns[variant(p)] : stagedSpanFns[variant(p)];
#if defined(__SSE2__)
    if (wide && (!p.textured || p.sampler.uniform) && flat(planes[R]) && flat(planes[G]) &&
        flat(planes[B]) && flat(planes[A]) && flat(planes[Oow]))
        span = flatSpanFns[int(depthCheckOf(p))][int(blend)];
    else if (wide && wide16Usable(p))
        span = drawSpanSixteen;
    else if (wide)
        span = eightWideSpan(p);
#endif
    for (int y = top; y < bottom; ++y) {
        int64_t from = left, to = right; // [from, to)
        for (const Edge& e : edges) {
            // a·px >= threshold − b·py − c
            const int64_t need = e.threshold - e.b * y - e.c;
            if (e.a > 0)
                from = std::max(from, -floorDiv(-need, e.a));
            else if (e.a < 0)
                to = std::min(to, floorDiv(need, e.a) + 1);
            else if (need > 0)
                to = from;
        }
        if (from < to) span(p, planes, y, int(from), int(to));
    }
    ++b.counters.triangles;
    b.counters.pixels += p.written;
}

// A one-pixel line: the pixels containing the points a + (b − a)·i/n for
// i = 0 .. n − 1, n the longer of the two extents rounded up; the end point
// itself is left to the next line.
void grDrawLine(const GrVertex* va, const GrVertex* vb) {
    trace("grDrawLine", va, vb);
    Pipeline p;
    if (!preparePipeline(p) || !usable(va) || !usable(vb)) return;
    const float dx = vb->x - va->x, dy = vb->y - va->y;
    const int n = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy))));
    if (n == 0) return;
    const RenderState& s = board().state;
    const PointFn point = pointFns[variant(p)];
    auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
    auto channel = [&](float a, float b, float t) {
        return int(std::clamp(std::floor(mix(a, b, t) + 0.5f), 0.0f, 255.0f));
    };
    // Only the steps near the clip window can land in it.
    float t0 = 0, t1 = 1;
    auto slab = [&](float from, float delta, float low, float high) {
        if (delta == 0) {
            if (from < low || from > high) t1 = -1;
            return;
        }
        float a = (low - from) / delta, b = (high - from) / delta;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    };
    slab(va->x, dx, float(s.clipX0 - 1), float(s.clipX1 + 1));
    slab(va->y, dy, float(s.clipY0 - 1), float(s.clipY1 + 1));
    if (!(t0 <= t1)) return;
    const int first = std::max(0, int(t0 * float(n)) - 1);
    const int last = std::min(n, int(t1 * float(n)) + 2);
    for (int i = first; i < last; ++i) {
        const float t = float(i) / float(n);
        const float fx = std::floor(mix(va->x, vb->x, t)), fy = std::floor(mix(va->y, vb->y, t));
        if (fx < float(s.clipX0) || fx >= float(s.clipX1) || fy < float(s.clipY0) ||
            fy >= float(s.clipY1))
            continue;
        Fragment f;
        f.r = channel(va->r, vb->r, t);
        f.g = channel(va->g, vb->g, t);
        f.b = channel(va->b, vb->b, t);
        f.a = channel(va->a, vb->a, t);
        f.oow = mix(va->oow, vb->oow, t);
        f.w = 1.0f / f.oow;
        f.s = mix(va->tmuvtx[0].sow, vb->tmuvtx[0].sow, t) * f.w;
        f.t = mix(va->tmuvtx[0].tow, vb->tmuvtx[0].tow, t) * f.w;
        point(p, int(fx), int(fy), f);
    }
    Board& b = board();
    ++b.counters.lines;
    b.counters.pixels += p.written;
}

} // extern "C"
