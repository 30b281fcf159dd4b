// Where a troop goes to attack a target, and whether it is close enough already. Positions are in half tiles.
#pragma once

#include <optional>

#include "logic/objects/game_object.h"

namespace stockade {

inline constexpr int kMaxAttackRadius = 40;

// Whether a cell of the square of side 2 * radius + 1 lies outside the open disc around its middle.
constexpr bool isOutOfArea(int radius, int column, int row) {
  return (radius - column) * (radius - column) + (radius - row) * (radius - row) >= radius * radius;
}

// How many rows of that square lie above the disc in a column. Absent for the outer columns, which miss the disc, and
// for a radius outside 1 to kMaxAttackRadius.
std::optional<int> GetAttackGrid(int radius, int column);

// Those who ask about one building in turn get different places around it, on the side that they come from and in
// their own yard. When there is no such place, and for a target that is no building, it is the target's centre: the
// unit stops on its way as soon as it is in range.
Point GetBestAttackPositionAround(const CLogicGameObject& unit, const ArmyRow& row, CLogicGameObject& target);

// A building's range counts from the edge of its block.
bool isInTroopRange(const CLogicGameObject& unit, const ArmyRow& row, CLogicGameObject& target);

}  // namespace stockade
