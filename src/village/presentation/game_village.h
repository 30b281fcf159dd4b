// The presentation buildings of a map, by kind and by the tile of their first corner.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "foundation/constants/buildings.h"
#include "foundation/grid/base_scene.h"
#include "logic/grid/cell_layer.h"
#include "logic/grid/grid_path.h"

namespace stockade {

class CGameBuilding;

// Lists are in the order of arrival.
class CGameVillage {
 public:
  using Buildings = std::vector<CGameBuilding*>;

  void InitVillage(int width, int height);
  void ClearVillage();

  void AddBuilding(CGameBuilding& building);
  void RemoveBuilding(CGameBuilding& building);
  // Called while the building's `position` still holds the old place. `initial` also adds it.
  void MoveBuildingTo(CGameBuilding& building, Point tile, bool initial);

  // Absent for a kind that was never added.
  std::optional<Buildings> GetBuildingsOf(BuildingKind kind) const;
  // Row by row, with all bounds included. Absent when the box lies off the map.
  std::optional<Buildings> QueryGameBuildings(int top, int left, int right, int bottom) const;
  std::optional<Buildings> QueryGridBuildings(GridCell tile) const;
  bool IndexError(GridCell tile) const;
  // Asked of the logic village of the map shown, which holds the grid that paths run on.
  static std::optional<GridPath> CreatePath(Point from, Point to, FindType type, int blockFlag, bool useWeights);

 private:
  void leaveSection(CGameBuilding& building);

  std::map<BuildingKind, Buildings> m_tBuildingMap;
  std::map<GridCell, Buildings> m_tSectionTable;
  int m_nGridWidth = 0;
  int m_nGridHeight = 0;
};

}  // namespace stockade
