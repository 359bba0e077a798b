// The spans of a triangle's rows: the planes they iterate, the kinds of span
// and the one choice among them. The reference spans (span_reference.cpp,
// in the board's test build only) run one whole fragment after the other
// through shade(); every other span gives each fragment what they give it:
// - the staged spans (span_scalar.cpp), every state, in stages over runs of
//   pixels;
// - the eight-wide spans with SSE2 (span_sse2.cpp), the baseline of every
//   x86 build, for the blends `SimdBlend` names;
// - the sixteen-wide spans with AVX2 (span_avx2.cpp), chosen at run time
//   where the processor has it, for the same blends and a 5-6-5 texture of
//   one level, a texture of one colour or none.
// chooseSpans() takes one of them for a triangle.
#pragma once

#include "umbrek/glide/fragment.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The sixteen-wide spans: x86 builds, which have SSE2 beside them.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define UMBREK_GLIDE_AVX2 1
#endif

namespace umbrek::glide {

struct Plane {
    float atOrigin = 0; // the value at pixel centre (0, 0) ... (px + 0.5, py + 0.5)
    float dx = 0, dy = 0;
    float at(int px, int py) const { return atOrigin + dx * float(px) + dy * float(py); }
    // One value over the whole triangle.
    bool flat() const { return dx == 0 && dy == 0; }
};

enum PlaneIndex { R, G, B, A, Oow, Sow, Tow, PlaneCount };

// Draws pixels X0 .. X1 - 1 of row Y.
using SpanFn = void (*)(Pipeline&, const Plane*, int y, int x0, int x1);

// The planes of s/w, t/w and 1/w along a row: their values at its pixel 0
// and their steps.
struct RowPlanes {
    float sow, sowDx, tow, towDx, oow, oowDx;
    RowPlanes(const Plane* planes, int y)
        : sow(planes[Sow].at(0, y)), sowDx(planes[Sow].dx), tow(planes[Tow].at(0, y)),
          towDx(planes[Tow].dx), oow(planes[Oow].at(0, y)), oowDx(planes[Oow].dx) {}
    // Whether the spans of one 5-6-5 level and the sixteen-wide spans may
    // take their two short cuts, which change no fragment:
    // - s/w and t/w times the level's scale256, a power of two K from 1 to
    //   256, before the span: each of their terms and sums along the row is
    //   zero or lies between 2^-123 and 2^93, where scaling by K changes no
    //   rounding, and every later product and sum is scaled with it, or else
    //   so close to 0 or so far from it that toFixed8() gives both the same
    //   value;
    // - the depth from the bits of w alone: 1/w stays below 2^86, so w is
    //   never +0.
    bool shortCuts() const {
        auto scales = [](float v) {
            const float a = std::fabs(v);
            return a == 0 || (a >= 0x1p-100f && a <= 0x1p60f);
        };
        return scales(sow) && scales(sowDx) && scales(tow) && scales(towDx) &&
               std::fabs(oow) <= 0x1p60f && std::fabs(oowDx) <= 0x1p60f;
    }
};

#if defined(__SSE2__)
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
// steps stay in range; every span starts from these integers.
inline void spanColourSteps(const Plane* planes, int y, int x0, int x1, int32_t* fixed,
                            int32_t* step) {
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
// vectorise: the first stage of the spans without SIMD.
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

// A kind of span without SIMD for each variant(): SPAN<textured, depth
// test, opaque>::draw.
template <template <bool, bool, bool> class Span>
inline constexpr SpanFn byVariant[8] = {
    Span<false, false, false>::draw, Span<false, false, true>::draw, Span<false, true, false>::draw,
    Span<false, true, true>::draw,   Span<true, false, false>::draw, Span<true, false, true>::draw,
    Span<true, true, false>::draw,   Span<true, true, true>::draw};

// The blends the SIMD spans cover.
enum class SimdBlend : uint8_t { Opaque, Alpha, Additive, Multiply, AddBoth, None };

inline SimdBlend simdBlendOf(const Pipeline& p) {
    if (p.fog || p.chroma) return SimdBlend::None;
    const uint8_t* f = p.state->blend;
    // With alpha 255 the blends of alpha give (src·255 + dst·0 + 127) / 255
    // = src and (src·255 + dst·255 + 127) / 255 = src + dst.
    const bool ofAlpha = f[0] == GR_BLEND_SRC_ALPHA && !p.alphaAllOpaque;
    if (f[0] == GR_BLEND_ONE && f[1] == GR_BLEND_ZERO) return SimdBlend::Opaque;
    if (f[0] == GR_BLEND_SRC_ALPHA && f[1] == GR_BLEND_ONE_MINUS_SRC_ALPHA)
        return ofAlpha ? SimdBlend::Alpha : SimdBlend::Opaque;
    if (f[0] == GR_BLEND_SRC_ALPHA && f[1] == GR_BLEND_ONE)
        return ofAlpha ? SimdBlend::Additive : SimdBlend::AddBoth;
    if (f[0] == GR_BLEND_DST_COLOR && f[1] == GR_BLEND_ZERO) return SimdBlend::Multiply;
    if (f[0] == GR_BLEND_ONE && f[1] == GR_BLEND_ONE) return SimdBlend::AddBoth;
    return SimdBlend::None;
}

// How a span tests depth: not at all, less or equal (the engine's test,
// run without a branch), or by the state's function.
enum class DepthCheck : uint8_t { None, LessEqual, Any };

inline DepthCheck depthCheckOf(const Pipeline& p) {
    if (!p.depthTest) return DepthCheck::None;
    return p.state->depthFunction == GR_CMP_LEQUAL ? DepthCheck::LessEqual : DepthCheck::Any;
}

// Whether a sampler's fragments all read one 5-6-5 level's block words with
// one filter, as the spans of one level and the sixteen-wide spans read them.
inline bool oneLevelOfQuads(const Sampler& sm) {
    return sm.kind == TexelKind::Rgb565 && !sm.needLod && sm.levels[0].quads;
}

// One 5-6-5 level's block words and filter, for a sampler of
// oneLevelOfQuads(), resolved once for a span: the loop over its groups
// reads nothing of the sampler, and takes these in every lane.
struct QuadLevel {
    const uint64_t* quads;
    float scale256;     // the level's texels per unit of s and t, times 256
    float offset;       // toFixed8()'s half a texel times 256, where bilinear
    int32_t weightMask; // 0 where point sampled: the neighbours weigh nothing
    int32_t xMask, rowMask;
    // From a 24.8 t to the row's first index with one shift: a level is at
    // most 256 texels wide.
    int rowShift;
    explicit QuadLevel(const Sampler& sm)
        : quads(sm.levels[0].quads), scale256(sm.levels[0].scale * 256.0f),
          offset(sm.magBilinear ? 128.0f : 0.0f), weightMask(sm.magBilinear ? 255 : 0),
          xMask(sm.levels[0].width - 1), rowMask((sm.levels[0].height - 1) * sm.levels[0].width),
          rowShift(8 - std::countr_zero(uint32_t(sm.levels[0].width))) {}
};

// The combine of a span, fixed when the span is compiled for the ones the
// scene draws with (a texture under iterated alpha, alone or times the
// iterated colour, without an alpha test and with the colour written), or
// read from the state once a span.
struct Finishing {
    bool fixed = false;
    ColourSource colour = ColourSource::Constant;
    AlphaSource alpha = AlphaSource::Constant;
};
inline constexpr Finishing finishings[3] = {
    {},
    {true, ColourSource::Texture, AlphaSource::Iterated},
    {true, ColourSource::TextureTimesIterated, AlphaSource::Iterated}};

// The index in `finishings` of the pipeline's combine: 0, the state's, when
// no fixed one is it.
inline int finishingOf(const Pipeline& p) {
    if (p.alphaTest || !p.colourWrite) return 0;
    for (int i = 1; i < 3; ++i)
        if (p.state->colour == finishings[i].colour && p.state->alpha == finishings[i].alpha)
            return i;
    return 0;
}

// Whether the spans of a depth test and blend have the fixed combines
// compiled in: the test and the blends the scene draws with. The others
// read the state's, and test less-or-equal as any other test, which keeps
// the number of spans down.
constexpr bool fixesCombine(DepthCheck check, SimdBlend blend) {
    return check == DepthCheck::LessEqual && blend != SimdBlend::Multiply;
}

// The span at I of a table of SPANS (see spanTable()).
template <class Spans, size_t i, DepthCheck check = DepthCheck(i / 15),
          SimdBlend blend = SimdBlend(i % 5),
          size_t finishing = fixesCombine(check, blend) ? i / 5 % 3 : 0>
constexpr auto spanAt =
    Spans::template of<finishing == 0 && check == DepthCheck::LessEqual ? DepthCheck::Any : check,
                       blend, finishings[finishing]>;

// A kind of span for each depth test, combine and blend (SPANS::of<check,
// blend, known>), by their numbers; spanFor() picks the pipeline's.
template <class Spans>
constexpr auto spanTable() {
    std::array<std::array<std::array<std::remove_const_t<decltype(spanAt<Spans, 0>)>, 5>, 3>, 3>
        table{};
    auto fill = [&]<size_t... i>(std::index_sequence<i...>) {
        ((table[i / 15][i / 5 % 3][i % 5] = spanAt<Spans, i>), ...);
    };
    fill(std::make_index_sequence<45>{});
    return table;
}

template <class Table>
auto spanFor(const Table& table, const Pipeline& p) {
    return table[size_t(depthCheckOf(p))][size_t(finishingOf(p))][size_t(simdBlendOf(p))];
}

// Whether a combine reads the iterated colour or alpha.
constexpr bool iterates(ColourSource c) {
    return c == ColourSource::Iterated || c == ColourSource::TextureTimesIterated;
}
constexpr bool iterates(AlphaSource a) {
    return a == AlphaSource::Iterated || a == AlphaSource::TextureTimesIterated;
}

// What the SIMD spans' finish takes from the pipeline, copied once for a
// span: its loop then reads none of it through the pipeline and the state.
struct FinishState {
    ColourSource colour;
    AlphaSource alpha;
    bool alphaTest, colourWrite, depthWrite;
    int alphaFunction, alphaReference;
    int constR, constG, constB, constA;
    explicit FinishState(const Pipeline& p)
        : colour(p.state->colour), alpha(p.state->alpha), alphaTest(p.alphaTest),
          colourWrite(p.colourWrite), depthWrite(p.depthWrite),
          alphaFunction(p.state->alphaFunction), alphaReference(int(p.state->alphaReference)),
          constR(p.constR), constG(p.constG), constB(p.constB), constA(p.constA) {}
};

// The spans of each kind for the pipeline's state.
#if UMBREK_GLIDE_TEST_HOOKS
SpanFn referenceSpan(const Pipeline& p);
#endif
SpanFn stagedSpan(const Pipeline& p);
#if defined(__SSE2__)
SpanFn eightSpan(const Pipeline& p);      // any texture
SpanFn quadsEightSpan(const Pipeline& p); // oneLevelOfQuads(), rows with the short cuts
SpanFn flatEightSpan(const Pipeline& p);  // one fragment all over, no texel to fetch
#endif
#if UMBREK_GLIDE_AVX2
// AVX2 and POPCNT from the processor, and their registers' state kept by the system.
bool processorHasAvx2();
SpanFn sixteenSpan(const Pipeline& p); // rows with the short cuts
#endif

// The spans of a triangle: `span` for every row but those whose planes rule
// out its short cuts (RowPlanes::shortCuts()), which take `exactRows`.
struct SpanChoice {
    SpanFn span;
    SpanFn exactRows = nullptr;
};
SpanChoice chooseSpans(const Pipeline& p, const Plane* planes);

} // namespace umbrek::glide
