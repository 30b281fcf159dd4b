/*
 * Turns stored tables into text for people: indented lines for the log and a file, a tree for the
 * log alone, and JSON. The indented form and the JSON follow nested tables down to the last level,
 * while the tree stops at a depth limit.
 */
#include "foundation/developer/table_dump.h"

#include <array>
#include <fstream>
#include <vector>

#include "foundation/diagnostics/log.h"

namespace stockade {
namespace {

using serializable::Table;
using serializable::Value;

std::string plainText(const Value& value) {
  return value.isTable() ? "table" : value.text().value_or(serialize_2(value));
}

void appendLines(const Table& table, const std::string& indent, std::vector<std::string>& lines) {
  for (const auto& [key, value] : table) {
    if (!value.isTable()) {
      lines.push_back(fmt::format("{}{} = {},", indent, plainText(key), plainText(value)));
      continue;
    }
    // A key that has a text stands bare, and one without stands in brackets.
    lines.push_back(fmt::format("{}{} = {{", indent, key.text().value_or("[" + plainText(key) + "]")));
    appendLines(value.table(), indent + '\t', lines);
    lines.push_back(indent + "},");
  }
}

void logTree(const Table& table, int level, int levels) {
  constexpr std::array kPrefixes{" --", "  |-", "     |-", "         |-"};
  // Besides the caller's limit the prefixes set one: asking for 10 levels still shows 4, numbered
  // 0 to 3.
  if (level >= levels || level >= std::ssize(kPrefixes)) return;
  for (const auto& [key, value] : table) {
    cclog("{}\t{}\t{}", kPrefixes[level], plainText(key), plainText(value));
    logTree(value.table(), level + 1, levels);
  }
}

}  // namespace

void printTable(const Table& table, const std::optional<DumpFile>& file) {
  std::vector<std::string> lines;
  appendLines(table, "\t", lines);
  for (const auto& line : lines) cclog("{}", line);
  if (!file) return;

  std::ofstream out(file->path, file->append ? std::ios::app : std::ios::trunc);
  out << "---------------------------列表打印---------------------------\nreturn  {\n";
  for (const auto& line : lines) out << line << '\n';
  out << "}\n---------------------------打印结束---------------------------\n";
}

void printTable2(const Table& table, std::string_view title, int levels) {
  cclog("{}\t===================", title);
  logTree(table, 0, levels);
  cclog("==========================");
}

std::string tools::jsonOf(const Value& value) {
  if (value.isTable()) {
    std::vector<std::string> members;
    // JSON allows only strings as member names, so the key becomes text first and then gets its
    // own quotes and escapes.
    for (const auto& [key, item] : value.table()) members.push_back(jsonOf(plainText(key)) + ':' + jsonOf(item));
    return fmt::format("{{{}}}", fmt::join(members, ","));
  }
  const auto text = value.text();
  if (!text) return serialize_2(value);

  std::string json = "\"";
  for (const char c : *text) {
    const auto byte = static_cast<unsigned char>(c);
    json += byte < ' ' || c == '"' || c == '\\' ? fmt::format("\\u{:04x}", byte) : std::string(1, c);
  }
  return json + '"';
}

std::string tools::convertTableToJSON(const Value& value, const std::string& key) {
  return value.absent() ? "" : jsonOf(Table{{key, value}});
}

}  // namespace stockade
