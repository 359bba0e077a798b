// The multiplexer's rules on fake child libraries: which children start, what
// they are handed, who renders and who is stopped, what is written back, and
// that no library is freed twice or kept after a failed start.
#include "host/vis/testing/memory_profile.h"
#include "morsk/multiplexer.h"
#include "morsk/tests/fake_children.h"

#include <gtest/gtest.h>

namespace morsk {
namespace {

const char ownName[] = "Morsk Visualization Mux v1.11";

class MultiplexerTest : public ::testing::Test {
protected:
    // The record's display name selects the settings section. Its host fields are the values the
    // child test below expects a child to receive.
    MultiplexerTest() : mux(ownName) {
        record.displayName = fake::muxSection;
        record.hostWindow = reinterpret_cast<JkWindow>(0x1234);
        record.pluginInstance = reinterpret_cast<JkInstance>(0x5678);
        record.rateHz = 22050;
        record.channelCount = 1;
        record.frameLatencyMs = 25;
        record.frameDelayMs = 25;
        record.spectrumChannels = record.waveformChannels = 2;
    }
    // For example, slots({"a", "b"}) writes Vis1=a and Vis2=b, then the count key as "2". A
    // nonzero count overrides the number of names. A count of 0 cannot be asked for, because 0
    // falls back to the number of names.
    void slots(std::initializer_list<const char*> names, int count = 0) {
        int n = 1;
        for (const char* name : names) set("Vis" + std::to_string(n++), name);
        set("REDO_ZODODEZ", std::to_string(count ? count : n - 1));
    }
    void set(const std::string& key, const std::string& value) {
        settings.set(fake::muxSection, key, value);
    }
    std::optional<std::string> stored(const std::string& key) const {
        return settings.value(fake::muxSection, key);
    }
    int start() { return mux.Start(record, settings, loader); }
    // The rows are refilled with 1s and 2s before each frame, so they always differ from the
    // fakes' sentinel byte. This lets a child's noteRows tell whether the multiplexer copied rows
    // to it on that frame.
    int render() {
        std::memset(record.spectrumRows, 1, sizeof record.spectrumRows);
        std::memset(record.waveformRows, 2, sizeof record.waveformRows);
        return mux.Render(record);
    }
    void stop() { mux.Stop(loader); }

    fake::Loader loader;
    jk::vis::MemoryProfile settings;
    VisModule record{};
    Multiplexer mux;
};

// With an empty section, the defaults are written back in a fixed order: the count first, then a
// Vis/Mod pair for each of the four slots, then Compatibility. A start with no child returns 1,
// and so does every render after it.
TEST_F(MultiplexerTest, NoSettingsGivesFourEmptySlotsAndNoStart) {
    EXPECT_EQ(start(), 1);
    std::vector<std::string> expected = {fake::muxWrite("REDO_ZODODEZ", "4")};
    for (int n = 1; n <= 4; ++n) {
        expected.push_back(fake::muxWrite("Vis" + std::to_string(n), ""));
        expected.push_back(fake::muxWrite("Mod" + std::to_string(n), "0"));
    }
    expected.push_back(fake::muxWrite("Compatibility", "0"));
    EXPECT_EQ(settings.writes, expected);
    EXPECT_EQ(render(), 1);
}

// The over-long path is registered with the loader, so it would load if it were ever asked for.
// Its zero refs prove it never was, while the next slot still starts.
TEST_F(MultiplexerTest, OverLongPathIsAnEmptySlotThatIsNeverLoaded) {
    std::string longPath(maxSystemText + 1, 'x');
    fake::Library& shadow = loader.add(longPath);
    fake::Library& a = loader.add("a");
    slots({longPath.c_str(), "a"});
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(shadow.starts, 0);
    EXPECT_EQ(shadow.refs, 0);
    EXPECT_EQ(a.starts, 1);
    EXPECT_EQ(stored("Vis1"), "");
    stop();
}

// Filling both row kinds with 7s makes them differ from the sentinel. The child therefore shows
// rows as written at its start, before any frame. pluginInstance equals &a because the fake
// loader's handle is the Library itself.
TEST_F(MultiplexerTest, ChildGetsItsLibraryTheHostFieldsAndAllRowsBeforeStart) {
    fake::Library& a = loader.add("a");
    slots({"a"});
    std::memset(record.spectrumRows, 7, sizeof record.spectrumRows);
    std::memset(record.waveformRows, 7, sizeof record.waveformRows);
    EXPECT_EQ(start(), 0);
    const VisModule& m = a.records[0];
    EXPECT_EQ(m.pluginInstance, static_cast<void*>(&a));
    EXPECT_EQ(m.hostWindow, record.hostWindow);
    EXPECT_EQ(m.rateHz, 22050);
    EXPECT_EQ(m.channelCount, 1);
    EXPECT_TRUE(a.spectrumWritten);
    EXPECT_TRUE(a.waveformWritten);
    EXPECT_EQ(a.refs, 1);
    stop();
    EXPECT_EQ(a.calls, (std::vector<std::string>{"start 0", "stop"}));
    EXPECT_EQ(a.refs, 0);
}

// Each case builds its own loader and multiplexer, since fake::libraries is indexed from 0 by each
// loader's add order. The fixture's settings are rewritten by slots for every case.
TEST_F(MultiplexerTest, RowsEachFrameOnlyOfTheKindsAsked) {
    struct Case {
        int spectrum, waveform;
    } cases[] = {{0, 0}, {1, 0}, {0, 2}, {2, 1}};
    for (const Case& c : cases) {
        fake::Loader fresh;
        fake::Library& a = fresh.add("a");
        a.spectrumChannels = c.spectrum;
        a.waveformChannels = c.waveform;
        Multiplexer m(ownName);
        slots({"a"});
        ASSERT_EQ(m.Start(record, settings, fresh), 0);
        EXPECT_EQ(m.Render(record), 0);
        EXPECT_EQ(a.spectrumWritten, c.spectrum > 0);
        EXPECT_EQ(a.waveformWritten, c.waveform > 0);
        m.Stop(fresh);
    }
}

// "four" has 4 modules but Mod1 is 7, so the search settles on 0. "none" has no module at all.
// "direct" finds index 2 within its 3 modules and starts there without a search. "missing" names
// no library, so Mod4 is left alone.
TEST_F(MultiplexerTest, ModuleSearchAndWhatIsWrittenBack) {
    fake::Library& four = loader.add("four");
    four.modules = 4;
    fake::Library& none = loader.add("none");
    none.modules = 0;
    fake::Library& direct = loader.add("direct");
    direct.modules = 3;
    slots({"four", "none", "direct", "missing"});
    set("Mod1", "7");
    set("Mod2", "5");
    set("Mod3", "2");
    set("Mod4", "9");
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(stored("Mod1"), "0");  // found by the search
    EXPECT_EQ(stored("Mod2"), "-1"); // nothing at 0 to 100
    EXPECT_EQ(stored("Mod3"), "2");
    EXPECT_EQ(stored("Mod4"), "9"); // did not load: as it was
    EXPECT_EQ(four.calls, (std::vector<std::string>{"start 0"}));
    EXPECT_EQ(direct.calls, (std::vector<std::string>{"start 2"}));
    EXPECT_EQ(none.starts, 0);
    EXPECT_EQ(none.refs, 1); // kept loaded until the stop
    stop();
    EXPECT_EQ(none.refs, 0);
    EXPECT_EQ(four.refs + direct.refs, 0);
}

// "first" fails its start, so it is never rendered or stopped. "second" asks to stop on its second
// frame. The multiplexer then stops it itself, and the later stop() does not stop it again, which
// keeps stops at 1.
TEST_F(MultiplexerTest, FailedStartKeepsTheOthersAndTheLastStopEndsTheFrame) {
    fake::Library& first = loader.add("first");
    first.startResult = 1;
    fake::Library& second = loader.add("second");
    second.stopAfter = 2;
    slots({"first", "second"});
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(render(), 0);
    EXPECT_EQ(render(), 1); // the second stops itself: no child is left
    EXPECT_EQ(first.calls, (std::vector<std::string>{"start 0"}));
    EXPECT_EQ(second.calls, (std::vector<std::string>{"start 0", "render", "render", "stop"}));
    stop();
    EXPECT_EQ(second.stops, 1);
    EXPECT_EQ(first.refs + second.refs, 0);
}

// Start returns 0 even though the only child failed. The first frame then finds no running child
// and returns 1, and the library is still freed at stop.
TEST_F(MultiplexerTest, StartCountsAsCalledEvenWhenEveryChildFails) {
    fake::Library& a = loader.add("a");
    a.startResult = 3;
    slots({"a"});
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(render(), 1);
    stop();
    EXPECT_EQ(a.calls, (std::vector<std::string>{"start 0"}));
    EXPECT_EQ(a.refs, 0);
}

// Each loaded library fails a different check: no getter, a null header, or no module. "missing"
// never loads, so exactly three frees are expected, all made during the failed start.
TEST_F(MultiplexerTest, StartThatFailsFreesEveryLibraryItLoaded) {
    fake::Library& noGetter = loader.add("noGetter");
    noGetter.hasGetter = false;
    fake::Library& nullHeader = loader.add("nullHeader");
    nullHeader.nullHeader = true;
    fake::Library& empty = loader.add("empty");
    empty.modules = 0;
    slots({"noGetter", "nullHeader", "empty", "missing"});
    EXPECT_EQ(start(), 1);
    EXPECT_EQ(noGetter.refs + nullHeader.refs + empty.refs, 0);
    EXPECT_EQ(loader.frees, 3);
    stop(); // a host that stops anyway frees nothing more
    EXPECT_EQ(loader.frees, 3);
}

// The second stop finds nothing running or loaded, so the counts match a single stop.
TEST_F(MultiplexerTest, SecondStopFreesNothingTwice) {
    fake::Library& a = loader.add("a");
    slots({"a"});
    start();
    stop();
    stop();
    EXPECT_EQ(a.stops, 1);
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(loader.frees, 1);
}

// Both slots name "a", so its module 0 starts once and renders once per frame. Mod2 is still
// written back unchanged as "1", even though that module never ran.
TEST_F(MultiplexerTest, SameLibraryInTwoSlotsStartsOnce) {
    fake::Library& a = loader.add("a");
    a.modules = 2;
    slots({"a", "a"});
    set("Mod2", "1");
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"start 0"}));
    EXPECT_EQ(stored("Mod2"), "1");
    render();
    stop();
    EXPECT_EQ(a.calls, (std::vector<std::string>{"start 0", "render", "stop"}));
    EXPECT_EQ(a.refs, 0);
}

// The first library is recognised by its handle, through IsSelf. The renamed copy is recognised
// only by its header name matching ownName. Both are loaded and then freed, without ever being
// started.
TEST_F(MultiplexerTest, NeverStartsItselfNorACopyOfItself) {
    fake::Library& self = loader.add("C:\\morsk.dll");
    self.headerName = ownName;
    loader.self = &self;
    fake::Library& copy = loader.add("C:\\renamed.dll");
    copy.headerName = ownName;
    fake::Library& a = loader.add("a");
    slots({"C:\\morsk.dll", "C:\\renamed.dll", "a"});
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(self.starts + copy.starts, 0);
    EXPECT_EQ(a.starts, 1);
    stop();
    EXPECT_EQ(self.refs + copy.refs + a.refs, 0);
}

// The child calls back into the multiplexer while its own start is in progress. That nested start
// returns 1, the nested render returns 1, and the nested stop stops nothing. The outer start still
// completes and renders.
TEST_F(MultiplexerTest, CallsBackIntoTheMuxFromAChildDoNothing) {
    fake::Library& a = loader.add("a");
    int nested = -1;
    a.duringStart = [&] {
        nested = mux.Start(record, settings, loader);
        EXPECT_EQ(mux.Render(record), 1);
        mux.Stop(loader);
    };
    slots({"a"});
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(a.calls, (std::vector<std::string>{"start 0"}));
    EXPECT_EQ(render(), 0);
    stop();
    EXPECT_EQ(a.refs, 0);
}

// "direct" starts at Mod1, which is unset, without a search. Its latency of 5 lowers nothing, and
// it is handed the record's 25. "searched" needs a search from Mod2=9. It lowers the record's
// latency to its own 10, while its delay of 40 is higher and leaves 25. "later" then receives the
// lowered 10.
TEST_F(MultiplexerTest, CompatibilityLowersOnlyForSearchedChildrenAndHandsValuesOn) {
    fake::Library& direct = loader.add("direct");
    direct.latency = 5;
    direct.delay = 5;
    fake::Library& searched = loader.add("searched");
    searched.modules = 2;
    searched.latency = 10;
    searched.delay = 40;
    fake::Library& later = loader.add("later");
    later.latency = 99;
    slots({"direct", "searched", "later"});
    set("Mod2", "9");
    set("Compatibility", "1");
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(record.frameLatencyMs, 10);
    EXPECT_EQ(record.frameDelayMs, 25);
    EXPECT_EQ(direct.records[0].frameLatencyMs, 25);
    EXPECT_EQ(searched.records[0].frameLatencyMs, 10);
    EXPECT_EQ(searched.records[0].frameDelayMs, 25);
    EXPECT_EQ(later.records[0].frameLatencyMs, 10);
    stop();

    // Without compatibility mode the children keep their own values.
    set("Compatibility", "0");
    set("Mod2", "9");
    // Mod2 is set to 9 again because the first run wrote back the index the search found. Loading
    // anew resets the children's records to their own settings, while the record keeps the latency
    // lowered by the earlier run.
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(searched.records[0].frameDelayMs, 40);
    EXPECT_EQ(later.records[0].frameLatencyMs, 99);
    EXPECT_EQ(record.frameLatencyMs, 10); // lowered values stay lowered
    stop();
}

// Once "a" reports no module at its index, the render drops it without a render or a stop. "b"
// keeps rendering, and "a" is still freed at stop.
TEST_F(MultiplexerTest, ChildWhoseModuleVanishesIsDroppedWithoutStop) {
    fake::Library& a = loader.add("a");
    fake::Library& b = loader.add("b");
    slots({"a", "b"});
    start();
    a.modules = 0;
    EXPECT_EQ(render(), 0);
    EXPECT_EQ(render(), 0);
    stop();
    EXPECT_EQ(a.calls, (std::vector<std::string>{"start 0"}));
    EXPECT_EQ(b.renders, 2);
    EXPECT_EQ(a.refs + b.refs, 0);
}

// The second start first stops and frees the running child, then loads and starts it again. That
// is why refs is 1, not 2.
TEST_F(MultiplexerTest, StartWithoutStopFirstEndsTheRunningChildren) {
    fake::Library& a = loader.add("a");
    slots({"a"});
    start();
    start();
    EXPECT_EQ(a.calls, (std::vector<std::string>{"start 0", "stop", "start 0"}));
    EXPECT_EQ(a.refs, 1);
    stop();
    EXPECT_EQ(a.refs, 0);
}

// The 31 slots and a count of 50 are clamped to 30. Slot 30 (libraries[29]) starts, slot 31
// (libraries[30]) is never loaded, and the clamped count is written back.
TEST_F(MultiplexerTest, ThirtySlotsAtMost) {
    std::vector<std::string> names;
    for (int n = 1; n <= 31; ++n) {
        names.push_back("lib" + std::to_string(n));
        loader.add(names.back());
        set("Vis" + std::to_string(n), names.back());
    }
    set("REDO_ZODODEZ", "50");
    EXPECT_EQ(start(), 0);
    EXPECT_EQ(fake::libraries[29]->starts, 1);
    EXPECT_EQ(fake::libraries[30]->refs, 0);
    EXPECT_EQ(stored("REDO_ZODODEZ"), "30");
    stop();
}

} // namespace
} // namespace morsk
