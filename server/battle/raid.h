// A battle from the moment it is handed out until its attacker has gone home.
#pragma once

#include <optional>
#include <string>

#include "protocol/battle/battle_log_packets.h"
#include "protocol/battle/battle_result_packets.h"

namespace stockade::server {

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

  std::optional<BattleSummary> report;  // The latest.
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
    wire.i32(arenaIndex);
  }
};

}  // namespace stockade::server
