#include "server/world/presets.h"

#include <algorithm>
#include <array>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "config/edition.h"
#include "config/tables/battle.h"
#include "config/tables/chatter.h"
#include "config/tables/levels.h"
#include "config/tables/stars.h"
#include "foundation/constants/progress.h"
#include "foundation/constants/stars.h"
#include "foundation/constants/world.h"
#include "foundation/random.h"
#include "foundation/text/file_names.h"
#include "server/player/army.h"
#include "server/player/heroes.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "server/player/vip_levels.h"
#include "server/world/residents.h"
#include "server/world/village_layout.h"

namespace stockade::server {
namespace {

constexpr int kFirstRobotId = 1'000'000;
constexpr int kMostRobotVip = 4;
constexpr int kVipSalt = 1;
constexpr int kLateVipLevel = 6;

// A made-up account has topped up what its level needs, so that what the VIP screen counts toward the next level
// agrees with the level.
void reachVipLevel(Player& player, int level) {
  player.vipLevel = level;
  player.privileges.topUpHundredths = topUpOfVipLevel(level);
}
constexpr int kCupsPerHallLevel = 150;
constexpr std::uint64_t kLateSeed = 9;

// The tutorial's last village, ids and places included: a normal end of the tutorial keeps the village that it shows,
// and what the player built in it never reached the server. Its brazier is the one that the tutorial buys, with
// the first id after those of its scripted village.
constexpr int kStarterStationId = 31;
constexpr int kTutorialPurchaseId = 201;
const std::array kStarterBuildings{
    Building{kTutorialPurchaseId, buildingRowId(FIRE_TORCH, 1), 22, 26},
    Building{37, buildingRowId(TOWNHALL_TYPE, 1), 18, 18},
    Building{14, buildingRowId(GOLDMINE_TYPE, 1), 13, 13},
    Building{29, buildingRowId(BARRACKS_TYPE, 1), 17, 12},
    Building{30, buildingRowId(ARMYCAMP_TYPE, 1), 23, 14},
    Building{kStarterStationId, buildingRowId(HERO_STATION, 0), 12, 22},
    Building{39, buildingRowId(HUTOFBUILDER_TYPE, 1), 23, 22},
    Building{40, buildingRowId(HUTOFBUILDER_TYPE, 1), 26, 22},
    Building{41, buildingRowId(CANNON_TYPE, 1), 18, 24},
    Building{42, buildingRowId(ALLIANCE_CASTLE_TYPE, 0), 28, 28},
};

// A new chief's bag is not empty: a flask of elixir to begin with, and a charm to ward off the first raids.
constexpr int kElixirFlask = 2;
constexpr int kWardCharm = 11;
const std::array kStarterGoods{std::pair{kElixirFlask, 1}, std::pair{kWardCharm, 1}};

// On a free spot at least so far from the middle, if one turns up.
Building* scatter(Player& player, const BuildingRow& row, int distance, Random& random) {
  constexpr int kTries = 200;
  constexpr int kMiddle = MAP_WIDTH_IN_GRASS / 2;
  for (int i = 0; i < kTries; ++i) {
    const int x = random.between(1, MAP_WIDTH_IN_GRASS - 1 - row.width);
    const int y = random.between(1, MAP_HEIGHT_IN_GRASS - 1 - row.height);
    if (std::max(std::abs(x - kMiddle), std::abs(y - kMiddle)) >= distance && isFreeGround(player, row, x, y)) {
      return &addBuilding(player, row, x, y);
    }
  }
  return nullptr;
}

void growObstacles(Player& player, int count, int distance, Random& random) {
  constexpr int kKinds = TRUNK7_TYPE - STONE1_TYPE + 1;
  for (int i = 0; i < count; ++i) {
    const BuildingRow& row =
        config::getBuildingConfig(i + 1 == count ? TREASURE_BOX_TYPE : STONE1_TYPE + i % kKinds, 1);
    if (Building* obstacle = scatter(player, row, distance, random)) {
      obstacle->hiddenGems = row.sub_type == TREASURE_BOX_TYPE ? 25 : random.between(0, 5);
      obstacle->hiddenExp = std::min(4 + row.build_time / 3, 40);
    }
  }
}

void fillStores(Player& player, double share) {
  for (const CostType resource : {COST_GOLD, COST_ELIXIR, COST_DARKELIXIR}) {
    player.purse[resource] = static_cast<int>(capacityOf(player, resource) * share);
  }
  for (Building& building : player.buildings) {
    Yield yield = *std::as_const(building.yield);
    yield.told = static_cast<int>(yieldCapacityOf(building) * share / 2);
    building.yield = yield;  // Held only where it holds something.
  }
}

Player settledPlayer(int hallLevel, int level, int heroType, std::uint64_t seed) {
  Player player{.level = level, .cups = kCupsPerHallLevel * (hallLevel - 1)};
  for (const auto& [row, x, y] : layOutVillage(hallLevel, seed)) addBuilding(player, *row, x, y);
  const int haloLevel = 1 + level / 20;
  player.heroes = {makeHero(level < kHeroChoiceLevel ? kStartingHeroType : heroType, level, haloLevel,
                            firstOfType(player, HERO_STATION)->id)};
  return player;
}

Player starter() {
  Player player{.purse = {{COST_GOLD, 2500}, {COST_ELIXIR, 1500}, {COST_GEMS, 505}},
                .buildings = {kStarterBuildings.begin(), kStarterBuildings.end()},
                .maxBuildingId = kStarterBuildings.back().id,
                .troops = {{ARMY_BARBARIAN, 5}},
                .heroes = {makeHero(kStartingHeroType, 1, 0, kStarterStationId)},
                .bag = {kStarterGoods.begin(), kStarterGoods.end()},
                .stages = {freshStage(1)},
                .tutorial = {0, 0, 0}};
  player.buildings[2].yield->told = 100;
  Random random;
  growObstacles(player, 30, 10, random);
  player.maxBuildingId = std::max(player.maxBuildingId, kTutorialPurchaseId);
  return player;
}

// One level below the best that the laboratory allows, so that there is something left to research.
void researchUnits(Player& player) {
  const int laboratoryLevel = firstOfType(player, LABORATORY_TYPE)->row().level;
  for (const ArmyRow& row : config::army_config()) {
    if ((isTroopType(row.type_id) || isSpellType(row.type_id)) && row.lab_lv <= laboratoryLevel) {
      player.unitLevels[row.type_id] = std::max(row.lv - 1, 1);
    }
  }
}

void raiseArmy(Player& player) {
  for (Building& building : player.buildings) {
    // So that every troop and spell is unlocked.
    if (building.is(BARRACKS_TYPE) || building.is(SPELLFACTORY_TYPE)) {
      building.rowId = buildingRowId(building.row().sub_type, building.row().max_level);
    }
    if (building.is(SPELLFACTORY_TYPE)) {
      building.production->queue = {{ARMY_SPELL_LIGHTNING, 0, 1}, {ARMY_SPELL_CURE, 0, 1}, {ARMY_SPELL_WILD, 0, 1}};
    }
  }
  researchUnits(player);
  player.troops = {{ARMY_ARCHER, 24}, {ARMY_GOBLIN, 6}, {ARMY_GIANT, 8},  {ARMY_WALLBREAKER, 4}, {ARMY_BALLOON, 2},
                   {ARMY_WIZARD, 6},  {ARMY_HEALER, 1}, {ARMY_DRAGON, 1}, {ARMY_IRONCLAD, 1}};
  player.troops[ARMY_BARBARIAN] = freeHousing(player);
}

// So that the village is not greeted with news of all that it has.
void markAllAnnounced(Player& player, int playerLevel) {
  for (const PromptType type : {PROMPT_BUILDING, PROMPT_ARMY, PROMPT_SPELL}) {
    const int subType = type == PROMPT_BUILDING ? TOWNHALL_TYPE
                        : type == PROMPT_ARMY   ? BARRACKS_TYPE
                                                : SPELLFACTORY_TYPE;
    for (const Building& building : player.buildings) {
      if (building.row().sub_type == subType) player.shownTips.emplace(type, building.row().level);
    }
  }
  for (int level = 1; level <= playerLevel; ++level) player.shownTips.emplace(PROMPT_NEW_FUNCTION, level);
}

// A star bag and a booth such as a year of divining leaves.
Stars lateStars() {
  Stars stars{.owned = {{1, 2, 20, 50},
                        {2, 61, 0, 0},
                        {3, 151, 100, 300},
                        {4, kExperienceStarId, 0, 120},
                        {5, 171, 0, 0, true},
                        {6, 31, 0, 0},
                        {7, 201, 0, 0, false, EQUIP_STAR_TYPE_HERO, 1},
                        {8, 161, 40, 40, false, EQUIP_STAR_TYPE_HERO, 2},
                        {9, 71, 0, 0, false, EQUIP_STAR_TYPE_ARMY, 1}},
              .stargazers = {1, 2, 3},
              .openRows = 2};
  stars.booth = {{10, 11}, {11, kMisfortuneStarId}, {12, 105}};
  stars.lastId = 12;
  return stars;
}

Player late() {
  constexpr int kLevel = 70;
  constexpr int kStagesCleared = 24;
  Player player = settledPlayer(kTopHallLevel, kLevel, 2, kLateSeed);
  Random random(kLateSeed);
  for (int subType = FIRE_TORCH; subType <= BARBARIAN_STONE; ++subType) {
    scatter(player, config::getBuildingConfig(subType, 1), 0, random);
  }
  growObstacles(player, 12, 0, random);
  raiseArmy(player);
  fillStores(player, 0.7);
  player.purse[COST_GEMS] = 50'000;
  reachVipLevel(player, kLateVipLevel);
  markAllAnnounced(player, kLevel);
  player.bag = {{1, 10},  {2, 10}, {3, 5},  {11, 2},  {18, 2},  {19, 20}, {20, 5}, {21, 2},
                {22, 30}, {87, 3}, {92, 3}, {109, 5}, {110, 8}, {113, 3}, {133, 2}};
  player.stages.assign(kStagesCleared, {.stars = 3, .battles = 1});
  player.stages.push_back(freshStage(kStagesCleared + 1));
  player.stars = lateStars();
  return player;
}

// Every target is claimed up to the level target that brings the VIP trial card.
Player veteran() {
  constexpr int kTargetsClaimed = 11;
  Player player = late();
  for (int id = 1; id <= kTargetsClaimed; ++id) player.progress.claimedTargets.insert(id);
  return player;
}

}  // namespace

Player presetPlayer(Preset preset) {
  switch (preset) {
    case Preset::kStarter:
      return starter();
    case Preset::kLate:
      return late();
    case Preset::kVeteran:
      return veteran();
  }
  return late();
}

IdRange robotIds() { return {kFirstRobotId, robotId(kTopHallLevel + 1, 0)}; }

bool isRobot(int id) { return id >= robotIds().first && id < robotIds().end; }

int robotId(int townHallLevel, int index) { return kFirstRobotId + (townHallLevel - 1) * kRobotsPerLevel + index; }

namespace {

constexpr int kRobots = kTopHallLevel * kRobotsPerLevel;

// What a robot's id draws before its village is laid out, in the order drawn. `random` goes on to the rest. The name
// is the one drawn, which another robot may have drawn too.
RobotNameplate drawNameplate(int id, Random& random) {
  const int hallLevel = (id - kFirstRobotId) / kRobotsPerLevel + 1;
  RobotNameplate plate{
      .hallLevel = hallLevel,
      .level = random.between(lowestRobotLevel(hallLevel), global::town_level_limit_hero(hallLevel).value() * 2 / 3)};
  plate.heroType = random.between(2, 5);
  plate.extraCups = random.between(0, kCupsPerHallLevel);
  const auto oneOf = [&random](const auto& choices) {
    return std::string(choices[random.between(0, choices.size() - 1)]);
  };
  plate.photoName = oneOf(systemImageInfo);
  // Written as names are in the edition's language: one word where the parts join up, apart where they stand alone.
  plate.name = oneOf(config::name_config().lastname);
  if (config::edition() == config::Edition::Regional) plate.name += ' ';
  plate.name += oneOf(config::name_config().firstNameForMan);
  return plate;
}

// By robot, from the first id: no two go by one name, so that a name that shows in two lists is one player. Of those
// that drew one name the strongest keeps it, as the strong are the most often seen; each other takes more given names,
// the first from its own place on that is nobody's.
std::vector<std::string> makeUpRobotNames() {
  std::vector<std::string> names(kRobots);
  std::set<std::string> taken;
  std::vector<int> later;
  for (int ordinal = kRobots - 1; ordinal >= 0; --ordinal) {
    Random random(kFirstRobotId + ordinal);
    names[ordinal] = drawNameplate(kFirstRobotId + ordinal, random).name;
    if (!taken.insert(names[ordinal]).second) later.push_back(ordinal);
  }
  std::vector<std::string> parts = config::name_config().firstNameForMan;
  std::ranges::copy(config::name_config().firstNameForWoman, std::back_inserter(parts));
  const std::string between = config::edition() == config::Edition::Regional ? " " : "";
  const auto part = [&parts](std::size_t at) -> const std::string& { return parts[at % parts.size()]; };
  for (const int ordinal : later) {
    const std::string drawn = names[ordinal];
    // Never the same given name twice in a row.
    const auto tryName = [&](const std::string& first, const std::string& second) {
      if (drawn.ends_with(first) || first == second) return false;
      std::string name = drawn + between + first;
      if (!second.empty()) name += between + second;
      if (!taken.insert(name).second) return false;
      names[ordinal] = std::move(name);
      return true;
    };
    bool named = false;
    for (std::size_t third = 0; third < parts.size() && !named; ++third) named = tryName(part(ordinal + third), "");
    for (std::size_t third = 0; third < parts.size() * parts.size() && !named; ++third) {
      named = tryName(part(ordinal + third / parts.size()), part(ordinal + third));
    }
  }
  return names;
}

// Made up once for each edition, when it is first asked for.
const std::string& robotName(int id) {
  static std::mutex guard;
  static std::map<config::Edition, std::vector<std::string>> names;
  const std::scoped_lock lock(guard);
  const auto [edition, isNew] = names.try_emplace(config::edition());
  if (isNew) edition->second = makeUpRobotNames();
  return edition->second.at(id - kFirstRobotId);
}

Player madeUpRobot(int id) {
  Random random(id);
  const RobotNameplate plate = drawNameplate(id, random);
  Player robot = settledPlayer(plate.hallLevel, plate.level, plate.heroType, id);
  robot.id = id;
  robot.cups += plate.extraCups;
  robot.profile.photoName = plate.photoName;
  robot.profile.name = robotName(id);
  reachVipLevel(robot, madeUpFigure(id, kVipSalt, kMostRobotVip + 1));
  fillStores(robot, 0.3 + 0.5 * random.real());
  growObstacles(robot, 6, 16, random);
  return robot;
}

}  // namespace

// A robot is the same every time, and laying out its village takes milliseconds, while a profile or a ladder that shows
// one asks for it again and again. The latest few are kept; lists of all robots keep what they need of them instead.
std::optional<Player> robotWithId(int id) {
  if (!isRobot(id)) return std::nullopt;
  constexpr std::size_t kKeptRobots = 16;
  static std::mutex guard;
  static std::deque<std::pair<std::pair<config::Edition, int>, Player>> latest;
  const std::scoped_lock lock(guard);
  const std::pair key{config::edition(), id};
  const auto found = std::ranges::find(latest, key, [](const auto& kept) { return kept.first; });
  if (found != latest.end()) return found->second;
  if (latest.size() == kKeptRobots) latest.pop_front();
  return latest.emplace_back(key, madeUpRobot(id)).second;
}

std::optional<RobotNameplate> robotNameplate(int id) {
  if (!isRobot(id)) return std::nullopt;
  Random random(id);
  RobotNameplate plate = drawNameplate(id, random);
  plate.name = robotName(id);
  return plate;
}

int lowestRobotLevel(int townHallLevel) {
  return global::town_level_limit_hero(townHallLevel - 1).value_or(1) * 2 / 3 + 1;
}

Stage freshStage(int stageId) {
  const CampaignStageRow& row = config::single_battle_config().at(stageId);
  return {.goldLeft = row.init_gold, .elixirLeft = row.init_elixir};
}

}  // namespace stockade::server
