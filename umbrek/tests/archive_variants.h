// The damaged archives the failure tests start the scene and the plug-in
// with, each the shipped archive broken in one way.
#pragma once

#include "umbrek/vastrel/tests/library_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace umbrek::test {

enum class ArchiveVariant {
    complete,       // the archive as shipped
    noSpin,         // without the member ZEPHRINSPIN.KXO
    badPassword,    // the password field does not unscramble to a blank
    shortBlack,     // BLACK.PCX cut inside its header
    noFlare,        // without FLARE2.PCX
    overrun,        // TUBES.KXO's last segment holds a chunk overrunning its parent
    missingTexture, // ZEPHRIN.KXO names ZLOGO.PCX, which the archive lacks
};

struct VariantInfo {
    ArchiveVariant variant;
    const char* name; // as the fixture program's command line takes it
    const char* what;
};
// Every variant, the complete archive first.
const std::vector<VariantInfo>& archiveVariants();
std::optional<ArchiveVariant> variantNamed(const std::string& name);

// The members of the archive VARIANT as the library writer's entries, for a
// test to damage further, and the options it is written with.
std::vector<LibraryEntry> libraryEntries(ArchiveVariant variant);
LibraryOptions libraryOptions(ArchiveVariant variant);
std::vector<std::uint8_t> writeArchive(ArchiveVariant variant);

// TUBES.KXO of the overrun variant.
std::vector<std::uint8_t> overrunTubesModel();

} // namespace umbrek::test
