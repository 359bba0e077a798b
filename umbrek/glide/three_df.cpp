/*
 * Reads 3DF texture files. Each file has four text lines (magic, format name, LOD range as long
 * sides, aspect ratio), then an NCC table or palette if the format uses one, then the mipmap
 * chain, with multi-byte values big-endian. read3dfInfo validates the header and reports its size;
 * load3df builds on it to decode the table and texels into the caller's buffer. The C entry points
 * first read the file into memory.
 */
#include "umbrek/glide/three_df.h"
#include "umbrek/glide/texture.h"
#include "common/byte_order.h"
#include "common/byte_source.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace umbrek::glide {

namespace {

struct NamedFormat {
    const char* name;
    int32_t format;
};
// These are the names as written on a header's second line; matching is exact and case-sensitive.
constexpr NamedFormat formats[] = {{"rgb332", GR_TEXFMT_RGB_332},
                                   {"yiq", GR_TEXFMT_YIQ_422},
                                   {"a8", GR_TEXFMT_ALPHA_8},
                                   {"i8", GR_TEXFMT_INTENSITY_8},
                                   {"ai44", GR_TEXFMT_ALPHA_INTENSITY_44},
                                   {"p8", GR_TEXFMT_P_8},
                                   {"argb8332", GR_TEXFMT_ARGB_8332},
                                   {"ayiq8422", GR_TEXFMT_AYIQ_8422},
                                   {"rgb565", GR_TEXFMT_RGB_565},
                                   {"argb1555", GR_TEXFMT_ARGB_1555},
                                   {"argb4444", GR_TEXFMT_ARGB_4444},
                                   {"ai88", GR_TEXFMT_ALPHA_INTENSITY_88},
                                   {"ap88", GR_TEXFMT_AP_88}};

struct AspectPair {
    int w, h;
};
// Indexed by aspect code, so entry i is the width and height pair of code i.
constexpr AspectPair aspects[] = {{8, 1}, {4, 1}, {2, 1}, {1, 1}, {1, 2}, {1, 4}, {1, 8}};

// The header's lines are short; a longer one is not a 3DF header.
constexpr size_t maxLine = 128;

// The next line without its end ("\n" or "\r\n"); false at the end of the
// bytes or past maxLine.
bool nextLine(const uint8_t* bytes, size_t size, size_t& pos, std::string& line) {
    line.clear();
    // Up to 128 bytes before the newline are accepted, a trailing '\r' included, and a 129th makes
    // it fail. pos ends just past the newline, and a last line without one fails.
    while (pos < size && line.size() <= maxLine) {
        const char c = char(bytes[pos++]);
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        line += c;
    }
    return false;
}

// "prefix a b" with a and b whole numbers up to 9999.
bool twoNumbers(const std::string& line, const char* prefix, int& a, int& b) {
    const size_t n = std::strlen(prefix);
    if (line.compare(0, n, prefix) != 0) return false;
    int values[2] = {-1, -1};
    size_t i = n;
    for (int& v : values) {
        while (i < line.size() && line[i] == ' ') ++i;
        size_t digits = 0;
        v = 0;
        // Reads up to five digits so that a fifth can be seen and rejected, keeping values in
        // 0..9999; leading zeros count, so "00001" fails.
        while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 5) {
            v = v * 10 + (line[i++] - '0');
            ++digits;
        }
        if (digits == 0 || digits == 5) return false;
    }
    while (i < line.size() && line[i] == ' ') ++i;
    // Spaces after the prefix are optional and trailing spaces are allowed; anything else rejects
    // the line.
    if (i != line.size()) return false;
    a = values[0];
    b = values[1];
    return true;
}

// The LOD code of a long side of 1..256 texels, or -1.
int lodOf(int texels) {
    for (int lod = GR_LOD_256; lod <= GR_LOD_1; ++lod)
        if ((256 >> lod) == texels) return lod;
    return -1;
}

} // namespace

const char* formatName(int32_t format) {
    for (const NamedFormat& f : formats)
        if (f.format == format) return f.name;
    return nullptr;
}

int32_t formatOfName(std::string_view name) {
    for (const NamedFormat& f : formats)
        if (name == f.name) return f.format;
    return -1;
}

size_t tableBytes(int32_t format) {
    if (format == GR_TEXFMT_YIQ_422 || format == GR_TEXFMT_AYIQ_8422) return (16 + 12 + 12) * 2;
    if (format == GR_TEXFMT_P_8 || format == GR_TEXFMT_AP_88) return 256 * 4;
    return 0;
}

bool read3dfInfo(const uint8_t* bytes, size_t size, Gu3dfInfo& info, size_t& headerSize) {
    if (!bytes) return false;
    size_t pos = 0;
    std::string line;
    if (!nextLine(bytes, size, pos, line) || line != "3df v1.1") return false;
    if (!nextLine(bytes, size, pos, line)) return false;
    const int32_t format = formatOfName(line);
    if (format < 0) return false;
    int smallest = 0, largest = 0, aw = 0, ah = 0;
    if (!nextLine(bytes, size, pos, line) || !twoNumbers(line, "lod range:", smallest, largest))
        return false;
    if (!nextLine(bytes, size, pos, line) || !twoNumbers(line, "aspect ratio:", aw, ah))
        return false;
    const int smallLod = lodOf(smallest), largeLod = lodOf(largest);
    // The smaller long side comes first, so "256 1" is rejected.
    if (smallLod < 0 || largeLod < 0 || smallest > largest) return false;
    int aspect = -1;
    for (int i = 0; i < int(std::size(aspects)); ++i)
        if (aspects[i].w == aw && aspects[i].h == ah) aspect = i;
    if (aspect < 0) return false;
    Layout layout;
    if (!describe(smallLod, largeLod, aspect, format, layout)) return false;
    std::memset(&info.header, 0, sizeof info.header);
    info.header.width = FxU32(layout.width[0]);
    info.header.height = FxU32(layout.height[0]);
    info.header.small_lod = smallLod;
    info.header.large_lod = largeLod;
    info.header.aspect_ratio = aspect;
    info.header.format = format;
    info.mem_required = layout.size;
    // This is the offset just past the fourth line's newline, where the table or texels begin.
    headerSize = pos;
    return true;
}

bool load3df(const uint8_t* bytes, size_t size, Gu3dfInfo& info) {
    Gu3dfInfo file;
    size_t pos = 0;
    if (!info.data || !read3dfInfo(bytes, size, file, pos)) return false;
    const int32_t format = file.header.format;
    const size_t table = tableBytes(format);
    // On entry, info.mem_required is the capacity of the caller's buffer. pos never passes size,
    // so size - pos cannot underflow; a file too short for table plus texels fails before anything
    // is written.
    if (file.mem_required > info.mem_required || size - pos < table + file.mem_required)
        return false;
    const uint8_t* p = bytes + pos;
    if (table == 1024) {
        for (int i = 0; i < 256; ++i) file.table.palette.data[i] = jk::loadBe32(p + 4 * i);
    } else if (table != 0) {
        GuNccTable& ncc = file.table.nccTable;
        for (int i = 0; i < 16; ++i)
            ncc.yRGB[i] = FxU8(std::min<uint32_t>(jk::loadBe16(p + 2 * i), 255));
        for (int i = 0; i < 12; ++i) {
            ncc.iRGB[i / 3][i % 3] = FxI16(int16_t(jk::loadBe16(p + 32 + 2 * i)));
            ncc.qRGB[i / 3][i % 3] = FxI16(int16_t(jk::loadBe16(p + 56 + 2 * i)));
        }
    }
    p += table;
    if (bytesPerTexel(format) == 1) {
        std::memcpy(info.data, p, file.mem_required);
    } else {
        auto* out = static_cast<uint16_t*>(info.data);
        // 16-bit texels are big-endian in the file and stored in host order in the buffer.
        for (size_t i = 0; i < file.mem_required / 2; ++i) out[i] = jk::loadBe16(p + 2 * i);
    }
    info.header = file.header;
    info.table = file.table;
    info.mem_required = file.mem_required;
    return true;
}

} // namespace umbrek::glide

using namespace umbrek::glide;

namespace {

// At most `limit` bytes of a file; false when it cannot be read.
bool readFile(const char* name, size_t limit, std::vector<uint8_t>& out) {
    if (!name) return false;
    jk::FileSource file(name);
    if (!file.isOpen()) return false;
    // Longer files are cut at limit, and the parsers then see the cut bytes as the whole file.
    out.resize(size_t(std::min<uint64_t>(file.size(), limit)));
    return file.read(out.data(), out.size());
}

// Four header lines, the largest table and the largest texture.
constexpr size_t maxFileBytes = 4 * 130 + 1024 + 2 * 256 * 256 * 4 / 3 + 64;

} // namespace

extern "C" {

FxBool gu3dfGetInfo(const char* fileName, Gu3dfInfo* info) {
    std::vector<uint8_t> bytes;
    size_t header = 0;
    Gu3dfInfo parsed;
    // 4 * 130 bytes cover four header lines of the longest accepted length with their newlines;
    // info->data and info->table are left as they were.
    if (!info || !readFile(fileName, 4 * 130, bytes) ||
        !read3dfInfo(bytes.data(), bytes.size(), parsed, header))
        return FXFALSE;
    info->header = parsed.header;
    info->mem_required = parsed.mem_required;
    return FXTRUE;
}

FxBool gu3dfLoad(const char* fileName, Gu3dfInfo* info) {
    std::vector<uint8_t> bytes;
    // Anything after the table and texels is ignored.
    if (!info || !readFile(fileName, maxFileBytes, bytes)) return FXFALSE;
    return load3df(bytes.data(), bytes.size(), *info) ? FXTRUE : FXFALSE;
}

} // extern "C"
