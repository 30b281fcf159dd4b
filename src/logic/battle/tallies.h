// Who took part in a raid and what it cost the defender: the lists of the reports' summary.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "foundation/constants/economy.h"
#include "logic/grid/cell_layer.h"
#include "protocol/battle/battle_result_packets.h"

namespace stockade {

class CLogicBuilding;
class CLogicHero;

// Unlike the recorder's counters these go on changing after the end. Buildings are named by their PlayerBuildingId, and
// one without it is left out.
class BattleTallies {
 public:
  void CalBattleArmy(bool isAttacker, bool isDonated, int unitType, int level);
  // The first hero of a side and belong type stays, so a hero that fell is reported with 0 even when it was revived.
  void CalBattleHero(bool isAttacker, const CLogicHero& hero);

  // A trap is also gone for good.
  void CalDestroyBuilding(const CLogicBuilding& building);
  // Every building that fell, by sub type; a trap that fired is no fallen building.
  const std::map<int, int>& destroyedBySubType() const { return destroyedBySubType_; }
  // Notes a building that is gone for good.
  void CalDestroyBuildingById(int playerBuildingId) { m_tRemoveBuildings.push_back(playerBuildingId); }
  // Dark elixir makes the building's entry but adds nothing to it, and each such blow is logged.
  void CalRobBuildingRes(const CLogicBuilding& building, CostType resource, int amount);

  void CalBattleTomb(GridCell tile);
  // The tombstones are kept as they are counted, so there is nothing to tidy.
  void TidyBattleTomb() {}
  // Counts a tombstone that stood in the village before the raid.
  void countStandingTomb() { ++tTombsCount; }

  // With the heroes' hit points as they are now. The outcome is left for the caller to fill in.
  BattleSummary summary() const;

 private:
  struct Side {
    std::map<std::pair<int, int>, UnitTally> units;  // By type and level.
    std::map<int, const CLogicHero*> heroes;         // By belong type.

    std::vector<HeroTally> heroTallies() const;
  };

  Side attacker_;
  Side defender_;
  std::vector<int> m_tDestroyBuildings;
  std::map<int, int> destroyedBySubType_;
  std::vector<int> m_tRemoveBuildings;
  std::map<GridCell, TombTally> tBattleTombs;
  int tTombsCount = 0;
  std::map<int, LootTally> tResBuilding;
};

}  // namespace stockade
