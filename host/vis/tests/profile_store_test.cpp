// The settings store as the plug-ins' cores and their tests see it: the one
// capacity rule over a store that keeps whole values, the memory store read
// as the system reads a file, and a key table read and written in its order.
#include "host/vis/setting_keys.h"
#include "host/vis/testing/memory_profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace jk::vis {
namespace {

using Lines = std::vector<std::string>;

// Each read gives at most capacity - 1 characters, keeping room for a terminator: 9 holds all
// eight of "bump.BMP", 5 keeps "bump", and 1 and 0 give nothing. A missing key's fallback is cut
// the same way, and a null fallback reads as empty.
TEST(ProfileStore, TextsAreCutToTheReadersBuffer) {
    MemoryProfile store;
    store.set("Module", "Name", "bump.BMP");
    store.set("Module", "Empty", "");
    const struct {
        const char* key;
        const char* fallback;
        std::size_t capacity;
        const char* expected;
    } cases[] = {
        {"Name", "none", 260, "bump.BMP"},
        {"Name", "none", 9, "bump.BMP"},
        {"Name", "none", 5, "bump"},
        {"Name", "none", 1, ""},
        {"Name", "none", 0, ""},
        {"Empty", "none", 260, ""},
        {"Missing", "fallback", 260, "fallback"},
        {"Missing", "fallback", 4, "fal"},
        {"Missing", nullptr, 260, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.readString("Module", c.key, c.fallback, c.capacity), c.expected)
            << c.key << " in " << c.capacity;
    // The same cut on its own: a capacity of 6 leaves five characters, so the space and "II" go.
    EXPECT_EQ(cutToCapacity("Quorl II", 6), "Quorl");
}

TEST(MemoryProfile, ReadsNumbersAsTheSystemDoesAndLogsEveryCall) {
    MemoryProfile store;
    // Leading digits are read and the rest is ignored, text without digits gives 0, an empty value
    // gives the fallback, and 4294967297 wraps modulo 2^32 to 1.
    const struct {
        const char* text;
        std::int32_t expected;
    } numbers[] = {{"12", 12}, {"-5", -5},        {"42abc", 42},           {"abc", 0},
                   {"", -7},   {"4294967297", 1}, {"-2147483648", INT_MIN}};
    for (const auto& n : numbers) {
        store.set("Module", "Number", n.text);
        EXPECT_EQ(store.readInt("Module", "Number", -7), n.expected) << n.text;
    }
    EXPECT_EQ(store.readInt("Module", "Missing", -7), -7);
    EXPECT_EQ(store.readInt("Other", "Number", 99), 99);
    // Every read is logged as "section key", misses included.
    EXPECT_EQ(store.reads.back(), "Other Number");
    // Values planted with set stay out of the write log, so the log holds only what the code under
    // test writes.
    EXPECT_TRUE(store.writes.empty()) << "planted values are no writes";

    store.writeInt("Place", "screen_x", INT_MIN);
    store.writeString("Place", "Name", "Quorl II");
    // Writes are logged as "section key=value", with writeInt's number in decimal, and can then be
    // read back.
    EXPECT_EQ(store.writes, (Lines{"Place screen_x=-2147483648", "Place Name=Quorl II"}));
    EXPECT_EQ(store.readInt("Place", "screen_x", 0), INT_MIN);
    EXPECT_TRUE(store.hasEntries("Place"));
    EXPECT_FALSE(store.hasEntries("Missing"));
}

struct Record {
    // These initial values are the defaults readKeys falls back on for keys the store lacks.
    std::int32_t first = 1, second = 2;
};
constexpr SettingKey<Record> recordKeys[] = {{"First", &Record::first},
                                             {"Second", &Record::second}};

TEST(SettingKeys, ReadWithTheRecordAsDefaultsAndWrittenInTheTablesOrder) {
    MemoryProfile store;
    store.set("Section", "Second", "-20");
    Record record;
    // Keys are read in the table's order, each with the record's current value as its fallback, so
    // the absent First keeps 1.
    readKeys(store, "Section", recordKeys, record);
    EXPECT_EQ(record.first, 1);
    EXPECT_EQ(record.second, -20);
    EXPECT_EQ(store.reads, (Lines{"Section First", "Section Second"}));
    // Every key in the table is written, including one that was never in the store.
    writeKeys(store, "Other", recordKeys, record);
    EXPECT_EQ(store.writes, (Lines{"Other First=1", "Other Second=-20"}));
}

} // namespace
} // namespace jk::vis
