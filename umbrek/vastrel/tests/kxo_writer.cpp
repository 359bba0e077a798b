/*
 * Builds two byte sequences for the model loader's tests. The first is a camera chunk payload:
 * position, target, near and far as little-endian floats at fixed offsets, the flags byte at 72
 * and the key count at 105, followed by 58 zeroed bytes per key. The second is a shade table from
 * the assets writer with its level count overwritten.
 */
#include "umbrek/vastrel/tests/kxo_writer.h"

#include "common/byte_order.h"
#include "umbrek/assets/kxo_writer.h"

#include <bit>

namespace umbrek::test {

std::vector<std::uint8_t> cameraChunkPayload(const float (&position)[3], const float (&target)[3],
                                             std::uint8_t flags, float nearDistance,
                                             float farDistance,
                                             const std::vector<std::int32_t>& keyFrames) {
    std::vector<std::uint8_t> out(113, 0);
    const auto real = [&out](std::size_t at, float value) {
        jk::storeLe32(out.data() + at, std::bit_cast<std::uint32_t>(value));
    };
    for (std::size_t i = 0; i < 3; ++i) real(4 + 4 * i, position[i]), real(16 + 4 * i, target[i]);
    out[72] = flags;
    real(85, nearDistance);
    real(89, farDistance);
    jk::storeLe32(out.data() + 105, std::uint32_t(keyFrames.size()));
    for (std::int32_t frame : keyFrames) {
        const std::size_t at = out.size();
        out.resize(at + 58, 0);
        jk::storeLe32(out.data() + at, std::uint32_t(frame));
        // Frame 30 puts 30 here, and the camera test reads it back as the key's first carried
        // byte.
        out[at + 4] = std::uint8_t(frame); // something in the carried bytes
    }
    return out;
}

std::vector<std::uint8_t> writeShadeTable(std::uint32_t value, std::uint32_t levels,
                                          std::uint32_t dataLevels) {
    std::vector<std::uint8_t> out = assets::writeShadeTable(value, dataLevels);
    // Offset 4 holds the level count, so LEVELS can differ from the DATALEVELS actually written.
    jk::storeLe32(out.data() + 4, levels);
    return out;
}

} // namespace umbrek::test
