/*
 * Shared walking steps for villagers: a building is remembered together with the cell it stood on,
 * so that a later check can tell whether it moved or left the map. A move of the destination
 * raises the request for a new target, and a walk is started by setting the goal and the moving
 * state.
 */
#include "village/ai/villager_ai.h"

#include "village/land/obj.h"
#include "village/presentation/game_object.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {

VillagerAi::Landmark VillagerAi::landmarkOf(obj_t& building) { return {&building, building.origin()}; }

obj_t* VillagerAi::find(const std::optional<Landmark>& landmark) {
  return landmark && !landmark->building->isGone() ? landmark->building : nullptr;
}

bool VillagerAi::hasMoved(std::optional<Landmark>& landmark) {
  const obj_t* building = find(landmark);
  // The exchange stores the present cell as it compares, so one move is reported once; a second
  // call answers false until the building moves again.
  return building && std::exchange(landmark->lastSeenAt, building->origin()) != building->origin();
}

bool VillagerAi::checkDestIsMove() {
  if (!hasMoved(destination_)) return false;
  isFindingTarget_ = true;
  return true;
}

Point VillagerAi::stopPointOf(const obj_t& building) {
  return building.footprint().origin() + building.configData->partPoint;
}

void VillagerAi::walkTo(Point tile) {
  // Half tiles are twice as fine: tile (3.5, 4) becomes (7, 8).
  destinationPoint_ = tile * 2;
  setState(STATE_MOVING);
}

void VillagerAi::moveVmToFreeArea(const obj_t& building) {
  vm_move_npc_t& view = obj_->unitView();
  if (!building.pixelPointInOccupiedAera(view.getSpriteNode().position())) return;
  const Point tile = building.getRandomFreeTile();
  view.setPosition(tile);
  obj_->gameObj().vm_position.Set(tile * 2);
}

}  // namespace stockade
