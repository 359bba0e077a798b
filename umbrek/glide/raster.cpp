// Triangles and lines. Coverage is exact: vertices are snapped to 1/16 pixel,
// a pixel is covered when its centre is inside, and a centre on an edge
// belongs to the triangle only when the edge is a top or a left edge, so
// triangles sharing an edge cover each pixel once. Colour, alpha, 1/w, s/w
// and t/w are planes over the snapped corners, which the spans of the
// covered rows iterate (spans.h).
#include "umbrek/glide/spans.h"

#include <cmath>

using namespace umbrek::glide;

namespace {

// Screen coordinates beyond this many pixels are refused, which keeps the
// 28.4 fixed-point edge products inside 64 bits.
constexpr float coordinateLimit = 1 << 20;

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

// A triangle's corners snapped to 1/16 pixel, turned so that its area is
// positive.
struct Corners {
    const GrVertex* v[3];
    int64_t X[3], Y[3];
    int64_t area; // twice the area, in 1/256 pixel²
};

// False for a triangle of no area.
bool snap(const GrVertex* va, const GrVertex* vb, const GrVertex* vc, Corners& c) {
    c.v[0] = va, c.v[1] = vb, c.v[2] = vc;
    for (int i = 0; i < 3; ++i) {
        c.X[i] = int64_t(std::nearbyint(c.v[i]->x * 16.0f));
        c.Y[i] = int64_t(std::nearbyint(c.v[i]->y * 16.0f));
    }
    c.area = (c.X[1] - c.X[0]) * (c.Y[2] - c.Y[0]) - (c.X[2] - c.X[0]) * (c.Y[1] - c.Y[0]);
    if (c.area == 0) return false;
    if (c.area < 0) {
        std::swap(c.v[1], c.v[2]);
        std::swap(c.X[1], c.X[2]);
        std::swap(c.Y[1], c.Y[2]);
        c.area = -c.area;
    }
    return true;
}

// Plane equations over the snapped positions; false when a slope is not
// finite.
bool planesOf(const Corners& c, Plane* planes) {
    const float x0 = float(c.X[0]) / 16, y0 = float(c.Y[0]) / 16;
    const float dx1 = float(c.X[1] - c.X[0]) / 16, dy1 = float(c.Y[1] - c.Y[0]) / 16;
    const float dx2 = float(c.X[2] - c.X[0]) / 16, dy2 = float(c.Y[2] - c.Y[0]) / 16;
    const float area2 = float(c.area) / 256;
    for (int i = 0; i < PlaneCount; ++i) {
        const float a0 = vertexValue(*c.v[0], i);
        const float d1 = vertexValue(*c.v[1], i) - a0, d2 = vertexValue(*c.v[2], i) - a0;
        Plane& pl = planes[i];
        pl.dx = (d1 * dy2 - d2 * dy1) / area2;
        pl.dy = (d2 * dx1 - d1 * dx2) / area2;
        if (!std::isfinite(pl.dx) || !std::isfinite(pl.dy)) return false;
        pl.atOrigin = a0 + pl.dx * (0.5f - x0) + pl.dy * (0.5f - y0);
    }
    return true;
}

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

// Pixel rows and columns whose centres lie within the corners' extent and
// the clip (centre of pixel px: 16·px + 8), [left, right) × [top, bottom).
struct Box {
    int left, top, right, bottom;
    bool empty() const { return top >= bottom || left >= right; }
};

Box pixelBox(const Corners& c, const RenderState& s) {
    const int64_t minY = std::min({c.Y[0], c.Y[1], c.Y[2]}),
                  maxY = std::max({c.Y[0], c.Y[1], c.Y[2]});
    const int64_t minX = std::min({c.X[0], c.X[1], c.X[2]}),
                  maxX = std::max({c.X[0], c.X[1], c.X[2]});
    Box box;
    box.top = int(std::max<int64_t>(s.clipY0, -floorDiv(8 - minY, 16)));
    box.bottom = int(std::min<int64_t>(s.clipY1, floorDiv(maxY - 8, 16) + 1));
    box.left = int(std::max<int64_t>(s.clipX0, -floorDiv(8 - minX, 16)));
    box.right = int(std::min<int64_t>(s.clipX1, floorDiv(maxX - 8, 16) + 1));
    return box;
}

// Narrows [from, to) to the pixels of row Y inside all three edges.
void coveredColumns(const Edge (&edges)[3], int y, int64_t& from, int64_t& to) {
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
}

// The level and filter every fragment of a triangle would choose, settled
// once for the triangle where they cannot differ: the sampler is then one
// level that needs no LOD, which spares the per-fragment choice.
// - 1/w the same over the triangle (a face parallel to the screen, as
//   sprites are): each fragment's derivatives are w times those of s/w and
//   t/w (s × 0 adds nothing), so chooseLevel() at s = t = 0 gives its choice.
// - Otherwise a bound of the LOD over the triangle, from the range of the
//   planes at its corners and generous room for rounding: at most 1/2, and
//   every fragment magnifies from the largest level.
void settleLevel(Pipeline& p, const Plane* planes, const Corners& c, const Box& box) {
    Sampler& sm = p.sampler;
    if (!sm.needLod) return;
    auto settle = [&](LevelChoice choice) {
        sm.levels[0] = sm.levels[choice.level];
        sm.levelCount = 1;
        sm.mipmapped = false;
        sm.needLod = false;
        sm.magBilinear = choice.bilinear;
    };
    // The values of a plane over the triangle (linear: between those at the
    // corners) and the rounding of its evaluation at a pixel.
    const double reachX = std::max(std::abs(double(box.left)), std::abs(double(box.right)));
    const double reachY = std::max(std::abs(double(box.top)), std::abs(double(box.bottom)));
    struct Range {
        double low, high;
    };
    auto range = [&](const Plane& pl) {
        Range r{HUGE_VAL, -HUGE_VAL};
        for (int i = 0; i < 3; ++i) {
            const double v = double(pl.atOrigin) + double(pl.dx) * (double(c.X[i]) / 16 - 0.5) +
                             double(pl.dy) * (double(c.Y[i]) / 16 - 0.5);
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
    if (planes[Oow].flat()) {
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

// Whether the combine gives every fragment of a triangle alpha 255: a
// constant alpha of 255, or an iterated one whose plane is 255 all over,
// as spanColourSteps() rounds it.
bool alphaAllOpaque(const Pipeline& p, const Plane& alpha) {
    switch (p.state->alpha) {
    case AlphaSource::Constant: return p.constA == 255;
    case AlphaSource::Iterated: {
        if (!alpha.flat()) return false;
        const float at = std::clamp(alpha.atOrigin, -8192.0f, 8192.0f);
        const int32_t fixed = int32_t(std::lrint(at * 65536.0f)) + 0x8000;
        return std::clamp(fixed >> 16, 0, 255) == 255;
    }
    default: return false;
    }
}

// The pipeline of a triangle's fragments: the state's, with the triangle's
// texture derivatives, its alpha, and its level where every fragment would
// choose the same.
void prepareTriangle(Pipeline& p, const Plane* planes, const Corners& c, const Box& box) {
    preparePipeline(p);
    p.alphaAllOpaque = alphaAllOpaque(p, planes[A]);
    p.dSowDx = planes[Sow].dx, p.dTowDx = planes[Tow].dx, p.dOowDx = planes[Oow].dx;
    p.dSowDy = planes[Sow].dy, p.dTowDy = planes[Tow].dy, p.dOowDy = planes[Oow].dy;
    // The reference spans choose the level fragment by fragment.
    if (p.textured && !options().generalSpans) settleLevel(p, planes, c, box);
}

template <bool Textured, bool DepthTest, bool Opaque>
void drawPoint(Pipeline& p, int x, int y, const Fragment& f) {
    shade<Textured, DepthTest, Opaque>(p, size_t(y) * size_t(p.pitch) + size_t(x), f);
}

using PointFn = void (*)(Pipeline&, int, int, const Fragment&);
constexpr PointFn pointFns[8] = {drawPoint<false, false, false>, drawPoint<false, false, true>,
                                 drawPoint<false, true, false>,  drawPoint<false, true, true>,
                                 drawPoint<true, false, false>,  drawPoint<true, false, true>,
                                 drawPoint<true, true, false>,   drawPoint<true, true, true>};

} // namespace

extern "C" {

void grDrawTriangle(const GrVertex* va, const GrVertex* vb, const GrVertex* vc) {
    trace("grDrawTriangle", va, vb, vc);
    if (!ready() || !usable(va) || !usable(vb) || !usable(vc)) return;
    Corners c;
    Plane planes[PlaneCount];
    if (!snap(va, vb, vc, c) || !planesOf(c, planes)) return;
    Board& b = board();
    const Box box = pixelBox(c, b.state);
    // No pixel centre inside (a far sprite smaller than a pixel, or all of it
    // clipped): the triangle counts as drawn, with nothing to resolve.
    if (box.empty()) {
        tally(&Counters::triangles);
        return;
    }
    Pipeline p;
    prepareTriangle(p, planes, c, box);
    const SpanChoice spans = chooseSpans(p, planes);
    const Edge edges[3] = {makeEdge(c.X[0], c.Y[0], c.X[1], c.Y[1]),
                           makeEdge(c.X[1], c.Y[1], c.X[2], c.Y[2]),
                           makeEdge(c.X[2], c.Y[2], c.X[0], c.Y[0])};
    for (int y = box.top; y < box.bottom; ++y) {
        int64_t from = box.left, to = box.right;
        coveredColumns(edges, y, from, to);
        if (from >= to) continue;
        const bool exact = spans.exactRows && !RowPlanes(planes, y).shortCuts();
        (exact ? spans.exactRows : spans.span)(p, planes, y, int(from), int(to));
    }
    tallyDrawn(&Counters::triangles, p);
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
    tallyDrawn(&Counters::lines, p);
}

} // extern "C"
