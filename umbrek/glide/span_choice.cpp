// Which span draws a triangle's rows, from its state, its planes and the
// processor: the one place that chooses among the kinds of spans.h.
#include "umbrek/glide/spans.h"

namespace umbrek::glide {

SpanChoice chooseSpans(const Pipeline& p, const Plane* planes) {
#if UMBREK_GLIDE_TEST_HOOKS
    // The tests' reference, fragment by fragment: what every other span is
    // held to.
    if (options().generalSpans) return {referenceSpan(p)};
#endif
#if defined(__SSE2__)
    // Fog, chroma key and the other blends are the staged spans' alone.
    if (simdBlendOf(p) != SimdBlend::None) {
        const bool fetch = p.textured && !p.sampler.uniform;
        // Colour, alpha and 1/w the same all over and no texel to fetch (the
        // overlay): the fragment is made once and only its tests, blend and
        // writes run eight at a time.
        if (!fetch && planes[R].flat() && planes[G].flat() && planes[B].flat() &&
            planes[A].flat() && planes[Oow].flat())
            return {flatEightSpan(p)};
        // The eight-wide span draws every texture on every row. The others
        // scale s/w and t/w to the level once a span and take the depth from
        // the bits of w alone: a row whose planes rule that out
        // (RowPlanes::shortCuts()) goes to it.
        const SpanFn eight = eightSpan(p);
        const bool quads = fetch && oneLevelOfQuads(p.sampler);
#if UMBREK_GLIDE_AVX2
        // Sixteen at a time: no texel to fetch or one 5-6-5 level's block
        // words, where the processor has AVX2 (the tests can draw as one
        // without it).
        if ((!fetch || quads) && !options().noAvx2 && processorHasAvx2())
            return {sixteenSpan(p), eight};
#endif
        if (quads) return {quadsEightSpan(p), eight};
        return {eight};
    }
#else
    (void)planes;
#endif
    return {stagedSpan(p)};
}

} // namespace umbrek::glide
