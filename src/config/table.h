// The shape of every configuration table. Tables never change once loaded and live as long as the process, so
// pointers to their rows may be kept anywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stockade {

// The keys of a table, in ascending order.
class TableKeys {
 public:
  TableKeys(std::string_view table, std::vector<int> keys) : table_(table), keys_(std::move(keys)) {}

  int find(int key) const;  // its position, or -1
  int at(int key) const;    // a ScriptError that names the table when it is absent

 private:
  std::string table_;
  std::vector<int> keys_;
};

// Rows by a whole-number key; iterates in ascending key order.
template <class Row>
class Table {
 public:
  Table(TableKeys keys, std::vector<Row> rows) : keys_(std::move(keys)), rows_(std::move(rows)) {}
  Table(Table&&) = default;  // never copied by accident: rows are known by their address

  // Null when there is no such row.
  const Row* find(int key) const {
    const int position = keys_.find(key);
    return position < 0 ? nullptr : rows_.data() + position;
  }

  // A ScriptError when there is no such row.
  const Row& at(int key) const { return rows_.data()[keys_.at(key)]; }

  bool contains(int key) const { return keys_.find(key) >= 0; }
  int size() const { return static_cast<int>(rows_.size()); }
  const Row& front() const { return rows_.front(); }
  const Row& back() const { return rows_.back(); }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }
  // Only for what start-up writes into a loaded table before play begins.
  auto begin() { return rows_.begin(); }
  auto end() { return rows_.end(); }

 private:
  TableKeys keys_;
  std::vector<Row> rows_;  // never empty
};

}  // namespace stockade
