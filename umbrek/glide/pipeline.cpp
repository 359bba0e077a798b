// The state resolved once for a primitive (a triangle or a line): the tests,
// blend and writes it runs, and the texture it samples, checked to lie
// inside texture memory.
#include "umbrek/glide/fragment.h"
#include "umbrek/glide/texel_quads.h"

namespace umbrek::glide {

namespace {

// Whether all texels of the source's levels are one value, and its colour.
// The answer is kept until a download, a table or the source changes, so
// that a texture is scanned once, not once per primitive; most textures
// differ within their first texels, which ends the scan.
void findUniformTexture(Sampler& sm, const TextureSource& t, const Layout& layout) {
    struct Known {
        uint32_t textureVersion = ~0u, tableVersion = ~0u, start = 0;
        int32_t smallLod = 0, largeLod = 0, aspect = 0, format = 0;
        bool uniform = false;
        uint32_t colour = 0;
    };
    static Known known;
    const Board& b = board();
    if (known.textureVersion != b.textureVersion || known.tableVersion != b.tableVersion ||
        known.start != t.start || known.smallLod != t.smallLod || known.largeLod != t.largeLod ||
        known.aspect != t.aspect || known.format != t.format) {
        known = Known{b.textureVersion, b.tableVersion, t.start, t.smallLod,
                      t.largeLod,       t.aspect,       t.format};
        const uint8_t* bytes = b.textureMemory.data() + t.start;
        const size_t unit = size_t(layout.bytesPerTexel);
        known.uniform = true;
        for (size_t i = unit; i < layout.size && known.uniform; i += unit)
            known.uniform = std::memcmp(bytes + i, bytes, unit) == 0;
        switch (sm.kind) {
        case TexelKind::Lookup8: known.colour = texelAt<TexelKind::Lookup8>(sm, bytes, 0); break;
        case TexelKind::Lookup16: known.colour = texelAt<TexelKind::Lookup16>(sm, bytes, 0); break;
        case TexelKind::Rgb565: known.colour = texelAt<TexelKind::Rgb565>(sm, bytes, 0); break;
        case TexelKind::Argb1555: known.colour = texelAt<TexelKind::Argb1555>(sm, bytes, 0); break;
        default: known.colour = texelAt<TexelKind::Argb4444>(sm, bytes, 0); break;
        }
    }
    sm.uniform = known.uniform;
    sm.uniformColour = known.colour;
}

} // namespace

bool preparePipeline(Pipeline& p) {
    if (!ready()) return false;
    Board& b = board();
    const RenderState& s = b.state;
    p.state = &s;
    p.pitch = b.pitch;
    p.colour = b.colour[s.renderBuffer].data();
    p.depth = b.depth.data();
    p.pixels = b.depth.size();
    const bool wbuffer = s.depthMode == GR_DEPTHBUFFER_WBUFFER;
    p.depthTest = wbuffer && s.depthFunction != GR_CMP_ALWAYS;
    p.depthWrite = wbuffer && s.depthMask;
    p.colourWrite = s.colourMask;
    p.opaque = s.blend[0] == GR_BLEND_ONE && s.blend[1] == GR_BLEND_ZERO;
    auto perChannel = [](uint8_t f) {
        return f == GR_BLEND_DST_COLOR || f == GR_BLEND_ONE_MINUS_DST_COLOR;
    };
    p.blendPerChannel = perChannel(s.blend[0]) || perChannel(s.blend[1]);
    p.fog = s.fogMode == GR_FOG_WITH_TABLE;
    p.chroma = s.chroma;
    p.chromaKey = s.chromaValue >> 8;
    p.alphaTest = s.alphaFunction != GR_CMP_ALWAYS;
    p.constR = int(s.constantColour >> 24), p.constG = int(s.constantColour >> 16 & 255);
    p.constB = int(s.constantColour >> 8 & 255), p.constA = int(s.constantColour & 255);
    p.fogR = int(s.fogColour >> 24), p.fogG = int(s.fogColour >> 16 & 255);
    p.fogB = int(s.fogColour >> 8 & 255);
    const bool wantsTexture =
        s.colour == ColourSource::Texture || s.colour == ColourSource::TextureTimesIterated ||
        s.alpha == AlphaSource::Texture || s.alpha == AlphaSource::TextureTimesIterated;
    Layout layout;
    const TextureSource& t = s.texture;
    // A source is checked against texture memory when it is selected; the
    // check is repeated here so that no texel is ever read outside it.
    p.textured = wantsTexture && t.set &&
                 describe(t.smallLod, t.largeLod, t.aspect, t.format, layout) &&
                 uint64_t(t.start) + layout.size <= b.textureMemory.size();
    if (!p.textured) return true;

    Sampler& sm = p.sampler;
    sm.format = t.format;
    switch (t.format) {
    case GR_TEXFMT_RGB_565: sm.kind = TexelKind::Rgb565; break;
    case GR_TEXFMT_ARGB_1555: sm.kind = TexelKind::Argb1555; break;
    case GR_TEXFMT_ARGB_4444: sm.kind = TexelKind::Argb4444; break;
    default: sm.kind = layout.bytesPerTexel == 2 ? TexelKind::Lookup16 : TexelKind::Lookup8;
    }
    const bool direct = sm.kind == TexelKind::Rgb565 || sm.kind == TexelKind::Argb1555 ||
                        sm.kind == TexelKind::Argb4444;
    // The lookup of the 8-bit formats is rebuilt only when the format or a
    // table changed since the last primitive.
    static int32_t cachedFormat = -1;
    static uint32_t cachedVersion = 0;
    static uint32_t cachedLookup[256];
    if (!direct && (cachedFormat != t.format || cachedVersion != b.tableVersion)) {
        buildLookup(t.format, b.palette, b.ncc[0], cachedLookup);
        cachedFormat = t.format;
        cachedVersion = b.tableVersion;
    }
    if (!direct) std::copy(cachedLookup, cachedLookup + 256, sm.lookup);
    sm.levelCount = layout.levels;
    for (int i = 0; i < layout.levels; ++i) {
        Level& l = sm.levels[i];
        l.texels = b.textureMemory.data() + t.start + layout.offset[i];
        l.width = layout.width[i];
        l.height = layout.height[i];
        l.rowBytes = size_t(l.width) * size_t(layout.bytesPerTexel);
        l.scale = float(256 >> (t.largeLod + i)) / 256.0f;
    }
#if defined(__SSE2__)
    // The SIMD spans read a 5-6-5 texel's 2x2 block as one word.
    if (sm.kind == TexelKind::Rgb565) {
        const uint64_t* quads = texelQuads(b, t, layout);
        for (int i = 0; i < layout.levels; ++i) sm.levels[i].quads = quads + layout.offset[i] / 2;
    }
#endif
    sm.lodScale = sm.levels[0].scale;
    sm.mipmapped = layout.levels > 1 && s.mipMapMode != GR_MIPMAP_DISABLE;
    sm.minBilinear = s.minFilter == GR_TEXTUREFILTER_BILINEAR;
    sm.magBilinear = s.magFilter == GR_TEXTUREFILTER_BILINEAR;
    sm.needLod = sm.mipmapped || sm.minBilinear != sm.magBilinear;
    findUniformTexture(sm, t, layout);
    return true;
}

} // namespace umbrek::glide
