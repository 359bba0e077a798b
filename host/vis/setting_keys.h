// A plug-in's whole-number settings as a table: each key's name beside the
// member of the plug-in's settings record that holds it, so that reading and
// writing a section is one loop over the table, in the table's order.
#pragma once

#include "host/vis/profile_store.h"

#include <cstdint>
#include <span>
#include <type_traits>

namespace jk::vis {

template <class Record>
struct SettingKey {
    const char* name;
    std::int32_t Record::*field;
};

// Each key read with the value in the record as its default.
template <class Record>
void readKeys(ProfileStore& store, const char* section,
              std::span<const SettingKey<std::type_identity_t<Record>>> keys, Record& record) {
    for (const auto& key : keys)
        record.*key.field = store.readInt(section, key.name, record.*key.field);
}

// Each key as decimal text.
template <class Record>
void writeKeys(ProfileStore& store, const char* section,
               std::span<const SettingKey<std::type_identity_t<Record>>> keys,
               const Record& record) {
    for (const auto& key : keys) store.writeInt(section, key.name, record.*key.field);
}

} // namespace jk::vis
