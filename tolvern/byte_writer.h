// Text fields of the XM file, appended to a byte vector; its numbers are
// little-endian (common/byte_order.h).
#ifndef TOLVERN_BYTE_WRITER_H
#define TOLVERN_BYTE_WRITER_H

#include <cstdint>
#include <cstring>
#include <vector>

namespace tolvern {

// A text in a field of the given width, padded with zero bytes.
inline void putText(std::vector<uint8_t>& out, const char* text, size_t width) {
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < width; ++i) out.push_back(i < n ? uint8_t(text[i]) : 0);
}

} // namespace tolvern

#endif
