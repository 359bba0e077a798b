/*
 * Builds the byte images of the emulated-format test tunes from the generated table of assembled
 * tunes. Names beginning "dt_" also have a second link moved by movedBy; comparing the two links
 * finds the longs to relocate, and the code is wrapped as a one-hunk executable carrying them. The
 * fixture table pairs each name with a file name and the format, subsong count and first subsong
 * the player should report.
 */
#include "emulated_fixtures.h"

#include "emulated_tunes.h"
#include "common/byte_order.h"
#include "pelmit/amiga/tests/hunk_writer.h"

#include <stdexcept>

namespace pelmit::test {

namespace {

// How far the second link of a DeliTracker player lies from the first.
constexpr uint32_t movedBy = 0x10000;

Bytes assembled(const std::string& name) {
    for (size_t i = 0; i < assembledTuneCount; ++i)
        if (name == assembledTunes[i].name)
            return Bytes(assembledTunes[i].bytes, assembledTunes[i].bytes + assembledTunes[i].size);
    // An unknown name throws, so a mistyped fixture fails its test instead of loading empty bytes.
    throw std::invalid_argument("no assembled tune " + name);
}

// The longs that the two links hold at different addresses: those that the
// loader must relocate.
std::vector<uint32_t> relocationsOf(const Bytes& code, const Bytes& moved) {
    std::vector<uint32_t> offsets;
    // Steps a word at a time, only as far as the shorter link; a long that differs by exactly
    // movedBy is a relocation, such as 0x00000120 against 0x00010120.
    for (size_t i = 0; i + 4 <= code.size() && i + 4 <= moved.size(); i += 2)
        if (jk::loadBe32(&moved[i]) - jk::loadBe32(&code[i]) == movedBy)
            offsets.push_back(uint32_t(i));
    return offsets;
}

} // namespace

const std::vector<EmulatedFixture> emulatedFixtures = {
    {"hippel", "tune.hip", 0, 2, 1},   {"mon", "tune.mon", 1, 3, 1},
    {"dm2", "tune.dm2", 3, 1, 1},      {"sidmon1", "tune.sid1", 4, 1, 1},
    {"dt_cia", "cia.cust", 2, 3, 1},   {"dt_interrupt", "interrupt.cust", 2, 2, 1},
    {"dt_walk", "walk.cust", 2, 3, 2},
};

Bytes hunkFile(const Bytes& code, const std::vector<uint32_t>& relocations) {
    // Bytes are packed big-endian into longs, and the last long is padded with zeros: 5 bytes give
    // 2 longs.
    std::vector<uint32_t> longs((code.size() + 3) / 4);
    for (size_t i = 0; i < code.size(); ++i)
        longs[i / 4] |= uint32_t(code[i]) << (24 - 8 * (i % 4));
    HunkWriter w;
    w.header({uint32_t(longs.size())}).block(hunkCodeBlock, longs);
    if (!relocations.empty()) w.relocations({{0, relocations}});
    w.put({hunkEndBlock});
    return w.bytes();
}

Bytes emulatedFile(const std::string& name) {
    Bytes tune = assembled(name);
    // rfind from position 0 tests only the prefix, so non-DeliTracker tunes are returned as
    // assembled.
    if (name.rfind("dt_", 0) != 0) return tune;
    return hunkFile(tune, relocationsOf(tune, assembled(name + "_moved")));
}

} // namespace pelmit::test
