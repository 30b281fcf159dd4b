// Where a raid's reports go. The client's sink signs and sends them and updates the player's record.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/constants/progress.h"
#include "protocol/battle/battle_result_packets.h"

namespace stockade {

struct BattleLoot {
  int gold = 0;
  int elixir = 0;
  int darkElixir = 0;

  bool operator==(const BattleLoot&) const = default;
};

struct BattleOutcome {
  double damagePercent = 0;  // From 0 to 100, not rounded.
  int stars = 0;
  bool isWin = false;
  BattleLoot loot;

  bool operator==(const BattleOutcome&) const = default;
};

// Calls arrive in the middle of a logic tick. In a replay only the loot is told.
class BattleReportSink {
 public:
  virtual ~BattleReportSink() = default;

  virtual void onLootChanged(const BattleLoot& /*total*/) {}
  // Whether the sink takes the copies of the log that the interim reports and the check carry. One that keeps only
  // what the results say answers false, and spares a copy of the whole log at every building's fall.
  virtual bool takesLogs() const { return true; }
  // The log is the sink's own copy, with an end entry for this moment appended.
  virtual void sendInterim(const BattleSummary&, std::vector<replayAction> /*log*/) {}

  // The end of a raid, in this order. A raid without a drop has only the check, with an empty log, and a tutorial's
  // raid has neither result nor check. When a building's fall ends the raid, one more interim report follows.
  virtual void recordAction(AchievementType, int /*data*/, int /*value*/) {}
  virtual void stat_pvp_win_count() {}
  virtual void writeBattleEndDataToGloble(const BattleOutcome&) {}
  virtual void sendResult(const BattleSummary&) {}
  virtual void sendCheck(std::vector<replayAction> /*log*/) {}
};

// Makes the requests with their verify codes. The server checks one by making it again from the summary it was sent.
struct BattleSigner {
  std::string sign;  // What the server gave for this battle; empty when it gave none.
  std::string verifyKey;
  std::string extraCheckKey;
  std::function<std::string(std::string_view)> md5;

  BattleResultRequest result(const BattleSummary& summary) const;
  BattleTempDataRequest interim(const BattleSummary& summary, std::vector<replayAction> log) const;
};

}  // namespace stockade
