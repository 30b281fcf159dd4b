// Small formulas that several screens share: what a new level unlocks, and where the next building of a row goes.
#pragma once

#include <map>
#include <vector>

#include "config/tables/army.h"
#include "foundation/geometry.h"

namespace stockade::calc {

// Of one sub type: how many are allowed, or from calcNewBuilding, how many more.
struct Allowance {
  int count = 0;
  int maxBuy = 0;      // how many are allowed in all
  int buildingId = 0;  // the row that the shop sells
  int shopCfgId = 0;   // its offer
  bool isNew = false;

  bool operator==(const Allowance&) const = default;
};

// By town-hall level and sub type, for all that the shop sells but the elixir and dark elixir buildings.
const std::map<int, std::map<int, Allowance>>& townHallLimitBuilding();

// The buildings of which the higher town-hall level allows more, by ascending sub type.
std::vector<Allowance> calcNewBuilding(int level, int nextLevel);

// The level-1 rows of what that level of the barracks, or of the spell factory, unlocks.
std::vector<const ArmyRow*> calcNewSoldier(int level);
std::vector<const ArmyRow*> calcNewSpell(int level);

// One step of `offset` from `position`, along the axis on which `latest` moved furthest from `earlier`. In tiles.
Point forecastNextPos(Point position, Point latest, Point earlier, Point offset = {1, 1});

struct AttackOutcome {
  int hp;
  int gold;
  int elixir;
};

// A flat estimate of what one unit's attack takes from another; the simulation has the real formula.
constexpr AttackOutcome calcAAtkB(const ArmyRow&, const ArmyRow&) { return {10, 10, 10}; }

}  // namespace stockade::calc
