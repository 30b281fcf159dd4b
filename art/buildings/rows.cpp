/*
 * Reads the building and shop tables and joins them into one list of art rows. The JSON files of a
 * table are parsed one by one, repeated rows are unfolded, and the caller gets a lookup that
 * resolves a field for the current repetition. The shop pass has to come first, because the
 * building pass looks up its shop sheets by id.
 */
#include "buildings/rows.h"

#include <nlohmann/json.hpp>

#include "baker/files.h"

namespace stockade::art {
namespace {

using nlohmann::json;

// The value of a field in one repetition of its row. Only the forms that ids and art names use are understood.
json valueAt(const json& field, int repetition) {
  if (!field.is_object()) return field;
  if (field.contains("$from")) return field["$from"].get<int>() + field.value("$plus", 1) * repetition;
  // Repetitions past the end of the list keep its last value.
  if (field.contains("$each")) return field["$each"][std::min<size_t>(repetition, field["$each"].size() - 1)];
  std::string text = field.at("$text");
  // Without "$with" the number counts from 1, so "wall_#" gives "wall_1" in repetition 0.
  const json number = field.contains("$with") ? valueAt(field["$with"][0], repetition) : json(repetition + 1);
  return text.replace(text.find('#'), 1, number.dump());
}

void forEachRow(const Catalog& catalog, const std::string& table, const auto& use) {
  for (const auto& file : filesBelow(catalog.treeRoot() + "/data/tables/" + table, ".json")) {
    const json rows = json::parse(readBytes(file)).at("rows");
    for (const json& row : rows) {
      for (int i = 0; i < row.value("$repeat", 1); ++i) {
        // A missing key yields null, so optional fields need a type check before use.
        use([&](const char* key) { return row.contains(key) ? valueAt(row[key], i) : json(); });
      }
    }
  }
}

}  // namespace

std::vector<BuildingArtRow> readBuildingRows(const Catalog& catalog) {
  const std::map<int, std::string> categories{{2, "resource"}, {3, "decorate"}, {4, "army"}, {5, "defense"}};
  std::map<int, std::string> shopSheets;
  forEachRow(catalog, "shop_config", [&](const auto& field) {
    if (const json id = field("building_id"); id.is_number() && categories.contains(field("type"))) {
      shopSheets[id] = "ui/shop/" + categories.at(field("type")) + "_sort";
    }
  });

  std::vector<BuildingArtRow> rows;
  forEachRow(catalog, "building_config", [&](const auto& field) {
    const int id = field("id");
    const std::string sheet = field("res_path");
    const json width = field("width");
    // An id the shop lacks gets an empty sheet here.
    rows.push_back({id, field("level"), field("res"), "ui/building/" + sheet, shopSheets[id],
                    width.is_number() ? width.get<int>() : 0});
  });
  return rows;
}

}  // namespace stockade::art
