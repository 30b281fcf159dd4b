/*
 * Moves units from a producer's queue to the player's forces and researches their levels. An entry
 * counts units still to make and units made but kept; finishUnit turns one of the first into one
 * of the second, and from a barracks passes it on to the camps at once if there is room. Spells
 * stay stored in their factory's queue until spendUnits takes them. Housing, times and research
 * read the army row at the player's level for the type, through unitRow.
 */
#include "server/player/army.h"
#include "config/formulas/vip_savings.h"
#include "server/player/privileges_day.h"
#include "server/player/progress.h"

#include <algorithm>

namespace stockade::server {
namespace {

void dropEmptyEntries(Building& producer) {
  // Reaching a queue through a non-const building makes its production part, so callers first
  // check isHeld() or know that the producer has a queue.
  std::erase_if(producer.production->queue,
                [](const UnitEntry& entry) { return entry.unit_count + entry.unit_storedcount == 0; });
}

// Returns whether the camps took it.
bool releaseOne(Player& player, UnitEntry& entry) {
  if (entry.unit_storedcount == 0 || unitRow(player, entry.unit_type).housing_space > freeHousing(player)) return false;
  // The entry stays in the queue even when this empties it, so callers drop empty entries
  // afterwards.
  --entry.unit_storedcount;
  ++player.troops[entry.unit_type];
  return true;
}

}  // namespace

const ArmyRow& unitRow(const Player& player, int type) {
  return config::getArmyConfig(type, valueOr(player.unitLevels, type, 1));
}

std::map<int, int> knownLevels(const Player& player) {
  std::map<int, int> levels = player.unitLevels;
  levels.emplace(ARMY_BARBARIAN, 1);
  const auto unlock = [&levels](const Building& producer, int first, int last) {
    for (int type = first; type <= last; ++type) {
      if (config::getArmyConfig(type, 1).barrack_lv <= producer.row().level) levels.emplace(type, 1);
    }
  };
  for (const Building& building : player.buildings) {
    if (building.is(BARRACKS_TYPE)) unlock(building, ARMY_BARBARIAN, ARMY_IRONCLAD);
    if (building.is(SPELLFACTORY_TYPE)) unlock(building, ARMY_SPELL_LIGHTNING, ARMY_SPELL_JUMP);
  }
  return levels;
}

int housingOf(const Building& camp) {
  return camp.is(ARMYCAMP_TYPE) && camp.state != STATE_CONSTRUCTION ? camp.row().housing_space : 0;
}

int freeHousing(const Player& player) {
  int space = 0;
  for (const Building& building : player.buildings) space += housingOf(building);
  for (const auto& [type, count] : player.troops) space -= count * unitRow(player, type).housing_space;
  return space;
}

std::map<int, int> forcesOf(const Player& player) {
  std::map<int, int> forces = player.troops;
  for (const Building& building : player.buildings) {
    for (const UnitEntry& entry : building.production->queue) {
      if (isSpellType(entry.unit_type) && entry.unit_storedcount > 0) forces[entry.unit_type] += entry.unit_storedcount;
    }
  }
  return forces;
}

void spendUnits(Player& player, int type, int count) {
  // The count is held by reference, so what one entry cannot cover passes to the next: 5 from
  // entries of 3 and 4 takes 3, then 2, and leaves 2.
  const auto takeFrom = [&count](int& held) {
    const int taken = std::clamp(count, 0, held);
    held -= taken;
    count -= taken;
  };
  if (!isSpellType(type)) {
    takeFrom(player.troops[type]);
    if (player.troops[type] == 0) player.troops.erase(type);
    return;
  }
  for (Building& building : player.buildings) {
    if (!building.production.isHeld()) continue;
    for (UnitEntry& entry : building.production->queue) {
      if (entry.unit_type == type) takeFrom(entry.unit_storedcount);
    }
    dropEmptyEntries(building);
  }
}

int queuedSpace(const Player& player, const Building& producer) {
  int space = 0;
  for (const auto& [type, count, stored] : producer.production->queue)
    space += (count + stored) * unitRow(player, type).housing_space;
  return space;
}

double unitTime(const Player& player, const Building& producer, int type) {
  const double factor = producer.is(BARRACKS_TYPE) ? sealFactorOf(player, SEAL_TRAINING_TIME) : 1;
  return unitRow(player, type).training_time * factor;
}

double queuedTime(const Player& player, const Building& producer) {
  // The head's spent seconds count off the total: three units of 20 seconds with 5 spent leave 55.
  double seconds = -producer.production->headProgress;
  for (const UnitEntry& entry : producer.production->queue)
    seconds += entry.unit_count * unitTime(player, producer, entry.unit_type);
  return seconds;
}

bool isProducing(const Building& producer) {
  if (producer.production->queue.empty() || producer.production->queue.front().unit_count == 0) return false;
  return producer.is(BARRACKS_TYPE) ? producer.production->queue.front().unit_storedcount == 0
                                    : !producer.isUnderWork();
}

void finishUnit(Player& player, Building& producer) {
  UnitEntry& head = producer.production->queue.front();
  countAchievement(player, ACHIEVEMENT_TYPE_UNIT_PRODUCE, head.unit_type, 1);
  --head.unit_count;
  ++head.unit_storedcount;
  producer.production->headProgress = producer.production->headTime = 0;
  if (producer.is(BARRACKS_TYPE)) {
    releaseOne(player, head);
    dropEmptyEntries(producer);
  } else if (head.unit_count == 0) {
    // A fully brewed entry goes to the back, still stored, so that the next spells to make come to
    // the head that isProducing looks at.
    std::ranges::rotate(producer.production->queue, producer.production->queue.begin() + 1);
  }
}

void releaseWaitingTroops(Player& player) {
  for (Building& building : player.buildings) {
    if (!building.production.isHeld() || !building.is(BARRACKS_TYPE)) continue;
    // Only the first entry is tried: a troop too big for the room left holds back smaller ones
    // behind it.
    while (!building.production->queue.empty() && releaseOne(player, building.production->queue.front())) {
      dropEmptyEntries(building);
    }
  }
}

int researchTime(const Player& player) {
  const ArmyRow& next = config::army_config().at(unitRow(player, player.researchType).next_lv_id);
  return config::shortenedBy(next.upgrade_time, player.vip().army_reduce_upgrade_rate);
}

void finishResearch(Player& player) {
  const int type = std::exchange(player.researchType, 0);
  // The right side is evaluated first, so a type without an entry still reads as level 1 and
  // becomes 2 before the index inserts it.
  player.unitLevels[type] = unitRow(player, type).lv + 1;
  player.researchSpent = 0;
}

}  // namespace stockade::server
