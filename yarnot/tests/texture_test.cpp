/*
 * Checks LoadTexture on BMP files built by MakeBmp, with altered header fields, cut short or
 * patched after writing. It checks whether each loads, the exact message left behind, where stored
 * pixels land in the texture, the channel order, the blur mask and shift, and the file-name
 * wrapper with its own two messages.
 */
#include "yarnot/texture.h"
#include "yarnot/tests/bmp_fixture.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace yarnot {
namespace {

using test::BmpLayout;
using test::MakeBmp;

const char name[] = "C:\\art\\bump.BMP";

// Each message puts the quoted file name on a second line after its text.
std::string named(const char* prefix) {
    return std::string(prefix) + "\n\"" + name + "\"";
}

TEST(Texture, FixtureTable) {
    // A keep of whole leaves the file at full length.
    constexpr size_t whole = SIZE_MAX;
    struct Case {
        const char* what;
        std::function<void(BmpLayout&)> change;
        size_t keep; // bytes kept of the file
        std::string message;
        std::function<void(std::vector<uint8_t>&)> patch = nullptr;
    };
    const std::string notWanted = named("Not a 256 x 256 x 24-bit image:");
    const std::string unknown = named("Don't know how to handle image file:");
    const std::string reading = named("Error reading image file:");
    // The loader reads 34 header bytes (14 + 20), so 33 fails. With a 40-byte header the pixels
    // end at 54 + 196,608 bytes, so one byte less fails. A 12-byte header loads, but a 108-byte
    // one is refused as unknown. A pixel offset of 0 still loads, reading from the file start,
    // which is why patched files skip the texel checks.
    const Case cases[] = {
        {"40-byte header", [](BmpLayout&) {}, whole, ""},
        {"12-byte header", [](BmpLayout& s) { s.headerSize = 12; }, whole, ""},
        {"pixels further on", [](BmpLayout& s) { s.pixelOffset = 300; }, whole, ""},
        {"256 x 128", [](BmpLayout& s) { s.height = 128; }, whole, notWanted},
        {"128 x 256, 12 bytes", [](BmpLayout& s) { s.headerSize = 12, s.width = 128; }, whole,
         notWanted},
        {"top-down", [](BmpLayout& s) { s.height = -256; }, whole, notWanted},
        {"8-bit", [](BmpLayout& s) { s.bits = 8; }, whole, notWanted},
        {"8-bit, 12 bytes", [](BmpLayout& s) { s.headerSize = 12, s.bits = 8; }, whole, notWanted},
        {"two planes", [](BmpLayout& s) { s.planes = 2; }, whole, notWanted},
        {"compressed", [](BmpLayout& s) { s.compression = 1; }, whole, notWanted},
        {"108-byte header", [](BmpLayout& s) { s.headerSize = 108; }, whole, unknown},
        {"not BM", [](BmpLayout& s) { s.magic[1] = 'A'; }, whole, named("Not a BMP image file:")},
        {"empty file", [](BmpLayout&) {}, 0, reading},
        {"headers cut short", [](BmpLayout&) {}, 33, reading},
        {"last pixel cut short", [](BmpLayout&) {}, 54 + 65536 * 3 - 1, reading},
        {"offset past the end", [](BmpLayout&) {}, whole, reading,
         [](std::vector<uint8_t>& f) {
             // Far past the end, so the pixel read comes back short.
             jk::patchLe32(f, jk::bmp_offset::pixelOffset, 0xFFFFFF00);
         }},
        {"offset inside the headers", [](BmpLayout&) {}, whole, "",
         [](std::vector<uint8_t>& f) { jk::patchLe32(f, jk::bmp_offset::pixelOffset, 0); }},
    };
    for (const Case& c : cases) {
        BmpLayout layout;
        c.change(layout);
        std::vector<uint8_t> file = MakeBmp(layout);
        if (c.keep != whole) file.resize(c.keep);
        if (c.patch) c.patch(file);
        MemorySource source(file.data(), file.size());
        auto texture = std::make_unique<Texture>();
        // Starts non-empty, so a success must be seen to clear it.
        std::string message = "stale";
        bool ok = LoadTexture(source, name, 0, *texture, message);
        EXPECT_EQ(ok, c.message.empty()) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        // The default pixel is row << 8 | column, so stored row 3, column 200 gives 0x0003C8.
        if (ok && !c.patch) {
            // The first stored row is texel row 0; blue is the low byte.
            EXPECT_EQ(texture->at(0, 0), 0x000000u) << c.what;
            EXPECT_EQ(texture->at(3, 200), 0x0003C8u) << c.what;
            EXPECT_EQ(texture->at(255, 1), 0x00FF01u) << c.what;
        }
    }
}

TEST(Texture, ChannelOrderAndBlurMaskAndShift) {
    BmpLayout layout;
    // Only the first stored pixel is set, to 0xFF8103.
    layout.pixel = [](int row, int column) { return row == 0 && column == 0 ? 0xFF8103u : 0u; };
    std::vector<uint8_t> file = MakeBmp(layout);
    EXPECT_EQ(file[54], 0x03); // stored blue, green, red
    // A plain shift of 0xFF8103 by 1 would give 0x7FC081. The expected 0x7F4001 shows that each
    // channel is halved on its own.
    const uint32_t expected[] = {0xFF8103, 0x7F4001, 0x3F2000, 0x1F1000};
    for (int blur = 0; blur < 4; ++blur) {
        MemorySource source(file.data(), file.size());
        auto texture = std::make_unique<Texture>();
        std::string message;
        ASSERT_TRUE(LoadTexture(source, name, blur, *texture, message)) << message;
        EXPECT_EQ(texture->at(0, 0), expected[blur]) << "blur " << blur;
    }
}

TEST(Texture, FromFile) {
    const char* dir = std::getenv("TEST_TMPDIR");
    ASSERT_NE(dir, nullptr) << "TEST_TMPDIR is not set";
    std::string path = std::string(dir) + "/texture_test.bmp";
    std::vector<uint8_t> file = MakeBmp(BmpLayout{});
    jk::test::writeFile(path, file); // throws "PATH: REASON"

    auto texture = std::make_unique<Texture>();
    std::string message;
    // The default pixels put stored row 7, column 9 at 0x000709.
    EXPECT_TRUE(LoadTextureFile(path, 0, *texture, message)) << message;
    EXPECT_EQ(texture->at(7, 9), 0x000709u);

    // A missing file fails at opening, before any read, and an empty name fails before even that.
    std::string missing = std::string(dir) + "/missing.bmp";
    EXPECT_FALSE(LoadTextureFile(missing, 0, *texture, message));
    EXPECT_EQ(message, "Error opening image file:\n\"" + missing + "\"");
    EXPECT_FALSE(LoadTextureFile("", 0, *texture, message));
    EXPECT_EQ(message, "Please select an image file\nin the Configuration Dialog!");
}

} // namespace
} // namespace yarnot
