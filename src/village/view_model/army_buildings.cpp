/*
 * Keeps both lists in step with the views: enlisting puts a building at the end, once, and a
 * foreign village empties them.
 */
#include "village/view_model/army_buildings.h"

#include "village/view_model/shown_village.h"

namespace stockade::army_buildings {

void enlist(int id, BuildingSubType subType) {
  if (!showsOwnVillage()) {
    armyBuildingId.clear();
    soldiersBuildingId.clear();
    return;
  }
  strikeOff(id);  // The last map may have listed it.
  if (subType == BARRACKS_TYPE) soldiersBuildingId.push_back(id);
  // A building listed anew starts at STATE_NORMAL, whatever state its struck entry had, until
  // updateBuildingStatus sets another.
  if (subType == BARRACKS_TYPE || subType == SPELLFACTORY_TYPE) armyBuildingId.push_back({subType, id});
}

void strikeOff(int id) {
  std::erase_if(armyBuildingId, [id](const ArmyBuilding& listed) { return listed.id == id; });
  std::erase(soldiersBuildingId, id);
}

void updateBuildingStatus(int id, ObjectState state) {
  for (ArmyBuilding& listed : armyBuildingId) {
    if (listed.id == id) listed.status_ = state;
  }
}

}  // namespace stockade::army_buildings
