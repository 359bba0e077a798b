// The settings file on the system's profile functions: what the plug-ins'
// shells rely on when they read their keys back (signs, cut texts, absent
// keys) and write them (decimal text that reads back the same).
#include "host/vis/win/profile_file.h"
#include "tests/test_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <filesystem>
#include <string>

namespace jk::vis {
namespace {

std::string fixture(const std::string& name) {
    const std::string text = "[Module]\r\n"
                             "Number=12\r\n"
                             "Negative=-5\r\n"
                             "Trailing=42abc\r\n"
                             "Word=abc\r\n"
                             "Empty=\r\n"
                             "Name=bump.BMP\r\n"
                             "[Bare]\r\n";
    const std::string path = jk::test::tempPath(name);
    jk::test::writeFile(path, text.data(), text.size());
    return path;
}

TEST(ProfileFile, ReadsWholeNumbersWithTheirSign) {
    ProfileFile file(fixture("numbers.ini"));
    const struct {
        const char* key;
        std::int32_t expected;
    } cases[] = {{"Number", 12}, {"Negative", -5}, {"Trailing", 42},
                 {"Word", 0},    {"Empty", -7},    {"Missing", -7}};
    for (const auto& c : cases) EXPECT_EQ(file.readInt("Module", c.key, -7), c.expected) << c.key;
    EXPECT_EQ(file.readInt("Other", "Number", 99), 99) << "a missing section";
}

TEST(ProfileFile, ReadsTextsCutToTheBuffer) {
    ProfileFile file(fixture("texts.ini"));
    const struct {
        const char* key;
        const char* fallback;
        std::size_t capacity;
        const char* expected;
    } cases[] = {
        {"Name", "none", 260, "bump.BMP"}, {"Name", "none", 9, "bump.BMP"},
        {"Name", "none", 5, "bump"},       {"Name", "none", 0, ""},
        {"Empty", "none", 260, ""},        {"Missing", "fallback", 260, "fallback"},
        {"Missing", "fallback", 4, "fal"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file.readString("Module", c.key, c.fallback, c.capacity), c.expected)
            << c.key << " in " << c.capacity;
}

TEST(ProfileFile, TellsSectionsWithEntriesFromEmptyOrMissingOnes) {
    ProfileFile file(fixture("sections.ini"));
    EXPECT_TRUE(file.hasEntries("Module"));
    EXPECT_FALSE(file.hasEntries("Bare"));
    EXPECT_FALSE(file.hasEntries("Missing"));
}

TEST(ProfileFile, WrittenNumbersAreDecimalTextThatReadsBack) {
    ProfileFile file(jk::test::tempPath("written.ini"));
    const int values[] = {0, 50, -5, INT_MAX, INT_MIN};
    for (int value : values) {
        file.writeInt("Place", "screen_x", value);
        EXPECT_EQ(file.readString("Place", "screen_x", "", 16), std::to_string(value));
        EXPECT_EQ(file.readInt("Place", "screen_x", 1), value);
    }
    file.writeString("Place", "Name", "Quorl II");
    EXPECT_EQ(file.readString("Place", "Name", "", 260), "Quorl II");
}

// The profile functions fault on a text longer than the system carries; the
// file makes no such call, so a read gives its fallback and a write is lost.
TEST(ProfileFile, TextsTheSystemCannotCarryAreNeverHandedToIt) {
    ProfileFile file(jk::test::tempPath("long.ini"));
    const std::string longest(32766, 'v'), tooLong(32767, 'v');
    file.writeString("Mux", "Vis1", longest.c_str());
    EXPECT_TRUE(file.readString("Mux", "Vis1", "", 40000) == longest);
    file.writeString("Mux", "Vis1", tooLong.c_str());
    file.writeString("Mux", tooLong.c_str(), "x");
    EXPECT_TRUE(file.readString("Mux", "Vis1", "", 40000) == longest) << "the long write was lost";
    EXPECT_EQ(file.readString("Mux", tooLong.c_str(), "none", 40000), "none");
    EXPECT_EQ(file.readInt("Mux", tooLong.c_str(), 7), 7);
    EXPECT_FALSE(file.hasEntries(tooLong.c_str()));
    EXPECT_FALSE(ProfileFile(tooLong).hasEntries("Mux"));
}

// The path of "settings.ini" in a folder below the test's that gives it
// `length` characters in all.
std::string settingsPathOfLength(std::size_t length) {
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(jk::test::tempFolder().c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) throw std::runtime_error("cannot name the test folder");
    std::string path = full;
    const std::size_t rest = length - path.size() - std::string("\\settings.ini").size();
    path += std::to_string(length) + std::string(rest - std::to_string(length).size(), 'f');
    std::filesystem::create_directories(path);
    return path + "\\settings.ini";
}

// The profile functions hold a file's path in MAX_PATH characters. Given a
// longer one they wrote the keys into a file of a garbled name in the working
// folder, which is the player's; the file makes no such call.
TEST(ProfileFile, PathsTooLongForTheSystemAreNeverHandedToIt) {
    ProfileFile longest(settingsPathOfLength(MAX_PATH - 1));
    ASSERT_EQ(longest.path().size(), std::size_t(MAX_PATH - 1));
    longest.writeString("Mux", "Vis1", "zavudev.dll");
    EXPECT_EQ(longest.readString("Mux", "Vis1", "", 260), "zavudev.dll");

    ProfileFile tooLong(settingsPathOfLength(MAX_PATH));
    ASSERT_EQ(tooLong.path().size(), std::size_t(MAX_PATH));
    const std::string working = jk::test::tempPath("working");
    std::filesystem::remove_all(working);
    std::filesystem::create_directories(working);
    char previous[MAX_PATH];
    ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryA(working.c_str()));
    tooLong.writeString("Mux", "Vis1", "");
    tooLong.writeInt("Mux", "REDO_ZODODEZ", 1);
    const bool found = tooLong.hasEntries("Mux");
    SetCurrentDirectoryA(previous);
    EXPECT_TRUE(std::filesystem::is_empty(working)) << "a file was written in the working folder";
    EXPECT_FALSE(found);
    EXPECT_EQ(tooLong.readString("Mux", "Vis1", "none", 260), "none");
    EXPECT_EQ(tooLong.readInt("Mux", "REDO_ZODODEZ", 4), 4);
}

} // namespace
} // namespace jk::vis
