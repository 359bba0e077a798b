/*
 * Builds the damaged test archives. Each variant starts from the complete member list, then leaves
 * one member out, cuts BLACK.PCX short, swaps in a broken TUBES.KXO, or sets the bad-password
 * option; writeLibrary then packs the entries. archiveVariants lists the names the fixture program
 * accepts, and variantNamed maps a name back to its variant.
 */
#include "umbrek/tests/archive_variants.h"

#include "umbrek/assets/scene_archive.h"
#include "umbrek/vastrel/model_file.h"

namespace umbrek::test {

namespace {

// The last ring's faces chunk claims to end far beyond the segment chunk:
// the loader keeps the rings before it and this ring's vertices.
void overrunLastRing(assets::KxoWriter& w, int ring, const std::vector<assets::KxoFace>& faces) {
    // Only ring tubeRings - 1 is damaged. Its faces chunk holds a single zero and states a size of
    // 0x10000, while every earlier ring gets its real faces.
    if (ring == assets::tubeRings - 1)
        w.begin(vastrel::kxoFaces).i32(0).endClaiming(0x10000);
    else
        w.faces(faces);
}

} // namespace

std::vector<std::uint8_t> overrunTubesModel() {
    return assets::tubesModel(overrunLastRing);
}

const std::vector<VariantInfo>& archiveVariants() {
    // The table is built once, on the first call. Its order is the order in which the variants are
    // listed.
    static const std::vector<VariantInfo> variants = {
        {ArchiveVariant::complete, "complete", "every member the scene needs"},
        {ArchiveVariant::noSpin, "no-spin", "without ZEPHRINSPIN.KXO"},
        {ArchiveVariant::badPassword, "bad-password", "a password other than the blank"},
        {ArchiveVariant::shortBlack, "short-black", "BLACK.PCX cut short"},
        {ArchiveVariant::noFlare, "no-flare", "without FLARE2.PCX"},
        {ArchiveVariant::overrun, "overrun", "TUBES.KXO with a chunk that overruns its parent"},
        {ArchiveVariant::missingTexture, "missing-texture",
         "ZEPHRIN.KXO naming ZLOGO.PCX, which is left out"},
    };
    return variants;
}

std::optional<ArchiveVariant> variantNamed(const std::string& name) {
    // This is a linear search on exact text; an unknown name gives nullopt.
    for (const VariantInfo& v : archiveVariants())
        if (name == v.name) return v.variant;
    return std::nullopt;
}

std::vector<LibraryEntry> libraryEntries(ArchiveVariant variant) {
    // At most one member is dropped, chosen by the variant; every other variant leaves this null,
    // so no name matches it.
    const char* left = variant == ArchiveVariant::noSpin           ? "ZEPHRINSPIN.KXO"
                       : variant == ArchiveVariant::noFlare        ? "FLARE2.PCX"
                       : variant == ArchiveVariant::missingTexture ? "ZLOGO.PCX"
                                                                   : nullptr;
    std::vector<LibraryEntry> entries;
    // Each member's name and bytes are moved into its entry, after the variant's damage has been
    // applied to it.
    for (assets::LibraryMember& m : assets::archiveMembers()) {
        if (left && m.name == left) continue;
        if (variant == ArchiveVariant::shortBlack && m.name == "BLACK.PCX")
            m.bytes.resize(60); // inside the 128-byte header
        if (variant == ArchiveVariant::overrun && m.name == "TUBES.KXO")
            m.bytes = overrunTubesModel();
        entries.emplace_back(std::move(m.name), std::move(m.bytes));
    }
    return entries;
}

LibraryOptions libraryOptions(ArchiveVariant variant) {
    // Every variant uses seed 0 and no cut bytes, so only the password flag differs.
    return {.seed = 0, .badPassword = variant == ArchiveVariant::badPassword, .cutBytes = 0};
}

std::vector<std::uint8_t> writeArchive(ArchiveVariant variant) {
    return writeLibrary(libraryEntries(variant), libraryOptions(variant));
}

} // namespace umbrek::test
