/*
 * Assembles a library image: a "KX" tag, the seed, 15 scrambled blanks, and then, for each member,
 * a name-length byte, the scrambled name padded with zeros, a 32-bit length and the member's
 * bytes. Each scrambled byte is the plain byte plus the next value of a LibraryScrambler seeded
 * with the library's seed. Each name starts its own stream.
 */
#include "umbrek/assets/library_writer.h"

#include "common/byte_order.h"

#include "umbrek/vastrel/data_library.h"
#include "umbrek/vastrel/library_scrambler.h"

namespace umbrek::assets {

std::vector<std::uint8_t> scrambleName(const std::string& name, std::int32_t seed) {
    LibraryScrambler stream(seed);
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < name.size() && i < std::size_t(kLibraryNameLength); ++i)
        out.push_back(std::uint8_t(std::uint8_t(name[i]) + stream.next()));
    return out;
}

std::vector<std::uint8_t> writeLibrary(const std::vector<LibraryMember>& members,
                                       std::int32_t seed) {
    std::vector<std::uint8_t> out = {'K', 'X'};
    jk::appendLe32(out, std::uint32_t(seed));
    // Blanks open the library. The stored field must not hold a zero (it
    // ends the field).
    LibraryScrambler stream(seed);
    for (int i = 0; i < 15; ++i) out.push_back(std::uint8_t(' ' + stream.next()));
    for (const LibraryMember& member : members) {
        std::vector<std::uint8_t> name = scrambleName(member.name, seed);
        // The stored length is that of the cut name, taken before the zero padding.
        out.push_back(std::uint8_t(name.size()));
        name.resize(std::size_t(kLibraryNameLength), 0);
        out.insert(out.end(), name.begin(), name.end());
        jk::appendLe32(out, std::uint32_t(member.bytes.size()));
        out.insert(out.end(), member.bytes.begin(), member.bytes.end());
    }
    return out;
}

} // namespace umbrek::assets
