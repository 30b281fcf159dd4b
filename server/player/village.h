// Finding, placing and finishing the things on a player's map.
#pragma once

#include <functional>
#include <optional>

#include "server/player/player.h"

namespace stockade::server {

// A Refusal when the player has no such object.
Building& buildingOf(Player& player, int id);
// Null when there is none.
const Building* firstOfType(const Player& player, int subType);
int countOfType(const Player& player, int subType);
int townHallLevel(const Player& player);

// Whether it lies on the map, clear of everything but tombs and what `givesWay`.
bool isFreeGround(const Player& player, const BuildingRow& row, int x, int y,
                  const std::function<bool(const Building&)>& givesWay = {});
// Gives it the next id, as the client does. It does not look at the ground.
Building& addBuilding(Player& player, const BuildingRow& row, int x, int y);
void removeBuilding(Player& player, int id);

// A work that takes time needs a free builder; any other is finished at once.
void startWork(Player& player, Building& building, ObjectState work, double seconds);
// Ends a construction, an upgrade or an obstacle's removal, after which the obstacle is gone.
void finishWork(Player& player, Building& building);

// Arms a trap that has gone off, for the first of its prices that the player can pay, and returns that.
std::optional<Cost> recoverTrap(Player& player, Building& trap);

// What a collector holds, and of which resource.
Cost yieldOf(const Building& collector);
int yieldCapacityOf(const Building& collector);

// How much of a resource lies in each storage, by id: the town hall is filled first, and the others share the rest.
std::map<int, int> shareOut(const Player& player, CostType resource);

}  // namespace stockade::server
