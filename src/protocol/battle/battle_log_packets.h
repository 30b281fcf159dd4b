// The defence and attack logs, and the stored battles that they lead to.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/battle/battle_start_packets.h"
#include "protocol/wire.h"

namespace stockade {

enum RevengeState : int { REVENGE_OPEN = 0, REVENGE_TAKEN = 1, REVENGE_BY_OTHER = 2 };

// One entry of a log. The player fields describe the opponent.
struct battleRecord {
  int isNew = 0;
  int playerId = 0;
  int time = 0;  // Seconds since the epoch; the key of the stored battle.
  int playerLevel = 0;
  std::string playerName;
  tPhotoInfo photoInfo;
  int opponentCup = 0;
  int clanId = 0;
  std::string clanName;
  int clanIcon = 0;
  int gold = 0;
  int elixir = 0;
  int darkElixir = 0;
  int isVictory = 0;    // 1 when the *defender* won.
  int gainLossCup = 0;  // A magnitude.
  int damagePercent = 0;
  int star = 0;
  int isSendClan = 0;
  int isRevenge = REVENGE_OPEN;
  int canReplay = 0;
  std::vector<UnitStack> sendArmies;
  std::vector<tHero> sendHeros;        // Only the belong type and the two row ids are filled.
  std::optional<std::string> msginfo;  // The attacker's parting message, unfiltered.

  void layout(auto& wire) {
    wire.i8(isNew);
    wire.i32(playerId);
    wire.i32(time);
    wire.i16(playerLevel);
    wire.str(playerName);
    wire.record(photoInfo);
    wire.i16(opponentCup);
    wire.i16(clanId);
    wire.str(clanName);
    wire.i16(clanIcon);
    wire.i32(gold);
    wire.i32(elixir);
    wire.i32(darkElixir);
    wire.i8(isVictory);
    wire.i16(gainLossCup);
    wire.i8(damagePercent);
    wire.i8(star);
    wire.i8(isSendClan);
    wire.i8(isRevenge);
    wire.i8(canReplay);
    wire.list16(sendArmies);
    wire.list16(sendHeros, [&](tHero& hero) {
      wire.i8(hero.BelongType);
      wire.i16(hero.HeroConfigId);
      wire.i16(hero.HaloConfigId);
    });
    int hasMessage = msginfo ? 1 : 0;
    wire.i8(hasMessage);
    if (hasMessage == 1) wire.str(msginfo);
  }
};

template <PacketId Id>
struct BattleLogPacket {
  static constexpr PacketId kId = Id;
  std::vector<battleRecord> records;

  void layout(auto& wire) { wire.list16(records); }
};

using BattleRecordsRequest = EmptyPacket<C2S_REQUEST_BATTLE_RECORDS>;
using BattleRecordsReply = BattleLogPacket<S2C_REQUEST_BATTLE_RECORDS>;
using DefenceLogPush = BattleLogPacket<S2C_SEND_BATTLE_RECORDS>;
using AttackLogPush = BattleLogPacket<S2C_ATTACK_BATTLE_RECORD>;

struct BattleReportRequest {
  static constexpr PacketId kId = C2S_REQUEST_BATTLE_REPORT;
  int time = 0;  // Of the log's entry.

  void layout(auto& wire) { wire.i32(time); }
};

// A battle as the server keeps it. The two names travel apart from it, or not at all.
struct StoredBattle {
  ReplaySide attacker;
  ReplaySide defender;
  BattleVillage village;
  BattleBonuses bonuses;
  std::vector<replayAction> actions;
  bool isOnline = false;  // Whether the attacker is, as the server knows when it hands the battle out.

  void layout(auto& wire) {
    wire.i32(attacker.playerId);
    wire.i32(defender.playerId);
    wire.i32(attacker.level);
    wire.i32(defender.level);
    for (ReplaySide* side : {&attacker, &defender}) {
      wire.i32(side->clanId);
      wire.i8(side->clanIcon);
      wire.str(side->clanName);
    }
    attacker.photoInfo.nameLayout(wire);
    defender.photoInfo.nameLayout(wire);
    wire.i32(attacker.photoInfo.photoVersion);
    wire.i32(defender.photoInfo.photoVersion);
    wire.record(village);
    wire.record(bonuses);
    layOutActions(wire, actions, LogForm::kReplay);
    wire.i8(isOnline);
  }
};

struct BattleReportReply {
  static constexpr PacketId kId = S2C_REQUEST_BATTLE_REPORT;
  int result = 0;
  int RobGold = 0;
  int RobElixir = 0;
  StoredBattle battle;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_REQUEST_BATTLE_REPORT_SUCC) return;
    wire.i32(RobGold);
    wire.i32(RobElixir);
    wire.str(battle.attacker.name);
    wire.str(battle.defender.name);
    wire.record(battle);
  }
};

// The replay of an arena battle; the arena's log has the names.
struct VideoReply {
  static constexpr PacketId kId = S2C_GET_VIDEO_REPLY;
  int result = 0;
  int damagePercent = 0;
  bool troopsSent = false;  // Without troops there is nothing to watch.
  int challengeIndex = 0;
  StoredBattle battle;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_REQUEST_BATTLE_REPORT_SUCC) return;
    wire.i16(damagePercent);
    wire.i8(troopsSent);
    if (!troopsSent) return;
    wire.i32(challengeIndex);
    wire.record(battle);
  }
};

}  // namespace stockade
