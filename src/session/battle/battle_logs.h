// The defence and attack logs, and watching a stored battle again.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "protocol/battle/battle_log_packets.h"
#include "session/state.h"

namespace stockade {

// The battle log's screen, which follows a log that the server sends anew.
class BattleLogListener {
 public:
  virtual ~BattleLogListener() = default;
  virtual void logReplaced() {}
};

namespace global {

inline auto& battlelog = perAccount<std::vector<battleRecord>>();  // Defences.
inline auto& g_tAttacklog = perAccount<std::vector<battleRecord>>();

// Of the battle being replayed, which ends when this much is destroyed.
inline double& damagePercent = perRun(0.0);
inline auto& replayDefId = perRun<std::optional<int>>();

}  // namespace global

namespace battle_logs {

// What stands in the way of a revenge, in the order in which it is checked.
enum class RevengeObstacle { kNone, kRepairs, kNoUnits, kShield };
RevengeObstacle revengeObstacle();

// Asks for the replay of a logged battle, which ends at the damage that it did.
void sendReplay(const battleRecord& record);
// Sends the revenge for a defence record, which the result screen then marks avenged. The record is found in the
// defence log by its time, since the log may be replaced while the request is out.
void sendRevenge(const battleRecord& record);

}  // namespace battle_logs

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
