// Sizes a skin file asks for, held to what a screen can show: windows forced
// past it are refused with the skin before kept, everything else a file can
// make the plug-in allocate (images, bitmaps, text strips, fonts) stays
// within the bounds of the screen and of the skin's pixel budget; numbers
// past 32 bits and faces past those bounds are values and pictures that
// cannot be read. The three readers alike.
#include "sabrith/screen_limits.h"
#include "sabrith/skin/skin_drawing.h"
#include "sabrith/skin/skin_pixels.h"
#include "sabrith/skin/tests/foreign_skin_fixtures.h"
#include "sabrith/skin/tests/skin_test_rig.h"
#include "sabrith/skin/tests/skin_workout.h"
#include "sabrith/skin/tovrel_skin_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>

namespace sabrith::test {
namespace {

const std::string goodSkin = "[Lumbrin Skin]\nSkinVersion=2\nSkin_1=S\n[S]\nMinWidth=10\n";

std::string ownSkin(const std::string& skinKeys) {
    return "[Lumbrin Skin]\nSkinVersion=2\nNumSkins=2\nSkin_1=S\nSkin_2=T\n[S]\nMinWidth=10\n"
           "[T]\n" +
           skinKeys + "\n";
}

std::string design(int width, int height) {
    return "[General]\nWindowWidth=" + std::to_string(width) +
           "\nWindowHeight=" + std::to_string(height) + "\n";
}

// A BMP whose header claims width x height over one pixel of data.
std::vector<uint8_t> claimedBmp(int32_t width, int32_t height) {
    std::vector<uint8_t> bytes = bmpOf(1, 1, [](int, int) { return 0x808080u; });
    std::memcpy(&bytes[18], &width, 4);
    std::memcpy(&bytes[22], &height, 4);
    return bytes;
}

struct LoadCase {
    const char* what;
    std::string name;
    std::string text;
    bool loads;
};

// Loads the case's file over a good skin, which a refused file leaves.
void loadOverAGoodSkin(SkinRig& rig, const LoadCase& c) {
    ASSERT_EQ(rig.load(goodSkin, 100, 100, "good.lbs"), 1);
    EXPECT_EQ(rig.load(c.text, 100, 100, c.name), c.loads ? 1 : 0);
    EXPECT_TRUE(rig.ui.messages.empty());
    ASSERT_NE(rig.set.currentSkin, nullptr);
    EXPECT_EQ(rig.set.skinPath, skinFolder + (c.loads ? c.name : "good.lbs"));
}

TEST(SkinBounds, WindowsPastTheScreenAreRefusedWithTheSkinBeforeKept) {
    const LoadCase cases[] = {
        {"design 65535 x 65535", "big.design", design(65535, 65535), false},
        {"design 2147483647 square", "big.design", design(2147483647, 2147483647), false},
        {"design a pixel wider than a screen", "wide.design", design(16385, 10), false},
        {"design past the screen's pixels", "wide.design", design(16384, 2049), false},
        {"design of no size", "none.design", design(0, 100), false},
        {"design negative", "none.design", design(-5, -2147483647 - 1), false},
        {"design as wide and tall as a screen", "edge.design", design(16384, 2048), true},
        {"own minimum 65535", "big.lbs", ownSkin("MinWidth=65535"), false},
        {"own insets 100000", "tall.lbs", ownSkin("TopInset=100000\nBottomInset=100000"), false},
        {"own insets that add up past", "tall.lbs", ownSkin("TopInset=9000\nBottomInset=9000"),
         false},
        {"own inset far negative", "left.lbs", ownSkin("LeftInset=-100000"), false},
        {"own minimum and insets at the edge", "edge.lbs",
         ownSkin("MinWidth=16384\nTopInset=2000\nBottomInset=40"), true},
        // A maximum past the screen forces nothing: the window's bounds hold.
        {"own maximum 100000", "max.lbs", ownSkin("MaxWidth=100000\nMaxHeight=100000"), true},
        {"own negative insets", "neg.lbs", ownSkin("LeftInset=-500\nTopInset=-16384"), true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        SkinRig rig;
        loadOverAGoodSkin(rig, c);
        for (const Skin* skin : rig.set.skins)
            EXPECT_TRUE(skinWindowFits(skin->minWidth, skin->minHeight)) << skin->name;
        workOutSkin(rig.set, rig.clock, 275, 116);
    }
}

int64_t imageField(SkinSet& set, const std::string& name, int32_t SkinImage::*field) {
    const SkinImage* image = imageNamed(set, name);
    return image ? int64_t(image->*field) : -999;
}

TEST(SkinBounds, NumbersPastThirtyTwoBitsReadAsValuesThatDoNotParse) {
    // Such a number is neither wrapped (2^32 + 1 as 1, 2^64 + 275 as 275)
    // nor held at the range's end: where a reader reads it, the key takes
    // its default or leaves its element out, and the skin loads. 2^31 to
    // 2^32 - 1 are the 32-bit words the profile functions make of them
    // (4294967295 is 0xFFFFFFFF, -1).
    const auto ownImage = [](const std::string& keys) {
        return "[Lumbrin Skin]\nSkinVersion=2\nSkin_1=S\n[S]\nNumImages=1\nImage_1=I\n[I]\n" +
               keys + "\n";
    };
    const auto windowWidth = [](SkinSet& set) -> int64_t {
        int32_t width = 1, height = 1;
        set.clampWindowSize(width, height);
        return width;
    };
    const auto fontColour = [](const char* font, uint32_t SkinFont::*colour) {
        return [font, colour](SkinSet& set) -> int64_t {
            const auto* found = elementNamed<SkinFont>(set, font, ElementKind::font);
            return found ? int64_t(found->*colour) : -999;
        };
    };
    const std::string gizmoFont = "NumGizmos=1\nGizmo_1=G\n[G]\nType=TimeInfo\nFont=F\n"
                                  "Size=50,20\n[F]\nType=Windows\n";
    struct Case {
        const char* what;
        std::string name;
        std::string text;
        std::function<int64_t(SkinSet&)> read;
        int64_t expected;
    };
    const Case cases[] = {
        {"design width 2^32 + 1: the default", "a.design",
         "[General]\nWindowWidth=4294967297\nWindowHeight=116\n", windowWidth, 100},
        {"design width 2^64 + 275", "a.design",
         "[General]\nWindowWidth=18446744073709551891\nWindowHeight=116\n", windowWidth, 100},
        {"design width -(2^32 - 275)", "a.design",
         "[General]\nWindowWidth=-4294967021\nWindowHeight=116\n", windowWidth, 100},
        {"design button left 2^32 + 10", "a.design",
         "[General]\nWindowWidth=275\n[Button Play]\nLeft=4294967306\n",
         [](SkinSet& set) {
             return imageField(set, "Tovrel Image1 - Button Play", &SkinImage::offsetX);
         },
         0},
        {"design button left -2^31 - 1", "a.design",
         "[General]\nWindowWidth=275\n[Button Play]\nLeft=-2147483649\n",
         [](SkinSet& set) {
             return imageField(set, "Tovrel Image1 - Button Play", &SkinImage::offsetX);
         },
         0},
        {"design button left 2^32 - 1", "a.design",
         "[General]\nWindowWidth=275\n[Button Play]\nLeft=4294967295\n",
         [](SkinSet& set) {
             return imageField(set, "Tovrel Image1 - Button Play", &SkinImage::offsetX);
         },
         -1},
        {"design button top 0xFFFFFFFF", "a.design",
         "[General]\nWindowWidth=275\n[Button Play]\nTop=0xFFFFFFFF\n",
         [](SkinSet& set) {
             return imageField(set, "Tovrel Image1 - Button Play", &SkinImage::offsetY);
         },
         -1},
        {"design gauge width", "a.design",
         "[General]\nWindowWidth=275\n[Gauge SongPos]\nWidth=4294967397\n",
         [](SkinSet& set) -> int64_t {
             const auto* gauge =
                 elementNamed<Gizmo>(set, "Tovrel Track Progress", ElementKind::gizmo);
             return gauge ? gauge->width : -999;
         },
         100},
        {"design outline point", "a.design",
         "[General]\nWindowWidth=275\nUseWindowShape=1\nNumberOfWindowShapePoints=3\n"
         "P1x=5\nP2x=4294967297\nP2y=7\nP3x=9\n",
         [](SkinSet& set) -> int64_t {
             const auto figures = readOutlineFigures(set, set.skinPath);
             return figures.size() == 1 && figures[0].size() == 3 ? figures[0][1].x : -999;
         },
         0},
        {"own minimum width", "a.lbs", ownSkin("MinWidth=4294967297"),
         [](SkinSet& set) -> int64_t {
             const auto* skin = elementNamed<Skin>(set, "T", ElementKind::skin);
             return skin ? skin->minWidth : -999;
         },
         0},
        {"own image size: both defaults", "a.lbs", ownImage("Size=4294967297,116"),
         [](SkinSet& set) {
             return imageField(set, "I", &SkinImage::width) * 1000 +
                    imageField(set, "I", &SkinImage::height);
         },
         1001},
        {"own offset at the words' ends", "a.lbs", ownImage("Offset=4294967295,-2147483648"),
         [](SkinSet& set) {
             return imageField(set, "I", &SkinImage::offsetX) +
                    imageField(set, "I", &SkinImage::offsetY);
         },
         -1 - 2147483648LL},
        {"own offset past a word", "a.lbs", ownImage("Offset=5,-2147483649"),
         [](SkinSet& set) { return imageField(set, "I", &SkinImage::offsetX); }, 0},
        {"own drift velocity", "a.lbs", ownImage("DriftVelocity=-4294967295"),
         [](SkinSet& set) { return imageField(set, "I", &SkinImage::driftVelocity); }, 0},
        {"own event delay: no event", "a.lbs", ownImage("OnTime=J,4294967296") + "[J]\nSize=2,2\n",
         [](SkinSet& set) -> int64_t {
             SkinImage* image = imageNamed(set, "I");
             return image ? image->events[onTime] == image : -999;
         },
         1},
        {"own mask colour: opaque", "a.lbs",
         ownImage("Transparency=Masked\nMaskColor=0,0,4294967296"),
         [](SkinSet& set) { return imageField(set, "I", &SkinImage::transparency); }, 0},
        {"own text colour: black", "a.lbs", ownImage(gizmoFont + "TextCol=9,9,4294967305"),
         fontColour("F", &SkinFont::textColour), 0},
        {"own back colour: white", "a.lbs", ownImage(gizmoFont + "TextBackCol=9,-4294967296,9"),
         fontColour("F", &SkinFont::backColour), 0xFFFFFF},
        {"skin.ini rectangle: no control", "skin.ini",
         "[Coordinates]\nPlay=10,20,4294967326,40\nStop=1,2,3,4\n",
         [](SkinSet& set) -> int64_t {
             return (imageNamed(set, "Nerrit Image1 - Play") != nullptr) * 10 +
                    (imageNamed(set, "Nerrit Image1 - Stop") != nullptr);
         },
         1},
        {"skin.ini rectangle of 2^32 - 1", "skin.ini", "[Coordinates]\nPlay=10,20,4294967295,40\n",
         [](SkinSet& set) { return imageField(set, "Nerrit Image1 - Play", &SkinImage::width); },
         -1},
        {"skin.ini colour: black", "skin.ini",
         "[Coordinates]\nDisplayBar=0,0,100,14\nDisplayColour=200, 10, 4294967551\n",
         fontColour("Nerrit Track Font", &SkinFont::textColour), 0},
        {"skin.ini seek bar: none", "skin.ini",
         "[Coordinates]\nSeekBar=0,0,18446744073709551716,8\n",
         [](SkinSet& set) -> int64_t {
             return int64_t(set.currentSkin->images[0].shownImage->gizmos.size());
         },
         0},
        // Keys no reader reads are never looked at.
        {"own stray pair", "a.lbs", ownImage("Size=20,10") + "[Stray]\nSize=99999999999,4\n",
         [](SkinSet& set) { return imageField(set, "I", &SkinImage::width); }, 20},
        {"skin.ini stray rectangle", "skin.ini",
         "[Coordinates]\nPlay=10,20,30,40\n[Other]\nPlay=10,20,4294967296,40\n",
         [](SkinSet& set) { return imageField(set, "Nerrit Image1 - Play", &SkinImage::width); },
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinRig rig;
        ASSERT_EQ(rig.load(c.text, 100, 100, c.name), 1);
        EXPECT_TRUE(rig.ui.messages.empty());
        EXPECT_EQ(rig.set.skinPath, skinFolder + c.name);
        EXPECT_EQ(c.read(rig.set), c.expected);
    }
    // A version that does not parse is the default, 1: the file is refused
    // with the version message, as without the key.
    SkinRig rig;
    EXPECT_EQ(
        rig.load("[Lumbrin Skin]\nSkinVersion=4294967298\nSkin_1=S\n[S]\n", 100, 100, "a.lbs"), 0);
    EXPECT_EQ(rig.ui.messages.size(), 1u);
}

TEST(SkinBounds, ATextFilePastItsBoundRefusesTheSkin) {
    // Read whole and parsed, a skin's text file of some hundred MB could not
    // be held by the 32-bit player, and the failed allocation ended it. Each
    // reader's file, padded with blanks to the bound and a byte past it.
    const auto padded = [](std::string text, uint64_t size) {
        text.resize(std::size_t(size), ' ');
        return text;
    };
    const std::string nerrit = "[Coordinates]\nPlay=0,0,10,10\n";
    const LoadCase cases[] = {
        {"own at the bound", "a.lbs", padded(goodSkin, skinTextFileLimit), true},
        {"own past it", "a.lbs", padded(goodSkin, skinTextFileLimit + 1), false},
        {"design at the bound", "a.design", padded(design(275, 116), skinTextFileLimit), true},
        {"design past it", "a.design", padded(design(275, 116), skinTextFileLimit + 1), false},
        {"skin.ini at the bound", "skin.ini", padded(nerrit, skinTextFileLimit), true},
        {"skin.ini past it", "skin.ini", padded(nerrit, skinTextFileLimit + 1), false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        SkinRig rig;
        loadOverAGoodSkin(rig, c);
    }
}

TEST(SkinBounds, ANerritFaceTheReaderRefusesIsBlackInThePlaceholdersWindow) {
    // A face past the one bound, or one whose rows the file does not hold,
    // cannot be read: the skin loads as with a missing face, black in the
    // placeholder's 16 x 16 window, and is the skin from then on.
    std::vector<uint8_t> halfRows = bmpOf(40, 30, [](int, int) { return 0x808080u; });
    halfRows.resize(halfRows.size() / 2);
    std::vector<uint8_t> rleCut = rleBmpOf(40, 30, 0x808080, 0);
    rleCut.resize(rleCut.size() - 10);
    const std::pair<const char*, std::vector<uint8_t>> faces[] = {
        {"65535 square", claimedBmp(65535, 65535)},
        {"a pixel wider than a screen", rleBmpOf(16385, 1, 0x808080, 0)},
        {"a pixel taller", rleBmpOf(1, 16385, 0x808080, 0)},
        {"past a screen's pixels", rleBmpOf(16384, 2049, 0x808080, 0)},
        {"rows the file does not hold", claimedBmp(16384, 2048)},
        {"half its rows", halfRows},
        {"RLE8 codes cut short", rleCut},
    };
    for (const auto& [what, face] : faces) {
        SCOPED_TRACE(what);
        SkinRig rig;
        ASSERT_EQ(rig.load(goodSkin, 100, 100, "good.lbs"), 1);
        const std::string path = addNerritSkinFixture(rig.files, "c:\\nerrit\\");
        rig.files.add("c:\\nerrit\\MainUp.bmp", face);
        EXPECT_EQ(rig.set.loadSkinFile(path), 1);
        EXPECT_EQ(rig.set.skinPath, path);
        ASSERT_NE(rig.set.currentSkin, nullptr);
        EXPECT_EQ(rig.set.currentSkin->name, "Nerrit Skin");
        int32_t width = 275, height = 116;
        rig.set.clampWindowSize(width, height);
        EXPECT_EQ(width, 16);
        EXPECT_EQ(height, 16);
        const SkinImage* main = imageNamed(rig.set, "Nerrit Main Image");
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(rgbAt(main->pixels, 15, 15), 0u);
        workOutSkin(rig.set, rig.clock, 16, 16);
    }
}

TEST(SkinBounds, WindowsFacesAndImagesShareOneBound) {
    // A picture of a screen's pixels is read, one a pixel past is not.
    for (const auto& [width, height, read] :
         {std::tuple{16384, 2048, 1}, {8192, 4096, 1}, {16385, 1, 0}, {16384, 2049, 0}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        const std::vector<uint8_t> file = rleBmpOf(width, height, 0x808080, 0);
        MemorySource source(file.data(), file.size());
        DibImage picture("Graphic");
        EXPECT_EQ(readBmp(source, picture), read);
    }
    // Every reader takes a skin of that size and draws its face.
    struct Case {
        const char* what;
        std::string name;
        std::string text;
    };
    const Case cases[] = {
        {"design", "edge.design", design(16384, 2048) + "Bitmap=face.bmp\n"},
        {"own image", "edge.lbs",
         "[Lumbrin Skin]\nSkinVersion=2\nSkin_1=S\n[S]\nMinWidth=16384\nMinHeight=2048\n"
         "NumImages=1\nImage_1=I\n[I]\nSize=16384,2048\nBitmap=B\n[B]\nImage=face.bmp\n"},
        {"skin.ini's two faces", "skin.ini", "[Coordinates]\nPlay=0,0,10,10\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinRig rig;
        rig.files.add(skinFolder + std::string("face.bmp"),
                      bmpOf(32, 32, [](int, int) { return 0xC08040u; }));
        for (const char* face : {"MainUp.bmp", "MainDown.bmp"})
            rig.files.add(skinFolder + std::string(face), rleBmpOf(16384, 2048, 0xC08040, 0));
        ASSERT_EQ(rig.load(c.text, 16384, 2048, c.name), 1);
        int32_t width = 100, height = 100;
        rig.set.clampWindowSize(width, height);
        EXPECT_EQ(width, 16384);
        EXPECT_EQ(height, 2048);
        // The window's top left, below the Tovrel title and gauges.
        DibImage corner("frame");
        ASSERT_EQ(corner.resize(32, 32), 1);
        drawSkin(rig.set, corner);
        EXPECT_EQ(rgbAt(corner, 1, 20), 0xC08040u);
    }
}

TEST(SkinBounds, ElementsPastTheBudgetAreNotMade) {
    // A budget of three 100 x 100 images and a 10 x 10 one: the fourth big
    // image, a bitmap and a text strip that would pass it are not made; the
    // skin loads with what fits and keeps within it while it runs.
    SkinRig rig;
    rig.set.pixelBudget = 3 * 100 * 100 + 150;
    rig.files.add(std::string(skinFolder) + "big.bmp",
                  bmpOf(120, 120, [](int, int) { return 0xC0C0C0u; }));
    std::string text = "[Lumbrin Skin]\nSkinVersion=2\nSkin_1=S\n[S]\nNumImages=5\n";
    for (int i = 1; i <= 4; ++i)
        text += "Image_" + std::to_string(i) + "=I" + std::to_string(i) + "\n";
    text += "Image_5=Text\n";
    for (int i = 1; i <= 4; ++i) text += "[I" + std::to_string(i) + "]\nSize=100,100\n";
    text += "[Text]\nSize=10,10\nBitmap=B\nNumGizmos=1\nGizmo_1=G\n[B]\nImage=big.bmp\n"
            "[G]\nType=TrackInfo\nFont=F\nSize=200,20\n[F]\nType=Windows\nCharacterSize=5,12\n";
    ASSERT_EQ(rig.load(text, 275, 116), 1);
    EXPECT_NE(imageNamed(rig.set, "I3"), nullptr);
    EXPECT_EQ(imageNamed(rig.set, "I4"), nullptr);
    const SkinImage* small = imageNamed(rig.set, "Text");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(rgbAt(small->pixels, 0, 0), 0u) << "the bitmap is the black placeholder";
    ASSERT_EQ(small->gizmos.size(), 1u);
    EXPECT_EQ(small->gizmos[0]->strip, nullptr);
    EXPECT_LE(rig.set.pixelsHeld, rig.set.pixelBudget);
    workOutSkin(rig.set, rig.clock, 275, 116);
    EXPECT_LE(rig.set.pixelsHeld, rig.set.pixelBudget);
    // A new load starts with the whole budget again.
    ASSERT_EQ(rig.load(text, 275, 116), 1);
    EXPECT_NE(imageNamed(rig.set, "I3"), nullptr);
}

TEST(SkinBounds, FontsTallerThanAScreenShowsAreNotMade) {
    struct Case {
        const char* what;
        std::string name;
        std::string text;
        int height; // of the one font asked for; 0: none is made
    };
    const std::string own = "[Lumbrin Skin]\nSkinVersion=2\nSkin_1=S\n[S]\nNumImages=1\n"
                            "Image_1=I\n[I]\nSize=10,10\nNumGizmos=1\nGizmo_1=G\n[G]\n"
                            "Type=TimeInfo\nFont=F\nSize=50,20\n[F]\nType=Windows\n";
    const Case cases[] = {
        {"own 12", "a.lbs", own + "CharacterSize=5,12\n", 14},
        {"own 1022", "a.lbs", own + "CharacterSize=5,1022\n", 1024},
        {"own 1023", "a.lbs", own + "CharacterSize=5,1023\n", 0},
        {"own negative", "a.lbs", own + "CharacterSize=5,-2000\n", 0},
        {"design size 8", "a.design", design(40, 30) + "[Label SongName]\nFontSize=8\n", 14},
        {"design size 2000", "a.design", design(40, 30) + "[Label SongName]\nFontSize=2000\n", 0},
        {"nerrit bar 5000 tall", "skin.ini", "[Coordinates]\nDisplayBar=0,0,100,5000\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinRig rig;
        ASSERT_EQ(rig.load(c.text, 100, 100, c.name), 1);
        if (c.height) {
            ASSERT_EQ(rig.fonts.made.size(), 1u);
            EXPECT_EQ(rig.fonts.made[0].height, c.height);
        } else {
            EXPECT_TRUE(rig.fonts.made.empty());
        }
        workOutSkin(rig.set, rig.clock, 100, 100);
    }
}

} // namespace
} // namespace sabrith::test
