// Lays out a sensible walled village for a town-hall level: the opponents that the local server offers.
#pragma once

#include <cstdint>
#include <vector>

#include "config/tables/buildings.h"

namespace stockade::server {

inline constexpr int kTopHallLevel = 9;

struct PlacedBuilding {
  const BuildingRow* row = nullptr;
  int x = 0;  // The tile of its corner.
  int y = 0;

  bool operator==(const PlacedBuilding&) const = default;
};

// The town hall comes first. The village has what that level allows, at or just below the allowed levels, with a clan
// castle and one hero station, but no decorations or obstacles. The walls form yards around the town hall, which hold
// the defences and storages as far as there is room. The same level and seed give the same village.
std::vector<PlacedBuilding> layOutVillage(int townHallLevel, std::uint64_t seed);

}  // namespace stockade::server
