// Keeping a list of records in the player's store. A record names its fields once, for both directions:
//
//   [](auto& entry, auto field) { field("playerId", entry.playerId); }
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/serializable.h"
#include "platform/storage/key_value_store.h"

namespace stockade {

// An empty list removes the key.
template <class Record>
void storeRecords(std::string_view key, const std::vector<Record>& records, auto fields) {
  if (records.empty()) return LocalStorage::localStorageRemoveItem(key);
  serializable::Table list;
  for (const Record& record : records) {
    serializable::Table entry;
    fields(record, [&entry](const char* name, const auto& value) { entry.set(name, value); });
    list.append(std::move(entry));
  }
  LocalStorage::localStorageSetItem(key, serializable::serialize_2(std::move(list)));
}

// What is missing or damaged reads as no record, and within a record as 0 or an empty text.
template <class Record>
std::vector<Record> loadRecords(std::string_view key, auto fields) {
  const serializable::Value list = serializable::unserialize_2(LocalStorage::localStorageGetItem(key).value_or(""));
  std::vector<Record> records;
  for (const serializable::Table::Entry& entry : list.table()) {
    if (!entry.second.isTable()) continue;
    fields(records.emplace_back(), [&entry]<class Field>(const char* name, Field& value) {
      if constexpr (std::is_same_v<Field, std::string>) {
        value = entry.second[name].text().value_or("");
      } else {
        value = entry.second[name].integer().value_or(0);
      }
    });
  }
  return records;
}

}  // namespace stockade
