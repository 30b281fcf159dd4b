#include "village/land/session_view.h"

#include "logic/objects/hero.h"
#include "logic/village.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_state_control.h"

namespace stockade {

VillageMode SessionView::mode() const { return land_.mode(); }

std::optional<int> SessionView::townHallLevel() const {
  const obj_t* hall = land_.objects().getTownHall();
  return hall ? std::optional(hall->configData->level) : std::nullopt;
}

int SessionView::townHallCount() const { return land_.objects().countOfBuildingByType(TOWNHALL_TYPE); }

ResourceStock SessionView::GetResource(CostType resource) const { return land_.village().GetResource(resource); }

void SessionView::AddResource(CostType resource, int amount) { land_.village().AddResource(resource, amount); }

std::vector<int> SessionView::startedBuildings() const {
  std::vector<int> rowIds;
  for (const auto& [id, obj] : land_.objects().buildings()) {
    const bool isBeingBought = land_.selection().isBuying() && land_.selection().selectedObj() == obj;
    // A camp under its first construction houses nothing yet: the server houses troops only in camps that stand, as
    // the village's load counts them, so counting it here would let the player train troops that the server has no
    // room for, and the count would hang on whether a building had changed since the load.
    const bool stands = !isBeingBought && obj->building().GetBuildingState() != STATE_CONSTRUCTION;
    if (stands) rowIds.push_back(obj->configData->id);
  }
  return rowIds;
}

std::vector<StandingHero> SessionView::friendHeroes() const {
  std::vector<StandingHero> heroes;
  for (const auto& [id, hero] : land_.village().GetFriendHero()) {
    // The record's hit points follow the hero's as it rests (HeroServices::setHp).
    heroes.push_back({hero->GetServerData(), hero->GetHp() >= hero->GetMaxHp()->GetValue()});
  }
  return heroes;
}

void SessionView::onPopulationChanged() { land_.housing().refreshFullTips(); }

void VipView::RefreshHeroStation() { land_.control().RefreshHeroStation(); }

}  // namespace stockade
