// Batch mode's command line and names, and one conversion from file to file.
#include "tolvern/batch.h"
#include "tolvern/tests/demo_song.h"
#include "tolvern/tests/recording_sink.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tolvern;
using namespace tolvern::test;

TEST(Batch, CommandLineNames) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* line;
        Names names;
    } cases[] = {
        {"", {}},
        {"a.ym", {"a.ym"}},
        {"a.ym b.ym", {"a.ym", "b.ym"}},
        {"a.ym  b.ym", {"a.ym", "", "b.ym"}}, // two blanks: an empty name
        {"\"C:\\My Music\\a song.ym\" b.ym", {"C:\\My Music\\a song.ym", "b.ym"}},
        {"C:\\\"My Music\"\\a.ym", {"C:\\My Music\\a.ym"}},
        {"\"open ended", {"open ended"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.names) << c.line;
}

TEST(Batch, XmNames) {
    struct Case {
        const char* ym;
        const char* xm;
    } cases[] = {
        {"a.ym", "a.xm"},
        {"x.y.ym", "x.y.xm"},
        {"song", "song.xm"},
        {"C:\\a.b\\song", "C:\\a.b\\song.xm"},
        {"dir/a.b/song", "dir/a.b/song.xm"},
        {"C:\\a.b\\song.YM", "C:\\a.b\\song.xm"},
        {"", ".xm"},
    };
    for (const Case& c : cases) EXPECT_EQ(xmNameFor(c.ym), c.xm) << c.ym;
}

TEST(Batch, ConvertsPackedFilesAndRefusesOthers) {
    TempDir dir;
    writeFile(dir / "demo.ym", packLh5(buildYm(demoSong()), dir.path()));
    RecordingSink sink;
    EXPECT_TRUE(convertYmFile(dir / "demo.ym", &sink));
    EXPECT_TRUE(fileExists(dir / "demo.xm"));
    EXPECT_TRUE(fileExists(dir / "sample16.smp"));
    EXPECT_TRUE(sink.messages.empty());

    EXPECT_FALSE(convertYmFile("", &sink));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Not found : "});
    EXPECT_FALSE(fileExists(dir / ".xm"));
}

TEST(Batch, ADigidrumFileNotWrittenFailsTheConversion) {
    // The XM file's drum instruments play only from the sample files.
    TempDir dir;
    writeFile(dir / "demo.ym", packLh5(buildYm(demoSong()), dir.path()));
    std::filesystem::create_directory(dir / "sample16.smp"); // a folder takes its name
    RecordingSink sink;
    EXPECT_FALSE(convertYmFile(dir / "demo.ym", &sink));
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Not written : sample16.smp"});
    EXPECT_TRUE(fileExists(dir / "demo.xm"));
}

TEST(Batch, AYmFileNamedXmIsNotWrittenOver) {
    // Windows opens "song.xm " as song.xm.
    for (const char* name : {"song.xm", "SONG.XM", "song.Xm", "song.xm ", "song.XM  "}) {
        TempDir dir;
        const std::vector<uint8_t> packed = packLh5(buildYm(demoSong()), dir.path());
        writeFile(dir / name, packed);
        RecordingSink sink;
        EXPECT_FALSE(convertYmFile(dir / name, &sink)) << name;
        EXPECT_EQ(sink.messages,
                  std::vector<std::string>{"Would be replaced by its XM file : " + (dir / name)})
            << name;
        EXPECT_EQ(readFile(dir / name), packed) << name;
        EXPECT_FALSE(fileExists(dir / "sample16.smp")) << name;
    }
}

TEST(Batch, AYmFileNamedLikeItsSampleFileIsNotWrittenOver) {
    // The sample files go to the working folder (the TempDir): a YM file there
    // named as one of them, however the command line spells it, would be
    // replaced by its own digidrum. In another folder it is converted.
    struct Case {
        const char* file;
        const char* name; // as given; empty: the full path
        bool refused;
    } cases[] = {
        {"sample16.smp", "sample16.smp", true},
        {"sample16.smp", "", true},
        {"sample16.smp", "./sample16.smp", true},
        {"sub/sample16.smp", "sub/sample16.smp", false},
    };
    TempDir packing;
    const std::vector<uint8_t> packed = packLh5(buildYm(demoSong()), packing.path());
    for (const Case& c : cases) {
        TempDir dir;
        std::filesystem::create_directory(dir / "sub");
        writeFile(dir / c.file, packed);
        const std::string name = *c.name ? c.name : dir / c.file;
        RecordingSink sink;
        EXPECT_EQ(convertYmFile(name, &sink), !c.refused) << name;
        EXPECT_EQ(readFile(dir / c.file), packed) << name;
        EXPECT_EQ(fileExists(xmNameFor(dir / c.file)), !c.refused) << name;
        if (c.refused)
            EXPECT_EQ(sink.messages,
                      std::vector<std::string>{"Would be replaced by its sample file : " + name})
                << name;
        else
            EXPECT_TRUE(fileExists(dir / "sample16.smp")) << name;
    }
}
