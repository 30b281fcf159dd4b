/*
 * Turns the live player into the records that others read: the role, the village and the summary.
 * villageOf first sorts the buildings into their lists and then spreads the stored resources and
 * the troops over them, as the player holds both as totals. summaryOf gathers figures that can be
 * read without the whole player. flawOf checks that the rows and levels a player refers to exist
 * in the configuration, which the lookups here rely on.
 */
#include "server/player/records.h"

#include <algorithm>
#include <cmath>
#include <ranges>

#include <fmt/format.h>

#include "server/player/army.h"
#include "server/player/heroes.h"
#include "server/player/heroes_wishes.h"
#include "server/player/purse.h"
#include "server/player/village.h"

namespace stockade::server {
namespace {

// The division by it drops the rest: 1239 hit points make a power of 123.
constexpr int kHitPointsPerPower = 10;

// Returns a reference into the village, so that the caller appends to the list itself. A type
// without a case of its own goes to the general buildings.
std::vector<objData>& listFor(VillageRecord& village, const BuildingRow& row) {
  switch (row.type) {
    case BUILDING_TYPE_WALL:
      return village.walls;
    case BUILDING_TYPE_DECOS:
      return village.decorations;
    case BUILDING_TYPE_TRAPS:
      return village.traps;
    case BUILDING_TYPE_OBSTACLES:
      return village.obstacles;
    case BUILDING_TYPE_TOMB:
      return village.tombs;
    default:
      return village.buildings;
  }
}

// Leaves the stored resources and the camp's units unset, because they depend on all buildings
// together. fillStorages and fillCamps add them later.
objData recordOf(const Building& building) {
  return {.id = building.id,
          .buildingId = building.rowId,
          .is_building = building.state,
          .left_build_time = wholeSeconds(building.workLeft),
          .x = building.x,
          .y = building.y,
          .producted_resource = yieldOf(building).amount,
          .is_boost = building.boostLeft > 0,
          .unit = building.production->queue,
          // The client multiplies it by the speed of a boost.
          .train_left_time = static_cast<int>(building.production->headProgress / building.speed()),
          .random_gem = building.hiddenGems,
          .random_exp = building.hiddenExp,
          .deadUnits = building.deadUnits};
}

void fillStorages(const Player& player, std::vector<objData>& buildings) {
  for (const auto& [resource, field] : {std::pair{COST_GOLD, &objData::gold_stored},
                                        {COST_ELIXIR, &objData::elixir_stored},
                                        {COST_DARKELIXIR, &objData::dark_elixir_stored}}) {
    // Each resource is shared out over the whole village at once. A building without a share is
    // set to 0.
    const std::map<int, int> shares = shareOut(player, resource);
    for (objData& building : buildings) building.*field = valueOr(shares, building.id, 0);
  }
}

// Each troop goes to the camp with the most room, the large ones first.
void fillCamps(const Player& player, std::vector<objData>& buildings) {
  std::vector<std::pair<objData*, int>> camps;  // With the room left.
  for (const Building& building : player.buildings) {
    if (const int room = housingOf(building); room > 0) {
      // Points into the list of buildings, which must not grow while the camps are in use. The
      // result of the search is not checked, so a building with housing has to be in that list
      // already.
      camps.emplace_back(&*std::ranges::find(buildings, building.id, &objData::id), room);
    }
  }
  if (camps.empty()) return;
  // The map is ordered by unit type, so going backwards starts with the highest type number.
  for (const auto& [type, count] : player.troops | std::views::reverse) {
    const int space = unitRow(player, type).housing_space;
    for (int i = 0; i < count; ++i) {
      // The choice is made anew for each troop. With rooms of 30 and 20 and troops of 5, the first
      // camp takes two, then a third because a tie goes to the earlier camp, and the fourth goes
      // to the second camp.
      auto& [camp, room] = *std::ranges::max_element(camps, {}, [](const auto& entry) { return entry.second; });
      // The room may fall below 0: troops beyond the housing are still placed, so none is missing
      // from the record.
      room -= space;
      camp->space_used += space;
      // Types come one after another, so if the camp already has an entry for this type, it is the
      // last one.
      if (camp->extra_unit.empty() || camp->extra_unit.back().unit_type != type) camp->extra_unit.push_back({type});
      ++camp->extra_unit.back().unit_count;
    }
  }
}

// An empty result means that the level exists. flawOf passes any text on as its own answer.
std::optional<std::string> unitFlaw(int type, int level) {
  if (global::armyConfig(type, level)) return std::nullopt;
  return fmt::format("unit type {} has no level {}", type, level);
}

}  // namespace

RoleInfo roleOf(const Player& player) {
  // The values are given by position, so their order here has to follow that of RoleInfo.
  return {player.profile.name, player.level, player.exp, amountOf(player, COST_GEMS), wholeSeconds(player.shieldLeft),
          player.cups};
}

tPhotoInfo photoOf(const Player& player) {
  return {.photoName = player.profile.photoName, .photoVersion = player.profile.photoVersion};
}

VillageRecord villageOf(const Player& player) {
  VillageRecord village{
      .armyLevel = knownLevels(player), .armyUpgradeType = player.researchType, .maxBuildingId = player.maxBuildingId};
  // The client takes a time of 0 for no research.
  if (player.researchType != 0) village.armyUpgradeTime = std::max(static_cast<int>(player.researchSpent), 1);

  for (const Building& building : player.buildings) {
    listFor(village, building.row()).push_back(recordOf(building));
    // What is sent is the time the boost has run, not the time left: of 3600 seconds with 600
    // left, 3000.
    if (building.boostLeft > 0)
      village.boosts[building.id] = building.row().boost_time - wholeSeconds(building.boostLeft);
  }
  // These two need the finished list, so they come after the loop that fills it.
  fillStorages(player, village.buildings);
  fillCamps(player, village.buildings);

  for (const Hero& hero : player.heroes) village.heroes.push_back(heroRecord(player, hero));
  village.wishes = wishesOf(player);
  village.freeWishesUsed = player.today.freeWishes;
  return village;
}

Summary summaryOf(const Player& player) {
  return {.name = player.profile.name,
          .level = player.level,
          .cups = player.cups,
          .power = powerOf(player),
          .vipLevel = player.vipLevel,
          .plunder = player.plunder,
          .gemsSpent = player.activities.gemsSpent,
          .gemsWindowDay = player.activities.gemsWindowDay,
          .windowGemsSpent = player.activities.windowGemsSpent,
          .gates = gatesOf(player),
          .expeditionTime = player.activities.expeditionTime,
          // The timers take from the shield what they add to the clock, so the sum stands as they run.
          .shieldEnds = player.shieldLeft > 0 ? static_cast<int>(std::lround(player.clock + player.shieldLeft)) : 0};
}

// Packs the three figures back into an ActivityProgress, so that a summary and a live player are
// reckoned by the same overload.
int gemsSpentInWindow(const Summary& summary, std::int64_t now) {
  const ActivityProgress spent{.gemsSpent = summary.gemsSpent,
                               .gemsWindowDay = summary.gemsWindowDay,
                               .windowGemsSpent = summary.windowGemsSpent};
  return gemsSpentInWindow(spent, now);
}

// A stage counts once it has a star, and further stars add nothing.
int gatesOf(const Player& player) {
  return static_cast<int>(std::ranges::count_if(player.stages, [](const Stage& stage) { return stage.stars > 0; }));
}

int powerOf(const Player& player) {
  // The player must have a hero of its own, which is the first thing that flawOf checks.
  int hitPoints = fullHpOf(ownHero(player));
  for (const Building& building : player.buildings) {
    if (countsInBattle(building.row().type)) hitPoints += config::army_config().at(building.row().army_id).hp;
  }
  return hitPoints / kHitPointsPerPower;
}

// Stops at the first flaw and describes it; an empty result means that none of these checks
// failed.
std::optional<std::string> flawOf(const Player& player) {
  if (std::ranges::find(player.heroes, HERO_SELF, &Hero::belonging) == player.heroes.end()) {
    return "it has no hero of its own";
  }
  for (const Hero& hero : player.heroes) {
    if (!config::hero_config().contains(hero.rowId)) return fmt::format("hero row {} is unknown", hero.rowId);
    // A halo id of 0 stands for no halo and is not looked up.
    if (hero.haloId != 0 && !config::halo_config().contains(hero.haloId)) {
      return fmt::format("halo row {} is unknown", hero.haloId);
    }
  }
  for (const Building& building : player.buildings) {
    if (!config::buildings().contains(building.rowId)) {
      return fmt::format("building {} stands on the unknown row {}", building.id, building.rowId);
    }
    for (const UnitEntry& entry : building.production->queue) {
      // A unit without a recorded level is taken to be at level 1, here and for the troops below.
      if (auto flaw = unitFlaw(entry.unit_type, valueOr(player.unitLevels, entry.unit_type, 1))) return flaw;
    }
  }
  // The loot of a raid and the prices of the shop are reckoned from it.
  if (!firstOfType(player, TOWNHALL_TYPE)) return "it has no town hall";
  for (const auto& [type, count] : player.troops) {
    if (auto flaw = unitFlaw(type, valueOr(player.unitLevels, type, 1))) return flaw;
  }
  for (const auto& [type, level] : player.unitLevels) {
    if (auto flaw = unitFlaw(type, level)) return flaw;
  }
  if (!config::vip_fun_config().contains(player.vipLevel)) {
    return fmt::format("privilege level {} is unknown", player.vipLevel);
  }
  return std::nullopt;
}

}  // namespace stockade::server
