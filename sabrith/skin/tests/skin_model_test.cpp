// The skin model: the element table, layout, switching and drift, the
// window's shape and drawing, with skins loaded from in-memory .lbs files.
#include "sabrith/skin/region.h"
#include "sabrith/skin/skin_drawing.h"
#include "sabrith/skin/skin_pixels.h"
#include "sabrith/skin/skin_gizmos.h"
#include "sabrith/skin/tests/foreign_skin_fixtures.h"
#include "sabrith/skin/tests/skin_fixtures.h"
#include "sabrith/skin/tests/skin_test_rig.h"
#include "sabrith/tests/portable_backends.h"

#include "tests/test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace sabrith::test {
namespace {

// Element names share one table across kinds: creating an image named "A" fails while a skin holds
// that name, but "a" is a different name, because lookup is case-sensitive.
TEST(SkinElements, NamesAreUniqueAcrossKindsAndCaseMatters) {
    SkinRig rig;
    SkinSet& set = rig.set;
    Skin* skin = set.createSkin("A");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(set.createImage("A"), nullptr);
    EXPECT_EQ(set.createFont(""), nullptr);
    SkinImage* lower = set.createImage("a");
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(set.findElement("A"), skin);
    EXPECT_EQ(set.findElement("a"), lower);
    // A bitmap by an existing name only when that name is a bitmap.
    EXPECT_EQ(set.findOrCreateBitmap("A"), nullptr);
    // findOrCreateBitmap returns the same bitmap when called again with the same name. A fresh
    // bitmap already has pixels 16 wide before any picture is read into it.
    SkinBitmap* bitmap = set.findOrCreateBitmap("B");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(set.findOrCreateBitmap("B"), bitmap);
    EXPECT_EQ(bitmap->pixels.width(), 16);
    // Newest first; a discarded element leaves no trace.
    EXPECT_EQ(set.elementList().front().get(), bitmap);
    Gizmo* gizmo = set.createGizmo("G");
    set.discardElement(gizmo);
    EXPECT_EQ(set.findElement("G"), nullptr);
    // After the gizmo is discarded, the list holds three elements: the skin "A", the image "a" and
    // the bitmap "B". Discarding therefore removes the gizmo from the list as well as from lookup.
    EXPECT_EQ(set.elementList().size(), 3u);
    // Images start switching to themselves: no switch.
    EXPECT_EQ(lower->events[onTime], lower);
}

// Only First lists an image. First sets a minimum width and Second a maximum, so a clamp shows
// which of the two is current.
const char* twoSkins = R"([Lumbrin Skin]
SkinVersion=2
NumSkins=2
Skin_1=First
Skin_2=Second
[First]
MinWidth=50
NumImages=1
Image_1=Dot
[Second]
MaxWidth=70
[Dot]
Size=2,2
)";

TEST(SkinSet, FirstSkinIsCurrentAndNextSkinCycles) {
    SkinRig rig;
    ASSERT_EQ(rig.load(twoSkins), 1);
    SkinSet& set = rig.set;
    ASSERT_EQ(set.skins.size(), 2u);
    EXPECT_EQ(set.currentSkin->name, "First");
    EXPECT_EQ(set.isActive(), 1);
    EXPECT_EQ(set.showsEffect(), 1); // own skins frame the effect
    set.nextSkin();
    EXPECT_EQ(set.currentSkin->name, "Second");
    set.nextSkin();
    EXPECT_EQ(set.currentSkin->name, "First");
    // With First current again, its MinWidth=50 raises a 10-pixel width to 50.
    int32_t w = 10, h = 10;
    set.clampWindowSize(w, h);
    EXPECT_EQ(w, 50);
    // Switching the set off changes isActive but not showsEffect, which stays 1 for an own-format
    // skin.
    set.setActive(0);
    EXPECT_EQ(set.isActive(), 0);
    EXPECT_EQ(set.showsEffect(), 1);
}

// Each refused path must return 0 without touching skinPath or the current skin. v1.lbs has no
// SkinVersion=2, plain.txt has the header but is not named .lbs, missing.lbs is not in the file
// system, and the last path has no extension at all.
TEST(SkinSet, RefusedFileKeepsTheOldSkin) {
    SkinRig rig;
    ASSERT_EQ(rig.load(twoSkins), 1);
    const std::string path = rig.set.skinPath;
    rig.files.add("c:\\skins\\v1.lbs", "[Lumbrin Skin]\nNumSkins=1\n");
    rig.files.add("c:\\skins\\plain.txt", "[Lumbrin Skin]\nSkinVersion=2\n");
    for (const char* refused :
         {"c:\\skins\\v1.lbs", "c:\\skins\\plain.txt", "c:\\skins\\missing.lbs", "no dot at all"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(rig.set.loadSkinFile(refused), 0);
        EXPECT_EQ(rig.set.skinPath, path);
        ASSERT_NE(rig.set.currentSkin, nullptr);
        EXPECT_EQ(rig.set.currentSkin->name, "First");
    }
    // Only the wrong version says why.
    EXPECT_EQ(rig.ui.messages.size(), 1u);
}

TEST(SkinSet, ChosenSkinFileLoads) {
    // The fake always writes the same path into the request and reports the user's answer through
    // confirm, so one dialog serves both the cancelled case and the accepted case.
    struct Chooser final : FileChooser {
        bool confirm = true;
        bool choose(bool, FileRequest& request) override {
            request.path = "c:\\skins\\chosen.lbs";
            return confirm;
        }
    } chooser;
    SkinRig rig;
    // Without a skinFileList there is no dialog to ask, so the call returns 0.
    EXPECT_EQ(rig.set.chooseAndLoadSkin(nullptr), 0); // no dialog
    MemoryRegistry registry;
    FileDialog dialog(skinFiles, registry, "c:\\plugins\\sabrith.dll", chooser);
    rig.set.skinFileList = &dialog;
    rig.files.add("c:\\skins\\chosen.lbs", std::string_view(twoSkins));
    // A cancelled dialog loads nothing. currentSkin stays null because this rig has never loaded a
    // skin.
    chooser.confirm = false;
    EXPECT_EQ(rig.set.chooseAndLoadSkin(nullptr), 0);
    EXPECT_EQ(rig.set.currentSkin, nullptr);
    chooser.confirm = true;
    // Accepting loads the path the chooser wrote and stores it as skinPath.
    EXPECT_EQ(rig.set.chooseAndLoadSkin(nullptr), 1);
    EXPECT_EQ(rig.set.skinPath, "c:\\skins\\chosen.lbs");
}

TEST(SkinSet, StoresTheLowerCasedPathOfAnOwnSkin) {
    SkinRig rig;
    // The mixed-case name is registered in the memory files under its exact case, and the load
    // finds it there.
    rig.files.add("C:\\Skins\\Mixed.LBS", std::string_view(twoSkins));
    const std::string path = "C:\\Skins\\Mixed.LBS";
    ASSERT_EQ(rig.set.loadSkinFile(path), 1);
    // The skin.ini test before the own format's lower-cases its copy.
    EXPECT_EQ(rig.set.skinPath, "c:\\skins\\mixed.lbs");
    EXPECT_EQ(rig.set.currentSkinPath(), "c:\\skins\\mixed.lbs");
    // Only the stored copy is lower-cased; the caller's string is left unchanged.
    EXPECT_EQ(path, "C:\\Skins\\Mixed.LBS");
}

// Each case is laid out in a 100 x 60 window. Centring truncates: (100 - 11) / 2 = 44, and
// Offset=-4 moves that to 40. For right and bottom alignment the offset counts inward: 100 - 11 -
// 5 = 84 and 60 - 4 - 6 = 50. Tiling stretches the effective size to the window in that direction,
// giving 100 wide or 60 high, while the other alignment still applies: (60 - 4) / 2 = 28 and 100 -
// 30 = 70. Alignment values match in any letter case.
TEST(SkinLayout, PlacesImagesByAlignmentAndTiling) {
    struct Case {
        const char* keys;
        int32_t x, y, effWidth, effHeight;
    };
    const Case cases[] = {
        {"Size=11,4\nOffset=3,2", 3, 2, 11, 4},
        {"Size=11,4\nHorizontalAlignment=middle", 44, 0, 11, 4},
        {"Size=11,4\nHorizontalAlignment=Middle\nOffset=-4,0", 40, 0, 11, 4},
        {"Size=11,4\nHorizontalAlignment=RIGHT\nVerticalAlignment=Bottom\nOffset=5,6", 84, 50, 11,
         4},
        {"Size=30,4\nTileMode=Horizontal\nVerticalAlignment=Middle", 0, 28, 100, 4},
        {"Size=30,4\nTileMode=Vertical\nHorizontalAlignment=Right", 70, 0, 30, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SkinRig rig;
        ASSERT_EQ(rig.load(std::string("[Lumbrin Skin]\nSkinVersion=2\nSkin_1=S\n[S]\nNumImages="
                                       "1\nImage_1=I\n[I]\n") +
                               c.keys + "\n",
                           100, 60),
                  1);
        const SkinImage* image = imageNamed(rig.set, "I");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->posX, c.x);
        EXPECT_EQ(image->posY, c.y);
        EXPECT_EQ(image->effWidth, c.effWidth);
        EXPECT_EQ(image->effHeight, c.effHeight);
    }
}

// A 40 x 20 bitmap whose pixel at (x, y) is x + 256 * y, plus a see-through
// square of pure green at (4..5, 4..5).
std::vector<uint8_t> gradient() {
    // Every gradient value is at most 39 + 256 * 19, far from pure green, so only the square at
    // (4..5, 4..5) is see-through.
    return bmpOf(40, 20, [](int x, int y) {
        return x >= 4 && x < 6 && y >= 4 && y < 6 ? 0x00FF00u : uint32_t(x + 256 * y);
    });
}

// The image is 30 x 10 at offset (0, 5), so bitmap row r lands on window row r + 5, and the green
// square becomes a hole at window rows 9 and 10. The keys in extra go into the image section,
// before the bitmap section follows.
std::string tiledSkin(const char* extra) {
    return std::string("[Lumbrin Skin]\nSkinVersion=2\nSkin_1=S\n[S]\nNumImages=1\nImage_1=I\n"
                       "[I]\nSize=30,10\nBitmap=B\nOffset=0,5\nSeeThrough=Yes\n"
                       "SeeThroughColor=0,255,0\n") +
           extra + "\n[B]\nImage=g.bmp\n";
}

// In a 100-wide window the 30-wide tile fits three times, at 0, 30 and 60. The last 10 columns,
// 90..99, repeat the tile's first 10 columns rather than being squeezed or left blank.
TEST(SkinDrawing, HorizontalTilesEndWithAPieceFromTheTilesLeftEdge) {
    SkinRig rig;
    rig.files.add("c:\\skins\\g.bmp", gradient());
    ASSERT_EQ(rig.load(tiledSkin("TileMode=Horizontal"), 100, 40), 1);
    DibImage frame("frame");
    ASSERT_EQ(frame.resize(100, 40), 1);
    drawSkin(rig.set, frame);
    for (int x : {0, 29, 30, 59, 60, 89, 90, 99}) {
        SCOPED_TRACE(x);
        // Window row 5 is bitmap row 0, so the expected value is just the bitmap column: x = 59
        // gives 29, and x = 95 would give 5.
        const uint32_t column = x < 90 ? uint32_t(x % 30) : uint32_t(x - 90);
        EXPECT_EQ(rgbAt(frame, x, 5), column);
    }
    EXPECT_EQ(rgbAt(frame, 0, 4), 0u); // above the image: untouched

    // The hole repeats with every tile, the last piece included.
    const auto shape = buildWindowShape(rig.set);
    ASSERT_NE(shape, nullptr);
    // Bitmap column 4 is a hole in every tile, at window x = 4, 34, 64 and 94. Row 9 is inside the
    // hole, while row 8 is the image's row 3 and solid.
    for (int x : {4, 34, 64, 94}) {
        EXPECT_FALSE(shape->contains(x, 9)) << x;
        EXPECT_TRUE(shape->contains(x, 8)) << x;
    }
    // Column 6 is just right of the two-column hole, so it stays in the shape.
    EXPECT_TRUE(shape->contains(6, 9));
}

TEST(SkinDrawing, ImageLargerThanTheWindowIsNeitherDrawnNorShapeNorHit) {
    SkinRig rig;
    rig.files.add("c:\\skins\\g.bmp", gradient());
    // The skin is loaded at 100 x 14, then the window is cut to 9 high, one less than the image's
    // height of 10. The offset of 5 does not count: at height 10 the image returns even though it
    // reaches row 14.
    ASSERT_EQ(rig.load(tiledSkin("Action=Play"), 100, 14), 1);
    DibImage frame("frame");
    ASSERT_EQ(frame.resize(100, 40), 1);
    frame.fillRect(0x123456, 255, 0, 0, 100, 40);
    rig.set.setWindowSize(100, 9); // the image is 10 high
    drawSkin(rig.set, frame);
    // The frame keeps its fill where the image would have been drawn.
    EXPECT_EQ(rgbAt(frame, 1, 6), pixelFromColor(0x123456));
    EXPECT_EQ(buildWindowShape(rig.set), nullptr);
    rig.set.setWindowSize(100, 10); // it returns when the window grows
    EXPECT_NE(buildWindowShape(rig.set), nullptr);
    drawSkin(rig.set, frame);
    // Window pixel (1, 6) shows bitmap pixel (1, 1), whose value is 1 + 256 * 1.
    EXPECT_EQ(rgbAt(frame, 1, 6), 1u + 256u);
}

// The twoSkins images have no see-through colour, so there is nothing to cut out. An inactive set
// gives no shape either.
TEST(SkinShape, NoHolesMeansNoShape) {
    SkinRig rig;
    ASSERT_EQ(rig.load(twoSkins), 1);
    EXPECT_EQ(buildWindowShape(rig.set), nullptr);
    rig.set.setActive(0);
    EXPECT_EQ(buildWindowShape(rig.set), nullptr);
}

// A match needs the squared distance, summed over the three channels, to be below 1000.
// Differences (20, 20, 10) give 400 + 400 + 100 = 900; a blue difference of 31 gives 961, but 32
// gives 1024. Out-of-range components end up as 300 and 256 to 0xFF and -5 to 0.
TEST(SkinPixels, ColourDistanceBelowOneThousandMatches) {
    const uint32_t pixel = 0x0A141Eu;                                     // (10, 20, 30)
    EXPECT_TRUE(colourMatches(pixel, colourFromComponents(30, 40, 20)));  // 900
    EXPECT_FALSE(colourMatches(pixel, colourFromComponents(30, 40, 50))); // 1200
    EXPECT_TRUE(colourMatches(pixel, colourFromComponents(10, 20, 61)));  // 961
    EXPECT_FALSE(colourMatches(pixel, colourFromComponents(10, 20, 62))); // 1024
    // Components outside 0-255 stay in their own channel.
    EXPECT_EQ(colourFromComponents(300, -5, 256), 0xFF00FFu);
}

// All three modes draw the same 8 x 4 image over a grey frame. Opaque copies both halves. Masked
// drops the blue mask colour, so grey shows on the right. Translucent takes the bitmap where the
// alpha bitmap is white, giving 0xFE0000, and leaves the grey where the alpha bitmap is black.
TEST(SkinDrawing, ModesCopyKeyAndBlend) {
    SkinRig rig;
    // Left half red, right half the mask colour blue; the alpha bitmap is
    // white on the left and black on the right.
    rig.files.add("c:\\skins\\p.bmp",
                  bmpOf(8, 4, [](int x, int) { return x < 4 ? 0xFF0000u : 0x0000FFu; }));
    rig.files.add("c:\\skins\\a.bmp",
                  bmpOf(8, 4, [](int x, int) { return x < 4 ? 0xFFFFFFu : 0u; }));
    const char* modes[] = {"Transparency=Opaque", "Transparency=Masked\nMaskColor=0,0,255",
                           "Transparency=Translucent\nTransparencyBitmap=A"};
    const uint32_t leftExpected[] = {0xFF0000u, 0xFF0000u, 0xFE0000u};
    const uint32_t rightExpected[] = {0x0000FFu, 0x808080u, 0x808080u};
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(modes[mode]);
        ASSERT_EQ(rig.load(std::string("[Lumbrin Skin]\nSkinVersion=2\nSkin_1=S\n[S]\nNumImages=1"
                                       "\nImage_1=I\n[I]\nSize=8,4\nBitmap=P\n") +
                               modes[mode] + "\n[P]\nImage=p.bmp\n[A]\nImage=a.bmp\n",
                           20, 20),
                  1);
        // The transparency field takes the mode's index in this list: Opaque 0, Masked 1,
        // Translucent 2.
        EXPECT_EQ(imageNamed(rig.set, "I")->transparency, mode);
        DibImage frame("frame");
        ASSERT_EQ(frame.resize(20, 20), 1);
        frame.fillRect(0x808080, 255, 0, 0, 20, 20);
        drawSkin(rig.set, frame);
        EXPECT_EQ(rgbAt(frame, 1, 1), leftExpected[mode]);
        EXPECT_EQ(rgbAt(frame, 6, 1), rightExpected[mode]);
        EXPECT_EQ(rgbAt(frame, 9, 1), 0x808080u); // outside the image
    }
}

// Two images: A switches to B on mouse enter after 500 ms and on focus loss;
// B drifts back to its place at 3 pixels per tick and returns to A by time.
const char* switching = R"([Lumbrin Skin]
SkinVersion=2
Skin_1=S
[S]
NumImages=1
Image_1=A
[A]
Size=10,10
Offset=20,0
OnMouseEnter=B,500
OnMouseDown=B,100
OnMouseExit=B,800
OnLoseFocus=B,0
[B]
Size=10,10
Offset=0,4
DriftVelocity=3
OnTime=A,1000
)";

// scheduleSwitch sets switchTime to now plus the delay only when that is earlier than the pending
// time. Here t0 + 800 loses to t0 + 500, and t0 + 100 wins.
TEST(SkinSwitching, APendingSwitchYieldsOnlyToAnEarlierOne) {
    SkinRig rig;
    ASSERT_EQ(rig.load(switching), 1);
    ImageSlot& slot = rig.set.currentSkin->images.at(0);
    const uint32_t t0 = rig.clock.time;
    SkinImage* b = imageNamed(rig.set, "B");
    scheduleSwitch(slot, b, 500, t0);
    EXPECT_EQ(slot.switchTime, t0 + 500);
    scheduleSwitch(slot, b, 800, t0); // later: ignored
    EXPECT_EQ(slot.switchTime, t0 + 500);
    scheduleSwitch(slot, b, 100, t0); // earlier: takes over
    EXPECT_EQ(slot.switchTime, t0 + 100);
    scheduleSwitch(slot, slot.shownImage, 0, t0); // the shown image: nothing
    EXPECT_EQ(slot.pendingImage, b);

    // The switch runs only once its time has come: at t0 + 99 A is still shown, and at t0 + 100 B
    // is.
    runDueSwitch(slot, t0 + 99);
    EXPECT_EQ(slot.shownImage, imageNamed(rig.set, "A"));
    runDueSwitch(slot, t0 + 100);
    EXPECT_EQ(slot.shownImage, b);
    // B starts where A stood, then its time switch back is scheduled.
    EXPECT_EQ(b->posX, 20);
    EXPECT_EQ(b->posY, 0);
    // placed = 0 marks B as away from its own place, so drifting will move it toward offset (0,
    // 4).
    EXPECT_EQ(b->placed, 0);
    EXPECT_EQ(slot.pendingImage, imageNamed(rig.set, "A"));
    // B's OnTime=A,1000 counts from the moment the switch ran, t0 + 100, not from t0.
    EXPECT_EQ(slot.switchTime, t0 + 1100);
}

TEST(SkinSwitching, DriftStepsToThePlaceThenStops) {
    SkinRig rig;
    ASSERT_EQ(rig.load(switching), 1);
    SkinImage* b = imageNamed(rig.set, "B");
    // B is put where A stood by hand, as a switch would leave it.
    b->posX = 20;
    b->posY = 0;
    b->placed = 0;
    // Distance (-20, 4): d = 20, steps (-3, 0) but y takes its whole 4 when
    // the nominal step truncates to 0.
    const int32_t expected[][2] = {{17, 4}, {14, 4}, {11, 4}, {8, 4}, {5, 4}, {2, 4}, {0, 4}};
    for (const auto& step : expected) {
        driftImage(rig.set, *b);
        EXPECT_EQ(b->posX, step[0]);
        EXPECT_EQ(b->posY, step[1]);
    }
    // Once B has reached its own place, it is marked placed.
    EXPECT_EQ(b->placed, 1);
}

TEST(SkinSwitching, FocusLossSwitchesAndRedraws) {
    SkinRig rig;
    ASSERT_EQ(rig.load(switching), 1);
    DibImage frame("frame");
    ASSERT_EQ(frame.resize(100, 100), 1);
    frame.fillRect(0x123456, 255, 0, 0, 100, 100);
    ImageSlot& slot = rig.set.currentSkin->images.at(0);
    // The set starts focused, so setting focus to 1 changes nothing and schedules no switch.
    setFocusState(rig.set, frame, 1); // unchanged: nothing
    EXPECT_EQ(slot.switchTime, 0u);
    // Losing focus fires A's OnLoseFocus=B,0, which is due at once, and the frame is redrawn.
    setFocusState(rig.set, frame, 0);
    EXPECT_EQ(rig.set.focusState, 0);
    EXPECT_EQ(slot.pendingImage, imageNamed(rig.set, "B"));
    EXPECT_EQ(slot.switchTime, rig.clock.time);
    EXPECT_EQ(rgbAt(frame, 20, 0), 0u); // A (black, without a bitmap) was drawn
}

} // namespace
} // namespace sabrith::test

namespace sabrith::test {
namespace {

TEST(SkinFiles, DiskFilesReadAndListAFolder) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(jk::test::tempPath("disk skins"));
    // A directory named inner.lbs sits beside the files, so the listing must tell files from
    // folders.
    fs::create_directories(folder / "inner.lbs");
    for (const char* name : {"a.lbs", "B.LBS", "c.lbs.bak", "d.ini"}) {
        std::FILE* f = jk::test::openFile((folder / name).string(), "wb");
        std::fputs(name, f);
        std::fclose(f);
    }
    DiskFiles files;
    // Only bare names of files whose extension is .lbs in any letter case come back. The
    // directory, c.lbs.bak and d.ini are skipped.
    std::vector<std::string> found = files.findFiles(folder.string(), ".lbs");
    // Sorting makes the comparison independent of the order in which names are listed.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"B.LBS", "a.lbs"}));
    const auto bytes = files.readFile((folder / "a.lbs").string(), skinTextFileLimit);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "a.lbs");
    // A missing file reads as no value, and a missing folder lists nothing.
    EXPECT_FALSE(files.readFile((folder / "none.lbs").string(), skinTextFileLimit).has_value());
    EXPECT_TRUE(files.findFiles((folder / "none").string(), ".lbs").empty());
}

TEST(SkinFiles, DiskFilesReadUpToTheLimitAndRefuseALargerFileUnread) {
    // Past the limit nothing is allocated: the file is refused by its size
    // (sparse here, never written).
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(jk::test::tempPath("limited skins"));
    fs::create_directories(folder);
    const std::string path = (folder / "a.lbs").string();
    jk::test::writeFile(path, std::string("[Lumbrin Skin]"));
    DiskFiles files;
    // A file of exactly the limit is read whole; one byte more and readFile gives no value.
    fs::resize_file(path, skinTextFileLimit);
    const auto bytes = files.readFile(path, skinTextFileLimit);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), skinTextFileLimit);
    fs::resize_file(path, skinTextFileLimit + 1);
    EXPECT_FALSE(files.readFile(path, skinTextFileLimit).has_value());
}

} // namespace
} // namespace sabrith::test

namespace sabrith::test {
namespace {

TEST(OwnSkinFixture, LoadsLaysOutShapesAndDraws) {
    SkinRig rig;
    // The fixture is loaded from the memory files, and the window is then sized 275 x 116, the
    // size the positions below assume.
    ASSERT_EQ(rig.set.loadSkinFile(addOwnSkinFixture(rig.files, skinFolder)), 1);
    SkinSet& set = rig.set;
    set.setWindowSize(275, 116);
    ASSERT_EQ(set.currentSkin->images.size(), 4u);
    EXPECT_EQ(set.skinName, "Fixture");
    const SkinImage* face = imageNamed(set, "Face");
    ASSERT_EQ(face->gizmos.size(), 2u);
    EXPECT_EQ(face->gizmos[0]->font->glyphImage, imageNamed(set, "Glyphs"));
    EXPECT_EQ(face->gizmos[1]->font->fontKind, 1);
    // Title Bar tiles across the full window width.
    EXPECT_EQ(imageNamed(set, "Title Bar")->effWidth, 275);
    EXPECT_EQ(imageNamed(set, "Glow")->posX, 117);
    EXPECT_EQ(imageNamed(set, "Glow")->posY, 94);
    EXPECT_EQ(imageNamed(set, "Play Up")->posX, 251);
    EXPECT_EQ(imageNamed(set, "Play Up")->posY, 92);

    const auto shape = buildWindowShape(set);
    ASSERT_NE(shape, nullptr);
    EXPECT_FALSE(shape->contains(0, 0));
    EXPECT_FALSE(shape->contains(274, 115));
    EXPECT_TRUE(shape->contains(137, 58));
    EXPECT_TRUE(shape->contains(8, 0));

    // The fake host reports playing, with a length of 200 s and a position of 61 s. The 30 ticks
    // of 20 ms then advance the clock by 600 ms.
    rig.host.title = "Fixture Song";
    rig.host.state = 1;
    rig.host.lengthS = 200;
    rig.host.positionMs = 61000;
    for (int i = 0; i < 30; ++i) {
        rig.clock.time += 20;
        skinTick(set);
    }
    // The mouse event at (255, 100), right of and below Play Up's corner at (251, 92), returns 0.
    // The slot shows Play Over only after one more tick.
    EXPECT_EQ(skinMouseEvent(set, 255, 100, 0), 0);
    rig.clock.time += 20;
    skinTick(set);
    EXPECT_EQ(set.currentSkin->images[3].shownImage, imageNamed(set, "Play Over"));
    DibImage frame("frame");
    ASSERT_EQ(frame.resize(275, 116), 1);
    drawSkin(set, frame);
    EXPECT_EQ(rgbAt(frame, 30, 7), 0x4060A0u + 5); // a title tile
    EXPECT_EQ(rgbAt(frame, 259, 100), 0x60FF60u);  // the lit button
    // FakeText fills the columns of its text with the text colour, so any pure green in this area
    // means the time text was drawn there.
    int lit = 0;
    for (int x = 200; x < 240; ++x)
        for (int y = 22; y < 34; ++y) lit += rgbAt(frame, x, y) == 0x00FF00u;
    EXPECT_GT(lit, 0); // the time in the system font's green
}

} // namespace
} // namespace sabrith::test

namespace sabrith::test {
namespace {

// The benchmark's foreign skins are what they claim: fixed-size remote
// controls with an outline, no effect area.
TEST(ForeignSkinFixtures, LoadAsFixedSizeShapedSkins) {
    // Format 0 is the nerrit fixture and format 1 the tovrel one, each in its own rig and folder.
    for (int format = 0; format < 2; ++format) {
        SCOPED_TRACE(format);
        SkinRig rig;
        const std::string path = format == 0 ? addNerritSkinFixture(rig.files, "c:\\n\\")
                                             : addTovrelSkinFixture(rig.files, "c:\\t\\");
        ASSERT_EQ(rig.set.loadSkinFile(path), 1);
        ASSERT_EQ(rig.set.isActive(), 1);
        EXPECT_EQ(rig.set.showsEffect(), 0);
        EXPECT_EQ(rig.set.isResizable(), 0);
        // Clamping pulls both a too-narrow width and a too-tall height to 275 x 116, so neither
        // dimension can change.
        int32_t w = 10, h = 500;
        rig.set.clampWindowSize(w, h);
        EXPECT_EQ(w, 275);
        EXPECT_EQ(h, 116);
        rig.set.setWindowSize(w, h);
        const auto shape = buildWindowShape(rig.set);
        ASSERT_NE(shape, nullptr);
        EXPECT_FALSE(shape->contains(0, 0));
        EXPECT_TRUE(shape->contains(137, 58));
        EXPECT_GT(rig.set.currentSkin->images.size(), 2u);
    }
}

} // namespace
} // namespace sabrith::test
