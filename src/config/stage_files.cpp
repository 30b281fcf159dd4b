#include "config/stage_files.h"

#include <fmt/format.h>
#include <algorithm>

#include "foundation/text/text_tools.h"

namespace stockade::stage_files {
namespace {

using serializable::Table;
using serializable::Value;

constexpr std::string_view kClausePrefix = "get_building(";
constexpr std::string_view kClauseTag = ") -> {single_battle_building, ";
constexpr std::string_view kIdListPrefix = "get_all_id() -> [";

// The header's spelling is part of the format that the server's tools expect.
constexpr std::string_view kModuleHead =
    "%%ps: file was writed by script automaticly, please do not modify it munually\n"
    "\n";
constexpr std::string_view kModuleEnd = "get_building(_)->undefined.\n";

Value entryTable(const StageEntry& entry) {
  Table table = entry.more;
  table.set("id", entry.id);
  table.set("buildingId", entry.buildingId);
  table.set("x", entry.x);
  table.set("y", entry.y);
  return table;
}

std::optional<StageEntry> entryOf(const Value& value) {
  if (!value.isTable()) return std::nullopt;
  const auto id = value["id"].integer();
  const auto buildingId = value["buildingId"].integer();
  const auto x = value["x"].integer();
  const auto y = value["y"].integer();
  if (!id || !buildingId || !x || !y) return std::nullopt;
  StageEntry entry{.id = *id, .buildingId = *buildingId, .x = *x, .y = *y, .more = value.table()};
  for (const char* field : {"id", "buildingId", "x", "y"}) entry.more.set(field, Value());
  return entry;
}

bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isIdentifierPart(char c) {
  return isLowerLetter(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// "a, b, c" as whole numbers; none if any is not one.
std::optional<std::vector<int>> numbersOf(std::string_view text) {
  std::vector<int> numbers;
  if (trimmed(text).empty()) return numbers;
  for (const std::string& piece : tools::split(text, ",")) {
    const auto number = toInteger(piece);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  return numbers;
}

// Takes `prefix` off `line` and answers what stands between it and `suffix` at the end.
std::optional<std::string_view> between(std::string_view line, std::string_view prefix, std::string_view suffix) {
  if (!line.starts_with(prefix) || !line.ends_with(suffix) || line.size() < prefix.size() + suffix.size()) {
    return std::nullopt;
  }
  return line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
}

}  // namespace

std::vector<StageEntry> orderTable(const StageRecord& record) {
  std::vector<StageEntry> list;
  for (const auto& [id, entry] : record) {
    list.push_back(entry);
    list.back().id = static_cast<int>(list.size());
  }
  return list;
}

std::string clientText(const std::vector<StageEntry>& list) {
  Table table;
  for (const StageEntry& entry : list) table.append(entryTable(entry));
  return serializable::serialize(Value(std::move(table)));
}

std::optional<StageRecord> readClientText(std::string_view text) {
  const Value parsed = serializable::unserialize(text);
  if (!parsed.isTable()) return std::nullopt;
  StageRecord record;
  // The record is keyed by the entries' own ids, not by the file's keys: the editor takes an entry's id for its
  // building's id on the map, and finds, updates and deletes entries by that id, so a key other than the id would
  // leave the entry of a moved or deleted building behind. A saved stage keys each entry by its id, 1 to n, so there
  // the two agree; a converted one keeps its ids under the keys 1 to n, and would otherwise open under other keys.
  for (const auto& [key, value] : parsed.table()) {
    if (const auto entry = entryOf(value)) record.insert_or_assign(entry->id, *entry);
  }
  return record;
}

bool isModuleName(std::string_view name) {
  return !name.empty() && isLowerLetter(name.front()) && std::ranges::all_of(name, isIdentifierPart);
}

std::optional<std::string> moduleNameOf(std::string_view stagePath) {
  auto parts = tools::split(stagePath, "/");
  if (parts.size() == 1) parts = tools::split(stagePath, "\\");
  if (parts.size() == 1) return std::nullopt;
  return parts.back();
}

std::string formatToServer(std::string_view moduleName, const std::vector<StageEntry>& list) {
  std::string text(kModuleHead);
  text += fmt::format("-module({}).\n", moduleName);
  text += "-export([get_building/1, get_all_id/0]).\n\n";
  std::vector<int> ids;
  for (int k = 1; k <= std::ssize(list); ++k) ids.push_back(k);
  text += fmt::format("{}{}].\n\n", kIdListPrefix, fmt::join(ids, ", "));
  for (int k = 1; const StageEntry& entry : list) {
    text +=
        fmt::format("{}{}{}{}, {}, {}, {}}};\n\n", kClausePrefix, k, kClauseTag, k, entry.buildingId, entry.x, entry.y);
    ++k;
  }
  return text + std::string(kModuleEnd);
}

std::optional<std::vector<StageEntry>> readServerModule(std::string_view text) {
  std::optional<std::vector<int>> ids;
  std::map<int, StageEntry> clauses;
  bool ended = false;
  for (const std::string& raw : tools::split(text, "\n")) {
    const std::string_view line = trimmed(raw);
    if (const auto list = between(line, kIdListPrefix, "].")) {
      ids = numbersOf(*list);
      if (!ids) return std::nullopt;
    } else if (line == trimmed(kModuleEnd)) {
      ended = true;
    } else if (const auto clause = between(line, kClausePrefix, "};")) {
      const std::size_t tag = clause->find(kClauseTag);
      if (tag == std::string_view::npos) return std::nullopt;
      const auto index = toInteger(clause->substr(0, tag));
      const auto fields = numbersOf(clause->substr(tag + kClauseTag.size()));
      if (!index || !fields || fields->size() != 4) return std::nullopt;
      const auto& f = *fields;
      clauses.insert_or_assign(*index, StageEntry{.id = f[0], .buildingId = f[1], .x = f[2], .y = f[3]});
    }
  }
  if (!ids || !ended) return std::nullopt;
  std::vector<StageEntry> entries;
  for (const int id : *ids) {
    const auto clause = clauses.find(id);
    if (clause == clauses.end()) return std::nullopt;
    entries.push_back(clause->second);
  }
  return entries;
}

}  // namespace stockade::stage_files
