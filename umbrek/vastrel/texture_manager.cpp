/*
 * Keeps one table of texture records and places their texels in the board's TMU0 memory.
 * KX_AllocTextures must run first: it sizes the table and hooks it into the engine and the
 * device's binding call. KX_CreateTexture and KX_Load3DF fill a free record and try to place it
 * without eviction, downloading the texels when a spot is found. KX_SelectTexture places a texture
 * that is not resident, evicting the least recently used if needed, sends its colour table only
 * when it differs from the last one sent, and stamps the frame of use. Placement keeps starts
 * 8-byte aligned and no texture ends in a different 2 MB bank from where it starts.
 */
#include "umbrek/vastrel/texture_manager.h"

#include "umbrek/vastrel/engine.h"
#include "umbrek/vastrel/glide_device.h"
#include "umbrek/vastrel/image_readers.h"

#include <algorithm>
#include <cstdio>

namespace umbrek::vastrel {

TextureManager& textureManager() {
    static TextureManager manager;
    return manager;
}

// Out-of-range numbers give an empty TextureInfo; an unused record gives its sizes with a null
// name.
TextureInfo TextureManager::info(int number) const {
    if (number < 0 || number >= count()) return {};
    const TextureRecord& r = records[std::size_t(number)];
    return {r.used ? r.name.c_str() : nullptr, r.width, r.height, r.sScale, r.tScale};
}

void TextureManager::resetLastUsed() {
    for (TextureRecord& r : records) r.lastUsed = 0;
}

namespace {

// Every public entry point looks numbers up here, so negative, too large or unused numbers become
// null and do nothing.
TextureRecord* record(int number) {
    TextureManager& m = textureManager();
    if (number < 0 || number >= m.count()) return nullptr;
    TextureRecord& r = m.records[std::size_t(number)];
    return r.used ? &r : nullptr;
}

// Callers treat any negative result as failure and pass it on unchanged.
int firstFreeRecord() {
    TextureManager& m = textureManager();
    for (int i = 0; i < m.count(); ++i)
        if (!m.records[std::size_t(i)].used) return i;
    return resultTextureTableFull;
}

// Free records drop their colour table; a table shared with others lives on
// until its last user is gone.
void freeRecord(int number) {
    textureManager().records[std::size_t(number)] = TextureRecord{};
}

constexpr std::uint32_t bankSize = 2u << 20;

// Rounds up to a multiple of 8, e.g. 13 becomes 16 and 16 stays 16.
std::uint32_t roundUp8(std::uint32_t at) {
    return (at + 7) & ~7u;
}

// Start and end in the same 2 MB bank; ending exactly on a boundary crosses.
bool sameBank(std::uint32_t start, std::uint32_t size) {
    // For example, start 2031616 with size 65536 ends at 2097152, so the start is in bank 0 and
    // the end in bank 1: rejected.
    return start / bankSize == (start + size) / bankSize;
}

// The lowest start of a resident texture at or above `at`, else `limit`.
std::uint32_t nextResidentStart(std::uint32_t at, std::uint32_t limit) {
    // A texture starting exactly at `at` counts, so an occupied start leaves no room there.
    std::uint32_t next = limit;
    for (const TextureRecord& r : textureManager().records)
        if (r.used && r.resident && r.texAddress >= at) next = std::min(next, r.texAddress);
    return next;
}

bool fitsBefore(std::uint32_t start, std::uint32_t size, std::uint32_t memory) {
    // The sum is widened to 64 bits so that a start near the top of the range cannot wrap past the
    // check.
    return std::uint64_t(start) + size <= nextResidentStart(start, memory) && sameBank(start, size);
}

// Addresses are kept relative to the TMU's minimum address. The result is always true, which
// callers return as placement result 1.
bool download(TextureRecord& r, std::uint32_t start) {
    grTexDownloadMipMap(GR_TMU0, grTexMinAddress(GR_TMU0) + start, GR_MIPMAPLEVELMASK_BOTH,
                        &r.info);
    r.resident = 1;
    r.texAddress = start;
    return true;
}

} // namespace

// Index 3 is square; lower indexes are wider than tall (0 gives t 0.125), higher ones taller (6
// gives s 0.125). Values outside 0 to 6 are clamped.
void aspectScales(int aspect, float& sScale, float& tScale) {
    static constexpr float s[7] = {1, 1, 1, 1, 0.5f, 0.25f, 0.125f};
    static constexpr float t[7] = {0.125f, 0.25f, 0.5f, 1, 1, 1, 1};
    const int a = std::clamp(aspect, 0, 6);
    sScale = s[a], tScale = t[a];
}

int KX_AllocTextures(int count) {
    // Freeing first drops the old records and clears the last table sent; a negative count gives
    // an empty table.
    KX_FreeTextures();
    TextureManager& m = textureManager();
    m.records.resize(std::size_t(std::max(count, 0)));
    engine().textures = &m;
    glideDevice().bindTexture = KX_SelectTexture;
    return resultSuccess;
}

// Undoes KX_AllocTextures: the records' memory goes (the plug-in is started
// and stopped many times in the player's process), and nothing binds through
// a table that is gone.
void KX_FreeTextures() {
    std::vector<TextureRecord>().swap(textureManager().records);
    engine().textures = nullptr;
    GlideDevice& d = glideDevice();
    d.bindTexture = nullptr;
    d.lastTable = nullptr;
}

std::uint32_t KX_TextureMemorySize() {
    return grTexMaxAddress(GR_TMU0) - grTexMinAddress(GR_TMU0);
}

void KX_EvictTexture(int number) {
    // Only bookkeeping changes and the board is not called; the space becomes free for the next
    // placement.
    if (TextureRecord* r = record(number)) r->resident = 0, r->texAddress = 0, r->lastUsed = 0;
}

// Returns 1 when the texture is resident afterwards, else 0. Three steps are tried in order: just
// after the highest resident texture, then after each resident texture in table order, then
// eviction if allowed.
int KX_PlaceTexture(int number, int mayEvict) {
    TextureRecord* texture = record(number);
    // Nothing to download: never touch the board with a null texel pointer.
    if (!texture || !texture->info.data) return 0;
    if (texture->resident) return 1;
    const std::uint32_t memory = KX_TextureMemorySize(), size = texture->texBytes;
    // A texture larger than all of texture memory can never fit, so eviction is not tried.
    if (size > memory) return 0;
    std::vector<TextureRecord>& all = textureManager().records;
    const TextureRecord* highest = nullptr;
    for (const TextureRecord& r : all)
        if (r.used && r.resident && (!highest || r.texAddress >= highest->texAddress)) highest = &r;
    if (!highest) return download(*texture, 0);
    const std::uint32_t after = roundUp8(highest->texAddress + highest->texBytes);
    if (std::uint64_t(after) + size < memory && sameBank(after, size))
        return download(*texture, after);
    // Gaps are tried in table order, not address order, and the first one that fits is taken.
    for (const TextureRecord& r : all) {
        if (!r.used || !r.resident) continue;
        const std::uint32_t start = roundUp8(r.texAddress + r.texBytes);
        if (fitsBefore(start, size, memory)) return download(*texture, start);
    }
    if (!mayEvict) return 0;
    // Evicts one texture at a time, oldest first (ties go to the earliest in table order), and
    // tries only the freed start. Textures evicted here stay evicted even if the loop ends without
    // placing; it ends when nothing resident is left.
    for (;;) {
        TextureRecord* oldest = nullptr;
        for (TextureRecord& r : all)
            if (r.used && r.resident && (!oldest || r.lastUsed < oldest->lastUsed)) oldest = &r;
        if (!oldest) return 0;
        const std::uint32_t start = oldest->texAddress;
        oldest->resident = 0, oldest->texAddress = 0, oldest->lastUsed = 0;
        if (fitsBefore(start, size, memory)) return download(*texture, start);
    }
}

void KX_SelectTexture(int number) {
    TextureRecord* r = record(number);
    if (!r || !r->info.data) return;
    if (!r->resident) KX_PlaceTexture(number, 1);
    GlideDevice& d = glideDevice();
    // Tables are shared by pointer, so one pointer compare is enough to skip repeated downloads of
    // the same table.
    if (r->colourTable && d.lastTable != r->colourTable.get()) {
        grTexDownloadTable(GR_TMU0, r->colourTable->type, &r->colourTable->table);
        d.lastTable = r->colourTable.get();
    }
    grTexSource(GR_TMU0, grTexMinAddress(GR_TMU0) + r->texAddress, GR_MIPMAPLEVELMASK_BOTH,
                &r->info);
    // The stamp is what the eviction loop compares.
    r->lastUsed = engine().frameCounter;
}

int KX_CreateTexture(const char* name, KX_Bitmap* bitmap) {
    OwnedBitmap owned(bitmap);
    const int number = firstFreeRecord();
    // The error code from firstFreeRecord is returned as it stands.
    if (number < 0) return number;
    TextureRecord& r = textureManager().records[std::size_t(number)];
    r.used = true;
    r.name = name ? name : "";
    // With a null bitmap the record is kept, with its name and no texels; placement and selection
    // skip it.
    if (owned) convertTexture(r, std::move(owned), engine().textureFormat);
    KX_PlaceTexture(number, 0);
    return number;
}

// A name already in the table returns its number without reading the file again. Type 7 goes to
// the 3DF loader; the table-full check comes before any other file is read.
int KX_LoadTexture(const char* fileName) {
    if (!fileName) return resultTextureLoadError;
    const int existing = KX_FindTexture(fileName);
    if (existing >= 0) return existing;
    const int type = KX_ImageTypeOf(fileName);
    if (type == 7) return KX_Load3DF(fileName);
    if (firstFreeRecord() < 0) return resultTextureTableFull;
    std::uint8_t palette[kPaletteSize] = {};
    KX_Bitmap* bitmap = nullptr;
    switch (type) {
    case 1: bitmap = KX_LoadPCX(fileName, palette); break;
    case 3: bitmap = KX_LoadBLK(fileName); break;
    case 4: bitmap = KX_LoadPAK(fileName); break;
    case 5: bitmap = KX_LoadIFF(fileName, palette); break;
    case 6: bitmap = KX_LoadBMP(fileName, palette); break;
    default: break;
    }
    // A texture that cannot be read leaves no record behind, so that the
    // scenes can report it and the position stays empty.
    if (!bitmap) return resultTextureLoadError;
    // Files without a palette of their own keep the current one.
    if (type == 1 || type == 5 || type == 6) std::copy_n(palette, kPaletteSize, engine().palette);
    return KX_CreateTexture(fileName, bitmap);
}

// The record is claimed before the file is read and cleared again on each failure, so a failed
// load leaves no record behind.
int KX_Load3DF(const char* fileName) {
    if (!fileName) return resultTextureLoadError;
    const int number = firstFreeRecord();
    if (number < 0) return number;
    TextureRecord& r = textureManager().records[std::size_t(number)];
    r.used = true;
    r.name = fileName;
    // Straight from disk, beside the plug-in like the data library.
    const std::string path = KX_StartPathFile(fileName);
    Gu3dfInfo file{};
    if (!gu3dfGetInfo(path.c_str(), &file)) {
        freeRecord(number);
        return resultTextureLoadError;
    }
    // The texels live in the record's own buffer, sized from the header, and info.data points into
    // it.
    r.data.assign(file.mem_required, 0);
    file.data = r.data.data();
    if (!gu3dfLoad(path.c_str(), &file)) {
        std::fprintf(stderr, "Couldn't load texture file %s.\n", fileName);
        freeRecord(number);
        return resultTextureLoadError;
    }
    r.width = int(file.header.width), r.height = int(file.header.height);
    r.info = {file.header.small_lod, file.header.large_lod, file.header.aspect_ratio,
              file.header.format, r.data.data()};
    aspectScales(r.info.aspectRatio, r.sScale, r.tScale);
    // The board's own size count, covering all mip levels, is used for placement.
    r.texBytes = grTexTextureMemRequired(GR_MIPMAPLEVELMASK_BOTH, &r.info);
    r.from3df = 1;
    const int format = r.info.format;
    // Palette formats get a palette table and YIQ formats an NCC0 table, both taken from the file;
    // these tables are never shared with other records.
    if (format == GR_TEXFMT_YIQ_422 || format == GR_TEXFMT_AYIQ_8422 || format == GR_TEXFMT_P_8 ||
        format == GR_TEXFMT_AP_88) {
        r.colourTable = std::make_shared<TextureColourTable>();
        r.colourTable->type = format == GR_TEXFMT_P_8 || format == GR_TEXFMT_AP_88
                                  ? GR_TEXTABLE_PALETTE
                                  : GR_TEXTABLE_NCC0;
        r.colourTable->table = file.table;
    }
    KX_PlaceTexture(number, 0);
    return number;
}

} // namespace umbrek::vastrel
