// Data libraries for the reader's tests and fuzz seeds: the library writer of
// umbrek/assets, with the faults a reader must survive written over it on
// request: a bad password, forged name lengths and member lengths, a cut end.
#pragma once

#include "umbrek/assets/library_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace umbrek::test {

struct LibraryEntry {
    LibraryEntry(std::string name, std::vector<uint8_t> data,
                 std::optional<int> nameLengthByte = {}, std::optional<int32_t> storedLength = {})
        : name(std::move(name)), data(std::move(data)), nameLengthByte(nameLengthByte),
          storedLength(storedLength) {}
    std::string name;
    std::vector<uint8_t> data;
    std::optional<int> nameLengthByte;   // written in place of the name's length
    std::optional<int32_t> storedLength; // written in place of data.size()
};

struct LibraryOptions {
    int32_t seed = 0;
    bool badPassword = false; // the field unscrambles to "X..." instead of a blank
    size_t cutBytes = 0;      // bytes dropped from the end of the file
};

std::vector<uint8_t> writeLibrary(const std::vector<LibraryEntry>& entries,
                                  const LibraryOptions& options = {});
// The first COUNT values of the scrambling stream from SEED.
std::vector<int32_t> scramblerValues(int32_t seed, int count);

} // namespace umbrek::test
