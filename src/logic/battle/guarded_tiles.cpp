/*
 * Keeps one flag for each map tile; guard only ever sets flags, so overlapping areas simply merge.
 */
#include "logic/battle/guarded_tiles.h"

#include "config/tables/army.h"

namespace stockade {

bool needsGuardArea(const BuildingRow& row) {
  if (row.sub_type == HERO_STATION) return true;
  const ArmyRow* body = config::army_config().find(row.army_id);
  return body && body->hp > 0 && body->type_id != HIDDEN_PYLON_ARMY_TYPE;
}

GuardedTiles::GuardedTiles() : guarded_(MAP_WIDTH_IN_GRASS * MAP_HEIGHT_IN_GRASS) {}

GuardedTiles::GuardedTiles(const std::vector<ObjDataPtr>& buildings) : GuardedTiles() {
  for (const ObjDataPtr& building : buildings) {
    guard(config::buildings().at(building->buildingId), {building->x, building->y});
  }
}

void GuardedTiles::guard(const BuildingRow& row, GridCell origin) {
  if (!needsGuardArea(row)) return;
  // A 3 by 3 building at (10, 10) marks 9 to 13 both ways, 25 tiles.
  for (int x = origin.x - 1; x <= origin.x + row.width; ++x) {
    for (int y = origin.y - 1; y <= origin.y + row.height; ++y) {
      // At the map's edge the ring runs outside, where x = -1 would index the last tile of the row
      // before.
      if (isOnMap({x, y})) guarded_[indexOf({x, y})] = true;
    }
  }
}

}  // namespace stockade
