// Whole skins of the two foreign formats at the default window's size, for
// the tests, the benchmark and the Wine tests (which write them to disk with
// sabrith_skin_fixtures):
//   Nerrit: skin.ini, MainUp.bmp and MainDown.bmp; a face with a green
//   margin (its background colour), five player buttons at y 80 and Quit,
//   the title, the time and a seek bar 200 px wide at (10, 60);
//   Tovrel: skin.design and its bitmaps; a face cut to the ring between an
//   octagon and the rectangle (100, 40)-(180, 56), Play, Stop, Minimize and
//   Close buttons of 20 x 16 at x 20, 45, 200 and 230, y 85, each one colour
//   inside a white (masked) top row and left column and 64 lighter in each
//   component under the mouse, the title and two gauges.
#pragma once

#include "sabrith/skin/skin_services.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace sabrith::test {

// Each skin's files by name, the one to load first.
using SkinFiles = std::vector<std::pair<std::string, std::vector<uint8_t>>>;
SkinFiles nerritSkinFiles();
SkinFiles tovrelSkinFiles();

// Each adds its files in `folder` (ending in a separator) and returns the
// path to load.
std::string addNerritSkinFixture(MemoryFiles& files, const std::string& folder);
std::string addTovrelSkinFixture(MemoryFiles& files, const std::string& folder);

} // namespace sabrith::test
