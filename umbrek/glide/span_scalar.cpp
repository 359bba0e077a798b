// The staged spans: the spans without SIMD, which give every fragment what
// the reference spans' shade() gives it, in stages, and draw the states the
// SIMD spans do not cover (fog, chroma key, the other blends), and every
// state in a build without SSE2.
#include "umbrek/glide/spans.h"

namespace umbrek::glide {

namespace {

// The span of a triangle in stages over runs of pixels, each stage a loop of
// its own: the perspective division, the depth and its test, the texels of
// the fragments that passed (none to fetch for a texture of one colour),
// then the rest of each fragment. Every fragment gets what shade() gives it.
template <bool Textured, bool DepthTest, bool Opaque>
void drawStaged(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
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
struct Staged {
    static constexpr SpanFn draw = drawStaged<Textured, DepthTest, Opaque>;
};

} // namespace

SpanFn stagedSpan(const Pipeline& p) {
    return byVariant<Staged>[variant(p)];
}

} // namespace umbrek::glide
