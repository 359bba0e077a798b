/*
 * Writes a library with the assets writer, then forges faults into its bytes in place: the
 * password byte, each entry's name-length byte and stored length, and a cut end. scramblerValues
 * reads the first values of a LibraryScrambler stream.
 */
#include "umbrek/vastrel/tests/library_writer.h"

#include "common/byte_order.h"
#include "umbrek/vastrel/data_library.h"
#include "umbrek/vastrel/library_scrambler.h"

namespace umbrek::test {

std::vector<int32_t> scramblerValues(int32_t seed, int count) {
    LibraryScrambler stream(seed);
    std::vector<int32_t> values;
    for (int i = 0; i < count; ++i) values.push_back(stream.next());
    return values;
}

std::vector<uint8_t> writeLibrary(const std::vector<LibraryEntry>& entries,
                                  const LibraryOptions& options) {
    std::vector<assets::LibraryMember> members;
    for (const LibraryEntry& entry : entries) members.push_back({entry.name, entry.data});
    std::vector<uint8_t> out = assets::writeLibrary(members, options.seed);
    // Any first character of the password field but a blank closes the
    // library to an empty password.
    if (options.badPassword) out[6] = uint8_t('X' + LibraryScrambler(options.seed).next());
    // Offsets advance by the true data size, not by a forged stored length, so each patch lands on
    // the header that was actually written.
    size_t at = size_t(kLibraryHeaderSize);
    for (const LibraryEntry& entry : entries) {
        if (entry.nameLengthByte) out[at] = uint8_t(*entry.nameLengthByte);
        if (entry.storedLength) {
            jk::storeLe32(out.data() + at + 1 + size_t(kLibraryNameLength),
                          uint32_t(*entry.storedLength));
        }
        at += size_t(kLibraryEntrySize) + entry.data.size();
    }
    // A cut larger than the file leaves it empty.
    out.resize(out.size() - (options.cutBytes < out.size() ? options.cutBytes : out.size()));
    return out;
}

} // namespace umbrek::test
