// The spans sixteen fragments at a time with AVX2, for the states the scene
// draws most: the blends `SimdBlend` names with no texel to fetch or one
// 5-6-5 level's block words, on rows with the short cuts of
// RowPlanes::shortCuts(). The same lanes as the eight-wide spans with SSE2,
// twice as many per instruction; every lane computes exactly what shade()
// gives its fragment. Built into every x86 build, the 32-bit Windows one
// too: only the code between the target pragmas below is compiled for AVX2,
// and it runs only where processorHasAvx2() holds.
#include "umbrek/glide/spans.h"

#if UMBREK_GLIDE_AVX2

#include <cpuid.h>
#include <immintrin.h>

namespace umbrek::glide {

namespace {

// AVX2 and POPCNT from the processor, and the YMM registers' state enabled
// by the system (OSXSAVE, then XCR0's SSE and AVX bits): a system that does
// not save the upper halves on a thread switch would lose them.
bool avx2Usable() {
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    constexpr unsigned osxsave = 1u << 27, avx = 1u << 28, popcnt = 1u << 23;
    if ((c & (osxsave | avx | popcnt)) != (osxsave | avx | popcnt)) return false;
    unsigned low, high;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    if ((low & 6) != 6) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    constexpr unsigned avx2 = 1u << 5;
    return (b & avx2) != 0;
}

} // namespace

bool processorHasAvx2() {
    static const bool has = avx2Usable();
    return has;
}

} // namespace umbrek::glide

// Everything from here to the matching pop is compiled for AVX2 and POPCNT;
// it lies in an unnamed namespace, so that no other file links to a copy of
// it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,popcnt")
#endif

namespace umbrek::glide {

namespace {

// Sixteen-bit lanes here are in the order the in-lane packs of AVX2 leave
// them: pixels 0-3, 8-11, 4-7, 12-15. Buffers are read and written through
// one 64-bit permute (its own inverse), so no pack needs one of its own.
using V = __m256i;

[[gnu::always_inline]] inline V inPackedOrder(V pixels) {
    return _mm256_permute4x64_epi64(pixels, 0xD8);
}

[[gnu::always_inline]] inline V set16(int v) {
    return _mm256_set1_epi16(int16_t(v));
}

// depthOfFourWNotZero() in eight lanes: w is never +0 in these spans.
[[gnu::always_inline]] inline V depthOfEightW(__m256 w) {
    const V bits = _mm256_srli_epi32(_mm256_castps_si256(w), 11);
    return _mm256_sub_epi32(bits, _mm256_set1_epi32((127 << 12) + 32768));
}

[[gnu::always_inline]] inline V channelOfSixteen(V low, V high) {
    const V v = _mm256_packs_epi32(_mm256_srai_epi32(low, 16), _mm256_srai_epi32(high, 16));
    return _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), set16(255));
}

// fixed8FloorOf256ths() in eight lanes, the floor by rounding down. `near`
// takes v = -2 in too, which the move leaves where it is.
struct Fixed8Eight {
    __m256 v;
    V floor, near;
};
[[gnu::always_inline]] inline Fixed8Eight fixed8FloorOf256ths(__m256 v) {
    // max and min as _mm_max_ps and _mm_min_ps: a NaN takes the bound.
    v = _mm256_max_ps(v, _mm256_set1_ps(-1073741824.0f));
    v = _mm256_min_ps(v, _mm256_set1_ps(1073741824.0f));
    const V floor = _mm256_cvttps_epi32(_mm256_floor_ps(v));
    // -2 .. 3 is where the floor plus 2, taken unsigned, is below 6.
    const V near = _mm256_cmpgt_epi32(_mm256_set1_epi32(INT32_MIN + 6),
                                      _mm256_add_epi32(floor, _mm256_set1_epi32(INT32_MIN + 2)));
    return Fixed8Eight{v, floor, near};
}

// fixed8Moved() in eight lanes.
[[gnu::always_inline]] inline V fixed8Moved(const Fixed8Eight& f) {
    const __m256 below =
        _mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(f.floor), _mm256_set1_ps(1.0f)), f.v);
    const __m256 positive = _mm256_cmp_ps(f.v, _mm256_setzero_ps(), _CMP_GE_OS);
    const __m256 halfStep =
        _mm256_blendv_ps(_mm256_set1_ps(0x1p-23f), _mm256_set1_ps(0x1p-22f), positive);
    const __m256 moves =
        _mm256_and_ps(_mm256_cmp_ps(below, halfStep, _CMP_LE_OS), _mm256_castsi256_ps(f.near));
    return _mm256_sub_epi32(f.floor, _mm256_castps_si256(moves));
}

[[gnu::always_inline]] inline V compareMask(int function, V value, V reference) {
    const V lt = _mm256_cmpgt_epi16(reference, value), eq = _mm256_cmpeq_epi16(value, reference);
    const V all = _mm256_set1_epi16(-1);
    switch (function) {
    case GR_CMP_NEVER: return _mm256_setzero_si256();
    case GR_CMP_LESS: return lt;
    case GR_CMP_EQUAL: return eq;
    case GR_CMP_LEQUAL: return _mm256_or_si256(lt, eq);
    case GR_CMP_GREATER: return _mm256_xor_si256(_mm256_or_si256(lt, eq), all);
    case GR_CMP_NOTEQUAL: return _mm256_xor_si256(eq, all);
    case GR_CMP_GEQUAL: return _mm256_xor_si256(lt, all);
    default: return all;
    }
}

// depthPasses() in sixteen lanes.
template <DepthCheck check>
[[gnu::always_inline]] inline V depthPasses(int function, V depth, V stored) {
    if constexpr (check == DepthCheck::LessEqual)
        return _mm256_cmpeq_epi16(_mm256_subs_epu16(depth, stored), _mm256_setzero_si256());
    const V sign = set16(0x8000);
    return compareMask(function, _mm256_xor_si256(depth, sign), _mm256_xor_si256(stored, sign));
}

// mul8(), the blends' division (x + 127) / 255 and the pinning to 255 in
// sixteen lanes, as the eight-wide spans take them.
[[gnu::always_inline]] inline V mul8(V a, V b) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), set16(128)), set16(257));
}

[[gnu::always_inline]] inline V div255Rounded(V x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, set16(128)), set16(257));
}

[[gnu::always_inline]] inline V min255(V x) {
    return _mm256_min_epi16(x, set16(255));
}

[[gnu::always_inline]] inline V select(V mask, V yes, V no) {
    return _mm256_blendv_epi8(no, yes, mask);
}

struct Channels {
    V r, g, b;
};

// 5-6-5 pixels to 8-bit channels, as expand5() and expand6(): a field f
// of five bits at bit 11 times 264 / 65536 is f·8 + f / 4, and one of six
// bits at bit 5 times 8320 / 65536 is f·4 + f / 16, so each channel is a
// mask or a shift and one high product.
[[gnu::always_inline]] inline Channels expand(V t) {
    return Channels{_mm256_mulhi_epu16(_mm256_and_si256(t, set16(0xF800)), set16(264)),
                    _mm256_mulhi_epu16(_mm256_and_si256(t, set16(0x07E0)), set16(8320)),
                    _mm256_mulhi_epu16(_mm256_slli_epi16(t, 11), set16(264))};
}

// A QuadLevel in eight lanes.
struct QuadLanes {
    const uint64_t* quads;
    float scale256;
    __m256 offset;
    V weightMask, xMask, rowMask;
    __m128i rowShift;
    explicit QuadLanes(const QuadLevel& l)
        : quads(l.quads), scale256(l.scale256), offset(_mm256_set1_ps(l.offset)),
          weightMask(_mm256_set1_epi32(l.weightMask)), xMask(_mm256_set1_epi32(l.xMask)),
          rowMask(_mm256_set1_epi32(l.rowMask)), rowShift(_mm_cvtsi32_si128(l.rowShift)) {}
};

// The corners of sixteen fragments' 2x2 texel blocks (5-6-5) and their
// weights, in the packed order.
struct QuadsSixteen {
    V t00, t10, t01, t11, fx, fy;
};

// The block words at indices AT[0] and AT[1] of QUADS, one in each half.
[[gnu::always_inline]] inline __m128i twoBlocks(const uint64_t* quads, const uint32_t* at) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(quads + at[0]));
    return _mm_castpd_si128(
        _mm_loadh_pd(_mm_castsi128_pd(low), reinterpret_cast<const double*>(quads + at[1])));
}

// The block words at AT[0], AT[1] | AT[4], AT[5], loaded one by one: a
// gather is slower than its loads on processors that guard it against
// leaking data.
[[gnu::always_inline]] inline V fourBlocks(const uint64_t* quads, const uint32_t* at) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(twoBlocks(quads, at)),
                                   twoBlocks(quads, at + 4), 1);
}

// The blocks and weights of sixteen fragments' samples of one 5-6-5 level,
// at s and t times its scale256 (lanes 0-7, then 8-15), as quadsOfEight()
// finds them.
[[gnu::always_inline]] inline QuadsSixteen quadsOfSixteen(const QuadLanes& l, __m256 sLow,
                                                          __m256 sHigh, __m256 tLow, __m256 tHigh) {
    const Fixed8Eight u0 = fixed8FloorOf256ths(_mm256_sub_ps(sLow, l.offset));
    const Fixed8Eight v0 = fixed8FloorOf256ths(_mm256_sub_ps(tLow, l.offset));
    const Fixed8Eight u1 = fixed8FloorOf256ths(_mm256_sub_ps(sHigh, l.offset));
    const Fixed8Eight v1 = fixed8FloorOf256ths(_mm256_sub_ps(tHigh, l.offset));
    V uf0 = u0.floor, vf0 = v0.floor, uf1 = u1.floor, vf1 = v1.floor;
    if (!_mm256_testz_si256(
            _mm256_or_si256(_mm256_or_si256(u0.near, v0.near), _mm256_or_si256(u1.near, v1.near)),
            _mm256_set1_epi32(-1)))
        uf0 = fixed8Moved(u0), vf0 = fixed8Moved(v0), uf1 = fixed8Moved(u1), vf1 = fixed8Moved(v1);
    // Each fragment's block index, as quadIndices() finds it.
    alignas(32) uint32_t at[16];
    auto index = [&](V uf, V vf) {
        const V x0 = _mm256_and_si256(_mm256_srai_epi32(uf, 8), l.xMask);
        return _mm256_add_epi32(_mm256_and_si256(_mm256_sra_epi32(vf, l.rowShift), l.rowMask), x0);
    };
    _mm256_store_si256(reinterpret_cast<V*>(at), index(uf0, vf0));
    _mm256_store_si256(reinterpret_cast<V*>(at + 8), index(uf1, vf1));
    // Read back from memory: cheaper than taking each lane out of the register.
    asm("" : "+m"(at));
    // Four words a block (t00, t10, t01, t11) to one register a corner, in
    // the packed order: 0-3 and 8-11 in the low half, as cornersOfBlocks()
    // turns eight blocks.
    auto corners = [&](V blocks01, V blocks23) {
        const V lanes02 = _mm256_unpacklo_epi16(blocks01, blocks23);
        const V lanes13 = _mm256_unpackhi_epi16(blocks01, blocks23);
        return std::pair{_mm256_unpacklo_epi16(lanes02, lanes13),
                         _mm256_unpackhi_epi16(lanes02, lanes13)};
    };
    // Registers of four blocks, two in each half: fragments 0, 1 | 4, 5,
    // then 2, 3 | 6, 7, then the same of 8-15.
    const auto [top0, bottom0] = corners(fourBlocks(l.quads, at), fourBlocks(l.quads, at + 2));
    const auto [top1, bottom1] = corners(fourBlocks(l.quads, at + 8), fourBlocks(l.quads, at + 10));
    return QuadsSixteen{_mm256_unpacklo_epi64(top0, top1),
                        _mm256_unpackhi_epi64(top0, top1),
                        _mm256_unpacklo_epi64(bottom0, bottom1),
                        _mm256_unpackhi_epi64(bottom0, bottom1),
                        _mm256_packus_epi32(_mm256_and_si256(uf0, l.weightMask),
                                            _mm256_and_si256(uf1, l.weightMask)),
                        _mm256_packus_epi32(_mm256_and_si256(vf0, l.weightMask),
                                            _mm256_and_si256(vf1, l.weightMask))};
}

// filterEight565() in sixteen lanes (within each half of the registers, as
// the packed order is).
[[gnu::always_inline]] inline void filterSixteen(const QuadsSixteen& q, V& red, V& green, V& blue) {
    const V gy = _mm256_sub_epi16(set16(256), q.fy);
    const V weightsLow = _mm256_unpacklo_epi16(gy, q.fy);
    const V weightsHigh = _mm256_unpackhi_epi16(gy, q.fy);
    const Channels c00 = expand(q.t00), c10 = expand(q.t10), c01 = expand(q.t01);
    const Channels c11 = expand(q.t11);
    auto across = [&](V left, V right) {
        const V moved = _mm256_xor_si256(_mm256_slli_si256(left, 1), set16(-32768));
        return _mm256_add_epi16(moved, _mm256_mullo_epi16(_mm256_sub_epi16(right, left), q.fx));
    };
    auto down = [&](V top, V bottom) {
        const V rounded = _mm256_set1_epi32((1 << 23) + 32768);
        const V low = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_unpacklo_epi16(top, bottom), weightsLow), rounded);
        const V high = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_unpackhi_epi16(top, bottom), weightsHigh), rounded);
        return _mm256_packs_epi32(_mm256_srai_epi32(low, 16), _mm256_srai_epi32(high, 16));
    };
    red = down(across(c00.r, c10.r), across(c01.r, c11.r));
    green = down(across(c00.g, c10.g), across(c01.g, c11.g));
    blue = down(across(c00.b, c10.b), across(c01.b, c11.b));
}

struct Sixteen {
    V r, g, b, a, tr, tg, tb, ta, depth, live;
};

// finishEight() of sixteen fragments over the pixels at COLOUR and DEPTH.
template <SimdBlend blend, Finishing known>
[[gnu::always_inline]] inline V finishSixteen(const FinishState& p, const Sixteen& in,
                                              uint16_t* colour, uint16_t* depth) {
    V r = in.r, g = in.g, b = in.b, a = in.a;
    const bool alphaTest = !known.fixed && p.alphaTest;
    const bool colourWrite = known.fixed || p.colourWrite;
    switch (known.fixed ? known.colour : p.colour) {
    case ColourSource::Constant:
        r = set16(p.constR), g = set16(p.constG), b = set16(p.constB);
        break;
    case ColourSource::Iterated: break;
    case ColourSource::Texture: r = in.tr, g = in.tg, b = in.tb; break;
    case ColourSource::TextureTimesIterated:
        r = mul8(in.tr, r), g = mul8(in.tg, g), b = mul8(in.tb, b);
        break;
    }
    switch (known.fixed ? known.alpha : p.alpha) {
    case AlphaSource::Constant: a = set16(p.constA); break;
    case AlphaSource::Iterated: break;
    case AlphaSource::Texture: a = in.ta; break;
    case AlphaSource::TextureTimesIterated: a = mul8(in.ta, a); break;
    }
    V mask = in.live;
    if (alphaTest) {
        mask = _mm256_and_si256(mask, compareMask(p.alphaFunction, a, set16(p.alphaReference)));
        if (_mm256_testz_si256(mask, mask)) return mask;
    }
    V* colourAt = reinterpret_cast<V*>(colour);
    const V old = inPackedOrder(_mm256_loadu_si256(colourAt));
    if (blend != SimdBlend::Opaque) {
        const Channels d = expand(old);
        switch (blend) {
        case SimdBlend::Alpha: {
            const V rest = _mm256_sub_epi16(set16(255), a);
            auto mix = [&](V src, V dst) {
                return div255Rounded(
                    _mm256_add_epi16(_mm256_mullo_epi16(src, a), _mm256_mullo_epi16(dst, rest)));
            };
            r = mix(r, d.r), g = mix(g, d.g), b = mix(b, d.b);
            break;
        }
        case SimdBlend::Additive: {
            auto add = [&](V src, V dst) {
                return min255(_mm256_add_epi16(dst, div255Rounded(_mm256_mullo_epi16(src, a))));
            };
            r = add(r, d.r), g = add(g, d.g), b = add(b, d.b);
            break;
        }
        case SimdBlend::Multiply: {
            auto times = [&](V src, V dst) { return div255Rounded(_mm256_mullo_epi16(src, dst)); };
            r = times(r, d.r), g = times(g, d.g), b = times(b, d.b);
            break;
        }
        default:
            r = min255(_mm256_add_epi16(r, d.r)), g = min255(_mm256_add_epi16(g, d.g));
            b = min255(_mm256_add_epi16(b, d.b));
            break;
        }
    }
    if (colourWrite) {
        const V packed =
            _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(_mm256_srli_epi16(r, 3), 11),
                                            _mm256_slli_epi16(_mm256_srli_epi16(g, 2), 5)),
                            _mm256_srli_epi16(b, 3));
        _mm256_storeu_si256(colourAt, inPackedOrder(select(mask, packed, old)));
    }
    if (p.depthWrite) {
        V* depthAt = reinterpret_cast<V*>(depth);
        const V stored = inPackedOrder(_mm256_loadu_si256(depthAt));
        _mm256_storeu_si256(depthAt, inPackedOrder(select(mask, in.depth, stored)));
    }
    return mask;
}

// The iterated colour and alpha of a span's groups of sixteen fragments,
// as the eight-wide spans' IteratedEight: only the channels that the
// combine takes move along the span, and of those only the ones with a
// step; a channel without one is the same in every lane, found once. Lanes
// past the span's end wrap and are never drawn.
struct IteratedSixteen {
    V low[4], high[4], step[4], channel[4];
    bool moving[4];
    [[gnu::always_inline]] IteratedSixteen(const int32_t* fixed, const int32_t* steps,
                                           bool colourTaken, bool alphaTaken) {
        auto start = [&](int c) {
            const uint32_t f = uint32_t(fixed[c]), d = uint32_t(steps[c]);
            low[c] =
                _mm256_add_epi32(_mm256_set1_epi32(int32_t(f)),
                                 _mm256_mullo_epi32(_mm256_set1_epi32(int32_t(d)),
                                                    _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
            high[c] = _mm256_add_epi32(low[c], _mm256_set1_epi32(int32_t(8 * d)));
            step[c] = _mm256_set1_epi32(int32_t(16 * d));
            const bool taken = c < 3 ? colourTaken : alphaTaken;
            moving[c] = taken && d != 0;
            channel[c] = set16(taken ? std::clamp(fixed[c] >> 16, 0, 255) : 0);
        };
        start(0), start(1), start(2), start(3);
    }
    // The next group's channels, into E.
    [[gnu::always_inline]] void next(Sixteen& e) {
        auto advance = [&](int c) {
            if (!moving[c]) return;
            channel[c] = channelOfSixteen(low[c], high[c]);
            low[c] = _mm256_add_epi32(low[c], step[c]);
            high[c] = _mm256_add_epi32(high[c], step[c]);
        };
        advance(0), advance(1), advance(2), advance(3);
        e.r = channel[0], e.g = channel[1], e.b = channel[2], e.a = channel[3];
    }
};

// A group's first half: its depth and test and its texels' blocks and
// weights (none where no fragment passed or no texel is fetched).
struct Ahead {
    QuadsSixteen quads;
    V depth, live;
};

// The first half of the groups of a row with the short cuts, from what it
// reads of the span, resolved once: s/w and t/w scaled to the level, the
// depth from the bits of w alone.
template <DepthCheck depthCheck>
struct SixteenAhead {
    static constexpr bool DepthTest = depthCheck != DepthCheck::None;
    QuadLanes level;
    __m256 oowRow, oowDx, sowRow, sowDx, towRow, towDx;
    bool needDepth, fetch;
    int depthFunction;
    V biasUp, biasDown;

    [[gnu::always_inline]] SixteenAhead(const Pipeline& p, const RowPlanes& along)
        : level(QuadLevel(p.sampler)), oowRow(_mm256_set1_ps(along.oow)),
          oowDx(_mm256_set1_ps(along.oowDx)), sowRow(_mm256_set1_ps(along.sow * level.scale256)),
          sowDx(_mm256_set1_ps(along.sowDx * level.scale256)),
          towRow(_mm256_set1_ps(along.tow * level.scale256)),
          towDx(_mm256_set1_ps(along.towDx * level.scale256)), needDepth(DepthTest || p.depthWrite),
          fetch(p.textured && !p.sampler.uniform), depthFunction(p.state->depthFunction),
          biasUp(set16(std::max<int>(p.state->depthBias, 0))),
          biasDown(set16(std::max<int>(-p.state->depthBias, 0))) {}

    // The group at pixel columns FX_LOW and eight on, over the depth pixels
    // at DEPTH.
    [[gnu::always_inline]] Ahead operator()(__m256 fxLow, const uint16_t* depth, V live) const {
        const __m256 fxHigh = _mm256_add_ps(fxLow, _mm256_set1_ps(8));
        const __m256 one = _mm256_set1_ps(1);
        const __m256 wLow = _mm256_div_ps(one, _mm256_add_ps(oowRow, _mm256_mul_ps(oowDx, fxLow)));
        const __m256 wHigh =
            _mm256_div_ps(one, _mm256_add_ps(oowRow, _mm256_mul_ps(oowDx, fxHigh)));
        Ahead a;
        V d = _mm256_setzero_si256();
        if (needDepth)
            d = _mm256_xor_si256(_mm256_packs_epi32(depthOfEightW(wLow), depthOfEightW(wHigh)),
                                 set16(0x8000));
        a.depth = _mm256_subs_epu16(_mm256_adds_epu16(d, biasUp), biasDown);
        a.live = live;
        if (DepthTest) {
            const V stored = inPackedOrder(_mm256_loadu_si256(reinterpret_cast<const V*>(depth)));
            a.live =
                _mm256_and_si256(a.live, depthPasses<depthCheck>(depthFunction, a.depth, stored));
        }
        if (!fetch || _mm256_testz_si256(a.live, a.live))
            a.quads = QuadsSixteen{};
        else
            a.quads = quadsOfSixteen(
                level, _mm256_mul_ps(_mm256_add_ps(sowRow, _mm256_mul_ps(sowDx, fxLow)), wLow),
                _mm256_mul_ps(_mm256_add_ps(sowRow, _mm256_mul_ps(sowDx, fxHigh)), wHigh),
                _mm256_mul_ps(_mm256_add_ps(towRow, _mm256_mul_ps(towDx, fxLow)), wLow),
                _mm256_mul_ps(_mm256_add_ps(towRow, _mm256_mul_ps(towDx, fxHigh)), wHigh));
        return a;
    }
};

// The fragments a span wrote, counted lane by lane as its groups finish and
// summed once at its end (countWritten()): in the test build only, the
// shipped spans count nothing.
struct WrittenSixteen {
#if UMBREK_GLIDE_TEST_HOOKS
    V count; // at most 32767 groups a span
    // Its own constructor: the implicit one would not be compiled for AVX2.
    [[gnu::always_inline]] WrittenSixteen() : count(_mm256_setzero_si256()) {}
    [[gnu::always_inline]] void add(V mask) {
        count = _mm256_sub_epi16(count, mask);
    }
    uint64_t total() const {
        const V pairs = _mm256_madd_epi16(count, _mm256_set1_epi16(1));
        const __m128i four =
            _mm_add_epi32(_mm256_castsi256_si128(pairs), _mm256_extracti128_si256(pairs, 1));
        const __m128i two = _mm_add_epi32(four, _mm_shuffle_epi32(four, 0x4E));
        return uint32_t(_mm_cvtsi128_si32(_mm_add_epi32(two, _mm_shuffle_epi32(two, 0xB1))));
    }
#else
    [[gnu::always_inline]] void add(V) {}
    uint64_t total() const {
        return 0;
    }
#endif
};

// A group's second half: the iterated colour, the filter and the finish
// with the combine KNOWN fixes or the state's. The fragments are made for
// each group: kept whole across the groups, they would live in memory.
template <SimdBlend blend, Finishing known>
struct SixteenFinish {
    FinishState finishing;
    bool fetch;
    IteratedSixteen iterated;
    // The texel's red, green, blue and alpha for a texture of one colour;
    // alpha 255 for a 5-6-5 texture.
    V texel[4] = {};
    WrittenSixteen written;

    [[gnu::always_inline]] SixteenFinish(const Pipeline& p, const int32_t* fixed,
                                         const int32_t* steps)
        : finishing(p), fetch(p.textured && !p.sampler.uniform),
          iterated(fixed, steps, iterates(known.fixed ? known.colour : finishing.colour),
                   iterates(known.fixed ? known.alpha : finishing.alpha)) {
        if (p.textured && !fetch) {
            const uint32_t t = p.sampler.uniformColour;
            texel[0] = set16(int(t >> 16 & 255)), texel[1] = set16(int(t >> 8 & 255));
            texel[2] = set16(int(t & 255)), texel[3] = set16(int(t >> 24));
        }
        if (fetch) texel[3] = set16(255);
    }

    [[gnu::always_inline]] void operator()(const Ahead& a, uint16_t* colour, uint16_t* depth) {
        Sixteen e;
        e.depth = a.depth, e.live = a.live;
        iterated.next(e);
        if (_mm256_testz_si256(e.live, e.live)) return;
        e.tr = texel[0], e.tg = texel[1], e.tb = texel[2], e.ta = texel[3];
        if (fetch) filterSixteen(a.quads, e.tr, e.tg, e.tb);
        written.add(finishSixteen<blend, known>(finishing, e, colour, depth));
    }
};

// The sixteen-wide span, on rows with the short cuts, as drawQuadsEight()
// runs groups of eight: the scene's combines two groups a round inside the
// span, the rest one at a time.
template <DepthCheck depthCheck, SimdBlend blend, Finishing known>
void drawSixteen(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
    int32_t fixed[4], steps[4];
    spanColourSteps(planes, y, x0, x1, fixed, steps);
    const SixteenAhead<depthCheck> ahead(p, RowPlanes(planes, y));
    SixteenFinish<blend, known> finish(p, fixed, steps);
    const size_t row = size_t(y) * size_t(p.pitch);
    const V all = _mm256_set1_epi16(-1);
    const __m256 sixteen = _mm256_set1_ps(16);
    // Pixel columns as floats, exact: far below 2^24.
    __m256 fxLow = _mm256_cvtepi32_ps(
        _mm256_add_epi32(_mm256_set1_epi32(x0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    int from = x0;
    if (known.fixed && x1 - from >= 16) {
        // Two groups a round, the two halves' places taken in turn.
        Ahead a = ahead(fxLow, p.depth + row + size_t(from), all), b;
        for (; x1 - from >= 48; from += 32, fxLow = _mm256_add_ps(fxLow, _mm256_set1_ps(32))) {
            const size_t at = row + size_t(from);
            b = ahead(_mm256_add_ps(fxLow, sixteen), p.depth + at + 16, all);
            finish(a, p.colour + at, p.depth + at);
            a = ahead(_mm256_add_ps(fxLow, _mm256_set1_ps(32)), p.depth + at + 32, all);
            finish(b, p.colour + at + 16, p.depth + at + 16);
        }
        if (x1 - from >= 32) {
            const size_t at = row + size_t(from);
            b = ahead(_mm256_add_ps(fxLow, sixteen), p.depth + at + 16, all);
            finish(a, p.colour + at, p.depth + at);
            a = b;
            from += 16, fxLow = _mm256_add_ps(fxLow, sixteen);
        }
        finish(a, p.colour + row + size_t(from), p.depth + row + size_t(from));
        from += 16, fxLow = _mm256_add_ps(fxLow, sixteen);
    }
    // Lane numbers in the packed order, for the lanes inside a short group.
    const V laneNumbers = _mm256_setr_epi16(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15);
    alignas(32) uint16_t colourCopy[16], depthCopy[16];
    for (; from < x1; from += 16, fxLow = _mm256_add_ps(fxLow, sixteen)) {
        const int n = std::min(16, x1 - from);
        const size_t at = row + size_t(from);
        // At the buffers' very end sixteen pixels would reach past them:
        // work on copies there.
        const bool copied = at + 16 > p.pixels;
        uint16_t* colour = p.colour + at;
        uint16_t* depth = p.depth + at;
        if (copied) {
            std::fill_n(colourCopy, 16, uint16_t(0)), std::fill_n(depthCopy, 16, uint16_t(0));
            std::copy_n(colour, n, colourCopy), std::copy_n(depth, n, depthCopy);
            colour = colourCopy, depth = depthCopy;
        }
        finish(ahead(fxLow, depth, _mm256_cmpgt_epi16(set16(n), laneNumbers)), colour, depth);
        if (copied) {
            std::copy_n(colourCopy, n, p.colour + at);
            std::copy_n(depthCopy, n, p.depth + at);
        }
    }
    countWritten(p, finish.written.total());
}

struct SixteenSpans {
    template <DepthCheck check, SimdBlend blend, Finishing known>
    static constexpr SpanFn of = drawSixteen<check, blend, known>;
};
constexpr auto sixteenSpans = spanTable<SixteenSpans>();

} // namespace

} // namespace umbrek::glide

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace umbrek::glide {

SpanFn sixteenSpan(const Pipeline& p) {
    return spanFor(sixteenSpans, p);
}

} // namespace umbrek::glide

#endif
