/*
 * Reads and writes the multiplexer's child list in one section of the settings store. MuxSection
 * pairs the store with the section and applies the reading rules: over-long text and numbers that
 * are not decimal text fall back to a default. ReadSlots resets all 30 slots before filling the
 * used ones from the Vis and Mod keys, so no slot keeps a library from before. WriteSlots writes
 * the same keys back, with the count either first or last.
 */
#include "morsk/slot_table.h"

#include <cerrno>
#include <cstdlib>

namespace morsk {

namespace {

const char countKey[] = "REDO_ZODODEZ";
const char compatibilityKey[] = "Compatibility";

std::string slotKey(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

// The section with the multiplexer's reading rules.
struct MuxSection {
    jk::vis::ProfileStore& store;
    const char* section;

    std::string ReadValue(const std::string& key, const std::string& fallback) {
        // Room for one character more than the longest value kept, so that a
        // longer one comes back cut but still too long.
        std::string text =
            store.readString(section, key.c_str(), fallback.c_str(), maxSystemText + 2);
        // A value of exactly maxSystemText characters is kept; one more and it fits the buffer, so
        // it comes back too long and is dropped.
        return text.size() > maxSystemText ? fallback : text;
    }

    int ReadInteger(const std::string& key, int fallback) {
        std::string text = ReadValue(key, "");
        if (text.empty()) return fallback;
        // Cleared so that an ERANGE seen below can only come from this strtoll call.
        errno = 0;
        char* end = nullptr;
        long long value = std::strtoll(text.c_str(), &end, 10);
        // The whole text must parse and fit an int: "12x" and "3000000000" both give the fallback.
        if (*end != '\0' || errno == ERANGE || value < -2147483647LL - 1 || value > 2147483647LL)
            return fallback;
        return int(value);
    }

    void WriteString(const std::string& key, const std::string& value) {
        store.writeString(section, key.c_str(), value.c_str());
    }
    void WriteInteger(const std::string& key, int value) {
        store.writeInt(section, key.c_str(), value);
    }
};

} // namespace

void ReadSlots(jk::vis::ProfileStore& store, const char* section, SlotTable& table,
               bool atLeastOne) {
    MuxSection mux{store, section};
    table.SlotCount = mux.ReadInteger(countKey, defaultSlotCount);
    // A negative count is kept unless atLeastOne is set; Used() then treats it as 0 slots.
    if (table.SlotCount > maxSlots) table.SlotCount = maxSlots;
    if (atLeastOne && table.SlotCount < 1) table.SlotCount = 1;
    for (int n = 1; n <= maxSlots; ++n) table[n] = ChildSlot{};
    for (int n = 1; n <= table.Used(); ++n) {
        table[n].Name = mux.ReadValue(slotKey("Vis", n), "");
        table[n].Module = mux.ReadInteger(slotKey("Mod", n), 0);
    }
    // Any nonzero integer turns the mode on; WriteSlots stores it back as "1" or "0".
    table.CompatibilityMode = mux.ReadInteger(compatibilityKey, 0) != 0;
}

void WriteSlots(jk::vis::ProfileStore& store, const char* section, const SlotTable& table,
                bool countFirst) {
    MuxSection mux{store, section};
    if (countFirst) mux.WriteInteger(countKey, table.SlotCount);
    for (int n = 1; n <= table.Used(); ++n) {
        mux.WriteString(slotKey("Vis", n), table[n].Name);
        mux.WriteInteger(slotKey("Mod", n), table[n].Module);
    }
    if (!countFirst) mux.WriteInteger(countKey, table.SlotCount);
    mux.WriteString(compatibilityKey, table.CompatibilityMode ? "1" : "0");
}

} // namespace morsk
