// The one byte-source contract over memory and over a file: the readers
// written against it behave the same whichever they are given.
#include "common/byte_source.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace jk {
namespace {

// Each byte is its position plus one, so out[3] == 4 after a read from 0 and out[0] == 3 after
// seeking to 2.
const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

struct Kind {
    const char* name;
    std::unique_ptr<ByteSource> (*make)();
};

// Each test calls make for a fresh source, so one test's position never carries into the next.
const Kind kinds[] = {
    {"memory", [] { return std::unique_ptr<ByteSource>(new MemorySource(bytes.data(), 10)); }},
    {"file",
     [] {
         const std::string path = test::tempPath("ten.bin");
         // The file is written again on every make, so each source starts from the same ten bytes.
         test::writeFile(path, bytes.data(), bytes.size());
         auto file = std::make_unique<FileSource>(path);
         // A failure here is recorded against the running test, yet the source is still returned
         // and the checks run on it.
         EXPECT_TRUE(file->isOpen());
         return std::unique_ptr<ByteSource>(std::move(file));
     }},
};

TEST(ByteSource, ReadsInOrderShortOnlyAtTheEnd) {
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto source = kind.make();
        EXPECT_EQ(source->size(), 10u);
        EXPECT_EQ(source->tell(), 0u);
        std::uint8_t out[8] = {};
        EXPECT_EQ(source->readSome(out, 4), 4u);
        EXPECT_EQ(out[3], 4);
        EXPECT_EQ(source->tell(), 4u);
        // From position 4 only six bytes remain, so a request for eight yields six.
        EXPECT_EQ(source->readSome(out, 8), 6u) << "the rest, no more";
        EXPECT_EQ(out[5], 10);
        EXPECT_EQ(source->tell(), 10u);
        EXPECT_EQ(source->readSome(out, 8), 0u);
        EXPECT_EQ(source->tell(), 10u);
        ASSERT_TRUE(source->seek(2));
        // Seeking to 2 and reading 8 ends exactly at byte 10.
        EXPECT_TRUE(source->read(out, 8)) << "exactly to the end";
        EXPECT_EQ(out[0], 3);
        ASSERT_TRUE(source->seek(3));
        // From 3 only seven bytes remain; read returns false rather than a short count.
        EXPECT_FALSE(source->read(out, 8)) << "all or false";
        // A zero-length read succeeds even at a position where a longer read failed.
        EXPECT_TRUE(source->read(out, 0));
    }
}

TEST(ByteSource, PositionsUpToTheEndAndNoFurther) {
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        auto source = kind.make();
        std::uint8_t out[4] = {};
        // From offset 8 only bytes 9 and 10 exist, so two come back.
        EXPECT_EQ(source->readAt(8, out, 4), 2u);
        EXPECT_EQ(out[1], 10);
        EXPECT_EQ(source->readAt(0, out, 4), 4u) << "back to the start";
        EXPECT_EQ(out[0], 1);
        EXPECT_TRUE(source->seek(10));
        EXPECT_EQ(source->tell(), 10u);
        EXPECT_EQ(source->readSome(out, 4), 0u);
        EXPECT_TRUE(source->seek(7));
        // Seeking to 10 (the end) is allowed, to 11 refused.
        EXPECT_FALSE(source->seek(11));
        EXPECT_EQ(source->tell(), 7u) << "a refused seek does not move";
        EXPECT_EQ(source->readAt(11, out, 4), 0u);
        // An offset far beyond any file size still yields zero bytes.
        EXPECT_EQ(source->readAt(uint64_t(1) << 40, out, 4), 0u);
    }
}

TEST(ByteSource, AFileThatCannotBeOpenedReadsAsEmpty) {
    // A folder is no file either, though the C library opens one.
    const std::string folder = test::tempPath("a folder.bin");
    std::filesystem::create_directories(folder);
    // A missing path and a folder must both behave as an empty, unopened source.
    for (const std::string& path : {test::tempPath("no such file.bin"), folder}) {
        SCOPED_TRACE(path);
        FileSource missing(path);
        EXPECT_FALSE(missing.isOpen());
        EXPECT_EQ(missing.size(), 0u);
        std::uint8_t out[1];
        EXPECT_EQ(missing.readSome(out, 1), 0u);
        EXPECT_FALSE(missing.seek(0));
    }
}

} // namespace
} // namespace jk
