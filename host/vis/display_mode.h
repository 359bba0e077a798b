// A display mode as the visualization plug-ins choose their full screen from:
// one type for every plug-in, and the list of the modes a plug-in keeps of
// those the display offers. Which modes a plug-in keeps, how many, and which
// it then takes are its own choices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace jk::vis {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool operator==(const DisplayMode&) const = default;
};

// One mode as the display enumerates it, with its pixel format's flags word.
struct OfferedMode {
    DisplayMode mode;
    uint32_t pixelFormatFlags = 0;
};

// The flag of a direct-colour (not palette-indexed) pixel format.
constexpr uint32_t pixelFormatRgb = 64;

// The offered modes that `keep` accepts, in the order offered, at most
// `capacity` of them.
template <typename Keep>
std::vector<DisplayMode> keepModes(std::span<const OfferedMode> offered, std::size_t capacity,
                                   Keep keep) {
    std::vector<DisplayMode> kept;
    for (const OfferedMode& m : offered) {
        if (kept.size() == capacity) break;
        if (keep(m)) kept.push_back(m.mode);
    }
    return kept;
}

} // namespace jk::vis
