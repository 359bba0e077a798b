/*
 * Builds YM song images and small file fixtures for tests. buildYm lays out a YmSong as a YM2/3
 * image (magic, then 14 register columns) or, for the YM4, YM5 and YM6 magics, as the check
 * string, header, digidrums, three texts, 16 register columns and the end marker. The register
 * helpers fill one frame's Registers before it goes into a song. packLh5 packs an image with an
 * external archiver, and TempDir makes a scratch folder current for its lifetime so relative
 * output lands there.
 */
#include "tolvern/tests/ym_writer.h"
#include "common/byte_order.h"
#include "tests/test_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace tolvern::test {

Registers silentFrame() {
    Registers r{};
    // All six low mixer bits are set; playTone clears one voice's tone bit.
    r[rMixer] = 0x3F;
    return r;
}

void setTone(Registers& r, int voice, unsigned period) {
    // The low byte goes to register 2*voice and the high byte to the next one: voice 1 with period
    // 0x123 gives r[2] = 0x23 and r[3] = 0x01, which ymDeleave14 joins back into PeriodB.
    r[2 * voice] = uint8_t(period);
    r[2 * voice + 1] = uint8_t(period >> 8);
}

void setEnvelope(Registers& r, unsigned period, unsigned shape) {
    r[rEnvelope] = uint8_t(period);
    r[rEnvelope + 1] = uint8_t(period >> 8);
    r[rShape] = uint8_t(shape);
}

void playTone(Registers& r, int voice, unsigned period, unsigned volume) {
    setTone(r, voice, period);
    r[rMixer] &= uint8_t(~(1 << voice));
    r[rVolumeA + voice] = uint8_t(volume);
}

std::vector<uint8_t> buildYm(const YmSong& song) {
    std::vector<uint8_t> out(song.magic.begin(), song.magic.end());
    // UINT32_MAX means the real count; any other value lets a test declare a count that the data
    // does not match.
    const uint32_t frames =
        song.declaredFrames == UINT32_MAX ? uint32_t(song.frames.size()) : song.declaredFrames;
    const uint32_t drums =
        song.declaredDrums == UINT32_MAX ? uint32_t(song.drums.size()) : song.declaredDrums;
    const bool ym4 = song.magic == "YM4!";
    const bool ym56 = song.magic == "YM5!" || song.magic == "YM6!";
    int registers = 14;
    if (ym4 || ym56) {
        registers = 16;
        out.insert(out.end(), song.check.begin(), song.check.end());
        jk::appendBe32(out, frames);
        jk::appendBe32(out, song.attributes);
        if (ym4) {
            jk::appendBe32(out, drums);
            jk::appendBe32(out, 0); // loop frame
        } else {
            jk::appendBe16(out, drums);
            jk::appendBe32(out, 2000000); // master clock
            jk::appendBe16(out, 50);      // player rate
            jk::appendBe32(out, 0);       // loop frame
            jk::appendBe16(out, song.additional);
            // The additional data is filled with 0xEE; the loader skips it by the length written
            // just before it, at offset 32.
            out.resize(out.size() + song.additional, 0xEE);
        }
        for (const auto& d : song.drums) {
            jk::appendBe32(out, uint32_t(d.size()));
            out.insert(out.end(), d.begin(), d.end());
        }
        for (const std::string* t : {&song.title, &song.author, &song.comment}) {
            out.insert(out.end(), t->begin(), t->end());
            out.push_back(0);
        }
    }
    // The layout is register-major: register 0 of every frame, then register 1 of every frame,
    // matching the loader's stride of the frame count.
    for (int r = 0; r < registers; ++r)
        for (const Registers& f : song.frames) out.push_back(f[size_t(r)]);
    if (ym4 || ym56) out.insert(out.end(), {'E', 'n', 'd', '!'});
    return out;
}

std::vector<uint8_t> readFile(const std::string& path) {
    return jk::test::readFile(path);
}

void writeFile(const std::string& path, const std::vector<uint8_t>& data) {
    jk::test::writeFile(path, data);
}

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::vector<uint8_t> packLh5(const std::vector<uint8_t>& data, const std::string& workDir) {
    const std::string dir = workDir + "/pack";
    std::filesystem::create_directories(dir);
    writeFile(dir + "/song.ym", data);
    std::filesystem::remove(dir + "/song.lzh");
    const std::string cmd = "cd '" + dir + "' && jlha c0o5 song.lzh song.ym >/dev/null 2>&1";
    jk::test::commandOutput(cmd);
    std::vector<uint8_t> archive = readFile(dir + "/song.lzh");
    // The level-0 header keeps the method id at bytes 2 to 6; anything other than -lh5- means the
    // data was stored, not compressed.
    if (archive.size() <= 22 || std::string(archive.begin() + 2, archive.begin() + 7) != "-lh5-")
        throw std::runtime_error("jlha stored the fixture instead of packing it");
    return archive;
}

TempDir::TempDir() {
    std::string pattern = jk::test::tempPath("tolvern-XXXXXX");
    errno = 0;
    if (!mkdtemp(pattern.data())) jk::test::failWith("cannot make the folder", pattern);
    path_ = pattern;
    previous_ = std::filesystem::current_path().string();
    // Relative names, such as sample files, now land in the scratch folder.
    std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
    // Leaves the folder before removing it.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
}

} // namespace tolvern::test
