// What the client keeps about the battle that is being asked for, fought or settled.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/battle/battle_data.h"
#include "session/state.h"

namespace stockade {

// The defence log entry that a revenge is for. Without an index, the entry is found by its player.
struct PendingRevenge {
  int playerId = 0;
  std::optional<int> index;
  std::optional<int> time;
};

// The troops and heroes that the player can take into a battle.
struct AttackForces {
  std::map<int, ArmyEntry> army;  // By type.
  std::vector<tHero> heroes;
};

namespace global {

// A request is out, and the attack screen refuses another.
inline bool& g_request_battle_lock = perRun(false);
// The EnterType of the last request, which the result screen books once.
inline int& sendRequestTypeCache = perRun(0);
// The result screen books nothing, this once.
inline bool& isSkipCheckPhysicalPower = perAccount(false);
// The name of the campaign stage that was asked for.
inline std::string& attackTargetName_ = perRun<std::string>();
inline auto& curRevengeCache = perRun<std::optional<PendingRevenge>>();
// The home scene opens the arena again after an arena battle or replay.
inline bool& isReopenArenaLayer = perAccount(false);

inline bool& g_isRobotObj = perRun(false);
inline std::string& strBattleSign = perRun<std::string>();
// The attacker's parting message can be sent when all three are there.
inline auto& targetPlayerId = perRun<std::optional<int>>();
inline auto& battleStamp = perRun<std::optional<int>>();
inline auto& battleMsg = perRun<std::optional<std::string>>();

// Of the battle being fought, or the last one.
inline double& battleDamagePercent_ = perRun(0.0);  // 0 to 100, not rounded.
inline int& battleStarCount_ = perRun(0);
inline auto& battleLostArmy_ = perRun<std::map<int, int>>();  // Units dropped, by type.

// The rest of a battle's tallies (units and heroes by side, tombstones, loot by building) belong to its simulation
// (logic/battle/tallies.h), which is made afresh for each battle and which the server fights again.
void restBattleCalcData();

// What getArmyFromHomeData last gathered.
inline auto& armyData_ = perRun<std::map<int, ArmyEntry>>();
inline auto& armyCampData = perRun<std::vector<ObjDataPtr>>();

// A hero that is hurt stays behind, unless it is a called one or `withRestingHeroes` is set.
AttackForces getArmyFromHomeData(bool withRestingHeroes = false);

}  // namespace global
}  // namespace stockade
