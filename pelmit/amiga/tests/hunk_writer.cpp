/*
 * A test helper that builds Amiga hunk files as big-endian 32-bit longs in data; each builder
 * returns the writer for chaining, and cut gives truncated copies for tests of short input.
 */
#include "hunk_writer.h"

#include "common/byte_order.h"

namespace pelmit::test {

HunkWriter& HunkWriter::put(std::initializer_list<uint32_t> longs) {
    for (uint32_t l : longs) jk::appendBe32(data, l);
    return *this;
}

HunkWriter& HunkWriter::put(const std::vector<uint32_t>& longs) {
    for (uint32_t l : longs) put({l});
    return *this;
}

HunkWriter& HunkWriter::header(const std::vector<uint32_t>& sizes) {
    const uint32_t count = uint32_t(sizes.size());
    // After the type: 0 for no library names, the table size, first hunk 0 and last hunk count-1,
    // held at 0 when count is 0 instead of wrapping.
    put({hunkHeader, 0, count, 0, count ? count - 1 : 0});
    return put(sizes);
}

HunkWriter& HunkWriter::block(uint32_t type, const std::vector<uint32_t>& longs) {
    put({type, uint32_t(longs.size())});
    return put(longs);
}

HunkWriter& HunkWriter::relocations(const std::vector<RelocationGroup>& groups) {
    put({hunkReloc32Block});
    for (const RelocationGroup& g : groups) {
        // Each group is its offset count, its target hunk, then its offsets; the 0 below ends the
        // block.
        put({uint32_t(g.offsets.size()), g.hunk});
        put(g.offsets);
    }
    return put({0});
}

std::vector<uint32_t> HunkWriter::text(const std::string& s) {
    // For "abcde", (5+3)/4 = 2 longs; byte 4 takes shift 24, the top byte of the second long, and
    // its lower three bytes stay zero.
    std::vector<uint32_t> longs((s.size() + 3) / 4);
    for (size_t i = 0; i < s.size(); ++i)
        longs[i / 4] |= uint32_t(uint8_t(s[i])) << (24 - 8 * (i % 4));
    return longs;
}

std::vector<uint8_t> HunkWriter::cut(size_t n) const {
    // An n beyond the data gives the whole data.
    return std::vector<uint8_t>(data.begin(), data.begin() + std::min(n, data.size()));
}

} // namespace pelmit::test
