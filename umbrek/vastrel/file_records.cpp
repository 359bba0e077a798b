/*
 * Decodes fixed-size little-endian camera records and keyframes from byte spans into engine
 * structures. Each parser refuses a span shorter than its record size. It then reads fields at
 * fixed offsets through LittleEndian and passes over the bytes it does not use.
 */
#include "umbrek/vastrel/file_records.h"

#include "common/byte_order.h"

#include <algorithm>
#include <bit>

namespace umbrek::vastrel {

namespace {

// Fields are read at byte offsets from the span's start, with no range check. Signed values and
// floats are the same four bytes reinterpreted by bit_cast, so callers must check the span's size
// first.
class LittleEndian {
public:
    explicit LittleEndian(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint32_t u32(std::size_t at) const { return jk::loadLe32(bytes_.data() + at); }
    std::int32_t i32(std::size_t at) const { return std::bit_cast<std::int32_t>(u32(at)); }
    float f32(std::size_t at) const { return std::bit_cast<float>(u32(at)); }
    Vec3 vec3(std::size_t at) const { return {f32(at), f32(at + 4), f32(at + 8)}; }
    Quaternion quaternion(std::size_t at) const {
        return {f32(at), f32(at + 4), f32(at + 8), f32(at + 12)};
    }
    std::uint8_t u8(std::size_t at) const { return bytes_[at]; }

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace

bool parseCameraRecord(std::span<const std::uint8_t> bytes, Camera& camera) {
    if (bytes.size() < cameraRecordSize) return false;
    const LittleEndian in(bytes);
    camera.name.clear();
    camera.position = in.vec3(4);
    camera.target = in.vec3(16);
    camera.roll = in.f32(28);
    camera.distance = in.f32(32);
    camera.up = in.vec3(36);
    camera.direction = in.vec3(48);
    camera.angles = in.vec3(60);
    camera.flags = in.u8(72);
    camera.next = nullptr;
    // These fields start at unaligned offsets such as 77, and bytes 73 to 76 are passed over. Only
    // the offsets here place them.
    camera.aspect = in.f32(77);
    camera.fov = in.f32(81);
    camera.nearDistance = in.f32(85);
    camera.farDistance = in.f32(89);
    camera.unread = in.u32(97);
    // The keys are not part of this record, so the list is cleared and only the count is taken
    // from the file.
    camera.currentKey = 0;
    camera.keyCount = in.i32(105);
    camera.keys.clear();
    camera.lastKeyFrame = -1;
    return true;
}

bool parseCameraKey(std::span<const std::uint8_t> bytes, CameraKey& key) {
    if (bytes.size() < cameraKeySize) return false;
    key.frame = LittleEndian(bytes).i32(0);
    std::copy_n(bytes.begin() + 4, sizeof key.rest, key.rest);
    return true;
}

bool parseSplineKey(std::span<const std::uint8_t> bytes, SplineKey& key) {
    if (bytes.size() < splineKeySize) return false;
    const LittleEndian in(bytes);
    key.frame = in.i32(0);
    key.flags = in.u8(4);
    key.tension = in.f32(6);
    key.bias = in.f32(10);
    key.continuity = in.f32(14);
    key.value = in.vec3(26);
    return true;
}

bool parseRotationKey(std::span<const std::uint8_t> bytes, RotationKey& key) {
    if (bytes.size() < rotationKeySize) return false;
    const LittleEndian in(bytes);
    key.frame = in.i32(0);
    key.relative = in.quaternion(26);
    key.absolute = in.quaternion(106);
    return true;
}

} // namespace umbrek::vastrel
