// The reference spans: one whole fragment after the other through shade(),
// what the tests hold every other span to. Built into the board's test build
// only (umbrek/glide/CMakeLists.txt), so that no deliverable carries them.
#include "umbrek/glide/spans.h"

#if !UMBREK_GLIDE_TEST_HOOKS
#error "the reference spans belong to the board's test build only"
#endif

namespace umbrek::glide {

namespace {

template <bool Textured, bool DepthTest, bool Opaque>
void drawReference(Pipeline& p, const Plane* planes, int y, int x0, int x1) {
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
            shade<Textured, DepthTest, Opaque>(p, row + size_t(from + i), f);
            for (int c = 0; c < 4; ++c) fixed[c] += step[c];
        }
    }
}

template <bool Textured, bool DepthTest, bool Opaque>
struct Reference {
    static constexpr SpanFn draw = drawReference<Textured, DepthTest, Opaque>;
};

} // namespace

SpanFn referenceSpan(const Pipeline& p) {
    return byVariant<Reference>[variant(p)];
}

} // namespace umbrek::glide
