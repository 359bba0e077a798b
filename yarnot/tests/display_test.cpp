/*
 * Checks how display modes are filtered and chosen, where a smaller picture is centred, the even
 * drawing start, how a title is cut from the host window text and where the scrolling title sits.
 * The helper offered turns plain modes into RGB offers and passes them through KeepModes, so the
 * choice cases get the same filter as the full-screen display before ChooseMode runs.
 */
#include "yarnot/display_modes.h"
#include "yarnot/title.h"

#include <gtest/gtest.h>

namespace yarnot {
namespace {

// The 32-bit modes of the test desktop, in the order a driver might give them.
const std::vector<DisplayMode> desktopModes = {{1024, 768, 32}, {320, 200, 32}, {640, 480, 32},
                                               {320, 240, 32},  {400, 300, 32}, {512, 384, 32},
                                               {640, 400, 32},  {768, 576, 32}, {800, 600, 32}};

// Every mode gets the RGB pixel format, so only depth and, with fourByThree set, shape decide what
// KeepModes drops.
std::vector<DisplayMode> offered(bool fourByThree, const std::vector<DisplayMode>& modes) {
    std::vector<jk::vis::OfferedMode> offers;
    for (const DisplayMode& m : modes) offers.push_back({m, jk::vis::pixelFormatRgb});
    return KeepModes(offers, fourByThree);
}

TEST(DisplayModes, Choice) {
    struct Case {
        std::vector<DisplayMode> modes;
        bool fourByThree;
        int width, height;
        DisplayMode mode;
        PictureOffset offset;
    };
    // Offsets are half the spare size. 800x600 and 640x480 for 320x240 give 640x480 at (160, 120).
    // On the desktop, 600x400 takes 640x400 at (20, 0), but with fourByThree 640x400 is gone and
    // 640x480 gives (20, 40). The last case centres 600x500 in 700x900 at (50, 200).
    const Case cases[] = {
        {{{800, 600, 32}, {640, 480, 32}}, false, 320, 240, {640, 480, 32}, {160, 120}},
        {desktopModes, false, 320, 240, {320, 240, 32}, {0, 0}},
        {desktopModes, false, 600, 400, {640, 400, 32}, {20, 0}},
        {desktopModes, true, 600, 400, {640, 480, 32}, {20, 40}},
        {desktopModes, false, 1024, 768, {1024, 768, 32}, {0, 0}},
        // The first wide enough decides the width, then the height is sought.
        {{{640, 200, 32}, {800, 600, 32}, {700, 900, 32}},
         false,
         600,
         500,
         {700, 900, 32},
         {50, 200}},
    };
    for (const Case& c : cases) {
        auto mode = ChooseMode(offered(c.fourByThree, c.modes), c.width, c.height);
        ASSERT_TRUE(mode) << c.width << "x" << c.height;
        EXPECT_EQ(*mode, c.mode) << c.width << "x" << c.height;
        PictureOffset o = CentredOffset(*mode, c.width, c.height);
        EXPECT_EQ(o.left, c.offset.left) << c.width << "x" << c.height;
        EXPECT_EQ(o.top, c.offset.top) << c.width << "x" << c.height;
    }
    // Of equal sizes, the smaller depth.
    EXPECT_EQ(ChooseMode({{640, 480, 32}, {640, 480, 16}}, 4, 4), (DisplayMode{640, 480, 16}));
}

TEST(DisplayModes, FourByThreeOnlyAndAtMost64) {
    // With fourByThree set, the 5:4 1280x1024 and 720x400 are dropped and the 4:3 modes stay in
    // the order they came.
    auto kept = offered(true, {{1280, 1024, 32}, {640, 480, 32}, {1280, 960, 32}, {720, 400, 32}});
    EXPECT_EQ(kept, (std::vector<DisplayMode>{{640, 480, 32}, {1280, 960, 32}}));

    std::vector<DisplayMode> many;
    // Widths 4000 down to 3936 make 65 modes, one over the limit; the last offered is also the
    // narrowest.
    for (int i = 0; i < 65; ++i) many.push_back({4000 - i, 3000, 32});
    const std::vector<DisplayMode> list = offered(false, many);
    EXPECT_EQ(list.size(), 64u);
    // The 65th, the narrowest, is not among them.
    EXPECT_EQ(ChooseMode(list, 3936, 100)->width, 3937);
}

TEST(DisplayModes, OnlyThirtyTwoBitRgbModesAreKept) {
    // The 8-bit, 16-bit and RGB-less 32-bit offers are dropped, while 800x600 stays, so format
    // bits beside the RGB one do not matter.
    const jk::vis::OfferedMode offers[] = {
        {{640, 480, 8}, jk::vis::pixelFormatRgb | 0x20}, // palette-indexed
        {{640, 480, 16}, jk::vis::pixelFormatRgb},          {{640, 480, 32}, 0x20},
        {{800, 600, 32}, jk::vis::pixelFormatRgb | 0x1000}, // RGB with other flags
        {{1024, 768, 32}, jk::vis::pixelFormatRgb},
    };
    EXPECT_EQ(KeepModes(offers, false),
              (std::vector<DisplayMode>{{800, 600, 32}, {1024, 768, 32}}));
}

TEST(DisplayModes, NothingFits) {
    // 1028 is wider than the widest desktop mode (1024), and 800x769 is taller than every mode at
    // least 800 wide.
    EXPECT_FALSE(ChooseMode(desktopModes, 1028, 4));
    EXPECT_FALSE(ChooseMode(desktopModes, 800, 769));
    EXPECT_FALSE(ChooseMode({}, 4, 4));
    EXPECT_EQ(NoModeMessage(1028, 4), "No video mode that satisfies\n1028 x 4 x 32 bit available!");
}

TEST(DisplayModes, DrawingStartRoundsDownToEven) {
    // The low bit of each coordinate is cleared: 21 and 39 become 20 and 38, while even values
    // stay.
    PictureOffset start = DrawingStart({21, 39});
    EXPECT_EQ(start.left, 20);
    EXPECT_EQ(start.top, 38);
    start = DrawingStart({160, 0});
    EXPECT_EQ(start.left, 160);
    EXPECT_EQ(start.top, 0);
}

TEST(Title, Extraction) {
    struct Case {
        const char* text;
        const char* title; // null: none
    };
    // By these cases the title is the text ending three characters before the first trailing name,
    // whatever those three are. There is none when the name is absent or nothing would be left, as
    // in the two-letter case.
    const Case cases[] = {
        {"Song - Jukora", "Song"},
        {"1. Artist - Song - Jukora", "1. Artist - Song"},
        {"S - Jukora", "S"}, // at 4: a one-character title
        {"Jukora", nullptr},
        {"abJukora", nullptr},
        {"abc Jukora", "a"},
        {"abcdJukora", "a"},
        {"Song - Jukora - Jukora", "Song"},
        {"Song - Player", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto title = ExtractTitle(c.text);
        if (c.title) {
            ASSERT_TRUE(title) << c.text;
            EXPECT_EQ(*title, c.title) << c.text;
        } else {
            EXPECT_FALSE(title) << c.text;
        }
    }
}

TEST(Title, ScrollStartsAtLeftPlusTwoAndWraps) {
    // Step takes (left, picture width, text width) = (20, 100, 30). Show puts x at left + 2 = 22
    // and each step moves it one left. The step that would reach left - 30 = -10 jumps to left +
    // 100 = 120 instead, and a new title starts again at 22.
    TitleScroll scroll;
    scroll.Show("Song", 20);
    EXPECT_EQ(scroll.x(), 22);
    scroll.Step(20, 100, 30);
    EXPECT_EQ(scroll.x(), 21);
    scroll.Show("Song", 20); // the same title keeps moving
    EXPECT_EQ(scroll.x(), 21);
    for (int i = 0; i < 30; ++i) scroll.Step(20, 100, 30);
    EXPECT_EQ(scroll.x(), -9); // x - 1 is exactly left - width
    scroll.Step(20, 100, 30);
    EXPECT_EQ(scroll.x(), 120);
    scroll.Show("Other", 20);
    EXPECT_EQ(scroll.x(), 22);
}

} // namespace
} // namespace yarnot
