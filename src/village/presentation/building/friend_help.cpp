/*
 * Answers the server's messages about help between friends by acting on the building concerned.
 * Replies to the player's own requests are matched to a queue in order; a friend's acts are looked
 * up by building id, on the home map alone.
 */
#include "village/presentation/building/friend_help.h"

#include "village/land/land.h"
#include "village/presentation/building/game_building.h"

namespace stockade {

FriendHelp::FriendHelp(land_t& land) : land_(land) { land.keep(Listeners<HelpListener>::add(*this)); }

void FriendHelp::onHelpRemoveAnswered(bool isAccepted) {
  if (unanswered_.empty()) return;
  const obj_t* obstacle = unanswered_.front();
  // The front is taken off on acceptance too, or the next reply would be matched to the wrong
  // obstacle.
  unanswered_.pop_front();
  if (!isAccepted && !obstacle->isGone()) obstacle->building().refuseHelpRemove();
}

obj_t* FriendHelp::ownBuilding(int id) const {
  return land_t::homeLand() == &land_ ? land_.objects().getBuildingById(id) : nullptr;
}

void FriendHelp::toHelpRemove(int buildingId) {
  if (const obj_t* obstacle = ownBuilding(buildingId)) obstacle->building().toHelpRemove();
}

std::optional<CostType> FriendHelp::helpCollect(int buildingId) {
  const obj_t* collector = ownBuilding(buildingId);
  if (!collector) return {};
  const std::optional<Production> product = config::getProductionTypeAndIconRes(*collector->configData);
  if (!product) return {};
  collector->building().CollectResource();
  return global::getCostTypeByCollectType(product->type);
}

}  // namespace stockade
