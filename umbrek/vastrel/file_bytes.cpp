/*
 * Reads an engine file whole, from the selected library or from disk, into a vector. The vector is
 * sized to the bytes left in the source, cut to the member's directory length when that is
 * shorter.
 */
#include "umbrek/vastrel/file_bytes.h"

#include "umbrek/vastrel/data_library.h"

#include <algorithm>
#include <new>

namespace umbrek::vastrel {

bool readEngineFile(const char* name, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    if (!name) return false;
    std::unique_ptr<jk::ByteSource> file = LKXO_File_Open(name);
    if (!file) return false;
    // A member's bytes end where its directory entry says, a file's at its end.
    std::int64_t left =
        std::max<std::int64_t>(std::int64_t(file->size()) - std::int64_t(file->tell()), 0);
    if (const LibraryMember* member = KX_FindLibraryMember(name))
        left = std::min<std::int64_t>(left, member->length);
    try {
        bytes.resize(std::size_t(left));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The vector ends at the bytes readSome delivered, and the call still returns true.
    bytes.resize(file->readSome(bytes.data(), bytes.size()));
    return true;
}

} // namespace umbrek::vastrel
