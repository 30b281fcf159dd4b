/*
 * Gathers a table's rows from its files into a map by key, merges the edition's overrides into
 * them, and hands them to the caller in ascending key order. Within a file, each entry first gets
 * the defaults, is then expanded once per repeat, and only then has its key read. Errors pick up
 * the entry, row and file on their way out. A document that is a single value skips the rows and
 * is only expanded.
 */
#include "config/reading/table_file.h"

#include <fmt/format.h>

#include <algorithm>

#include "config/reading/curves.h"

namespace stockade::config {
namespace {

constexpr std::string_view kRepeat = "$repeat";
constexpr int kMaxRepeat = 10000;

struct WrittenRow {
  Json fields;
  // A view of a name owned by forEachRow, whose strings must outlive the rows because its error
  // messages still quote them.
  std::string_view file;
};

using WrittenRows = std::map<int, WrittenRow>;

// A table is one file, or every file of a folder of that name.
std::vector<std::string> filesOf(std::string_view module) {
  std::vector<std::string> files = listDataFiles(fmt::format("tables/{}", module));
  if (files.empty()) files.push_back(fmt::format("tables/{}.json", module));
  return files;
}

std::string overridesOf(std::string_view module) {
  if (edition() == Edition::Regional) return fmt::format("regional/{}.json", module);
  return usesCarrierShop() ? fmt::format("channel_10/{}.json", module) : "";
}

// The entry with the file's defaults filled in, and the number of rows that it stands for.
std::pair<Json, int> complete(Json entry, const Json* defaults) {
  if (entry.kind != Json::Kind::Record) entry.reject("a record");
  if (defaults) {
    for (const Json& member : defaults->members()) {
      // The entry's own field wins, even one written as null, since find goes by the key alone.
      if (!entry.find(member.key)) entry.children.push_back(member);
    }
  }
  int count = 1;
  Fields(entry).maybe(kRepeat, count);
  if (count < 1 || count > kMaxRepeat) throw DataError(fmt::format("{}: expected 1 to {}", kRepeat, kMaxRepeat));
  // Removed so that it does not turn up as a field of the rows. It may also come from the
  // defaults, which are filled in before it is read.
  std::erase_if(entry.children, [](const Json& member) { return member.key == kRepeat; });
  return {std::move(entry), count};
}

void readRows(std::string_view file, std::string_view keyField, WrittenRows& rows) {
  const Json document = readDataFile(file);
  within(file, [&] {
    Fields in(document);
    const Json* defaults = in.take("defaults");
    const Json* entries = in.take("rows");
    in.rejectUnread();
    // items() also checks that this is a list, which lets the loop below use `children` directly.
    if (!entries || entries->items().empty()) throw DataError("rows: missing");

    int position = 0;
    for (const Json& written : entries->children) {
      within(fmt::format("entry {}", ++position), [&] {
        const auto [entry, count] = complete(written, defaults);
        for (int step = 0; step < count; ++step) {
          // A $repeat of 3 runs steps 0, 1 and 2 on the same entry. Each must come out with a key
          // of its own, or the second one is refused as a duplicate.
          Json row = expand(entry, edition(), step, count);
          int key = 0;
          Fields(row).need(keyField, key);
          // `rows` is shared by all files of the table, so a key repeated in another file is
          // refused too.
          if (!rows.emplace(key, WrittenRow{std::move(row), file}).second) {
            throw DataError(fmt::format("{}: row {} is defined twice", keyField, key));
          }
        }
      });
    }
  });
}

// An override replaces the fields that it names, or adds its row.
void applyOverrides(WrittenRows overrides, WrittenRows& rows) {
  for (auto& [key, patch] : overrides) {
    // Creates an empty row when the key is new; the loop then has nothing to carry over and the
    // patch becomes the row.
    WrittenRow& row = rows[key];
    // Moves over what the patch does not name: {id 5, cost 10, name "x"} patched with {id 5, cost
    // 8} gives cost 8 and keeps the name. Only whole fields are merged, so a nested record in the
    // patch replaces the old one entirely. Defaults of the override file count as named.
    for (Json& field : row.fields.children) {
      if (!patch.fields.find(field.key)) patch.fields.children.push_back(std::move(field));
    }
    row = std::move(patch);
  }
}

}  // namespace

TableKeys forEachRow(std::string_view module, std::string_view keyField, Keys keys,
                     const std::function<void(const Json&)>& read) {
  WrittenRows rows;
  const std::vector<std::string> files = filesOf(module);
  for (const std::string& file : files) readRows(file, keyField, rows);

  const std::string overridesFile = overridesOf(module);
  if (dataFileExists(overridesFile)) {
    // Read into a map of their own, since keys that match the table's rows are expected here and
    // would otherwise be refused as duplicates.
    WrittenRows overrides;
    readRows(overridesFile, keyField, overrides);
    applyOverrides(std::move(overrides), rows);
  }

  std::vector<int> found;
  for (const auto& [key, row] : rows) {
    found.push_back(key);
    try {
      // The key is already in `found`, so its size is the key expected: 1, 2, 4 fails at 4 with
      // "expected 3". As overrides are merged by now, one of them may fill a gap.
      if (keys == Keys::FromOne && key != std::ssize(found)) {
        throw DataError(fmt::format("{}: expected {}, since this table has no gaps", keyField, found.size()));
      }
      read(row.fields);
    } catch (const DataError& error) {
      throw DataError(fmt::format("{}: row {}", row.file, key), error);
    }
  }
  return {module, std::move(found)};
}

void readDocument(std::string_view module, const std::function<void(const Json&)>& read) {
  const std::string file = fmt::format("tables/{}.json", module);
  const Json document = readDataFile(file);
  within(file, [&] { read(expand(document, edition())); });
}

}  // namespace stockade::config
