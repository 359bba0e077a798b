// The order of the indexes within a stored byte, written out by hand: a
// reader and the tests' writer that both took them the other way round would
// still agree with each other.
#include "common/bmp_indexes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(BmpIndexes, TheLeftmostPixelIsInTheHighestBits) {
    const std::uint8_t row[] = {0xA5, 0x80, 0x4F};
    const struct {
        unsigned bits;
        std::vector<unsigned> indexes; // from pixel 0 on
    } cases[] = {
        {1, {1, 0, 1, 0, 0, 1, 0, 1, 1, 0}},
        {4, {0xA, 0x5, 0x8, 0x0, 0x4, 0xF}},
        {8, {0xA5, 0x80, 0x4F}},
    };
    for (const auto& c : cases)
        for (std::size_t x = 0; x < c.indexes.size(); ++x)
            EXPECT_EQ(jk::bmpIndexAt(row, x, c.bits), c.indexes[x]) << c.bits << " bits, x " << x;
}

} // namespace
