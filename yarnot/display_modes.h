// Choosing the full-screen mode for a picture, and where the picture lies
// inside it.
#pragma once

#include "host/vis/display_mode.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace yarnot {

using jk::vis::DisplayMode;

enum { modeCapacity = 64 };

// The 32-bit RGB modes among those offered, in their order, the first 64 of
// them; with fourByThreeOnly, other shapes are skipped.
std::vector<DisplayMode> KeepModes(std::span<const jk::vis::OfferedMode> offered,
                                   bool fourByThreeOnly);

// The smallest mode (by width, then height, then depth) at least as wide as
// the picture, and from there on the first one high enough.
std::optional<DisplayMode> ChooseMode(std::vector<DisplayMode> modes, int width, int height);

std::string NoModeMessage(int width, int height);

// The picture's place in the mode: centred, unless it is drawn into a
// system-memory surface of its own size first.
struct PictureOffset {
    int left, top;
};
PictureOffset CentredOffset(const DisplayMode& mode, int width, int height);

// Where drawing starts in a locked back buffer: the centred place with both
// coordinates rounded down to even.
PictureOffset DrawingStart(PictureOffset offset);

} // namespace yarnot
