/*
 * Checks reading settings from an in-memory profile: the clamping done by ReadSettings and then
 * FitPictureSize, the frame delay, the cut filename, how the dialog's flags merge with stored
 * ones, and the exact keys written by the dialog and by WritePosition.
 */
#include "host/vis/testing/memory_profile.h"
#include "yarnot/settings.h"

#include <gtest/gtest.h>

namespace yarnot {
namespace {

using jk::vis::MemoryProfile;

// Every key lives in this section, and each recorded write begins with it.
const char section[] = "Quorl I";

TEST(Settings, MissingSectionGivesTheDefaults) {
    MemoryProfile profile;
    Settings s = ReadSettings(profile, section);
    FitPictureSize(s, false);
    EXPECT_EQ(s.screenX, 50);
    EXPECT_EQ(s.screenY, 50);
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 240);
    EXPECT_EQ(s.flags, 28);
    EXPECT_EQ(s.refresh, 40);
    EXPECT_EQ(s.blur, 1);
    EXPECT_EQ(s.filename, "bump.BMP");
    EXPECT_EQ(FrameDelayMs(s), 25);
}

TEST(Settings, Sanitiser) {
    struct Case {
        const char* key;
        const char* value;
        bool quorl;
        int width, height, refresh, blur, delay;
    };
    // Width snaps down to a multiple of 4 and never below 4: 322 gives 320, while 7, 0, -50 and
    // unreadable text give 4. Height stops at 4096, or at 576 with quorl set. Refresh lies in 10
    // to 60 and blur in 0 to 3, and the delay is 1000 / refresh in whole milliseconds (60 gives
    // 16). Blur 65536 gives 3, not 0, so the value is clamped without first being cut to 16 bits.
    const Case cases[] = {
        {"Width", "1000", true, 576, 240, 40, 1, 25},
        {"Width", "1000", false, 1000, 240, 40, 1, 25},
        {"Height", "577", true, 320, 576, 40, 1, 25},
        {"Width", "322", false, 320, 240, 40, 1, 25},
        {"Width", "2", false, 4, 240, 40, 1, 25},
        {"Width", "7", false, 4, 240, 40, 1, 25},
        {"Width", "0", false, 4, 240, 40, 1, 25},
        {"Width", "-50", false, 4, 240, 40, 1, 25},
        {"Height", "100000", false, 320, 4096, 40, 1, 25},
        {"Height", "100000", true, 320, 576, 40, 1, 25},
        {"Width", "abc", false, 4, 240, 40, 1, 25},
        {"Refresh", "0", false, 320, 240, 10, 1, 100},
        {"Refresh", "1000", false, 320, 240, 60, 1, 16},
        {"Refresh", "-5", false, 320, 240, 10, 1, 100},
        {"Refresh", "70000", false, 320, 240, 60, 1, 16}, // not cut to 16 bits first
        {"Refresh", "20", false, 320, 240, 20, 1, 50},
        {"Blur", "7", false, 320, 240, 40, 3, 25},
        {"Blur", "-1", false, 320, 240, 40, 0, 25},
        {"Blur", "65536", false, 320, 240, 40, 3, 25},
        {"Blur", "zero", false, 320, 240, 40, 0, 25},
    };
    for (const Case& c : cases) {
        MemoryProfile profile;
        profile.set(section, c.key, c.value);
        Settings s = ReadSettings(profile, section);
        // Fitting runs after reading; quorl adds the 576 limit to both sides.
        FitPictureSize(s, c.quorl);
        std::string what = std::string(c.key) + "=" + c.value + (c.quorl ? " quorl" : "");
        EXPECT_EQ(s.width, c.width) << what;
        EXPECT_EQ(s.height, c.height) << what;
        EXPECT_EQ(s.refresh, c.refresh) << what;
        EXPECT_EQ(s.blur, c.blur) << what;
        EXPECT_EQ(FrameDelayMs(s), c.delay) << what;
    }
}

TEST(Settings, FilenameIsCutToItsField) {
    MemoryProfile profile;
    // The field keeps at most 255 characters.
    profile.set(section, "Filename", std::string(300, 'x'));
    EXPECT_EQ(ReadSettings(profile, section).filename, std::string(255, 'x'));
}

TEST(Settings, WhatTheDialogAndTheStopWrite) {
    // Only bits 0x3E come from the dialog and all others are kept: 0x1DD with 0x3E cleared is
    // 0x1C1, and ORing in 0x22 gives 0x1E3.
    EXPECT_EQ(MergeDialogFlags(0x1DD, 0x22), 0x1E3);
    EXPECT_EQ(MergeDialogFlags(0xFFFFFFFF, 0), int(0xFFFFFFC1));
    EXPECT_EQ(MergeDialogFlags(0, 0xFF), 0x3E);

    MemoryProfile profile;
    Settings s;
    s.width = 640, s.height = 400, s.flags = 0x102, s.refresh = 60, s.blur = 0;
    s.filename = "C:\\a b\\tex.bmp", s.screenX = -7, s.screenY = 9;
    // The dialog writes these six keys in this order, flags in decimal (0x102 as 258), and never
    // the position. WritePosition writes only the two screen keys, keeping negative values as they
    // are.
    WriteDialogSettings(profile, section, s);
    EXPECT_EQ(profile.writes,
              (std::vector<std::string>{"Quorl I Width=640", "Quorl I Height=400",
                                        "Quorl I Flags=258", "Quorl I Refresh=60", "Quorl I Blur=0",
                                        "Quorl I Filename=C:\\a b\\tex.bmp"}));
    profile.writes.clear();
    WritePosition(profile, section, s);
    EXPECT_EQ(profile.writes,
              (std::vector<std::string>{"Quorl I Screen_x=-7", "Quorl I Screen_y=9"}));
}

} // namespace
} // namespace yarnot
