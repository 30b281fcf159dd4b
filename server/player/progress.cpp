/*
 * Counts what a player does towards achievements and targets, and reports the totals. Events go
 * through countAchievement and countTarget into the maps of player.progress, where a counter
 * either keeps its highest amount or adds up to a ceiling. Reading starts from those maps and lays
 * over them what the village, the levels and the stages show, without storing it. The pushes and
 * the checks of a single goal work on the same merged records, except that the pushes leave out
 * data that the wire cannot carry.
 */
#include "server/player/progress.h"

#include <algorithm>
#include <limits>
#include <map>

#include "config/tables/achievements.h"
#include "server/player/player.h"
#include "server/player/purse.h"
#include "server/player/raid.h"

namespace stockade::server {
namespace {

// A counter that adds stops here, and lootedOf takes a count at this value as no longer exact.
constexpr int kCeiling = 400'000'000;
// The wire carries a datum in one signed byte.
constexpr int kHighestDatum = std::numeric_limits<std::int8_t>::max();

// What is recorded under an action and its datum; null for nothing.
template <typename Record>
const Record* recordOf(const std::map<int, std::map<int, Record>>& byAction, int action, int datum) {
  // A missing entry has to stay distinct from a count of 0, hence find and a null result. The
  // pointer leads into the map, so the caller must keep that map alive.
  const auto kind = byAction.find(action);
  if (kind == byAction.end()) return nullptr;
  const auto found = kind->second.find(datum);
  return found == kind->second.end() ? nullptr : &found->second;
}

// The kinds listed take the larger of the old and the new amount, and all others sum. Counting 5
// and then 3 leaves 5 for the former and 8 for the latter.
bool keepsHighest(int kind) {
  switch (kind) {
    case ACHIEVEMENT_TYPE_UPGRADE:
    case ACHIEVEMENT_TYPE_LEVEL:
    case ACHIEVEMENT_TYPE_UNIT_UNLOCK:
    case ACHIEVEMENT_TYPE_VICTORY_POINTS:
    case ACHIEVEMENT_TYPE_NPC_STARS:
    case ACHIEVEMENT_TYPE_WIN_PVE:
    case ACHIEVEMENT_TYPE_JOIN_CLAN:
    case ACHIEVEMENT_TYPE_LOOT_MAX:
    case ACHIEVEMENT_TYPE_FASTWIN:
      return true;
    default:
      return false;
  }
}

void raise(int& counter, int amount) { counter = std::max(counter, amount); }

void add(int& counter, int amount) {
  // The sum is made in a wider type, so it cannot overflow before it is clamped. A negative amount
  // can take the counter down to 0 but not below.
  counter = static_cast<int>(std::clamp<long long>(static_cast<long long>(counter) + amount, 0, kCeiling));
}

bool isStanding(const Building& building) { return building.state != STATE_CONSTRUCTION; }

// A storing building's room, as the client reckons it: all gold storages together, any other the most of one resource.
int storageOf(const Player& player, const Building& building) {
  // Each gold storage answers with the sum of all: two with room for 1000 and 500 both give 1500.
  // One under construction adds 0.
  if (building.is(GOLDSTROAGE_TYPE)) {
    int sum = 0;
    for (const Building& other : player.buildings) {
      if (other.is(GOLDSTROAGE_TYPE)) sum += capacityOf(other, COST_GOLD);
    }
    return sum;
  }
  int most = 0;
  for (const CostType resource : {COST_GOLD, COST_ELIXIR, COST_DARKELIXIR}) {
    most = std::max(most, capacityOf(building, resource));
  }
  return most;
}

// Of three levels, one claimed gives 1 star, two give 2 and all three give 3. The early return
// also keeps an empty list out of the division.
int starsOfRecord(const Player& player, const std::vector<const AchievementRow*>& levels) {
  const auto claimed = std::ranges::count_if(
      levels, [&](const AchievementRow* row) { return player.progress.claimedAchievements.contains(row->id); });
  if (claimed == 0 || levels.empty()) return 0;
  const double share = static_cast<double>(claimed) / static_cast<double>(levels.size());
  return share >= 1 ? 3 : share >= 0.5 ? 2 : 1;
}

}  // namespace

void countAchievement(Player& player, int kind, int data, int amount) {
  int& counter = player.progress.achievements[kind][data];
  keepsHighest(kind) ? raise(counter, amount) : add(counter, amount);
}

void countTarget(Player& player, int action, int data, int count) {
  TargetTally& tally = player.progress.targets[action][data];
  // These actions keep the highest count they were given, so a repeated count of 1 leaves them at
  // 1. The others add each count to the last.
  if (TargetType(action) == TARGET_TYPE_BUILDING_UPGRADE || TargetType(action) == TARGET_TYPE_BUILDING_CONSTRUCT ||
      TargetType(action) == TARGET_TYPE_SOLDIER_PRODUCE || TargetType(action) == TARGET_TYPE_UNDERSTAND_MARS ||
      TargetType(action) == TARGET_TYPE_ADD_FRIENDS) {
    raise(tally.count, count);
  } else {
    add(tally.count, count);
  }
}

std::map<int, std::map<int, int>> achievementCounters(const Player& player) {
  // A copy, so that the values raised below never reach the kept progress.
  auto counters = player.progress.achievements;
  for (const Building& building : player.buildings) {
    if (isStanding(building) && building.row().type != BUILDING_TYPE_OBSTACLES) {
      // Of several buildings of one sub type the highest level counts: levels 2 and 5 give 5.
      raise(counters[ACHIEVEMENT_TYPE_UPGRADE][building.row().sub_type], building.row().level);
    }
  }
  raise(counters[ACHIEVEMENT_TYPE_LEVEL][0], player.level);
  for (const auto& [type, level] : player.unitLevels) raise(counters[ACHIEVEMENT_TYPE_UNIT_UNLOCK][type], level);
  int allStars = 0;
  for (std::size_t stage = 0; stage < player.stages.size(); ++stage) {
    const int stars = player.stages[stage].stars;
    allStars += stars;
    if (stars > 0) {
      // Stages are stored from index 0 but numbered from 1, which leaves datum 0 free for the sum
      // below.
      raise(counters[ACHIEVEMENT_TYPE_NPC_STARS][static_cast<int>(stage) + 1], stars);
      raise(counters[ACHIEVEMENT_TYPE_WIN_PVE][static_cast<int>(stage) + 1], 1);
    }
  }
  // Under datum 0 the campaign's stars in all, which is what the achievements watch.
  raise(counters[ACHIEVEMENT_TYPE_NPC_STARS][0], allStars);
  return counters;
}

bool isReached(const Player& player, int achievementId) {
  const AchievementRow* row = config::achievement_cfg().find(achievementId);
  if (!row) return false;
  const auto counters = achievementCounters(player);
  const int* counter = recordOf(counters, row->action, row->action_data);
  // Without a counter the achievement is not reached, even if its row asks for a count of 0.
  return counter && *counter >= row->action_count;
}

SyncAchievementsPush achievementSyncOf(const Player& player) {
  SyncAchievementsPush push;
  for (const auto& [kind, byDatum] : achievementCounters(player)) {
    for (const auto& [datum, count] : byDatum) {
      // A datum above 127 is left out of the push, though isReached still sees its counter.
      if (datum >= 0 && datum <= kHighestDatum) push.recorded.push_back({kind, datum, count});
    }
  }
  push.completed.assign(player.progress.claimedAchievements.begin(), player.progress.claimedAchievements.end());
  push.completedGroups.assign(player.progress.claimedGroups.begin(), player.progress.claimedGroups.end());
  return push;
}

namespace {

std::map<int, std::map<int, TargetProgress>> targetRecordsOf(const Player& player) {
  std::map<int, std::map<int, TargetProgress>> records;
  const auto entry = [&](int action, int data) -> TargetProgress& {
    TargetProgress& record = records[action][data];
    record.action = action;
    record.actionData = data;
    return record;
  };
  // The kept tallies go in first, because they assign the count, while the steps below raise it or
  // add to it.
  for (const auto& [action, byDatum] : player.progress.targets) {
    for (const auto& [datum, tally] : byDatum) {
      TargetProgress& record = entry(action, datum);
      record.count = tally.count;
      record.levels = {tally.level};
    }
  }
  // Never lowers a count: four counted wins of a stage stay 4 when its stars ask for 1. A record
  // without levels gets a single 0.
  const auto raiseEntry = [&](int action, int data, int count) {
    TargetProgress& record = entry(action, data);
    record.count = std::max(record.count, count);
    if (record.levels.empty()) record.levels = {0};
  };
  for (const Building& building : player.buildings) {
    if (!isStanding(building) || building.row().type == BUILDING_TYPE_OBSTACLES) continue;
    const int subType = building.row().sub_type;
    TargetProgress& owned = entry(TARGET_TYPE_OWN_BUILDING, subType);
    owned.count += 1;
    owned.levels = {0};
    TargetProgress& levels = entry(TARGET_TYPE_BUILDING_LV, subType);
    levels.count += 1;
    // One level is listed per building, repeats included, because isTargetReached counts the
    // buildings that are high enough.
    levels.levels.push_back(building.row().level);
    if (const int room = storageOf(player, building); room > 0) raiseEntry(TARGET_TYPE_STORAGE, subType, room);
  }
  raiseEntry(TARGET_TYPE_HERO_LV, 0, player.level);
  // A campaign level that has stars has been won, whether or not its win was counted.
  for (std::size_t stage = 0; stage < player.stages.size(); ++stage) {
    if (player.stages[stage].stars > 0) raiseEntry(TARGET_TYPE_PVE, static_cast<int>(stage) + 1, 1);
  }
  for (const auto& [type, level] : player.unitLevels) raiseEntry(TARGET_TYPE_UPGRADE_ARMY, type, level);
  const auto worn = std::ranges::count_if(player.stars.owned, [](const OwnedStar& star) { return star.hole > 0; });
  if (worn > 0) raiseEntry(TARGET_TYPE_LUCK_STAR_COUNT, 0, static_cast<int>(worn));
  std::map<int, std::vector<const AchievementRow*>> recordLevels;
  // Groups pointers to the table's rows by record, so that starsOfRecord sees all the levels of
  // one record together.
  for (const AchievementRow& row : config::achievement_cfg()) recordLevels[row.record_id].push_back(&row);
  for (const auto& [recordId, levels] : recordLevels) {
    if (const int stars = starsOfRecord(player, levels); stars > 0) {
      raiseEntry(TARGET_TYPE_ACHIEVEMENT_STAR, recordId, stars);
    }
  }
  return records;
}

}  // namespace

SyncTargetsPush targetSyncOf(const Player& player) {
  SyncTargetsPush push;
  for (auto& [action, byDatum] : targetRecordsOf(player)) {
    for (auto& [datum, record] : byDatum) {
      // The records were built for this call alone, so they can be moved into the push.
      if (datum >= 0 && datum <= kHighestDatum) push.progress.push_back(std::move(record));
    }
  }
  push.doneTargets.assign(player.progress.claimedTargets.begin(), player.progress.claimedTargets.end());
  return push;
}

int currentTargetOf(const Player& player) {
  // The chain starts at 1 and goes up by one: with 1, 2 and 4 claimed the answer is 3. The first
  // unclaimed id without a row ends it.
  int id = 1;
  while (player.progress.claimedTargets.contains(id)) ++id;
  return config::target_config().contains(id) ? id : 0;
}

bool isTargetReached(const Player& player, int targetId) {
  const TargetRow* row = config::target_config().find(targetId);
  if (!row) return false;
  const auto records = targetRecordsOf(player);
  const TargetProgress* record = recordOf(records, row->action, row->action_data);
  if (!record) return false;
  // The record's count covers buildings of every level, so it cannot decide this. Levels 3, 5 and
  // 5 meet a target of two buildings at level 5, but not one of three.
  if (row->action == TARGET_TYPE_BUILDING_LV) {
    return std::ranges::count_if(record->levels, [&](int level) { return level >= row->action_level; }) >=
           row->action_count;
  }
  return record->count >= row->action_count;
}

}  // namespace stockade::server

namespace stockade::server {

namespace {
// The data under which loot and waste are filed. countBattle writes by them and lootedOf reads by
// them, so both must use the same values.
constexpr int kLootGold = 1;
constexpr int kLootElixir = 2;
}  // namespace

// Nothing counted yet gives 0, whereas an empty result means that the ceiling was hit. A resource
// other than gold is read as elixir.
std::optional<int> lootedOf(const Player& player, CostType resource) {
  const auto kind = player.progress.achievements.find(ACHIEVEMENT_TYPE_LOOT);
  if (kind == player.progress.achievements.end()) return 0;
  const auto counted = kind->second.find(resource == COST_GOLD ? kLootGold : kLootElixir);
  if (counted == kind->second.end()) return 0;
  return counted->second < kCeiling ? std::optional(counted->second) : std::nullopt;
}

void countBattle(Player& attacker, const Raid& raid, Cost takenGold, Cost takenElixir) {
  // The raid must carry its report by now, as it is read without a check.
  const BattleSummary& report = *raid.report;
  const bool isRaid = raid.stageId == 0;
  std::map<int, int> subTypes;
  for (const BattleBuilding& building : raid.battle.village.buildings) subTypes[building.id] = building.subType;
  // The hall is held apart from the list of buildings, so its id is added here, or its destruction
  // would not be counted.
  subTypes[raid.battle.village.hall.id] = isRaid ? TOWNHALL_TYPE : GOBLIN_MAIN_BUILDING_TYPE;
  for (const int id : report.destroyedBuildings) {
    if (const auto found = subTypes.find(id); found != subTypes.end()) {
      countAchievement(attacker, isRaid ? ACHIEVEMENT_TYPE_DESTROY_BUILDING : ACHIEVEMENT_TYPE_DESTORY_NPC_BUILDING,
                       found->second, 1);
    }
  }
  for (const UnitTally& units : report.attackerUnits) {
    countAchievement(attacker, ACHIEVEMENT_TYPE_COST_UNITS, units.unit_type, units.unit_count);
  }
  // What the storages could not take: of a loot of 5000 with 3200 stored, 1800 is counted as
  // wasted.
  countAchievement(attacker, ACHIEVEMENT_TYPE_WASTE_RESOURCE, kLootGold, raid.gold - takenGold.amount);
  countAchievement(attacker, ACHIEVEMENT_TYPE_WASTE_RESOURCE, kLootElixir, raid.elixir - takenElixir.amount);
  if (!isRaid) {
    if (report.isWin) countTarget(attacker, TARGET_TYPE_PVE, raid.stageId);
    return;
  }
  countTarget(attacker, TARGET_TYPE_PVP_COUNT, 0);
  // The whole loot counts here, including the part that found no room, both as a running sum and
  // as the best single raid.
  for (const auto& [kind, amount] : {std::pair{kLootGold, raid.gold}, std::pair{kLootElixir, raid.elixir}}) {
    countAchievement(attacker, ACHIEVEMENT_TYPE_LOOT, kind, amount);
    countAchievement(attacker, ACHIEVEMENT_TYPE_LOOT_MAX, kind, amount);
  }
  if (report.isWin) countAchievement(attacker, ACHIEVEMENT_TYPE_WIN_PVP_ATTACK, 0, 1);
  // A revenge asks for one star, whatever isWin says.
  if (raid.avengedTime != 0 && report.stars >= 1) countAchievement(attacker, ACHIEVEMENT_TYPE_REVENGE, 0, 1);
}

// This kind keeps its highest amount, so 30 cups and then 20 leave 30.
void countTrophies(Player& attacker, int cups) { countAchievement(attacker, ACHIEVEMENT_TYPE_VICTORY_POINTS, 0, cups); }

void countDefence(Player& defender, const Raid& raid) {
  // isWin speaks for the attacker, so a lost attack is a defence won.
  if (!raid.report->isWin) countAchievement(defender, ACHIEVEMENT_TYPE_WIN_PVP_DEFENSE, 0, 1);
}

}  // namespace stockade::server
