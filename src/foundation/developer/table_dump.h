// Stored tables in forms that a developer can read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/serializable.h"

namespace stockade {

struct DumpFile {
  std::filesystem::path path;
  bool append = false;
};

// Logs the table with one tab for each level, and writes it to `file` too if one is given.
void printTable(const serializable::Table& table, const std::optional<DumpFile>& file = {});

// Logs the table as a tree of up to four levels.
void printTable2(const serializable::Table& table, std::string_view title, int levels = 4);
inline void printTable3Level(const serializable::Table& table, std::string_view title) { printTable2(table, title, 3); }

namespace tools {

// A table becomes an object; absent gives an empty text.
std::string jsonOf(const serializable::Value& value);

// A JSON object whose one member, `key`, holds the value. A table here has no class whose fields it would look up, so
// no second member is made for one.
std::string convertTableToJSON(const serializable::Value& value, const std::string& key = "root");

}  // namespace tools

}  // namespace stockade
