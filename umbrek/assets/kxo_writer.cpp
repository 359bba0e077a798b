/*
 * Builds a chunked little-endian byte stream in which each chunk is a 16-bit id followed by a
 * 32-bit length. begin() writes the header with a zero length and pushes its offset onto open_.
 * end() or endClaiming() patches the innermost open header and pops it, so chunks must close in
 * bracket order. The scalar writers append to out_. The whole-chunk helpers (strings, name lists,
 * materials, meshes, key tracks) are begin, payload, end sequences built from those writers.
 * bytes() hands the buffer out only once every chunk has been closed.
 */
#include "umbrek/assets/kxo_writer.h"

#include "common/byte_order.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace umbrek::assets {

KxoWriter& KxoWriter::begin(std::uint16_t id) {
    // An offset is kept rather than a pointer, because later appends may reallocate out_.
    open_.push_back(out_.size());
    u16(id);
    // This zero is a placeholder that end() or endClaiming() overwrites.
    return u32(0);
}

KxoWriter& KxoWriter::end() {
    if (open_.empty()) throw std::logic_error("kxo writer: end without begin");
    // The length counts the 6-byte header as well, so int32() produces a chunk whose stored length
    // is 10.
    return endClaiming(std::uint32_t(out_.size() - open_.back()));
}

KxoWriter& KxoWriter::endClaiming(std::uint32_t length) {
    if (open_.empty()) throw std::logic_error("kxo writer: end without begin");
    // The length field sits 2 bytes after the chunk's start, just past the id.
    jk::storeLe32(out_.data() + open_.back() + 2, length);
    open_.pop_back();
    return *this;
}

KxoWriter& KxoWriter::u8(std::uint8_t value) {
    out_.push_back(value);
    return *this;
}

KxoWriter& KxoWriter::u16(std::uint16_t value) {
    jk::appendLe16(out_, value);
    return *this;
}

KxoWriter& KxoWriter::u32(std::uint32_t value) {
    jk::appendLe32(out_, value);
    return *this;
}

KxoWriter& KxoWriter::f32(float value) {
    // Stores the float's IEEE bit pattern, little-endian like every other field.
    return u32(std::bit_cast<std::uint32_t>(value));
}

KxoWriter& KxoWriter::text(const std::string& value) {
    out_.insert(out_.end(), value.begin(), value.end());
    // The zero terminator makes a string take value.size() + 1 bytes.
    return u8(0);
}

KxoWriter& KxoWriter::raw(const std::vector<std::uint8_t>& bytes) {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return *this;
}

KxoWriter& KxoWriter::leaf(std::uint16_t id, const std::vector<std::uint8_t>& payload) {
    return begin(id).raw(payload).end();
}

KxoWriter& KxoWriter::string(std::uint16_t id, const std::string& value) {
    return begin(id).text(value).end();
}

KxoWriter& KxoWriter::int32(std::uint16_t id, std::int32_t value) {
    return begin(id).i32(value).end();
}

KxoWriter& KxoWriter::names(std::uint16_t id, const std::vector<std::string>& names,
                            std::optional<std::int16_t> count) {
    // A given count replaces the real one, so the stored count can disagree with the names that
    // follow; -1 is stored as 0xFFFF.
    begin(id).u16(std::uint16_t(count.value_or(std::int16_t(names.size()))));
    for (const std::string& name : names) text(name);
    return end();
}

KxoWriter& KxoWriter::textureFlags(const std::vector<std::uint8_t>& flags) {
    return begin(0x2011).u16(std::uint16_t(flags.size())).raw(flags).end();
}

KxoWriter& KxoWriter::material(const KxoMaterial& m) {
    if (!m.name.empty()) string(0x2101, m.name);
    if (m.shadeMode) int32(0x2102, *m.shadeMode);
    if (m.texture) int32(0x2103, *m.texture);
    // The payload is a single byte, so the whole chunk is 7 bytes long.
    if (m.paletteBase) leaf(0x2104, {*m.paletteBase});
    if (m.shadeCount) int32(0x2105, *m.shadeCount);
    if (m.shadeTable) leaf(0x2106, {*m.shadeTable});
    // Unset axes are written as 0, so this payload is always two bytes.
    if (m.environment) leaf(0x2107, {*m.environment, m.environmentAxes.value_or(0)});
    // The 2109 chunk is written only when the first component is set; any later unset components
    // become 255.0f, so {0.5, unset, unset, unset} writes 0.5, 255, 255, 255.
    if (m.rgba[0]) {
        begin(0x2109);
        for (const auto& c : m.rgba) f32(c.value_or(255.0f));
        end();
    }
    // An empty 2199 chunk (length 6) always ends the material.
    return leaf(0x2199, {});
}

KxoWriter& KxoWriter::vertices(const std::vector<KxoVertex>& vertices) {
    // After the 32-bit count, each vertex takes 18 bytes: three floats and three 16-bit normal
    // components.
    begin(0x1030).i32(std::int32_t(vertices.size()));
    for (const KxoVertex& v : vertices) {
        f32(v.x).f32(v.y).f32(v.z);
        for (std::int16_t n : v.normal) u16(std::uint16_t(n));
    }
    return end();
}

KxoWriter& KxoWriter::faces(const std::vector<KxoFace>& faces) {
    // Each face takes 61 bytes: 4 for the materials, 12 each for the vertex indices, u, v and
    // corner values, 6 for the normal, and 3 for the flags and two zero bytes.
    begin(0x1040).i32(std::int32_t(faces.size()));
    for (const KxoFace& f : faces) {
        u16(f.material).u16(f.backMaterial);
        for (std::uint32_t v : f.vertex) u32(v);
        for (float u : f.u) f32(u);
        for (float v : f.v) f32(v);
        for (std::uint32_t c : f.cornerValue) u32(c);
        for (std::int16_t n : f.normal) u16(std::uint16_t(n));
        u8(f.flags).u8(0).u8(0);
    }
    return end();
}

KxoWriter& KxoWriter::matrix(const float (&m)[16]) {
    begin(0x1F10);
    for (float f : m) f32(f);
    return end();
}

KxoWriter& KxoWriter::links(std::int32_t child, std::int32_t sibling, std::int32_t third) {
    return begin(0x1F50).i32(child).i32(sibling).i32(third).end();
}

KxoWriter&
KxoWriter::rotationKeys(const std::vector<std::pair<std::int32_t, std::array<float, 4>>>& keys) {
    begin(0x1F20).i32(std::int32_t(keys.size()));
    for (const auto& [frame, q] : keys) {
        // Each key is a 122-byte record: the frame at offset 0, the quaternion at bytes 26 to 41,
        // and zeros everywhere else.
        std::vector<std::uint8_t> record(122, 0);
        jk::storeLe32(record.data(), std::uint32_t(frame));
        for (int i = 0; i < 4; ++i)
            jk::storeLe32(record.data() + 26 + 4 * std::size_t(i),
                          std::bit_cast<std::uint32_t>(q[std::size_t(i)]));
        raw(record);
    }
    return end();
}

KxoWriter&
KxoWriter::splineKeys(std::uint16_t id,
                      const std::vector<std::pair<std::int32_t, std::array<float, 3>>>& keys) {
    begin(id).i32(std::int32_t(keys.size()));
    for (const auto& [frame, value] : keys) {
        // Each key is a 102-byte record: the frame at offset 0, the three values at bytes 26 to
        // 37, and zeros everywhere else.
        std::vector<std::uint8_t> record(102, 0);
        jk::storeLe32(record.data(), std::uint32_t(frame));
        for (int i = 0; i < 3; ++i)
            jk::storeLe32(record.data() + 26 + 4 * std::size_t(i),
                          std::bit_cast<std::uint32_t>(value[std::size_t(i)]));
        raw(record);
    }
    return end();
}

std::vector<std::uint8_t> KxoWriter::bytes() const {
    // An open chunk still holds its placeholder length, so this throws instead of returning it.
    if (!open_.empty()) throw std::logic_error("kxo writer: a chunk is still open");
    return out_;
}

std::vector<std::uint8_t> writeShadeTable(std::uint32_t value, std::uint32_t levels) {
    std::vector<std::uint8_t> out;
    jk::appendLe32(out, value);
    jk::appendLe32(out, levels);
    for (std::uint32_t level = 0; level < levels; ++level)
        for (std::uint32_t i = 0; i < 256; ++i) out.push_back(std::uint8_t(i * 7 + level));
    return out;
}

} // namespace umbrek::assets
