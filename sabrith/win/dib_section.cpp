/*
 * Backs image pixels with a DIB section: allocate returns zeroed 32-bit pixels, or nullptr after
 * releasing a section that failed to create.
 */
#include "sabrith/win/dib_section.h"

#include <cstring>

namespace sabrith {

uint32_t* DibSectionPixels::allocate(int width, int height) {
    if (section_.create({.width = width, .height = height}, false) != jk::vis::DibFailure::none) {
        section_.release();
        return nullptr;
    }
    std::memset(section_.pixels(), 0, std::size_t(width) * std::size_t(height) * 4);
    return static_cast<uint32_t*>(section_.pixels());
}

} // namespace sabrith
