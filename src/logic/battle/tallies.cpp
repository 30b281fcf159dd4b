/*
 * Gathers what happens during a raid and turns it into the lists of a BattleSummary. Troops, loot
 * and tombstones are kept in maps, so that repeated events add to one entry, while fallen
 * buildings are appended in the order they fall. summary() copies everything out, the maps in the
 * order of their keys, and leaves the tallies as they were. Heroes are held by pointer and read
 * only then, so they must live until the last call of it.
 */
#include "logic/battle/tallies.h"

#include "foundation/diagnostics/log.h"
#include "logic/objects/building.h"
#include "logic/objects/hero.h"

namespace stockade {
namespace {

constexpr int kMostTombs = 50;

template <class Key, class Value>
std::vector<Value> valuesOf(const std::map<Key, Value>& map) {
  std::vector<Value> values;
  for (const auto& [key, value] : map) values.push_back(value);
  return values;
}

}  // namespace

void BattleTallies::CalBattleArmy(bool isAttacker, bool isDonated, int unitType, int level) {
  Side& side = isAttacker ? attacker_ : defender_;
  // An entry that exists is kept, so own and donated troops of one type and level share it: three
  // own and two donated raise its unit_count by 3 and its unit_donate by 2.
  UnitTally& tally = side.units.try_emplace({unitType, level}, UnitTally{unitType, level}).first->second;
  ++(isDonated ? tally.unit_donate : tally.unit_count);
}

void BattleTallies::CalBattleHero(bool isAttacker, const CLogicHero& hero) {
  (isAttacker ? attacker_ : defender_).heroes.emplace(hero.GetServerData().BelongType, &hero);
}

void BattleTallies::CalDestroyBuilding(const CLogicBuilding& building) {
  const bool isTrap = building.GetBuildingType() == BUILDING_TYPE_TRAPS;
  // Counted before the id is looked at, so a building without one still appears in this count.
  if (!isTrap) ++destroyedBySubType_[building.GetBuildingSubType()];
  const std::optional<int> id = building.GetServerData().PlayerBuildingId;
  if (!id) return;
  m_tDestroyBuildings.push_back(*id);
  if (isTrap) CalDestroyBuildingById(*id);
}

void BattleTallies::CalRobBuildingRes(const CLogicBuilding& building, CostType resource, int amount) {
  const std::optional<int> id = building.GetServerData().PlayerBuildingId;
  if (!id) return;
  LootTally& tally = tResBuilding.try_emplace(*id, LootTally{*id}).first->second;
  if (resource == COST_GOLD) {
    tally.gold += amount;
  } else if (resource == COST_ELIXIR) {
    tally.elixir += amount;
  } else {
    // The report tells a building's loot in gold and elixir only.
    cclog("battle tallies: building {} was robbed of {} of resource {}, which the report does not carry", *id, amount,
          static_cast<int>(resource));
  }
}

void BattleTallies::CalBattleTomb(GridCell tile) {
  if (tTombsCount > kMostTombs) {
    // Past the limit a tombstone is added to the first tile in the map's order, whatever its own
    // tile. If standing tombstones alone used up the limit, the map is empty and the new one is
    // dropped.
    if (!tBattleTombs.empty()) ++tBattleTombs.begin()->second.count;
    return;
  }
  // Only a second tombstone on a tile counts towards the limit; the server expects the lists that this gives.
  const auto [tomb, isNew] = tBattleTombs.try_emplace(tile, TombTally{tile.x, tile.y});
  ++tomb->second.count;
  // Three tombstones on one fresh tile give it a count of 3 but raise tTombsCount by 2.
  if (!isNew) ++tTombsCount;
}

std::vector<HeroTally> BattleTallies::Side::heroTallies() const {
  std::vector<HeroTally> tallies;
  for (const auto& [belongType, hero] : heroes) {
    // A death that ends the raid is reported before the hero's hit points are stored.
    const int hp = hero->GetState() == OS_DEAD ? 0 : static_cast<int>(hero->GetHp());
    tallies.push_back({belongType, hp, hero->GetServerData().HeroConfigId});
  }
  return tallies;
}

BattleSummary BattleTallies::summary() const {
  return {.attackerUnits = valuesOf(attacker_.units),
          .defenderUnits = valuesOf(defender_.units),
          .attackerHeroes = attacker_.heroTallies(),
          .defenderHeroes = defender_.heroTallies(),
          .destroyedBuildings = m_tDestroyBuildings,
          .removedBuildings = m_tRemoveBuildings,
          .tombs = valuesOf(tBattleTombs),
          .loot = valuesOf(tResBuilding)};
}

}  // namespace stockade
