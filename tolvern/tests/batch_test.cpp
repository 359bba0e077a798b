// Batch mode's command line and names, and one conversion from file to file.
#include "tolvern/batch.h"
#include "tolvern/tests/demo_song.h"
#include "tolvern/tests/recording_sink.h"
#include "tolvern/ym_overwrite_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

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
    EXPECT_EQ(convertYmFiles({dir / "demo.ym"}, &sink), 0);
    EXPECT_TRUE(fileExists(dir / "demo.xm"));
    EXPECT_TRUE(fileExists(dir / "sample16.smp"));
    EXPECT_TRUE(sink.messages.empty());

    EXPECT_EQ(convertYmFiles({""}, &sink), 1);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Not found : "});
    EXPECT_FALSE(fileExists(dir / ".xm"));
}

TEST(Batch, ADigidrumFileNotWrittenFailsTheConversion) {
    // The XM file's drum instruments play only from the sample files.
    TempDir dir;
    writeFile(dir / "demo.ym", packLh5(buildYm(demoSong()), dir.path()));
    std::filesystem::create_directory(dir / "sample16.smp"); // a folder takes its name
    RecordingSink sink;
    EXPECT_EQ(convertYmFiles({dir / "demo.ym"}, &sink), 1);
    EXPECT_EQ(sink.messages, std::vector<std::string>{"Not written : sample16.smp"});
    EXPECT_TRUE(fileExists(dir / "demo.xm"));
}

TEST(Batch, AYmFileNamedXmIsNotWrittenOver) {
    // Its XM file's name is its own. (How Windows spells one file in other
    // ways, the Wine tests show.)
    TempDir dir;
    const std::vector<uint8_t> packed = packLh5(buildYm(demoSong()), dir.path());
    writeFile(dir / "song.xm", packed);
    RecordingSink sink;
    EXPECT_EQ(convertYmFiles({dir / "song.xm"}, &sink), 1);
    EXPECT_EQ(sink.messages,
              std::vector<std::string>{"Would be replaced by its XM file : " + (dir / "song.xm")});
    EXPECT_EQ(readFile(dir / "song.xm"), packed);
    EXPECT_FALSE(fileExists(dir / "sample16.smp"));
}

TEST(Batch, AFileIsKnownByWhatItIsNotByItsName) {
    // One file under several spellings is the file a run reads; another file
    // of that name, or a name of no file, is not.
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    writeFile(dir / "sample16.smp", {1, 2, 3});
    writeFile(dir / "sub/sample16.smp", {1, 2, 3});
    std::filesystem::create_hard_link(dir / "sample16.smp", dir / "linked.ym");
    struct Case {
        std::string given;
        bool same;
    } cases[] = {
        {"sample16.smp", true},        {"./sample16.smp", true}, {dir / "sample16.smp", true},
        {"sub/../sample16.smp", true}, {"linked.ym", true},      {"sub/sample16.smp", false},
        {"SAMPLE16.SMP", false}, // names here keep their case: no such file
        {"missing.ym", false},
    };
    // Both ways round: the name read, then the name written, spelt oddly.
    const std::vector<ReadFile> read = filesReadFrom({"sample16.smp"});
    for (const Case& c : cases) {
        EXPECT_EQ(fileWrittenOver(filesReadFrom({c.given}), "sample16.smp") != nullptr, c.same)
            << c.given;
        EXPECT_EQ(fileWrittenOver(read, c.given) != nullptr, c.same) << c.given;
    }
    EXPECT_EQ(fileWrittenOver({}, "sample16.smp"), nullptr);
}

TEST(Batch, NoConversionWritesOverAFileItsCommandLineNames) {
    // Each run's YM files all hold the demo song, digidrum and all. A file
    // another name of the run would write is kept, whether it comes before or
    // after that name; the other names still convert.
    TempDir packing;
    const std::vector<uint8_t> packed = packLh5(buildYm(demoSong()), packing.path());
    const std::string sampleRefused = "Would be replaced by its sample file : sample16.smp";
    using Names = std::vector<std::string>;
    struct Case {
        Names names;
        int failed;
        Names messages;
        Names written; // every file the run wrote
    } cases[] = {
        {{"sample16.smp", "a.ym"}, 2, {sampleRefused, sampleRefused}, {}},
        {{"a.ym", "sample16.smp"}, 2, {sampleRefused, sampleRefused}, {}},
        {{"a.ym", "a.xm"},
         2,
         {"Would be replaced by its XM file : a.xm", "Would be replaced by its XM file : a.xm"},
         {}},
        {{"b/a.ym", "a.xm"},
         1,
         {"Would be replaced by its XM file : a.xm"},
         {"b/a.xm", "sample16.smp"}},
        {{"b/a.ym", "b/c.ym"}, 0, {}, {"b/a.xm", "b/c.xm", "sample16.smp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names[0] + " " + c.names[1]);
        TempDir dir;
        std::filesystem::create_directory(dir / "b");
        for (const std::string& name : c.names) writeFile(dir / name, packed);
        RecordingSink sink;
        EXPECT_EQ(convertYmFiles(c.names, &sink), c.failed);
        EXPECT_EQ(sink.messages, c.messages);
        for (const std::string& name : c.names) EXPECT_EQ(readFile(dir / name), packed) << name;
        std::set<std::string> files(c.names.begin(), c.names.end());
        files.insert(c.written.begin(), c.written.end());
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
            if (entry.is_regular_file())
                found.insert(entry.path().lexically_relative(dir.path()).generic_string());
        EXPECT_EQ(found, files);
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
        EXPECT_EQ(convertYmFiles({name}, &sink), c.refused ? 1 : 0) << name;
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
