// Reading and writing the child list: counts, defaults and bad values, and
// the two orders in which the multiplexer and its form write the keys.
#include "host/vis/testing/memory_profile.h"
#include "morsk/slot_table.h"
#include "morsk/tests/fake_children.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace morsk {
namespace {

using fake::muxSection;
using fake::muxWrite;
using Values = std::vector<std::pair<std::string, std::string>>;

// The multiplexer's section holding these values.
jk::vis::MemoryProfile storeWith(const Values& values) {
    jk::vis::MemoryProfile store;
    for (const auto& [key, value] : values) store.set(muxSection, key, value);
    return store;
}

// Each case holds the stored text (null meaning no key), the count after the multiplexer's read
// (false), and the count after the form's read (true). The multiplexer lowers 50 to 30 but keeps 0
// and -3. The form raises them to 1. A missing key or a non-number gives 4 to both. Used() is the
// count floored at 0, so "-3" gives 0.
TEST(SlotTable, CountIsClampedAsEachReaderWants) {
    struct Case {
        const char* stored; // null: no key
        int mux, form;
    } cases[] = {{nullptr, 4, 4}, {"50", 30, 30}, {"30", 30, 30}, {"0", 0, 1},
                 {"-3", -3, 1},   {"x", 4, 4},    {"7", 7, 7}};
    for (const Case& c : cases) {
        jk::vis::MemoryProfile store;
        if (c.stored) store.set(muxSection, "REDO_ZODODEZ", c.stored);
        // The same table is read twice; the form's read replaces the multiplexer's count.
        SlotTable table;
        ReadSlots(store, muxSection, table, false);
        EXPECT_EQ(table.SlotCount, c.mux) << (c.stored ? c.stored : "none");
        EXPECT_EQ(table.Used(), c.mux < 0 ? 0 : c.mux);
        ReadSlots(store, muxSection, table, true);
        EXPECT_EQ(table.SlotCount, c.form) << (c.stored ? c.stored : "none");
    }
}

TEST(SlotTable, SlotsAndCompatibility) {
    jk::vis::MemoryProfile store = storeWith({{"REDO_ZODODEZ", "3"},
                                              {"Vis1", "C:\\a.dll"},
                                              {"Mod1", "-1"},
                                              {"Vis2", "C:\\b.dll"},
                                              {"Mod2", "12abc"},
                                              {"Vis4", "C:\\beyond.dll"},
                                              {"Compatibility", "1"}});
    SlotTable table;
    // A name left in slot 4, which lies beyond the count of 3, shows that reading clears slots
    // past the count instead of keeping them.
    table[4].Name = "left over";
    ReadSlots(store, muxSection, table, false);
    EXPECT_EQ(table[1].Name, "C:\\a.dll");
    EXPECT_EQ(table[1].Module, -1);
    // "12abc" reads as 0, not 12, so a number followed by other text counts as no number.
    EXPECT_EQ(table[2].Module, 0); // not a number
    EXPECT_EQ(table[3].Name, "");
    EXPECT_EQ(table[4].Name, ""); // beyond the count: not read, and reset
    EXPECT_TRUE(table.CompatibilityMode);
}

// The system carries no text over 32,766 characters: a longer path names no
// file, and handing it back to the profile functions faults there.
TEST(SlotTable, OverLongValuesAreDroppedAndNoneOfThemIsWrittenBack) {
    // Paths of exactly maxSystemText characters are kept. One character more, or 33000, drops both
    // the path and the module value, while slot 2 reads as usual.
    struct Case {
        size_t length;
        bool kept;
    } cases[] = {{maxSystemText, true}, {maxSystemText + 1, false}, {33000, false}};
    for (const Case& c : cases) {
        // "C:\\" is three characters and ".dll" four, so the path is exactly c.length long. The
        // module text is just as long: zeros ending in 3, which reads as 3 when kept.
        std::string path = "C:\\" + std::string(c.length - 7, 'p') + ".dll";
        jk::vis::MemoryProfile store = storeWith({{"REDO_ZODODEZ", "2"},
                                                  {"Vis1", path},
                                                  {"Mod1", std::string(c.length - 1, '0') + "3"},
                                                  {"Vis2", "C:\\b.dll"},
                                                  {"Mod2", "2"}});
        SlotTable table;
        ReadSlots(store, muxSection, table, false);
        EXPECT_EQ(table[1].Name, c.kept ? path : "") << c.length;
        EXPECT_EQ(table[1].Module, c.kept ? 3 : 0) << c.length;
        EXPECT_EQ(table[2].Name, "C:\\b.dll");
        EXPECT_EQ(table[2].Module, 2);
        // Writing back what was read stores the dropped path as "". The loop then checks that
        // every logged value after its '=' fits within maxSystemText.
        WriteSlots(store, muxSection, table, true);
        EXPECT_EQ(store.value(muxSection, "Vis1"), table[1].Name);
        for (const std::string& write : store.writes)
            EXPECT_LE(write.size() - write.find('=') - 1, maxSystemText) << write.substr(0, 40);
    }
}

// The multiplexer's order (true) writes the count first, then a Vis/Mod pair per slot, then
// Compatibility. The form's order (false) writes the slots first, so the count lands at index 4,
// after two pairs. The unnamed slot 2 is written as "" and "0".
TEST(SlotTable, WriteOrders) {
    SlotTable table;
    table.SlotCount = 2;
    table[1].Name = "C:\\a.dll";
    table[1].Module = 3;
    jk::vis::MemoryProfile mux;
    WriteSlots(mux, muxSection, table, true);
    EXPECT_EQ(mux.writes, (std::vector<std::string>{
                              muxWrite("REDO_ZODODEZ", "2"), muxWrite("Vis1", "C:\\a.dll"),
                              muxWrite("Mod1", "3"), muxWrite("Vis2", ""), muxWrite("Mod2", "0"),
                              muxWrite("Compatibility", "0")}));
    jk::vis::MemoryProfile form;
    table.CompatibilityMode = true;
    WriteSlots(form, muxSection, table, false);
    EXPECT_EQ(form.writes.front(), muxWrite("Vis1", "C:\\a.dll"));
    EXPECT_EQ(form.writes[4], muxWrite("REDO_ZODODEZ", "2"));
    EXPECT_EQ(form.writes.back(), muxWrite("Compatibility", "1"));
}

} // namespace
} // namespace morsk
