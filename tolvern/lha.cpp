/*
 * Unpacks the first member of a level-0 "-lh5-" LHA archive into out after checking its method,
 * level, stated size and name length; each failure leaves out empty and returns its cause.
 */
#include "tolvern/lha.h"

#include "common/byte_order.h"
#include "tolvern/lh5.h"

#include <cstring>

namespace tolvern {

namespace {

constexpr size_t kHeaderSize = 22;

} // namespace

LhaStatus depackLha(const uint8_t* file, size_t size, std::vector<uint8_t>& out) {
    out.clear();
    if (size < kHeaderSize || std::memcmp(file + 2, "-lh5-", 5) != 0) return LhaStatus::notLha;
    if (file[20] != 0) return LhaStatus::badLevel;
    uint32_t original = jk::loadLe32(file + 11);
    if (original == 0) return LhaStatus::emptyMember;
    if (original > kMaxDepackedSize) return LhaStatus::tooLarge;
    size_t nameLength = file[21];
    // The packed data follows the 22-byte header, the name and a 2-byte CRC, so a 10-byte name
    // gives 34.
    size_t dataStart = kHeaderSize + nameLength + 2;
    if (dataStart > size) return LhaStatus::truncated;
    uint16_t crc = jk::loadLe16(file + dataStart - 2);
    out.resize(original);
    int result = depak_lh5(file + dataStart, size - dataStart, out.data(), original, crc);
    if (result == 0) return LhaStatus::ok;
    out.clear();
    // A result of -1 from depak_lh5 is a CRC mismatch, and any other nonzero result counts as
    // truncated data.
    return result == -1 ? LhaStatus::crcMismatch : LhaStatus::truncated;
}

} // namespace tolvern
