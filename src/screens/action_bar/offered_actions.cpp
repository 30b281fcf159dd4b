/*
 * Works out which buttons the action bar shows for a building. offeredActions() takes one of three
 * ways: an obstacle may offer its removal, a selected wall row may offer the upgrade of the row,
 * and other buildings get Info plus, at the player's own home with no repairs pending, the rows of
 * the offer table that hold. recoveryCost() and restingHero() feed conditions of that table.
 * Nothing is kept between calls.
 */
#include "screens/action_bar/offered_actions.h"

#include <algorithm>
#include <array>

#include "session/player/player.h"
#include "session/village/heroes.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "session/village/seals.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kAutoReviveVipLevel = 4;

// Asks the four cells that share a side: for a wall at (5, 5) these are (4, 5), (6, 5), (5, 4) and
// (5, 6). A wall that touches only at a corner does not count.
bool hasWallBeside(const obj_t& wall) {
  const auto [x, y] = wall.origin();
  const std::array<GridCell, 4> sides{{{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}};
  return std::ranges::any_of(sides, [&](GridCell side) { return posHasWall(wall.land(), side) != nullptr; });
}

void offerOwnersActions(const obj_t& obj, std::vector<ActionTag>& tags) {
  const BuildingRow& row = *obj.configData;
  // A building that carries no state counts as normal.
  const int state = obj.data().is_building.value_or(STATE_NORMAL);
  const bool isNormal = state == STATE_NORMAL;
  const bool isAtWork = state == STATE_CONSTRUCTION || state == STATE_UPGRADING;
  // A castle at level 0 is not open and offers neither clan nor request, yet the upgrade row lets
  // it through.
  const bool isOpenCastle = obj.is(ALLIANCE_CASTLE_TYPE) && row.level > 0;
  const bool holdsOwnHero = obj.is(HERO_STATION) && obj.HeroBelongType == HERO_SELF;
  const bool mayAutoRevive = obj.is(HERO_STATION) && g_mainPlayer.VipLevel >= kAutoReviveVipLevel;
  const bool isRecoverable = recoveryCost(obj).has_value();
  const bool recoversItself = std::ranges::count(global::autoRecoverBudinglsId, obj.id()) > 0;

  // The rows stand in the order of the returned tags. Every condition is worked out whatever the
  // building is, so a new row has to test the type or state it depends on itself.
  const std::pair<ActionTag, bool> offers[] = {
      {TAG_ROW_SELECT, obj.is(BUILDING_TYPE_WALL) && hasWallBeside(obj)},
      {TAG_UPGRADE, isNormal && obj.nextConfig && (row.level > 0 || obj.is(ALLIANCE_CASTLE_TYPE))},
      {TAG_FINISHNOW, isAtWork},
      {TAG_BOOST, isNormal && row.boost_cost > 0 && row.boost_time > 0},
      {TAG_COLLECT, isNormal && obj.isResProductBuilding() && config::getProductionTypeAndIconRes(row)},
      {TAG_CANCEL, isAtWork},
      {TAG_CLAN, isOpenCastle},
      {TAG_REQUEST, isNormal && isOpenCastle && g_mainPlayer.clanId_ != 0},
      {TAG_RESEARCH, isNormal && obj.is(LABORATORY_TYPE)},
      {TAG_SPELLS, isNormal && obj.is(SPELLFACTORY_TYPE)},
      {TAG_HERO, obj.is(HERO_STATION)},
      {TAG_RESET_NOW, holdsOwnHero && restingHero()},
      {TAG_SELL, row.can_sell && !isRecoverable},
      {TAG_TRANSFORM, isNormal && (obj.is(BOW_AIR_TYPE) || obj.is(BOW_ANY_TYPE))},
      {TAG_TRAIN, obj.is(BARRACKS_TYPE) && state != STATE_CONSTRUCTION},
      {TAG_RECOVER, isRecoverable && !recoversItself},
      {TAG_RECOVER_CANCEL, isRecoverable && recoversItself},
      {TAG_HEROREVIVE, mayAutoRevive && holdsOwnHero && !g_mainPlayer.IsAutoResume && revivalsLeft().anyByVipLevel()},
      {TAG_HEROREVIVECANCEL, mayAutoRevive && g_mainPlayer.IsAutoResume},
  };
  for (const auto& [tag, holds] : offers) {
    if (holds) tags.push_back(tag);
  }
}

}  // namespace

std::vector<ActionTag> offeredActions(const obj_t& building) {
  land_t& land = building.land();
  const bool underRepair = !global::g_repairBuildingData.empty();
  std::vector<ActionTag> tags;

  if (building.is(BUILDING_TYPE_OBSTACLES)) {
    const bool mayClear = (land.isOwnHome() || global::g_canHelpFriend) && !underRepair;
    if (mayClear && !building.building().isBuilding()) tags.push_back(TAG_REMOVE);
  } else if (land.wallRow().isSelected()) {
    // At an amount of 0 the result stays empty: a selected row does not offer even Info.
    if (seals::isOpen(SEAL_FREE_FINISH) && land.wallRow().getWholeRowUpgradeCost().amount != 0) {
      tags.push_back(TAG_ROW_UPGRADE);
    }
  } else {
    // A hero station has no Info of its own: what it holds is told by its hero's and its halo's windows.
    if (!building.is(HERO_STATION)) tags.push_back(TAG_INFO);
    if (land.isOwnHome() && !underRepair) offerOwnersActions(building, tags);
  }
  return tags;
}

std::optional<Cost> recoveryCost(const obj_t& building) {
  // With gold 0, gems 5 and elixir 200 the answer is 5 gems, and elixir is not looked at.
  for (const CostType type : {COST_GOLD, COST_GEMS, COST_ELIXIR}) {
    if (const int amount = building.configData->reover_cost.amountOf(type).value_or(0); amount > 0) {
      return Cost{type, amount};
    }
  }
  return {};
}

// Anything that is not of the obstacle type also gives true.
bool isBox(const obj_t& obstacle) { return !obstacle.is(BUILDING_TYPE_OBSTACLES) || obstacle.is(TREASURE_BOX_TYPE); }

OwnHeroListener* restingHero() {
  OwnHeroListener* hero = land_t::homeLand() ? Listeners<OwnHeroListener>::current() : nullptr;
  return hero && hero->IsOnRest() ? hero : nullptr;
}

}  // namespace stockade
