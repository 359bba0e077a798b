#include "umbrek/glide/span_avx2.h"
#include "umbrek/glide/finish_simd.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define UMBREK_WIDE16 1
#endif

namespace umbrek::glide {

namespace {
bool allowed = true;
} // namespace

void allowWide16(bool allow) {
    allowed = allow;
}

#if defined(UMBREK_WIDE16)

// Sixteen-bit lanes here are in the order the in-lane packs of AVX2 leave
// them: pixels 0-3, 8-11, 4-7, 12-15. Buffers are read and written through
// one 64-bit permute (its own inverse), so no pack needs one of its own.
#define WIDE16 [[gnu::always_inline, gnu::target("avx2,popcnt")]] inline
#define LAMBDA16 __attribute__((always_inline, target("avx2,popcnt")))

namespace {

using V = __m256i;

WIDE16 V inPackedOrder(V pixels) {
    return _mm256_permute4x64_epi64(pixels, 0xD8);
}

WIDE16 V set16(int v) {
    return _mm256_set1_epi16(int16_t(v));
}

// depthOfFourW() in eight lanes.
WIDE16 V depthOfEightW(__m256 w) {
    const V bits = _mm256_srli_epi32(_mm256_castps_si256(w), 11);
    const V value = _mm256_sub_epi32(bits, _mm256_set1_epi32((127 << 12) + 32768));
    const V farthest = _mm256_castps_si256(_mm256_cmp_ps(w, _mm256_setzero_ps(), _CMP_GT_OQ));
    return _mm256_or_si256(_mm256_and_si256(farthest, value),
                           _mm256_andnot_si256(farthest, _mm256_set1_epi32(32767)));
}

WIDE16 V channelOfSixteen(V low, V high) {
    const V v = _mm256_packs_epi32(_mm256_srai_epi32(low, 16), _mm256_srai_epi32(high, 16));
    return _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), set16(255));
}

// toFixed8Four() in eight lanes, the same integers.
WIDE16 V toFixed8Eight(__m256 v) {
    v = _mm256_mul_ps(v, _mm256_set1_ps(256.0f));
    // max and min as _mm_max_ps and _mm_min_ps: a NaN takes the bound.
    v = _mm256_max_ps(v, _mm256_set1_ps(-1073741824.0f));
    v = _mm256_min_ps(v, _mm256_set1_ps(1073741824.0f));
    const V truncated = _mm256_cvttps_epi32(v);
    const V floor = _mm256_add_epi32(truncated, _mm256_castps_si256(_mm256_cmp_ps(
                                                    _mm256_cvtepi32_ps(truncated), v, _CMP_GT_OS)));
    const __m256 near = _mm256_and_ps(_mm256_cmp_ps(v, _mm256_set1_ps(4.0f), _CMP_LT_OS),
                                      _mm256_cmp_ps(v, _mm256_set1_ps(-2.0f), _CMP_GT_OS));
    if (_mm256_movemask_ps(near) == 0) return floor;
    const __m256 below =
        _mm256_sub_ps(_mm256_add_ps(_mm256_cvtepi32_ps(floor), _mm256_set1_ps(1.0f)), v);
    const __m256 positive = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_GE_OS);
    const __m256 halfStep = _mm256_or_ps(_mm256_and_ps(positive, _mm256_set1_ps(0x1p-22f)),
                                         _mm256_andnot_ps(positive, _mm256_set1_ps(0x1p-23f)));
    const __m256 moves = _mm256_and_ps(_mm256_cmp_ps(below, halfStep, _CMP_LE_OS), near);
    return _mm256_sub_epi32(floor, _mm256_castps_si256(moves));
}

WIDE16 V compareMask(int function, V value, V reference) {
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

// wide::mul8() and wide::div255() in sixteen lanes.
WIDE16 V mul8(V a, V b) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(a, b), set16(128)), set16(257));
}

WIDE16 V div255(V x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, set16(1)), set16(257));
}

WIDE16 V min255(V x) {
    return _mm256_min_epi16(x, set16(255));
}

WIDE16 V select(V mask, V yes, V no) {
    return _mm256_blendv_epi8(no, yes, mask);
}

struct Channels {
    V r, g, b;
};

// 5-6-5 pixels to 8-bit channels, as expand5() and expand6(): a field f
// of five bits at bit 11 times 264 / 65536 is f·8 + f / 4, and one of six
// bits at bit 5 times 8320 / 65536 is f·4 + f / 16, so each channel is a
// mask or a shift and one high product.
WIDE16 Channels expand(V t) {
    return Channels{_mm256_mulhi_epu16(_mm256_and_si256(t, set16(0xF800)), set16(264)),
                    _mm256_mulhi_epu16(_mm256_and_si256(t, set16(0x07E0)), set16(8320)),
                    _mm256_mulhi_epu16(_mm256_slli_epi16(t, 11), set16(264))};
}

// The vertical step of filterEight565() in sixteen lanes.
WIDE16 V down(V top, V bottom, V gy, V hy) {
    const V low = set16(255);
    const V high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(top, 8), gy),
                                    _mm256_mullo_epi16(_mm256_srli_epi16(bottom, 8), hy));
    const V rest = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(top, low), gy),
                                    _mm256_mullo_epi16(_mm256_and_si256(bottom, low), hy));
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(high, set16(128)), _mm256_srli_epi16(rest, 8)), 8);
}

// The texels of sixteen fragments from one 5-6-5 level's block words: its
// level, weights and bilinear colour as filterEight565() gives them.
WIDE16 void sampleSixteen(const Sampler& sm, __m256 sLow, __m256 sHigh, __m256 tLow, __m256 tHigh,
                          V& red, V& green, V& blue) {
    const Level& l = sm.levels[0];
    const __m256 scale = _mm256_set1_ps(l.scale);
    const __m256 offset = _mm256_set1_ps(sm.magBilinear ? 0.5f : 0.0f);
    const V weightMask = _mm256_set1_epi32(sm.magBilinear ? 255 : 0);
    const V xMask = _mm256_set1_epi32(l.width - 1), yMask = _mm256_set1_epi32(l.height - 1);
    const __m128i widthShift = _mm_cvtsi32_si128(std::countr_zero(uint32_t(l.width)));
    struct Half {
        V top, bottom, fx, fy;
    };
    alignas(32) int32_t at[8];
    auto half = [&](__m256 s, __m256 t) LAMBDA16 {
        const V uf = toFixed8Eight(_mm256_sub_ps(_mm256_mul_ps(s, scale), offset));
        const V vf = toFixed8Eight(_mm256_sub_ps(_mm256_mul_ps(t, scale), offset));
        const V x0 = _mm256_and_si256(_mm256_srai_epi32(uf, 8), xMask);
        const V y0 = _mm256_and_si256(_mm256_srai_epi32(vf, 8), yMask);
        _mm256_storeu_si256(reinterpret_cast<V*>(at),
                            _mm256_add_epi32(_mm256_sll_epi32(y0, widthShift), x0));
        // Read back from memory: cheaper than taking each lane out of the register.
        asm("" : "+m"(at));
        // Loads of the block words one by one: a gather is slower than
        // its loads on processors that guard it against leaking data.
        auto two = [&](int i, int j) LAMBDA16 {
            const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(l.quads + at[i]));
            return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low),
                                                 reinterpret_cast<const double*>(l.quads + at[j])));
        };
        const __m256 even = _mm256_castsi256_ps(
            _mm256_inserti128_si256(_mm256_castsi128_si256(two(0, 1)), two(4, 5), 1));
        const __m256 odd = _mm256_castsi256_ps(
            _mm256_inserti128_si256(_mm256_castsi128_si256(two(2, 3)), two(6, 7), 1));
        // A block word's low half holds its top texels, the high half its
        // bottom ones.
        return Half{_mm256_castps_si256(_mm256_shuffle_ps(even, odd, 0x88)),
                    _mm256_castps_si256(_mm256_shuffle_ps(even, odd, 0xDD)),
                    _mm256_and_si256(uf, weightMask), _mm256_and_si256(vf, weightMask)};
    };
    const Half a = half(sLow, tLow), b = half(sHigh, tHigh);
    const V left = _mm256_set1_epi32(0xFFFF);
    auto pair = [&](V x, V y) LAMBDA16 {
        return std::pair{_mm256_packus_epi32(_mm256_and_si256(x, left), _mm256_and_si256(y, left)),
                         _mm256_packus_epi32(_mm256_srli_epi32(x, 16), _mm256_srli_epi32(y, 16))};
    };
    const auto [t00, t10] = pair(a.top, b.top);
    const auto [t01, t11] = pair(a.bottom, b.bottom);
    const V hx = _mm256_packus_epi32(a.fx, b.fx), hy = _mm256_packus_epi32(a.fy, b.fy);
    const V gx = _mm256_sub_epi16(set16(256), hx), gy = _mm256_sub_epi16(set16(256), hy);
    const Channels c00 = expand(t00), c10 = expand(t10), c01 = expand(t01), c11 = expand(t11);
    auto across = [&](V l0, V r0) LAMBDA16 {
        return _mm256_add_epi16(_mm256_mullo_epi16(l0, gx), _mm256_mullo_epi16(r0, hx));
    };
    red = down(across(c00.r, c10.r), across(c01.r, c11.r), gy, hy);
    green = down(across(c00.g, c10.g), across(c01.g, c11.g), gy, hy);
    blue = down(across(c00.b, c10.b), across(c01.b, c11.b), gy, hy);
}

struct Sixteen {
    V r, g, b, a, tr, tg, tb, ta, depth, live;
};

// finishEight() of sixteen fragments over the pixels at COLOUR and DEPTH.
WIDE16 int finishSixteen(const Pipeline& p, WideBlend blend, const Sixteen& in, uint16_t* colour,
                         uint16_t* depth) {
    const RenderState& s = *p.state;
    V r = in.r, g = in.g, b = in.b, a = in.a;
    switch (s.colour) {
    case ColourSource::Constant:
        r = set16(p.constR), g = set16(p.constG), b = set16(p.constB);
        break;
    case ColourSource::Iterated: break;
    case ColourSource::Texture: r = in.tr, g = in.tg, b = in.tb; break;
    case ColourSource::TextureTimesIterated:
        r = mul8(in.tr, r), g = mul8(in.tg, g), b = mul8(in.tb, b);
        break;
    }
    switch (s.alpha) {
    case AlphaSource::Constant: a = set16(p.constA); break;
    case AlphaSource::Iterated: break;
    case AlphaSource::Texture: a = in.ta; break;
    case AlphaSource::TextureTimesIterated: a = mul8(in.ta, a); break;
    }
    V mask = in.live;
    if (p.alphaTest)
        mask = _mm256_and_si256(mask, compareMask(s.alphaFunction, a, set16(s.alphaReference)));
    if (_mm256_movemask_epi8(mask) == 0) return 0;
    V* colourAt = reinterpret_cast<V*>(colour);
    const V old = inPackedOrder(_mm256_loadu_si256(colourAt));
    if (blend != WideBlend::Opaque) {
        const Channels d = expand(old);
        const V half = set16(127);
        switch (blend) {
        case WideBlend::Alpha: {
            const V rest = _mm256_sub_epi16(set16(255), a);
            auto mix = [&](V src, V dst) LAMBDA16 {
                return div255(_mm256_add_epi16(
                    _mm256_add_epi16(_mm256_mullo_epi16(src, a), _mm256_mullo_epi16(dst, rest)),
                    half));
            };
            r = mix(r, d.r), g = mix(g, d.g), b = mix(b, d.b);
            break;
        }
        case WideBlend::Additive: {
            auto add = [&](V src, V dst) LAMBDA16 {
                return min255(_mm256_add_epi16(
                    dst, div255(_mm256_add_epi16(_mm256_mullo_epi16(src, a), half))));
            };
            r = add(r, d.r), g = add(g, d.g), b = add(b, d.b);
            break;
        }
        case WideBlend::Multiply: {
            auto times = [&](V src, V dst) LAMBDA16 {
                return div255(_mm256_add_epi16(_mm256_mullo_epi16(src, dst), half));
            };
            r = times(r, d.r), g = times(g, d.g), b = times(b, d.b);
            break;
        }
        default:
            r = min255(_mm256_add_epi16(r, d.r)), g = min255(_mm256_add_epi16(g, d.g));
            b = min255(_mm256_add_epi16(b, d.b));
            break;
        }
    }
    if (p.colourWrite) {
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
    return std::popcount(unsigned(_mm256_movemask_epi8(mask))) / 2;
}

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

bool hasAvx2() {
    static const bool has = avx2Usable();
    return has;
}

template <bool DepthTest, WideBlend blend>
[[gnu::target("avx2,popcnt")]] void drawSixteen(Pipeline& p, const SpanStart& start, size_t row,
                                                int x0, int x1) {
    const RenderState& s = *p.state;
    const Sampler& sm = p.sampler;
    const bool fetch = p.textured && !sm.uniform;
    V colourLow[4], colourHigh[4], colourStep[4];
    for (int c = 0; c < 4; ++c) {
        // Lanes past the span's end wrap, as in the eight-wide span.
        const uint32_t f = uint32_t(start.fixed[c]), d = uint32_t(start.step[c]);
        colourLow[c] =
            _mm256_add_epi32(_mm256_set1_epi32(int32_t(f)),
                             _mm256_mullo_epi32(_mm256_set1_epi32(int32_t(d)),
                                                _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
        colourHigh[c] = _mm256_add_epi32(colourLow[c], _mm256_set1_epi32(int32_t(8 * d)));
        colourStep[c] = _mm256_set1_epi32(int32_t(16 * d));
    }
    const __m256 oowRow = _mm256_set1_ps(start.oowRow), oowDx = _mm256_set1_ps(start.oowDx);
    const __m256 sowRow = _mm256_set1_ps(start.sowRow), sowDx = _mm256_set1_ps(start.sowDx);
    const __m256 towRow = _mm256_set1_ps(start.towRow), towDx = _mm256_set1_ps(start.towDx);
    const bool needDepth = DepthTest || p.depthWrite;
    const bool iteratedColour =
        s.colour == ColourSource::Iterated || s.colour == ColourSource::TextureTimesIterated;
    const bool iteratedAlpha =
        s.alpha == AlphaSource::Iterated || s.alpha == AlphaSource::TextureTimesIterated;
    const V sign = set16(0x8000);
    const V biasUp = set16(std::max<int>(s.depthBias, 0));
    const V biasDown = set16(std::max<int>(-s.depthBias, 0));
    // Lane numbers in the packed order, for the lanes inside a short group.
    const V laneNumbers = _mm256_setr_epi16(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15);
    // Only the iterated channels that the combine takes move along the
    // span, and of those only the ones with a step: a channel without one
    // is the same in every lane, found once.
    bool moving[4];
    V channel[4];
    for (int c = 0; c < 4; ++c) {
        const bool taken = c < 3 ? iteratedColour : iteratedAlpha;
        moving[c] = taken && start.step[c] != 0;
        channel[c] = set16(taken ? std::clamp(start.fixed[c] >> 16, 0, 255) : 0);
    }
    Sixteen e{};
    if (p.textured && !fetch) {
        const uint32_t t = sm.uniformColour;
        e.tr = set16(int(t >> 16 & 255)), e.tg = set16(int(t >> 8 & 255));
        e.tb = set16(int(t & 255)), e.ta = set16(int(t >> 24));
    }
    if (fetch) e.ta = set16(255);
    alignas(32) uint16_t colourCopy[16], depthCopy[16];
    for (int from = x0; from < x1; from += 16) {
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
        const __m256 fxLow = _mm256_cvtepi32_ps(
            _mm256_add_epi32(_mm256_set1_epi32(from), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
        const __m256 fxHigh = _mm256_add_ps(fxLow, _mm256_set1_ps(8));
        const __m256 one = _mm256_set1_ps(1);
        const __m256 wLow = _mm256_div_ps(one, _mm256_add_ps(oowRow, _mm256_mul_ps(oowDx, fxLow)));
        const __m256 wHigh =
            _mm256_div_ps(one, _mm256_add_ps(oowRow, _mm256_mul_ps(oowDx, fxHigh)));
        e.live = _mm256_cmpgt_epi16(set16(n), laneNumbers);
        V d = _mm256_setzero_si256();
        if (needDepth)
            d = _mm256_xor_si256(_mm256_packs_epi32(depthOfEightW(wLow), depthOfEightW(wHigh)),
                                 sign);
        e.depth = _mm256_subs_epu16(_mm256_adds_epu16(d, biasUp), biasDown);
        if (DepthTest) {
            const V stored = inPackedOrder(_mm256_loadu_si256(reinterpret_cast<const V*>(depth)));
            e.live = _mm256_and_si256(e.live,
                                      compareMask(s.depthFunction, _mm256_xor_si256(e.depth, sign),
                                                  _mm256_xor_si256(stored, sign)));
        }
        for (int c = 0; c < 4; ++c) {
            if (!moving[c]) continue;
            channel[c] = channelOfSixteen(colourLow[c], colourHigh[c]);
            colourLow[c] = _mm256_add_epi32(colourLow[c], colourStep[c]);
            colourHigh[c] = _mm256_add_epi32(colourHigh[c], colourStep[c]);
        }
        e.r = channel[0], e.g = channel[1], e.b = channel[2], e.a = channel[3];
        if (_mm256_movemask_epi8(e.live) == 0) continue;
        if (fetch) {
            const __m256 sLow =
                _mm256_mul_ps(_mm256_add_ps(sowRow, _mm256_mul_ps(sowDx, fxLow)), wLow);
            const __m256 sHigh =
                _mm256_mul_ps(_mm256_add_ps(sowRow, _mm256_mul_ps(sowDx, fxHigh)), wHigh);
            const __m256 tLow =
                _mm256_mul_ps(_mm256_add_ps(towRow, _mm256_mul_ps(towDx, fxLow)), wLow);
            const __m256 tHigh =
                _mm256_mul_ps(_mm256_add_ps(towRow, _mm256_mul_ps(towDx, fxHigh)), wHigh);
            sampleSixteen(sm, sLow, sHigh, tLow, tHigh, e.tr, e.tg, e.tb);
        }
        p.written += uint64_t(finishSixteen(p, blend, e, colour, depth));
        if (copied) {
            std::copy_n(colourCopy, n, p.colour + at);
            std::copy_n(depthCopy, n, p.depth + at);
        }
    }
}

} // namespace

bool wide16Usable(const Pipeline& p) {
    if (!allowed || !hasAvx2() || wideBlendOf(p) == WideBlend::None) return false;
    const Sampler& sm = p.sampler;
    // A texture to fetch: 5-6-5 from one level's block words, no LOD.
    return !p.textured || sm.uniform || oneLevelOfQuads(sm);
}

void drawSpanWide16(Pipeline& p, const SpanStart& start, size_t row, int x0, int x1,
                    bool depthTest) {
    // One span for each blend and depth test: the loop then holds only the
    // blend it runs.
    using Fn = void (*)(Pipeline&, const SpanStart&, size_t, int, int);
    constexpr Fn spans[2][5] = {
        {drawSixteen<false, WideBlend::Opaque>, drawSixteen<false, WideBlend::Alpha>,
         drawSixteen<false, WideBlend::Additive>, drawSixteen<false, WideBlend::Multiply>,
         drawSixteen<false, WideBlend::AddBoth>},
        {drawSixteen<true, WideBlend::Opaque>, drawSixteen<true, WideBlend::Alpha>,
         drawSixteen<true, WideBlend::Additive>, drawSixteen<true, WideBlend::Multiply>,
         drawSixteen<true, WideBlend::AddBoth>}};
    spans[depthTest][int(wideBlendOf(p))](p, start, row, x0, x1);
}

#else

bool wide16Usable(const Pipeline&) {
    return false;
}

void drawSpanWide16(Pipeline&, const SpanStart&, size_t, int, int, bool) {}

#endif

} // namespace umbrek::glide
