// The defence and attack logs, and watching a stored battle again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/battle/battle_log_packets.h"
#include "session/state.h"

namespace stockade {
namespace global {

inline auto& battlelog = perAccount<std::vector<battleRecord>>();  // Defences.
inline auto& g_tAttacklog = perAccount<std::vector<battleRecord>>();

// Of the battle being replayed, which ends when this much is destroyed.
inline double& damagePercent = perRun(0.0);
inline auto& replayDefId = perRun<std::optional<int>>();

}  // namespace global

namespace gamesvr {

Packet packRequestBattleRecords();
Packet packRequestBattleReport(int time);

struct ArenaFighters {
  std::string challengerName;
  std::string againstName;
};

// Opens an arena battle's replay, with the names that the arena's log has for its challenge index. Returns false,
// after a tip, when there is nothing to watch.
bool onArenaBattleReport(const VideoReply& reply, const std::function<ArenaFighters(int challengeIndex)>& fightersOf);

}  // namespace gamesvr
}  // namespace stockade
