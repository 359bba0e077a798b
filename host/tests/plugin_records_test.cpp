// What a host relies on in the records the kit exports for a plug-in: the
// header's values at every call, one record per index that stays the same,
// and none outside the plug-in's modules (Morsk tries indexes until one
// answers, negative ones never).
#include "host/vis/plugin_records.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

int JK_CDECL start(VisModule*) {
    return 0;
}

VisModule modules[2] = {jk::vis::moduleRecord({.name = "first"}, {.startModule = start}),
                        jk::vis::moduleRecord({.name = "second"}, {.startModule = start})};

} // namespace

constinit const jk::vis::PluginRecords jk::vis::pluginRecords{
    .abiVersion = visAbiVersionOld, .displayName = "test records", .modules = modules};

JK_EXTERN_C VisHeader* JK_CDECL jukoraVisGetHeader(void);

namespace {

TEST(PluginRecords, TheHeaderGivesEachModuleItsOwnRecordAndNoneOutsideThem) {
    VisHeader* header = jukoraVisGetHeader();
    ASSERT_EQ(header, jukoraVisGetHeader());
    EXPECT_EQ(header->abiVersion, unsigned(visAbiVersionOld));
    EXPECT_STREQ(header->displayName, "test records");
    const struct {
        int index;
        VisModule* record;
    } cases[] = {{0, &modules[0]}, {1, &modules[1]},   {2, nullptr},
                 {-1, nullptr},    {INT_MIN, nullptr}, {INT_MAX, nullptr}};
    for (const auto& c : cases) {
        EXPECT_EQ(header->moduleByIndex(c.index), c.record) << c.index;
        EXPECT_EQ(header->moduleByIndex(c.index), c.record) << c.index << ", asked again";
    }
}

} // namespace
