// Who stands on which tile of the map. The searches over these maps are in village/older/.
#pragma once

#include <map>
#include <optional>

#include "village/land/grids.h"
#include "village/land/obj.h"

namespace stockade {

// One value for each square of a grid. Squares off the grid hold the empty value and cannot be changed. A whole map of
// half-tile cells is a few thousand pointers, so the cells are all kept, and an unmarked one is as free as a missing
// one.
template <class Value>
class AreaMap {
 public:
  explicit AreaMap(int width = MAP_WIDTH_IN_GRASS, int height = MAP_HEIGHT_IN_GRASS)
      : grid_(width, height), values_(width * height) {}

  bool contains(GridCell cell) const { return grid_.contains(cell); }
  Value at(GridCell cell) const { return contains(cell) ? values_[indexOf(cell)] : Value{}; }
  void set(GridCell cell, Value value) {
    if (contains(cell)) values_[indexOf(cell)] = value;
  }
  void fill(GridCell first, int width, int height, Value value) {
    for (int x = first.x; x < first.x + width; ++x) {
      for (int y = first.y; y < first.y + height; ++y) set({x, y}, value);
    }
  }

 private:
  int indexOf(GridCell cell) const { return cell.y * grid_.width() + cell.x; }

  grids_t grid_;
  std::vector<Value> values_;
};

using UnitMap = std::map<GridCell, ObjTable>;

class pather_t {
 public:
  // The tiles of its whole footprint.
  void setBuildingsMap(obj_t& building, bool add);
  // The half-tile cells of the part that blocks the way.
  void setBuildingPathGrids(obj_t& building, bool add);
  // Both.
  void occupy(obj_t& building, bool add);

  // Null on free ground and off the map.
  obj_t* getObjOnTile(GridCell tile) const { return buildingsMap_.at(tile); }
  obj_t* getPathGridValue(GridCell cell) const { return pathGrids_.at(cell); }
  void setPathGridValue(GridCell cell, obj_t* building) { pathGrids_.set(cell, building); }
  bool hasPathCell(GridCell cell) const { return pathGrids_.contains(cell); }

  // Files the unit under the tile of its `tile`. An old tile that does not hold it is a ScriptError.
  static void updateSoldierTilePos(std::optional<GridCell> oldTile, obj_t& unit, UnitMap& units);
  void updateAtkSoldierTilePos(std::optional<GridCell> oldTile, obj_t& unit) {
    updateSoldierTilePos(oldTile, unit, atkSoldiersMap_);
  }
  // Takes it off the tile where its view stands.
  static void removeSoldier(const obj_t& unit, UnitMap& units);
  void removeAtkSoldier(const obj_t& unit) { removeSoldier(unit, atkSoldiersMap_); }
  void removeDefSoldier(const obj_t& unit) { removeSoldier(unit, defSoldiersMap_); }
  static const ObjTable* getObjListInTile(GridCell tile, const UnitMap& units);

  UnitMap atkSoldiersMap_;
  UnitMap defSoldiersMap_;

 private:
  AreaMap<obj_t*> buildingsMap_;
  AreaMap<obj_t*> pathGrids_{2 * MAP_WIDTH_IN_GRASS, 2 * MAP_HEIGHT_IN_GRASS};
};

}  // namespace stockade
