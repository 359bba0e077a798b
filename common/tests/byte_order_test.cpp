// Every reader and writer of the tree takes its byte order from these helpers,
// and many tests build their fixtures with them: the bytes are pinned here by
// hand, so that a helper and its twin cannot go wrong together unseen.
#include "common/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace jk {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ByteOrder, LoadsReadTheFirstByteAsTheirOrderSays) {
    const std::uint8_t bytes[] = {0x81, 0x02, 0x03, 0xF4};
    EXPECT_EQ(loadLe16(bytes), 0x0281);
    EXPECT_EQ(loadBe16(bytes), 0x8102);
    EXPECT_EQ(loadLe32(bytes), 0xF4030281u);
    EXPECT_EQ(loadBe32(bytes), 0x810203F4u);
}

TEST(ByteOrder, StoresAndAppendsLayTheSameBytes) {
    const struct {
        const char* name;
        void (*store)(std::uint8_t*, std::uint32_t);
        void (*append)(Bytes&, std::uint32_t);
        Bytes bytes;
    } cases[] = {
        {"le16",
         [](std::uint8_t* p, std::uint32_t v) { storeLe16(p, std::uint16_t(v)); },
         [](Bytes& out, std::uint32_t v) { appendLe16(out, std::uint16_t(v)); },
         {0xF4, 0x83}},
        {"be16",
         [](std::uint8_t* p, std::uint32_t v) { storeBe16(p, std::uint16_t(v)); },
         [](Bytes& out, std::uint32_t v) { appendBe16(out, std::uint16_t(v)); },
         {0x83, 0xF4}},
        {"le32", storeLe32, appendLe32, {0xF4, 0x83, 0x02, 0x81}},
        {"be32", storeBe32, appendBe32, {0x81, 0x02, 0x83, 0xF4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 16-bit forms keep the low half.
        const std::uint32_t value = c.bytes.size() == 2 ? 0x123483F4 : 0x810283F4;
        Bytes stored(c.bytes.size() + 1, 0xEE);
        c.store(stored.data(), value);
        EXPECT_EQ(Bytes(stored.begin(), stored.end() - 1), c.bytes);
        EXPECT_EQ(stored.back(), 0xEE) << "no byte past the field";
        Bytes appended = {0x55};
        c.append(appended, value);
        EXPECT_EQ(appended.size(), 1 + c.bytes.size());
        EXPECT_EQ(appended[0], 0x55) << "what was there stays";
        EXPECT_EQ(Bytes(appended.begin() + 1, appended.end()), c.bytes);
    }
}

} // namespace
} // namespace jk
