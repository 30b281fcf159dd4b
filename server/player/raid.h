// A battle from the moment it is handed out until its attacker has gone home.
#pragma once

#include <optional>
#include <string>

#include "protocol/battle/battle_log_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"

namespace stockade::server {

// What the attacker was handed, from which its battle is laid out again as the client laid it out.
struct HandedOutBattle {
  int mode = BATTLE_MODE_PVP;
  OpponentBattle opponent;  // Of a raid or an arena challenge.
  SingleBattleReply stage;  // Of a campaign battle.

  void layout(auto& wire) {
    wire.i8(mode);
    if (mode == BATTLE_MODE_PVE) {
      wire.record(stage);
    } else {
      wire.record(opponent);
    }
  }
};

struct Raid {
  int stageId = 0;      // 0 for a raid on an opponent.
  int avengedTime = 0;  // Of the defence log's entry, in a revenge.
  int arenaIndex = 0;   // Of the arena's log line, in an arena challenge.
  int startTime = 0;    // The client knows it as the battle stamp.
  std::string sign;
  BattleStakes stakes;
  int defenderCups = 0;
  bool hasOwnHero = false;
  StoredBattle battle;

  std::optional<HandedOutBattle> handedOut;  // Kept before the battles were fought again, it is absent.
  std::optional<BattleSummary> report;       // The latest interim report, and then what the server settled by.
  std::optional<BattleSummary> claimed;      // The result, whose codes hold, until its log has been fought.
  bool isSettled = false;
  int logTime = 0;  // The key of its log entries.
  int gold = 0;     // The loot, once settled.
  int elixir = 0;
  bool isLootMultiplied = false;

  int attackerId() const { return battle.attacker.playerId; }
  int defenderId() const { return battle.defender.playerId; }

  void layout(auto& wire) {
    for (int* number : {&stageId, &avengedTime, &startTime, &defenderCups, &logTime, &gold, &elixir}) wire.i32(*number);
    bool hasReport = report.has_value();
    for (bool* flag : {&hasOwnHero, &isSettled, &isLootMultiplied, &hasReport}) wire.i8(*flag);
    for (std::string* text : {&sign, &battle.attacker.name, &battle.defender.name}) wire.str(*text);
    wire.record(stakes);
    wire.record(battle);
    if (hasReport) wire.record(report);
    // Raids kept before the arena was served end here.
    if constexpr (isReading<decltype(wire)>) {
      if (wire.atEnd()) return;
    }
    wire.i32(arenaIndex);
    // And those kept before the battles were fought again here.
    if constexpr (isReading<decltype(wire)>) {
      if (wire.atEnd()) return;
    }
    bool hasHandedOut = handedOut.has_value();
    bool hasClaimed = claimed.has_value();
    for (bool* flag : {&hasHandedOut, &hasClaimed}) wire.i8(*flag);
    if (hasHandedOut) wire.record(handedOut);
    if (hasClaimed) wire.record(claimed);
  }
};

}  // namespace stockade::server
