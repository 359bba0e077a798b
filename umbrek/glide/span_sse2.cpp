// The spans eight fragments at a time with SSE2, the baseline of every x86
// build (the 32-bit deliverable is built with -msse2 -mfpmath=sse): depth and
// its test, the iterated colour, the level, weights and bilinear filter of
// 5-6-5 textures, the combine, the blends `SimdBlend` names and the masked
// writes, in lanes of 16 bits (eight fragments) or 32 bits (four). Every
// lane computes exactly what shade() gives its fragment; other formats'
// texels are sampled fragment by fragment.
#include "umbrek/glide/spans.h"

#if defined(__SSE2__)

#include <bit>
#include <cstring>

#if UMBREK_GLIDE_TEST_HOOKS
#include "umbrek/glide/glide_test.h"
#endif

namespace umbrek::glide {

namespace {

// --- Lane arithmetic ---------------------------------------------------------

// mul8() and the blends' division as one high product each: for t below
// 65536, (t + t / 256) / 256 rounded down is t·257 / 65536 rounded down, and
// for x below 65535, x / 255 rounded down is (x + 1)·257 / 65536 rounded down.
inline __m128i mul8(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// (x + 127) / 255 rounded down, for x below 65408: its two additions as one.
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

// --- Texels of 5-6-5 textures ------------------------------------------------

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
struct QuadsEight {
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
[[gnu::always_inline]] inline void filterEight565(const QuadsEight& q, __m128i& red, __m128i& green,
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

// The first step, of values already times 256.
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

// The second step, where a lane lies between -2 and 4.
[[gnu::always_inline]] inline __m128i fixed8Moved(const Fixed8Four& f) {
    const __m128 below = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(f.floor), _mm_set1_ps(1.0f)), f.v);
    const __m128 positive = _mm_cmpge_ps(f.v, _mm_setzero_ps());
    const __m128 halfStep = _mm_or_ps(_mm_and_ps(positive, _mm_set1_ps(0x1p-22f)),
                                      _mm_andnot_ps(positive, _mm_set1_ps(0x1p-23f)));
    const __m128 moves = _mm_and_ps(_mm_cmple_ps(below, halfStep), _mm_castsi128_ps(f.near));
    return _mm_sub_epi32(f.floor, _mm_castps_si128(moves));
}

[[gnu::always_inline]] inline __m128i toFixed8Four(__m128 v) {
    const Fixed8Four f = fixed8FloorOf256ths(_mm_mul_ps(v, _mm_set1_ps(256.0f)));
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

// The 2x2 blocks of four lanes' samples, two lanes' blocks in each (t00,
// t10, t01, t11 of one lane, then of the next), and their weights (in the
// low half). A point sample's block is read whole: its neighbours weigh
// nothing.
struct Four565 {
    __m128i blocks01, blocks23, fx, fy;
};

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
        // One level for the four: the block indices in lanes too (the sizes
        // are powers of two), every one inside the level, so the loads need
        // no test.
        const Level& l = *one;
        const __m128i xMask = _mm_set1_epi32(l.width - 1), yMask = _mm_set1_epi32(l.height - 1);
        const __m128i bilinearLanes = _mm_castps_si128(filter);
        const __m128i x0 = _mm_and_si128(_mm_srai_epi32(uf, 8), xMask);
        const __m128i y0 = _mm_and_si128(_mm_srai_epi32(vf, 8), yMask);
        auto weights = [&](__m128i fixed) {
            const __m128i w =
                _mm_and_si128(_mm_and_si128(fixed, _mm_set1_epi32(255)), bilinearLanes);
            return _mm_packs_epi32(w, w);
        };
        out.fx = weights(uf), out.fy = weights(vf);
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
    alignas(16) int32_t u[4], v[4], bilinear[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(u), uf);
    _mm_store_si128(reinterpret_cast<__m128i*>(v), vf);
    _mm_store_si128(reinterpret_cast<__m128i*>(bilinear), _mm_castps_si128(filter));
    uint64_t blocks[4] = {};
    int16_t wx[4] = {}, wy[4] = {};
    for (int k = 0; k < 4; ++k) {
        if (!live[k]) continue;
        const Level& l = sm.levels[level[k]];
        const int x = (u[k] >> 8) & (l.width - 1), y = (v[k] >> 8) & (l.height - 1);
        blocks[k] = l.quads[size_t(y) * size_t(l.width) + size_t(x)];
        if (bilinear[k]) wx[k] = int16_t(u[k] & 255), wy[k] = int16_t(v[k] & 255);
    }
    out.blocks01 = _mm_set_epi64x(int64_t(blocks[1]), int64_t(blocks[0]));
    out.blocks23 = _mm_set_epi64x(int64_t(blocks[3]), int64_t(blocks[2]));
    out.fx = _mm_setr_epi16(wx[0], wx[1], wx[2], wx[3], 0, 0, 0, 0);
    out.fy = _mm_setr_epi16(wy[0], wy[1], wy[2], wy[3], 0, 0, 0, 0);
    return out;
}

// Eight lanes' 2x2 blocks, two in each register (lanes 0, 1 | 2, 3 | 4, 5 |
// 6, 7), turned into one register per corner.
[[gnu::always_inline]] inline void cornersOfBlocks(__m128i blocks01, __m128i blocks23,
                                                   __m128i blocks45, __m128i blocks67,
                                                   QuadsEight& q) {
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
                                                  QuadsEight& q) {
    const Four565 a = gatherFour565(p, s, t, w, live);
    const Four565 b = gatherFour565(p, s + 4, t + 4, w + 4, live + 4);
    cornersOfBlocks(a.blocks01, a.blocks23, b.blocks01, b.blocks23, q);
    q.fx = _mm_unpacklo_epi64(a.fx, b.fx);
    q.fy = _mm_unpacklo_epi64(a.fy, b.fy);
}

// A QuadLevel in four lanes.
struct QuadLanes {
    const uint64_t* quads;
    float scale256;
    __m128 offset;
    __m128i weightMask, xMask, rowMask, rowShift;
    explicit QuadLanes(const QuadLevel& l)
        : quads(l.quads), scale256(l.scale256), offset(_mm_set1_ps(l.offset)),
          weightMask(_mm_set1_epi32(l.weightMask)), xMask(_mm_set1_epi32(l.xMask)),
          rowMask(_mm_set1_epi32(l.rowMask)), rowShift(_mm_cvtsi32_si128(l.rowShift)) {}
};

// The block indices of four fragments' samples, stored at INDEX, and their
// weights, from s and t times the level's scale256 (toFixed8() of s·scale
// less the offset is toFixed8Four()'s two steps on these less 256 times it).
struct Weights565 {
    __m128i fx, fy;
};
[[gnu::always_inline]] inline Weights565 quadIndices(const QuadLanes& l, __m128 s, __m128 t,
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

// The block words at indices AT[0] and AT[1] of QUADS, one in each half.
[[gnu::always_inline]] inline __m128i twoBlocks(const uint64_t* quads, const uint32_t* at) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(quads + at[0]));
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(quads + at[1])));
}

// The quads and weights of eight fragments' samples at s and t times the
// level's scale256 (lanes 0-3, then 4-7): what gatherEight565() gives the
// live lanes. Every lane's block is read, live or not: its index is inside
// the level.
[[gnu::always_inline]] inline void quadsOfEight(const QuadLanes& l, __m128 s0, __m128 s1, __m128 t0,
                                                __m128 t1, QuadsEight& q) {
    alignas(16) uint32_t at[8];
    const Weights565 low = quadIndices(l, s0, t0, at), high = quadIndices(l, s1, t1, at + 4);
    // Read back from memory: cheaper than taking each lane out of the register.
    asm("" : "+m"(at));
    cornersOfBlocks(twoBlocks(l.quads, at), twoBlocks(l.quads, at + 2), twoBlocks(l.quads, at + 4),
                    twoBlocks(l.quads, at + 6), q);
    q.fx = _mm_packs_epi32(low.fx, high.fx), q.fy = _mm_packs_epi32(low.fy, high.fy);
}

// --- Depth -------------------------------------------------------------------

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

// The lanes whose depth (after the bias) passes the test against STORED.
template <DepthCheck check>
[[gnu::always_inline]] inline __m128i depthPasses(int function, __m128i depth, __m128i stored) {
    // Unsigned: depth <= stored exactly where depth - stored saturates to 0.
    if constexpr (check == DepthCheck::LessEqual)
        return _mm_cmpeq_epi16(_mm_subs_epu16(depth, stored), _mm_setzero_si128());
    const __m128i sign = _mm_set1_epi16(int16_t(0x8000));
    return compareMask(function, _mm_xor_si128(depth, sign), _mm_xor_si128(stored, sign));
}

// Eight depth values from depthOfFourW()'s two halves, unsigned.
[[gnu::always_inline]] inline __m128i depthEight(__m128i low, __m128i high) {
    return _mm_xor_si128(_mm_packs_epi32(low, high), _mm_set1_epi16(int16_t(0x8000)));
}

// The state's depth bias on eight depth values, pinned to 0 .. 0xFFFF as
// biasedDepth() pins it.
struct DepthBias {
    __m128i up, down;
    explicit DepthBias(int bias)
        : up(_mm_set1_epi16(int16_t(std::max(bias, 0)))),
          down(_mm_set1_epi16(int16_t(std::max(-bias, 0)))) {}
    [[gnu::always_inline]] __m128i operator()(__m128i depth) const {
        return _mm_subs_epu16(_mm_adds_epu16(depth, up), down);
    }
};

// --- Colour and the finish ---------------------------------------------------

// Eight fragments, lane i the i-th: iterated colour and alpha (0..255),
// the texel's channels, the depth after the bias, and all ones in `live`
// for a fragment that passed the depth test.
struct Eight {
    __m128i r, g, b, a, tr, tg, tb, ta, depth, live;
};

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

// Finishes eight fragments over the colour and depth pixels at `colour` and
// `depth` (eight each, read and written whole) with the combine KNOWN fixes
// or the state's; returns all ones in the lanes it wrote.
template <Finishing known = Finishing{}>
[[gnu::always_inline]] inline __m128i finishEight(const FinishState& p, SimdBlend blend,
                                                  const Eight& in, uint16_t* colour,
                                                  uint16_t* depth) {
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
    if (blend != SimdBlend::Opaque) {
        const Channels565 d = expandEight565(old);
        const __m128i dr = d.r, dg = d.g, db = d.b;
        switch (blend) {
        case SimdBlend::Alpha: {
            const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), a);
            auto mix = [&](__m128i src, __m128i dst) {
                return div255Rounded(
                    _mm_add_epi16(_mm_mullo_epi16(src, a), _mm_mullo_epi16(dst, rest)));
            };
            r = mix(r, dr), g = mix(g, dg), b = mix(b, db);
            break;
        }
        case SimdBlend::Additive: {
            // (src·a + dst·255 + 127) / 255 = dst + (src·a + 127) / 255.
            auto add = [&](__m128i src, __m128i dst) {
                return min255(_mm_add_epi16(dst, div255Rounded(_mm_mullo_epi16(src, a))));
            };
            r = add(r, dr), g = add(g, dg), b = add(b, db);
            break;
        }
        case SimdBlend::Multiply: {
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
// summed once at its end (countWritten()): in the test build only, the
// shipped spans count nothing.
struct WrittenLanes {
#if UMBREK_GLIDE_TEST_HOOKS
    __m128i count = _mm_setzero_si128(); // at most 32767 groups a span
    [[gnu::always_inline]] void add(__m128i mask) {
        count = _mm_sub_epi16(count, mask);
    }
    uint64_t total() const {
        __m128i sum = _mm_madd_epi16(count, _mm_set1_epi16(1));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4E));
        sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xB1));
        return uint64_t(uint32_t(_mm_cvtsi128_si32(sum)));
    }
#else
    [[gnu::always_inline]] void add(__m128i) {}
    uint64_t total() const {
        return 0;
    }
#endif
};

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
    template <SimdBlend blend>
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

// --- Spans -------------------------------------------------------------------

// A texel's channels in every lane: a texture of one colour.
[[gnu::always_inline]] inline void uniformTexel(Eight& e, uint32_t argb) {
    e.tr = _mm_set1_epi16(int16_t(argb >> 16 & 255));
    e.tg = _mm_set1_epi16(int16_t(argb >> 8 & 255));
    e.tb = _mm_set1_epi16(int16_t(argb & 255));
    e.ta = _mm_set1_epi16(int16_t(argb >> 24));
}

// The span eight fragments at a time for the states finishEight() covers,
// every texture and every row: the perspective division, the depth, its
// bias and test, the iterated colour in SSE2 lanes; 5-6-5 texels gathered
// for the lanes that passed, other formats' sampled fragment by fragment
// (none for a texture of one colour).
template <bool Textured, DepthCheck depthCheck, SimdBlend blend>
void drawEight(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
    constexpr bool DepthTest = depthCheck != DepthCheck::None;
    const RenderState& s = *p.state;
    const Sampler& sm = p.sampler;
    const size_t row = size_t(y) * size_t(p.pitch);
    const __m128 oowRow = _mm_set1_ps(planes[Oow].at(0, y)), oowDx = _mm_set1_ps(planes[Oow].dx);
    const __m128 sowRow = _mm_set1_ps(planes[Sow].at(0, y)), sowDx = _mm_set1_ps(planes[Sow].dx);
    const __m128 towRow = _mm_set1_ps(planes[Tow].at(0, y)), towDx = _mm_set1_ps(planes[Tow].dx);
    const bool needDepth = DepthTest || p.depthWrite;
    const bool fetch = Textured && !sm.uniform;
    const DepthBias bias(s.depthBias);
    IteratedEight iterated(spanColourLanes(planes, y, x0, x1), iterates(s.colour),
                           iterates(s.alpha));
    Eight e{};
    if (Textured && !fetch) uniformTexel(e, sm.uniformColour);
    alignas(16) float sv[8], tv[8], wv[8];
    alignas(16) uint32_t texel[8];
    alignas(16) uint16_t liveLanes[8];
    QuadsEight quads;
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
        e.depth = bias(needDepth ? depthEight(depthOfFourW(wLow), depthOfFourW(wHigh))
                                 : _mm_setzero_si128());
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
    countWritten(p, written.total());
}

// A group's first half in the spans of one 5-6-5 level: its depth and
// test and its texels' blocks and weights (none where no fragment passed).
struct Ahead {
    QuadsEight quads;
    __m128i depth, live;
};

// The first half of the groups of a row with the short cuts, from what it
// reads of the span, resolved once: s/w and t/w scaled to the level, the
// depth from the bits of w alone.
template <DepthCheck depthCheck>
struct QuadsAhead {
    static constexpr bool DepthTest = depthCheck != DepthCheck::None;
    QuadLanes level;
    __m128 oowRow, oowDx, sowRow, sowDx, towRow, towDx;
    bool needDepth;
    int depthFunction;
    DepthBias bias;

    [[gnu::always_inline]] QuadsAhead(const Pipeline& p, const RowPlanes& along)
        : level(QuadLevel(p.sampler)), oowRow(_mm_set1_ps(along.oow)),
          oowDx(_mm_set1_ps(along.oowDx)), sowRow(_mm_set1_ps(along.sow * level.scale256)),
          sowDx(_mm_set1_ps(along.sowDx * level.scale256)),
          towRow(_mm_set1_ps(along.tow * level.scale256)),
          towDx(_mm_set1_ps(along.towDx * level.scale256)), needDepth(DepthTest || p.depthWrite),
          depthFunction(p.state->depthFunction), bias(p.state->depthBias) {}

    // The group at pixel columns FX_LOW and four on, over the depth pixels
    // at DEPTH.
    [[gnu::always_inline]] Ahead operator()(__m128 fxLow, const uint16_t* depth,
                                            __m128i live) const {
        const __m128 fxHigh = _mm_add_ps(fxLow, _mm_set1_ps(4));
        const __m128 one = _mm_set1_ps(1);
        const __m128 wLow = _mm_div_ps(one, _mm_add_ps(oowRow, _mm_mul_ps(oowDx, fxLow)));
        const __m128 wHigh = _mm_div_ps(one, _mm_add_ps(oowRow, _mm_mul_ps(oowDx, fxHigh)));
        Ahead a;
        a.depth = bias(needDepth ? depthEight(depthOfFourWNotZero(wLow), depthOfFourWNotZero(wHigh))
                                 : _mm_setzero_si128());
        a.live = live;
        if (DepthTest) {
            const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth));
            a.live = _mm_and_si128(a.live, depthPasses<depthCheck>(depthFunction, a.depth, stored));
        }
        if (_mm_movemask_epi8(a.live) == 0)
            a.quads = QuadsEight{};
        else
            quadsOfEight(level, _mm_mul_ps(_mm_add_ps(sowRow, _mm_mul_ps(sowDx, fxLow)), wLow),
                         _mm_mul_ps(_mm_add_ps(sowRow, _mm_mul_ps(sowDx, fxHigh)), wHigh),
                         _mm_mul_ps(_mm_add_ps(towRow, _mm_mul_ps(towDx, fxLow)), wLow),
                         _mm_mul_ps(_mm_add_ps(towRow, _mm_mul_ps(towDx, fxHigh)), wHigh), a.quads);
        return a;
    }
};

// A group's second half: the iterated colour, the filter and the finish
// with the combine KNOWN fixes or the state's. The fragments are made for
// each group: kept whole across the groups, they would live in memory.
template <SimdBlend blend, Finishing known>
struct QuadsFinish {
    FinishState finishing;
    IteratedEight iterated;
    WrittenLanes written;

    [[gnu::always_inline]] QuadsFinish(const Pipeline& p, const ColourLanes& start)
        : finishing(p), iterated(start, iterates(known.fixed ? known.colour : finishing.colour),
                                 iterates(known.fixed ? known.alpha : finishing.alpha)) {}

    [[gnu::always_inline]] void operator()(const Ahead& a, uint16_t* colour, uint16_t* depth) {
        Eight e;
        e.depth = a.depth, e.live = a.live;
        iterated.next(e);
        if (_mm_movemask_epi8(e.live) == 0) return;
        filterEight565(a.quads, e.tr, e.tg, e.tb);
        e.ta = _mm_set1_epi16(255);
        written.add(finishEight<known>(finishing, blend, e, colour, depth));
    }
};

// The span of a texture of one 5-6-5 level's block words, the scene's
// textured spans, on rows with the short cuts; its loop holds only that
// texel path. The scene's combines run the groups inside the span without
// the span end's masks and copies, each one's first half before the second
// half of the one before: the two halves' long chains of steps then
// overlap. The last group, short or at the buffers' end, and the other
// combines' groups go one at a time, which keeps their code small.
template <DepthCheck depthCheck, SimdBlend blend, Finishing known>
void drawQuadsEight(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
    const QuadsAhead<depthCheck> ahead(p, RowPlanes(planes, y));
    QuadsFinish<blend, known> finish(p, spanColourLanes(planes, y, x0, x1));
    const size_t row = size_t(y) * size_t(p.pitch);
    const __m128i all = _mm_set1_epi16(-1);
    const __m128 eight = _mm_set1_ps(8);
    // Pixel columns as floats, exact: far below 2^24.
    __m128 fxLow = _mm_cvtepi32_ps(_mm_setr_epi32(x0, x0 + 1, x0 + 2, x0 + 3));
    int from = x0;
    if (known.fixed && x1 - from >= 8) {
        // Two groups a round, the two halves' places taken in turn.
        Ahead a = ahead(fxLow, p.depth + row + size_t(from), all), b;
        for (; x1 - from >= 24; from += 16, fxLow = _mm_add_ps(fxLow, _mm_set1_ps(16))) {
            const size_t at = row + size_t(from);
            b = ahead(_mm_add_ps(fxLow, eight), p.depth + at + 8, all);
            finish(a, p.colour + at, p.depth + at);
            a = ahead(_mm_add_ps(fxLow, _mm_set1_ps(16)), p.depth + at + 16, all);
            finish(b, p.colour + at + 8, p.depth + at + 8);
        }
        if (x1 - from >= 16) {
            const size_t at = row + size_t(from);
            b = ahead(_mm_add_ps(fxLow, eight), p.depth + at + 8, all);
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
    countWritten(p, finish.written.total());
}

// The span of a triangle whose colour, alpha and 1/w are the same all over
// and that fetches no texel (untextured, or a texture of one colour), as
// the full-screen overlay is: every fragment is the same but for its pixel,
// so the fragment is made once and only the depth test, the blend and the
// writes run eight pixels at a time.
template <DepthCheck depthCheck, SimdBlend blend>
void drawFlatEight(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
    constexpr bool DepthTest = depthCheck != DepthCheck::None;
    const RenderState& s = *p.state;
    const size_t row = size_t(y) * size_t(p.pitch);
    const StartChannels first(spanColourLanes(planes, y, x0, x1));
    Eight e{};
    e.r = first.r, e.g = first.g, e.b = first.b, e.a = first.a;
    if (p.textured) uniformTexel(e, p.sampler.uniformColour);
    // The same sums as the eight-wide span's first lane.
    const __m128 oow = _mm_add_ps(_mm_set1_ps(planes[Oow].at(0, y)),
                                  _mm_mul_ps(_mm_set1_ps(planes[Oow].dx), _mm_set1_ps(float(x0))));
    __m128i depth = _mm_setzero_si128();
    if (DepthTest || p.depthWrite) {
        const __m128i d = depthOfFourW(_mm_div_ps(_mm_set1_ps(1), oow));
        depth = depthEight(d, d);
    }
    e.depth = DepthBias(s.depthBias)(depth);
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
    countWritten(p, written.total());
}

// One span for each depth test and blend: its loop holds only the test and
// the blend it runs.
template <class Spans>
constexpr auto byCheckAndBlend() {
    std::array<std::array<SpanFn, 5>, 3> table{};
    auto fill = [&]<size_t... i>(std::index_sequence<i...>) {
        ((table[i / 5][i % 5] = Spans::template of<DepthCheck(i / 5), SimdBlend(i % 5)>), ...);
    };
    fill(std::make_index_sequence<15>{});
    return table;
}
template <bool Textured>
struct EightSpans {
    template <DepthCheck check, SimdBlend blend>
    static constexpr SpanFn of = drawEight<Textured, check, blend>;
};
struct FlatEightSpans {
    template <DepthCheck check, SimdBlend blend>
    static constexpr SpanFn of = drawFlatEight<check, blend>;
};
struct QuadsEightSpans {
    template <DepthCheck check, SimdBlend blend, Finishing known>
    static constexpr SpanFn of = drawQuadsEight<check, blend, known>;
};
constexpr auto eightSpans = byCheckAndBlend<EightSpans<false>>();
constexpr auto texturedEightSpans = byCheckAndBlend<EightSpans<true>>();
constexpr auto flatEightSpans = byCheckAndBlend<FlatEightSpans>();
constexpr auto quadsEightSpans = spanTable<QuadsEightSpans>();

} // namespace

SpanFn eightSpan(const Pipeline& p) {
    const auto& spans = p.textured ? texturedEightSpans : eightSpans;
    return spans[size_t(depthCheckOf(p))][size_t(simdBlendOf(p))];
}

SpanFn quadsEightSpan(const Pipeline& p) {
    return spanFor(quadsEightSpans, p);
}

SpanFn flatEightSpan(const Pipeline& p) {
    return flatEightSpans[size_t(depthCheckOf(p))][size_t(simdBlendOf(p))];
}

#if UMBREK_GLIDE_TEST_HOOKS
void toFixed8OfFour(const float* values, int32_t* fixed) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(fixed), toFixed8Four(_mm_loadu_ps(values)));
}
#endif

} // namespace umbrek::glide

#endif
