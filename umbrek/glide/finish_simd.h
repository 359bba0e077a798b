// The pipeline for eight fragments at once with SSE2: the level, texel
// coordinates and bilinear filter of 5-6-5 textures, then colour and alpha
// combine, alpha test, blend with the 5-6-5 buffer, pack and the masked
// writes of colour and depth. Every lane computes exactly what sample() and
// finish() give one fragment; states it does not cover (fog, chroma key,
// blends other than the five below) stay with finish(), and a build without
// SSE2 draws every span through it.
#pragma once

#include "umbrek/glide/fragment.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace umbrek::glide {

// The blends the eight-wide end covers.
enum class WideBlend : uint8_t { Opaque, Alpha, Additive, Multiply, AddBoth, None };

inline WideBlend wideBlendOf(const Pipeline& p) {
#if defined(__SSE2__)
    if (p.fog || p.chroma) return WideBlend::None;
    const uint8_t* f = p.state->blend;
    // With alpha 255 the blends of alpha give (src·255 + dst·0 + 127) / 255
    // = src and (src·255 + dst·255 + 127) / 255 = src + dst.
    const bool ofAlpha = f[0] == GR_BLEND_SRC_ALPHA && !p.alphaAllOpaque;
    if (f[0] == GR_BLEND_ONE && f[1] == GR_BLEND_ZERO) return WideBlend::Opaque;
    if (f[0] == GR_BLEND_SRC_ALPHA && f[1] == GR_BLEND_ONE_MINUS_SRC_ALPHA)
        return ofAlpha ? WideBlend::Alpha : WideBlend::Opaque;
    if (f[0] == GR_BLEND_SRC_ALPHA && f[1] == GR_BLEND_ONE)
        return ofAlpha ? WideBlend::Additive : WideBlend::AddBoth;
    if (f[0] == GR_BLEND_DST_COLOR && f[1] == GR_BLEND_ZERO) return WideBlend::Multiply;
    if (f[0] == GR_BLEND_ONE && f[1] == GR_BLEND_ONE) return WideBlend::AddBoth;
#else
    (void)p;
#endif
    return WideBlend::None;
}

// How a span tests depth: not at all, less or equal (the engine's test,
// run without a branch), or by the state's function.
enum class DepthCheck : uint8_t { None, LessEqual, Any };

inline DepthCheck depthCheckOf(const Pipeline& p) {
    if (!p.depthTest) return DepthCheck::None;
    return p.state->depthFunction == GR_CMP_LEQUAL ? DepthCheck::LessEqual : DepthCheck::Any;
}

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
constexpr bool fixesCombine(DepthCheck check, WideBlend blend) {
    return check == DepthCheck::LessEqual && blend != WideBlend::Multiply;
}

// The span at I of a table of SPANS (see spanTable()).
template <class Spans, size_t i, DepthCheck check = DepthCheck(i / 15),
          WideBlend blend = WideBlend(i % 5),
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
    return table[size_t(depthCheckOf(p))][size_t(finishingOf(p))][size_t(wideBlendOf(p))];
}

#if defined(__SSE2__)

// Eight 5-6-5 pixels' channels expanded to eight bits, as expand5() and
// expand6(): a field f of five bits at bit 11 times 264 / 65536 is
// f·8 + f / 4, and one of six bits at bit 5 times 8320 / 65536 is
// f·4 + f / 16, so each channel is a mask or a shift and one high product.
struct Channels565 {
    __m128i r, g, b;
};
[[gnu::always_inline]] inline Channels565 expandEight565(__m128i t) {
    return Channels565{
        _mm_mulhi_epu16(_mm_and_si128(t, _mm_set1_epi16(int16_t(0xF800))), _mm_set1_epi16(264)),
        _mm_mulhi_epu16(_mm_and_si128(t, _mm_set1_epi16(0x07E0)), _mm_set1_epi16(8320)),
        _mm_mulhi_epu16(_mm_slli_epi16(t, 11), _mm_set1_epi16(264))};
}

// The four texels (5-6-5) and the weights of eight fragments' samples, lane
// i the i-th fragment's; a point sample's texel weighs all, its neighbours
// nothing, so the filter gives it back unchanged. Kept in registers: lanes
// written one by one to memory and read back whole would wait on the stores.
struct Quads565 {
    __m128i t00, t10, t01, t11, fx, fy;
};

// The bilinear colour of eight 5-6-5 quads, as filter<Rgb565>() gives it:
// (Σ texel × weight + 32768) / 65536 per channel, in two exact steps with
// few products (they share the processor's units with the shifts):
// - across, in 16-bit lanes: l·(256 - fx) + r·fx is 256·l + (r - l)·fx, at
//   most 255·256, so a product that wraps around is made whole by the sum;
//   256·l, l below 256, is l moved up a byte;
// - down, in 32-bit lanes: top·(256 - fy) + bottom·fy as one multiply-add
//   of top and bottom less 32768 (then signed 16-bit numbers), which leaves
//   the sum less 2^23.
[[gnu::always_inline]] inline void filterEight565(const Quads565& q, __m128i& red, __m128i& green,
                                                  __m128i& blue) {
    const __m128i hx = q.fx;
    const __m128i gy = _mm_sub_epi16(_mm_set1_epi16(256), q.fy);
    const __m128i weightsLow = _mm_unpacklo_epi16(gy, q.fy);
    const __m128i weightsHigh = _mm_unpackhi_epi16(gy, q.fy);
    const Channels565 c00 = expandEight565(q.t00), c10 = expandEight565(q.t10);
    const Channels565 c01 = expandEight565(q.t01), c11 = expandEight565(q.t11);
    auto across = [&](__m128i left, __m128i right) {
        // Less 32768 too, for down.
        const __m128i moved = _mm_xor_si128(_mm_slli_si128(left, 1), _mm_set1_epi16(-32768));
        return _mm_add_epi16(moved, _mm_mullo_epi16(_mm_sub_epi16(right, left), hx));
    };
    auto down = [&](__m128i top, __m128i bottom) {
        const __m128i rounded = _mm_set1_epi32((1 << 23) + 32768);
        const __m128i low =
            _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(top, bottom), weightsLow), rounded);
        const __m128i high =
            _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(top, bottom), weightsHigh), rounded);
        return _mm_packs_epi32(_mm_srai_epi32(low, 16), _mm_srai_epi32(high, 16));
    };
    red = down(across(c00.r, c10.r), across(c01.r, c11.r));
    green = down(across(c00.g, c10.g), across(c01.g, c11.g));
    blue = down(across(c00.b, c10.b), across(c01.b, c11.b));
}

// toFixed8() of four floats, lane by lane the same integers, in two steps.
// The scalar form floors v + 2^31 after rounding it to a double, which moves
// a v within half a double step below an integer (2^-22 at and above 0,
// 2^-23 below) up to that integer; floats that fine lie only between -2 and
// 4, where the second step makes the same move.
struct Fixed8Four {
    __m128 v;      // times 256, within the scalar form's bounds
    __m128i floor; // of v
    __m128i near;  // all ones where v lies between -2 and 4
};

// fixed8Floor() of values already times 256.
[[gnu::always_inline]] inline Fixed8Four fixed8FloorOf256ths(__m128 v) {
    v = _mm_max_ps(v, _mm_set1_ps(-1073741824.0f)); // NaN too
    v = _mm_min_ps(v, _mm_set1_ps(1073741824.0f));
    const __m128i truncated = _mm_cvttps_epi32(v);
    // v lies between -2 and 4 exactly where its truncation is -1 .. 3, that
    // is where the truncation plus 1, taken unsigned, is below 5.
    const __m128i near = _mm_cmplt_epi32(_mm_add_epi32(truncated, _mm_set1_epi32(INT32_MIN + 1)),
                                         _mm_set1_epi32(INT32_MIN + 5));
    return Fixed8Four{
        v, _mm_add_epi32(truncated, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), v))),
        near};
}

[[gnu::always_inline]] inline Fixed8Four fixed8Floor(__m128 v) {
    return fixed8FloorOf256ths(_mm_mul_ps(v, _mm_set1_ps(256.0f)));
}

[[gnu::always_inline]] inline __m128i fixed8Moved(const Fixed8Four& f) {
    const __m128 below = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(f.floor), _mm_set1_ps(1.0f)), f.v);
    const __m128 positive = _mm_cmpge_ps(f.v, _mm_setzero_ps());
    const __m128 halfStep = _mm_or_ps(_mm_and_ps(positive, _mm_set1_ps(0x1p-22f)),
                                      _mm_andnot_ps(positive, _mm_set1_ps(0x1p-23f)));
    const __m128 moves = _mm_and_ps(_mm_cmple_ps(below, halfStep), _mm_castsi128_ps(f.near));
    return _mm_sub_epi32(f.floor, _mm_castps_si128(moves));
}

[[gnu::always_inline]] inline __m128i toFixed8Four(__m128 v) {
    const Fixed8Four f = fixed8Floor(v);
    if (_mm_movemask_epi8(f.near) == 0) return f.floor; // no lane where the double moves it
    return fixed8Moved(f);
}

// chooseLevel() of four fragments: the level in 32-bit lanes and all ones
// in `bilinear` where the fragment filters bilinearly.
[[gnu::always_inline]] inline __m128i chooseLevelFour(const Pipeline& p, __m128 s, __m128 t,
                                                      __m128 w, __m128& bilinear) {
    const Sampler& sm = p.sampler;
    const __m128 minFilter = _mm_castsi128_ps(_mm_set1_epi32(sm.minBilinear ? -1 : 0));
    const __m128 magFilter = _mm_castsi128_ps(_mm_set1_epi32(sm.magBilinear ? -1 : 0));
    if (!sm.needLod) {
        bilinear = magFilter;
        return _mm_setzero_si128();
    }
    auto derivative = [&](float dTop, float dOow, __m128 coordinate) {
        const __m128 d =
            _mm_mul_ps(w, _mm_sub_ps(_mm_set1_ps(dTop), _mm_mul_ps(coordinate, _mm_set1_ps(dOow))));
        return _mm_andnot_ps(_mm_set1_ps(-0.0f), d);
    };
    const __m128 dsdx = derivative(p.dSowDx, p.dOowDx, s), dtdx = derivative(p.dTowDx, p.dOowDx, t);
    const __m128 dsdy = derivative(p.dSowDy, p.dOowDy, s), dtdy = derivative(p.dTowDy, p.dOowDy, t);
    // std::max(a, b) is b > a ? b : a, which _mm_max_ps(b, a) is, NaN too.
    const __m128 m = _mm_mul_ps(_mm_max_ps(_mm_max_ps(dtdy, dsdy), _mm_max_ps(dtdx, dsdx)),
                                _mm_set1_ps(sm.lodScale));
    const __m128 minified = _mm_cmpgt_ps(m, _mm_set1_ps(1.0f));
    bilinear = _mm_or_ps(_mm_and_ps(minified, minFilter), _mm_andnot_ps(minified, magFilter));
    if (!sm.mipmapped) return _mm_setzero_si128();
    const __m128 q = _mm_min_ps(_mm_set1_ps(65536.0f), _mm_mul_ps(m, _mm_set1_ps(1.41421356f)));
    const __m128i lambda =
        _mm_sub_epi32(_mm_srli_epi32(_mm_castps_si128(q), 23), _mm_set1_epi32(127));
    const __m128i packed = _mm_packs_epi32(lambda, lambda);
    const __m128i clamped = _mm_min_epi16(_mm_max_epi16(packed, _mm_setzero_si128()),
                                          _mm_set1_epi16(int16_t(sm.levelCount - 1)));
    const __m128i level = _mm_srai_epi32(_mm_unpacklo_epi16(clamped, clamped), 16);
    return _mm_and_si128(level, _mm_castps_si128(minified));
}

// Four texels at the byte offsets LEFT of a 5-6-5 level, each with its right
// neighbour (at RIGHT) in the high half of its lane: one load where the row
// does not wrap between them. A point sample's neighbour weighs 0.
[[gnu::always_inline]] inline __m128i texelPairs(const Level& l, const int32_t* left,
                                                 const int32_t* right) {
    const int32_t lastPair = int32_t(l.rowBytes) - 4, rowMask = int32_t(l.rowBytes) - 1;
    auto lane = [&](int k) {
        uint32_t both;
        if ((left[k] & rowMask) <= lastPair) {
            std::memcpy(&both, l.texels + left[k], 4); // little-endian, as texture memory holds it
        } else {
            uint16_t a, b;
            std::memcpy(&a, l.texels + left[k], 2);
            std::memcpy(&b, l.texels + right[k], 2);
            both = uint32_t(a) | uint32_t(b) << 16;
        }
        return _mm_cvtsi32_si128(int32_t(both));
    };
    // Built in registers: lanes stored one by one and read back whole would
    // wait on the stores.
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(lane(0), lane(1)),
                              _mm_unpacklo_epi32(lane(2), lane(3)));
}

// The 2x2 blocks of four lanes' samples, two lanes' blocks in each (t00,
// t10, t01, t11 of one lane, then of the next), and their weights (in the
// low half).
struct Four565 {
    __m128i blocks01, blocks23, fx, fy;
};

// Four lanes' blocks from their rows' texel pairs (the left texel low).
[[gnu::always_inline]] inline void blocksOfPairs(Four565& out, __m128i row0, __m128i row1) {
    out.blocks01 = _mm_unpacklo_epi32(row0, row1);
    out.blocks23 = _mm_unpackhi_epi32(row0, row1);
}

// The samples of the live ones of four fragments (s, t and w in arrays) of a
// 5-6-5 texture: the level, filter, texels and weights that sample() takes.
[[gnu::always_inline]] inline Four565 gatherFour565(const Pipeline& p, const float* s,
                                                    const float* t, const float* w,
                                                    const uint16_t* live) {
    const Sampler& sm = p.sampler;
    Four565 out;
    alignas(16) int32_t level[4] = {};
    const __m128 sv = _mm_load_ps(s), tv = _mm_load_ps(t);
    __m128 filter, scale;
    const Level* one = nullptr; // the level of all four, if one
    if (!sm.needLod) {
        // The largest level and the magnification filter for every fragment.
        one = &sm.levels[0];
        filter = _mm_castsi128_ps(_mm_set1_epi32(sm.magBilinear ? -1 : 0));
        scale = _mm_set1_ps(one->scale);
    } else {
        _mm_store_si128(reinterpret_cast<__m128i*>(level),
                        chooseLevelFour(p, sv, tv, _mm_load_ps(w), filter));
        scale = _mm_setr_ps(sm.levels[level[0]].scale, sm.levels[level[1]].scale,
                            sm.levels[level[2]].scale, sm.levels[level[3]].scale);
        const __m128i sameLevel =
            _mm_cmpeq_epi32(_mm_castps_si128(scale), _mm_shuffle_epi32(_mm_castps_si128(scale), 0));
        if (_mm_movemask_epi8(sameLevel) == 0xFFFF) one = &sm.levels[level[0]];
    }
    const __m128 offset = _mm_and_ps(filter, _mm_set1_ps(0.5f));
    const __m128i uf = toFixed8Four(_mm_sub_ps(_mm_mul_ps(sv, scale), offset));
    const __m128i vf = toFixed8Four(_mm_sub_ps(_mm_mul_ps(tv, scale), offset));
    if (one) {
        // One level for the four: the texel offsets in lanes too (the
        // sizes are powers of two), every one inside the level, so the
        // loads need no test; a point sample takes its texel four times.
        const Level& l = *one;
        const __m128i xMask = _mm_set1_epi32(l.width - 1), yMask = _mm_set1_epi32(l.height - 1);
        const __m128i one = _mm_set1_epi32(1);
        const __m128i bilinearLanes = _mm_castps_si128(filter);
        const __m128i x0 = _mm_and_si128(_mm_srai_epi32(uf, 8), xMask);
        const __m128i y0 = _mm_and_si128(_mm_srai_epi32(vf, 8), yMask);
        const __m128i x1 =
            _mm_and_si128(_mm_add_epi32(x0, _mm_and_si128(one, bilinearLanes)), xMask);
        const __m128i y1 =
            _mm_and_si128(_mm_add_epi32(y0, _mm_and_si128(one, bilinearLanes)), yMask);
        auto weights = [&](__m128i fixed) {
            const __m128i w =
                _mm_and_si128(_mm_and_si128(fixed, _mm_set1_epi32(255)), bilinearLanes);
            return _mm_packs_epi32(w, w);
        };
        out.fx = weights(uf), out.fy = weights(vf);
        if (l.quads) {
            // The block of each texel is one word: only its index is needed.
            const __m128i widthShift = _mm_cvtsi32_si128(std::countr_zero(uint32_t(l.width)));
            alignas(16) int32_t at[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(at),
                            _mm_add_epi32(_mm_sll_epi32(y0, widthShift), x0));
            auto block = [&](int k) {
                return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(l.quads + at[k]));
            };
            out.blocks01 = _mm_unpacklo_epi64(block(0), block(1));
            out.blocks23 = _mm_unpacklo_epi64(block(2), block(3));
            return out;
        }
        const __m128i rowShift = _mm_cvtsi32_si128(std::countr_zero(uint32_t(l.rowBytes)));
        const __m128i row0Lanes = _mm_sll_epi32(y0, rowShift);
        const __m128i row1Lanes = _mm_sll_epi32(y1, rowShift);
        alignas(16) int32_t offsets[4][4];
        auto put = [&](int which, __m128i row, __m128i x) {
            _mm_store_si128(reinterpret_cast<__m128i*>(offsets[which]),
                            _mm_add_epi32(row, _mm_slli_epi32(x, 1)));
        };
        put(0, row0Lanes, x0), put(1, row0Lanes, x1), put(2, row1Lanes, x0);
        put(3, row1Lanes, x1);
        blocksOfPairs(out, texelPairs(l, offsets[0], offsets[1]),
                      texelPairs(l, offsets[2], offsets[3]));
        return out;
    }
    alignas(16) int32_t u[4], v[4], bilinear[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(u), uf);
    _mm_store_si128(reinterpret_cast<__m128i*>(v), vf);
    _mm_store_si128(reinterpret_cast<__m128i*>(bilinear), _mm_castps_si128(filter));
    auto at = [](const uint8_t* row, int x) { return uint32_t(jk::loadLe16(row + 2 * x)); };
    uint32_t top[4] = {}, bottom[4] = {};
    int16_t wx[4] = {}, wy[4] = {};
    for (int k = 0; k < 4; ++k) {
        if (!live[k]) continue;
        const Level& l = sm.levels[level[k]];
        const int x0 = (u[k] >> 8) & (l.width - 1), y0 = (v[k] >> 8) & (l.height - 1);
        const uint8_t* r0 = l.texels + size_t(y0) * l.rowBytes;
        if (!bilinear[k]) {
            top[k] = bottom[k] = at(r0, x0) * 0x10001u;
            continue;
        }
        const int x1 = (x0 + 1) & (l.width - 1), y1 = (y0 + 1) & (l.height - 1);
        const uint8_t* r1 = l.texels + size_t(y1) * l.rowBytes;
        top[k] = at(r0, x0) | at(r0, x1) << 16;
        bottom[k] = at(r1, x0) | at(r1, x1) << 16;
        wx[k] = int16_t(u[k] & 255), wy[k] = int16_t(v[k] & 255);
    }
    blocksOfPairs(
        out, _mm_setr_epi32(int32_t(top[0]), int32_t(top[1]), int32_t(top[2]), int32_t(top[3])),
        _mm_setr_epi32(int32_t(bottom[0]), int32_t(bottom[1]), int32_t(bottom[2]),
                       int32_t(bottom[3])));
    out.fx = _mm_setr_epi16(wx[0], wx[1], wx[2], wx[3], 0, 0, 0, 0);
    out.fy = _mm_setr_epi16(wy[0], wy[1], wy[2], wy[3], 0, 0, 0, 0);
    return out;
}

// Eight lanes' 2x2 blocks, two in each register (lanes 0, 1 | 2, 3 | 4, 5 |
// 6, 7), turned into one register per corner.
[[gnu::always_inline]] inline void cornersOfBlocks(__m128i blocks01, __m128i blocks23,
                                                   __m128i blocks45, __m128i blocks67,
                                                   Quads565& q) {
    // Lanes 0, 2 | 1, 3 | 4, 6 | 5, 7 interleaved, then 0-3 and 4-7 of each
    // corner side by side.
    const __m128i lanes02 = _mm_unpacklo_epi16(blocks01, blocks23);
    const __m128i lanes13 = _mm_unpackhi_epi16(blocks01, blocks23);
    const __m128i lanes46 = _mm_unpacklo_epi16(blocks45, blocks67);
    const __m128i lanes57 = _mm_unpackhi_epi16(blocks45, blocks67);
    const __m128i top = _mm_unpacklo_epi16(lanes02, lanes13);
    const __m128i bottom = _mm_unpackhi_epi16(lanes02, lanes13);
    const __m128i top4 = _mm_unpacklo_epi16(lanes46, lanes57);
    const __m128i bottom4 = _mm_unpackhi_epi16(lanes46, lanes57);
    q.t00 = _mm_unpacklo_epi64(top, top4), q.t10 = _mm_unpackhi_epi64(top, top4);
    q.t01 = _mm_unpacklo_epi64(bottom, bottom4), q.t11 = _mm_unpackhi_epi64(bottom, bottom4);
}

// The quads of the live lanes of eight fragments, four lanes at a time, then
// the blocks turned into one register per corner.
[[gnu::always_inline]] inline void gatherEight565(const Pipeline& p, const float* s, const float* t,
                                                  const float* w, const uint16_t* live,
                                                  Quads565& q) {
    const Four565 a = gatherFour565(p, s, t, w, live);
    const Four565 b = gatherFour565(p, s + 4, t + 4, w + 4, live + 4);
    cornersOfBlocks(a.blocks01, a.blocks23, b.blocks01, b.blocks23, q);
    q.fx = _mm_unpacklo_epi64(a.fx, b.fx);
    q.fy = _mm_unpacklo_epi64(a.fy, b.fy);
}

// Whether a sampler's fragments all read one 5-6-5 level's block words with
// one filter: then quadsOfEight() serves them.
inline bool oneLevelOfQuads(const Sampler& sm) {
    return sm.kind == TexelKind::Rgb565 && !sm.needLod && sm.levels[0].quads;
}

// One 5-6-5 level's block words and filter, for a sampler of
// oneLevelOfQuads(), resolved once for a span: the loop over its groups
// reads nothing of the sampler.
struct QuadLevel {
    const uint64_t* quads;
    float scale256; // the level's texels per unit of s and t, times 256
    __m128 offset;  // toFixed8()'s half a texel times 256, where bilinear
    __m128i weightMask, xMask, rowMask, rowShift;
    explicit QuadLevel(const Sampler& sm)
        : quads(sm.levels[0].quads), scale256(sm.levels[0].scale * 256.0f),
          offset(_mm_set1_ps(sm.magBilinear ? 128.0f : 0.0f)),
          weightMask(_mm_set1_epi32(sm.magBilinear ? 255 : 0)),
          xMask(_mm_set1_epi32(sm.levels[0].width - 1)),
          rowMask(_mm_set1_epi32((sm.levels[0].height - 1) * sm.levels[0].width)),
          rowShift(_mm_cvtsi32_si128(8 - std::countr_zero(uint32_t(sm.levels[0].width)))) {}
};

// The block indices of four fragments' samples, stored at INDEX, and their
// weights, from s and t times the level's scale256 (toFixed8() of s·scale
// less the offset is toFixed8Of256ths() of these less 256 times it).
struct Weights565 {
    __m128i fx, fy;
};
[[gnu::always_inline]] inline Weights565 quadIndices(const QuadLevel& l, __m128 s, __m128 t,
                                                     uint32_t* index) {
    const Fixed8Four u = fixed8FloorOf256ths(_mm_sub_ps(s, l.offset));
    const Fixed8Four v = fixed8FloorOf256ths(_mm_sub_ps(t, l.offset));
    __m128i uf = u.floor, vf = v.floor;
    if (_mm_movemask_epi8(_mm_or_si128(u.near, v.near)) != 0)
        uf = fixed8Moved(u), vf = fixed8Moved(v);
    // The row's first index, (vf >> 8 & height - 1) << log2(width), with one
    // shift: a level is at most 256 texels wide.
    const __m128i x0 = _mm_and_si128(_mm_srai_epi32(uf, 8), l.xMask);
    const __m128i rowStart = _mm_and_si128(_mm_sra_epi32(vf, l.rowShift), l.rowMask);
    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_add_epi32(rowStart, x0));
    return Weights565{_mm_and_si128(uf, l.weightMask), _mm_and_si128(vf, l.weightMask)};
}

// The quads and weights of eight fragments' samples at s and t times the
// level's scale256 (lanes 0-3, then 4-7): what gatherEight565() gives the
// live lanes. Every lane's block is read, live or not: its index is inside
// the level.
[[gnu::always_inline]] inline void quadsOfEight(const QuadLevel& l, __m128 s0, __m128 s1, __m128 t0,
                                                __m128 t1, Quads565& q) {
    alignas(16) uint32_t at[8];
    const Weights565 low = quadIndices(l, s0, t0, at), high = quadIndices(l, s1, t1, at + 4);
    // Read back from memory: cheaper than taking each lane out of the register.
    asm("" : "+m"(at));
    auto two = [&](int i) {
        const __m128i first = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(l.quads + at[i]));
        return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(first),
                                             reinterpret_cast<const double*>(l.quads + at[i + 1])));
    };
    cornersOfBlocks(two(0), two(2), two(4), two(6), q);
    q.fx = _mm_packs_epi32(low.fx, high.fx), q.fy = _mm_packs_epi32(low.fy, high.fy);
}

#endif

#if defined(__SSE2__)

namespace wide {

// mul8() and x / 255 rounded down for x below 65535 as one high product
// each: for t below 65536, (t + t / 256) / 256 rounded down is t·257 / 65536
// rounded down, and x / 255 rounded down is (x + 1)·257 / 65536 rounded down.
inline __m128i mul8(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

inline __m128i div255(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_set1_epi16(257));
}

// (x + 127) / 255 rounded down, the blends' division, for x below 65408:
// div255(x + 127) with its two additions as one.
inline __m128i div255Rounded(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

inline __m128i min255(__m128i x) {
    return _mm_min_epi16(x, _mm_set1_epi16(255));
}

// The lanes where compare(function, value, reference) holds; values below 32768.
inline __m128i compareMask(int function, __m128i value, __m128i reference) {
    const __m128i lt = _mm_cmplt_epi16(value, reference), eq = _mm_cmpeq_epi16(value, reference);
    const __m128i all = _mm_set1_epi16(-1);
    switch (function) {
    case GR_CMP_NEVER: return _mm_setzero_si128();
    case GR_CMP_LESS: return lt;
    case GR_CMP_EQUAL: return eq;
    case GR_CMP_LEQUAL: return _mm_or_si128(lt, eq);
    case GR_CMP_GREATER: return _mm_xor_si128(_mm_or_si128(lt, eq), all);
    case GR_CMP_NOTEQUAL: return _mm_xor_si128(eq, all);
    case GR_CMP_GEQUAL: return _mm_xor_si128(lt, all);
    default: return all;
    }
}

inline __m128i select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

} // namespace wide

// Eight fragments, lane i the i-th: iterated colour and alpha (0..255),
// the texel's channels, the depth after the bias, and all ones in `live`
// for a fragment that passed the depth test.
struct Eight {
    __m128i r, g, b, a, tr, tg, tb, ta, depth, live;
};

// What finishEight() takes from the pipeline, copied once for a span: its
// loop then reads none of it through the pipeline and the state.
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

// Finishes eight fragments over the colour and depth pixels at `colour` and
// `depth` (eight each, read and written whole) with the combine KNOWN fixes
// or the state's; returns all ones in the lanes it wrote.
template <Finishing known = Finishing{}>
[[gnu::always_inline]] inline __m128i finishEight(const FinishState& p, WideBlend blend,
                                                  const Eight& in, uint16_t* colour,
                                                  uint16_t* depth) {
    using namespace wide;
    __m128i r = in.r, g = in.g, b = in.b, a = in.a;
    const __m128i tr = in.tr, tg = in.tg, tb = in.tb, ta = in.ta;
    const bool alphaTest = !known.fixed && p.alphaTest;
    const bool colourWrite = known.fixed || p.colourWrite;
    switch (known.fixed ? known.colour : p.colour) {
    case ColourSource::Constant:
        r = _mm_set1_epi16(int16_t(p.constR)), g = _mm_set1_epi16(int16_t(p.constG));
        b = _mm_set1_epi16(int16_t(p.constB));
        break;
    case ColourSource::Iterated: break;
    case ColourSource::Texture: r = tr, g = tg, b = tb; break;
    case ColourSource::TextureTimesIterated:
        r = mul8(tr, r), g = mul8(tg, g), b = mul8(tb, b);
        break;
    }
    switch (known.fixed ? known.alpha : p.alpha) {
    case AlphaSource::Constant: a = _mm_set1_epi16(int16_t(p.constA)); break;
    case AlphaSource::Iterated: break;
    case AlphaSource::Texture: a = ta; break;
    case AlphaSource::TextureTimesIterated: a = mul8(ta, a); break;
    }
    __m128i mask = in.live;
    if (alphaTest)
        mask = _mm_and_si128(
            mask, compareMask(p.alphaFunction, a, _mm_set1_epi16(int16_t(p.alphaReference))));
    // Without an alpha test the caller has found a live lane.
    if (alphaTest && _mm_movemask_epi8(mask) == 0) return mask;
    __m128i* colourAt = reinterpret_cast<__m128i*>(colour);
    const __m128i old = _mm_loadu_si128(colourAt);
    if (blend != WideBlend::Opaque) {
        const Channels565 d = expandEight565(old);
        const __m128i dr = d.r, dg = d.g, db = d.b;
        switch (blend) {
        case WideBlend::Alpha: {
            const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), a);
            auto mix = [&](__m128i src, __m128i dst) {
                return div255Rounded(
                    _mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(dst, rest)));
            };
            r = mix(r, dr), g = mix(g, dg), b = mix(b, db);
            break;
        }
        case WideBlend::Additive: {
            // (src·a + dst·255 + 127) / 255 = dst + (src·a + 127) / 255.
            auto add = [&](__m128i src, __m128i dst) {
                return min255(_mm_add_epi16(dst, div255Rounded(_mm_mullo_epi16(src, a))));
            };
            r = add(r, dr), g = add(g, dg), b = add(b, db);
            break;
        }
        case WideBlend::Multiply: {
            auto times = [&](__m128i src, __m128i dst) {
                return div255Rounded(_mm_mullo_epi16(src, dst));
            };
            r = times(r, dr), g = times(g, dg), b = times(b, db);
            break;
        }
        default: // one and one: (src·255 + dst·255 + 127) / 255 = src + dst
            r = min255(_mm_add_epi16(r, dr)), g = min255(_mm_add_epi16(g, dg));
            b = min255(_mm_add_epi16(b, db));
            break;
        }
    }
    if (colourWrite) {
        const __m128i packed = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(_mm_srli_epi16(r, 3), 11),
                                                         _mm_slli_epi16(_mm_srli_epi16(g, 2), 5)),
                                            _mm_srli_epi16(b, 3));
        _mm_storeu_si128(colourAt, select(mask, packed, old));
    }
    if (p.depthWrite) {
        __m128i* depthAt = reinterpret_cast<__m128i*>(depth);
        _mm_storeu_si128(depthAt, select(mask, in.depth, _mm_loadu_si128(depthAt)));
    }
    return mask;
}

// The fragments a span wrote, counted lane by lane as its groups finish and
// summed once at its end.
struct WrittenLanes {
    __m128i count = _mm_setzero_si128(); // at most 32767 groups a span
    [[gnu::always_inline]] void add(__m128i mask) { count = _mm_sub_epi16(count, mask); }
    uint64_t total() const {
        __m128i sum = _mm_madd_epi16(count, _mm_set1_epi16(1));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
        return uint64_t(uint32_t(_mm_cvtsi128_si32(sum)));
    }
};

#endif

} // namespace umbrek::glide
