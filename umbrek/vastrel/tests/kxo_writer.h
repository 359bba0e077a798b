// Model-file pieces and shade tables for the loader's tests and fuzz seeds,
// beside the model writer of umbrek/assets: a camera chunk's record and
// shade-table files whose level count claims more or less than they hold.
#pragma once

#include <cstdint>
#include <vector>

namespace umbrek::test {

// The camera chunk 3000: the 113-byte record with POSITION, TARGET, FLAGS,
// near and far, and one 58-byte key per frame number.
std::vector<std::uint8_t> cameraChunkPayload(const float (&position)[3], const float (&target)[3],
                                             std::uint8_t flags, float nearDistance,
                                             float farDistance,
                                             const std::vector<std::int32_t>& keyFrames);

// A shade-table file: VALUE, the level count LEVELS (claimed) and
// DATALEVELS x 256 bytes of data (byte i = i * 7 + level).
std::vector<std::uint8_t> writeShadeTable(std::uint32_t value, std::uint32_t levels,
                                          std::uint32_t dataLevels);

} // namespace umbrek::test
