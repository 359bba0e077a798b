/*
 * Builds two complete foreign skins as in-memory files. The Nerrit skin is a fixed skin.ini plus
 * released and pressed 275 x 116 faces drawn by nerritPixel. The Tovrel skin writes its design
 * text from the outline point table and the button table, adding two faces per button as it goes.
 * addSkin copies a skin's files under a folder into MemoryFiles and returns the path of the first
 * entry, which each builder makes its skin text.
 */
#include "sabrith/skin/tests/foreign_skin_fixtures.h"

#include "sabrith/skin/tests/skin_test_rig.h"

#include <string_view>

namespace sabrith::test {

namespace {

std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// A face with a background-coloured margin (the see-through colour of a
// Nerrit face is its top-left pixel) and darker control areas.
uint32_t nerritPixel(int x, int y, bool pressed) {
    // A 4-pixel margin runs on every side, so pixel (0, 0) is green.
    if (x < 4 || y < 4 || x >= 271 || y >= 112) return 0x00FF00u;
    // Rows 80 to 99 and columns 10 to 169 are exactly the span of Prev at x 10 through Next ending
    // at x 170.
    const bool control = y >= 80 && y < 100 && x >= 10 && x < 170;
    if (control) return pressed ? 0x202020u : 0x606060u;
    // Blue rises by one every 8 rows, from 0x304050 at y 4 to 0x30405D at y 111.
    return 0x304050u + uint32_t(y / 8);
}

struct TovrelButton {
    const char* name;
    const char* file; // its two faces are FILE1.bmp and FILE2.bmp
    int left;
    uint32_t colour;
};
constexpr TovrelButton tovrelButtons[] = {{"Play", "play", 20, 0x208020u},
                                          {"Stop", "stop", 45, 0x802020u},
                                          {"Minimize", "minimize", 200, 0x202080u},
                                          {"Close", "close", 230, 0x808020u}};
// Adds 0x40 to each component. No component of the button colours passes 0x80, so none carries
// into the next; Play 0x208020 becomes 0x60C060.
constexpr uint32_t tovrelHoverLift = 0x404040u;

std::vector<uint8_t> tovrelButtonFace(uint32_t colour) {
    return bmpOf(20, 16, [colour](int x, int y) { return x == 0 || y == 0 ? 0xFFFFFFu : colour; });
}

} // namespace

SkinFiles nerritSkinFiles() {
    return {
        {"skin.ini", bytesOf(R"([Coordinates]
Prev=10, 80, 30, 20
Play=45, 80, 30, 20
Pause=80, 80, 30, 20
Stop=115, 80, 30, 20
Next=150, 80, 20, 20
Quit=255, 6, 12, 12
DisplayBar=10, 20, 200, 14
DisplayTime=215, 20, 50, 14
SeekBar=10, 60, 200, 8
DisplayFont=Arial
DisplayColour=200, 230, 255
)")},
        {"MainUp.bmp", bmpOf(275, 116, [](int x, int y) { return nerritPixel(x, y, false); })},
        {"MainDown.bmp", bmpOf(275, 116, [](int x, int y) { return nerritPixel(x, y, true); })}};
}

SkinFiles tovrelSkinFiles() {
    // An octagon, and a figure inside it between the title and the gauges:
    // the window is the ring between the two.
    const int points[][2] = {{10, 0},   {265, 0},  {275, 10}, {275, 106}, {265, 116},
                             {10, 116}, {0, 106},  {0, 10},   {10, 0},    {100, 40},
                             {180, 40}, {180, 56}, {100, 56}, {100, 40}};
    std::string text = R"([General]
Bitmap=face.bmp
WindowWidth=275
WindowHeight=116
UseWindowShape=1
NumberOfWindowShapePoints=)" +
                       std::to_string(std::size(points)) + "\n";
    // Keys are 1-based, so the first point is P1x and P1y.
    for (std::size_t i = 0; i < std::size(points); ++i) {
        const std::string n = std::to_string(i + 1);
        text += "P" + n + "x=" + std::to_string(points[i][0]) + "\nP" + n +
                "y=" + std::to_string(points[i][1]) + "\n";
    }
    // The design entry comes first so that addSkin returns its path; its bytes are filled in once
    // the button and label sections are appended.
    SkinFiles files = {{"skin.design", {}}, {"face.bmp", bmpOf(275, 116, [](int x, int y) {
                                                 return 0x402010u +
                                                        uint32_t((x + y) / 16) * 0x010100u;
                                             })}};
    for (const TovrelButton& b : tovrelButtons) {
        const std::string file = b.file;
        text += std::string("[Button ") + b.name + "]\nBitmap1=" + file + "1.bmp\nBitmap2=" + file +
                "2.bmp\nLeft=" + std::to_string(b.left) + "\nTop=85\n";
        files.emplace_back(file + "1.bmp", tovrelButtonFace(b.colour));
        files.emplace_back(file + "2.bmp", tovrelButtonFace(b.colour + tovrelHoverLift));
    }
    text += R"([Label SongName]
FontName=Arial
FontColor=$00FFFF
Left=15
Top=20
Width=240
Height=16
FontSize=9
[Gauge SongPos]
Left=15
Top=60
Width=245
Height=6
[Gauge PlaylistPos]
Left=15
Top=70
Width=245
Height=4
)";
    files.front().second = bytesOf(text);
    return files;
}

namespace {

std::string addSkin(MemoryFiles& files, const std::string& folder, SkinFiles skin) {
    // Only the bytes are moved, so the names read below stay intact; folder is joined as is and
    // must end in a separator.
    for (auto& [name, bytes] : skin) files.add(folder + name, std::move(bytes));
    return folder + skin.front().first;
}

} // namespace

std::string addNerritSkinFixture(MemoryFiles& files, const std::string& folder) {
    return addSkin(files, folder, nerritSkinFiles());
}

std::string addTovrelSkinFixture(MemoryFiles& files, const std::string& folder) {
    return addSkin(files, folder, tovrelSkinFiles());
}

} // namespace sabrith::test
