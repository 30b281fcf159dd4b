/*
 * Marks buildings on two grids, one of whole tiles and one of half-tile cells, and files units by
 * tile in whichever map the caller passes.
 */
#include "village/land/pather.h"

#include "foundation/diagnostics/script_error.h"

namespace stockade {

void pather_t::setBuildingsMap(obj_t& building, bool add) {
  const BuildingRow& row = *building.configData;
  // Clearing empties these squares whoever holds them, at the record's present origin, so take a
  // building off before its record moves.
  buildingsMap_.fill(building.origin(), row.width, row.height, add ? &building : nullptr);
}

void pather_t::setBuildingPathGrids(obj_t& building, bool add) {
  const Rect tiles = building.getOccupiedAera();
  // Two cells a tile: a part 1.5 tiles wide fills 3 cells, and a trap's empty one fills none.
  const GridCell cells = truncated({2 * tiles.width, 2 * tiles.height});
  pathGrids_.fill(truncated(tiles.origin() * 2), cells.x, cells.y, add ? &building : nullptr);
}

void pather_t::occupy(obj_t& building, bool add) {
  setBuildingPathGrids(building, add);
  setBuildingsMap(building, add);
}

void pather_t::updateSoldierTilePos(std::optional<GridCell> oldTile, obj_t& unit, UnitMap& units) {
  const GridCell tile = truncated(unit.tile);
  if (oldTile == tile) return;
  if (oldTile) {
    const auto list = units.find(*oldTile);
    require(list != units.end(), "objList is nil!");
    require(list->second.erase(unit.id()) > 0, "obj not exist!");
  }
  units[tile][unit.id()] = &unit;
}

void pather_t::removeSoldier(const obj_t& unit, UnitMap& units) {
  const auto list = units.find(truncated(unit.getTilePos()));
  if (list != units.end()) list->second.erase(unit.id());
}

// A tile that its units have left keeps its table, so the result can be empty as well as null.
const ObjTable* pather_t::getObjListInTile(GridCell tile, const UnitMap& units) {
  const auto list = units.find(tile);
  return list == units.end() ? nullptr : &list->second;
}

}  // namespace stockade
