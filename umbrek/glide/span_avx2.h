// The sixteen-wide span with AVX2, chosen at run time where the processor
// has it: the same lanes as the eight-wide SSE2 span, twice as many per
// instruction, for the states the scene draws most (one colour or a 5-6-5
// texture of one level). Built into every x86 build, the 32-bit Windows one
// too; where the processor or the system lacks AVX2 `wide16Usable` is false
// and the SSE2 span draws.
#pragma once

#include "umbrek/glide/fragment.h"

#include <cstdint>

namespace umbrek::glide {

// A span's start on row Y: 1/w, s/w and t/w at pixel 0 of the row and their
// steps, and the colour and alpha in 16.16 at its first pixel with steps.
struct SpanStart {
    float oowRow, oowDx, sowRow, sowDx, towRow, towDx;
    int32_t fixed[4], step[4];
};

// Whether this processor runs the sixteen-wide span and the pipeline's state
// is one it covers; false under the test option noAvx2 (the tests draw with
// it to hold the SSE2 span to the reference too).
bool wide16Usable(const Pipeline& p);

// Draws pixels X0 .. X1 - 1 of the row starting at ROW in the buffers, for
// a row whose planes allow the eight-wide spans' short cuts.
void drawSpanWide16(Pipeline& p, const SpanStart& start, size_t row, int x0, int x1);

} // namespace umbrek::glide
