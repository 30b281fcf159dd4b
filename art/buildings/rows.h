// What the game's tables ask of the buildings' art.
#pragma once

#include <string>
#include <vector>

#include "baker/catalog.h"

namespace stockade::art {

struct BuildingArtRow {
  int id = 0;
  int level = 0;
  std::string res;
  std::string sheet;
  std::string shopSheet;  // Empty unless the shop offers this row.
  int width = 0;          // Of the footprint, in tiles.
};

std::vector<BuildingArtRow> readBuildingRows(const Catalog& catalog);

}  // namespace stockade::art
