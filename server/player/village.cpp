/*
 * Looks up, places, removes and finishes the objects in the player's building list, and reckons
 * what collectors and storages hold. startWork gives a building a state and a time left;
 * finishWork ends the work, at once when it takes no time, or later when the timers have run it
 * down. Some refusals come after changes have begun and count on the whole request being undone.
 */
#include "server/player/village.h"

#include <algorithm>

#include "foundation/constants/world.h"
#include "server/player/progress.h"
#include "server/player/purse.h"
#include "server/refusal.h"

namespace stockade::server {
namespace {

// In a battle the ids above it are the attacker's.
constexpr int kHighestObjectId = 16384;

}  // namespace

Building& buildingOf(Player& player, int id) {
  const auto found = std::ranges::find(player.buildings, id, &Building::id);
  refuseUnless(found != player.buildings.end(), "the village has no such object");
  return *found;
}

const Building* firstOfType(const Player& player, int subType) {
  const auto found =
      std::ranges::find_if(player.buildings, [=](const Building& building) { return building.is(subType); });
  return found == player.buildings.end() ? nullptr : &*found;
}

int countOfType(const Player& player, int subType) {
  return std::ranges::count_if(player.buildings, [=](const Building& building) { return building.is(subType); });
}

// The player must have a town hall, as the result of the search is used without a test for null.
int townHallLevel(const Player& player) { return firstOfType(player, TOWNHALL_TYPE)->row().level; }

bool isFreeGround(const Player& player, const BuildingRow& row, int x, int y,
                  const std::function<bool(const Building&)>& givesWay) {
  if (x < 0 || y < 0 || x > MAP_WIDTH_IN_GRASS - row.width || y > MAP_HEIGHT_IN_GRASS - row.height) return false;
  return std::ranges::none_of(player.buildings, [&](const Building& other) {
    // Objects that only touch do not overlap: one 3 wide at x = 10 covers 10 to 12, so another may
    // stand at 13. An object already on the map blocks itself unless `givesWay` lets it through.
    const bool overlaps = other.x < x + row.width && other.y < y + row.height && x < other.x + other.row().width &&
                          y < other.y + other.row().height;
    return overlaps && !other.is(TOMBSTONE_TYPE) && !(givesWay && givesWay(other));
  });
}

Building& addBuilding(Player& player, const BuildingRow& row, int x, int y) {
  // Ids only grow and a removed one is not given again; the last that can be given is 16384.
  refuseUnless(player.maxBuildingId < kHighestObjectId, "the village has run out of ids");
  return player.buildings.emplace_back(Building{++player.maxBuildingId, row.id, x, y});
}

void removeBuilding(Player& player, int id) {
  std::erase_if(player.buildings, [id](const Building& building) { return building.id == id; });
}

void startWork(Player& player, Building& building, ObjectState work, double seconds) {
  countTarget(player, TARGET_TYPE_BUILDING_UPGRADE, building.row().sub_type);
  building.state = work;
  building.workLeft = seconds;
  if (seconds <= 0) return finishWork(player, building);
  // The building already has its new state and time here, so the count includes it: with 2 huts, 2
  // works may run and a third is refused. Works without duration have returned before this and
  // need no builder.
  refuseUnless(
      std::ranges::count_if(player.buildings, &Building::isUnderWork) <= countOfType(player, HUTOFBUILDER_TYPE),
      "no builder is free");
}

void finishWork(Player& player, Building& building) {
  if (building.row().type == BUILDING_TYPE_OBSTACLES) {
    countAchievement(player, ACHIEVEMENT_TYPE_CLEAR_OBSTACLES, 0, 1);
    gain(player, {COST_GEMS, building.hiddenGems});
    gainExperience(player, building.hiddenExp);
    // The gems and experience are read from the building before this, because the removal ends the
    // life of the object that `building` refers to. Callers must not use the reference afterwards.
    return removeBuilding(player, building.id);
  }
  if (building.state == STATE_UPGRADING) building.rowId = config::nextLevelOf(building.row())->id;
  building.state = STATE_NORMAL;
  building.workLeft = building.offerId = 0;
}

std::optional<Cost> recoverTrap(Player& player, Building& trap) {
  // Gold is tried first, then gems, then elixir; a price that is absent, zero or beyond the
  // player's means is passed over. If none can be paid, the trap stays as it was.
  for (const CostType resource : {COST_GOLD, COST_GEMS, COST_ELIXIR}) {
    const Cost price{resource, trap.row().reover_cost.amountOf(resource).value_or(0)};
    if (price.amount <= 0 || price.amount > amountOf(player, resource)) continue;
    pay(player, price);
    trap.state = STATE_NORMAL;
    return price;
  }
  return std::nullopt;
}

int yieldCapacityOf(const Building& collector) {
  return config::getCostTypeAndVal(collector.row().resource_max).amount;
}

Cost yieldOf(const Building& collector) {
  return {config::getCostTypeAndVal(collector.row().resource_per_hour).type,
          collector.yield->told + static_cast<int>(collector.yield->since)};
}

std::map<int, int> shareOut(const Player& player, CostType resource) {
  const Building& hall = *firstOfType(player, TOWNHALL_TYPE);
  int left = amountOf(player, resource);
  std::map<int, int> shares{{hall.id, std::min(left, capacityOf(hall, resource))}};
  left -= shares[hall.id];

  std::vector<std::pair<int, int>> storages;  // Capacity and id: what the small ones cannot take goes to the large.
  for (const Building& building : player.buildings) {
    if (const int capacity = capacityOf(building, resource); capacity > 0 && &building != &hall) {
      storages.emplace_back(capacity, building.id);
    }
  }
  std::ranges::sort(storages);
  for (int remaining = storages.size(); const auto& [capacity, id] : storages) {
    // Each storage takes an equal part of what is left, up to its capacity. With 900 left for
    // capacities 100, 500 and 500, the first is offered 300 and takes 100, then the others get 400
    // each. What the division drops passes on to the later ones.
    left -= shares[id] = std::min(capacity, left / remaining--);
  }
  return shares;
}

}  // namespace stockade::server
