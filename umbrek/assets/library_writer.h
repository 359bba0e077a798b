// Writes data libraries: the header with its seed and the scrambled blank
// password, then each member's directory entry (its name scrambled and cut
// to 14 characters, its length) and its bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace umbrek::assets {

struct LibraryMember {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> writeLibrary(const std::vector<LibraryMember>& members,
                                       std::int32_t seed = 0);
// NAME as a directory entry stores it (at most 14 bytes, unpadded).
std::vector<std::uint8_t> scrambleName(const std::string& name, std::int32_t seed);

} // namespace umbrek::assets
