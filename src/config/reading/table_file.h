// Loads one table from data/tables/; for the loaders only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "config/reading/data_files.h"
#include "config/reading/fields.h"
#include "config/table.h"

namespace stockade::config {

enum class Keys { Any, FromOne /* 1, 2, 3 ... without gaps */ };

// Hands over the rows in ascending key order, with defaults, curves and the edition's overrides applied, and returns
// their keys. A DataError, also one from `read`, gets the file and the row put in front.
TableKeys forEachRow(std::string_view module, std::string_view keyField, Keys keys,
                     const std::function<void(const Json&)>& read);

template <class Row>
Table<Row> readTable(std::string_view module, std::string_view keyField = "id", Keys keys = Keys::Any) {
  std::vector<Row> rows;
  TableKeys found = forEachRow(module, keyField, keys, [&](const Json& row) { decode(row, rows.emplace_back()); });
  return {std::move(found), std::move(rows)};
}

// A file of data/tables/ that is one value and not rows, in the running edition's wording.
void readDocument(std::string_view module, const std::function<void(const Json&)>& read);

template <class T>
T readDocument(std::string_view module) {
  T value{};
  readDocument(module, [&](const Json& json) { decode(json, value); });
  return value;
}

// A table's rows by type and level.
template <class Row>
class LevelIndex {
 public:
  template <class Type>
  LevelIndex(std::string_view module, const Table<Row>& table, Type Row::*type, int Row::*level) {
    for (const Row& row : table) {
      if (!rows_.emplace(std::pair<int, int>(row.*type, row.*level), &row).second) {
        throw DataError(std::string(module) + ": row " + std::to_string(row.id) + ": type and level occur twice");
      }
    }
  }

  const Row* find(int type, int level) const {
    const auto found = rows_.find({type, level});
    return found == rows_.end() ? nullptr : found->second;
  }

 private:
  std::map<std::pair<int, int>, const Row*> rows_;
};

}  // namespace stockade::config
