// What the client reports of a raid while it runs and when it ends, and the server's verdicts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "protocol/battle/replay_action.h"
#include "protocol/wire.h"

namespace stockade {

struct UnitTally {
  int unit_type = 0;
  int unit_lv = 0;
  int unit_count = 0;
  int unit_donate = 0;

  void layout(auto& wire) {
    wire.i16(unit_type);
    wire.i16(unit_lv);
    wire.i16(unit_count);
    wire.i16(unit_donate);
  }
  bool operator==(const UnitTally&) const = default;
};

struct HeroTally {
  int BelongType = 0;
  int hp = 0;
  int HeroConfigId = 0;

  void layout(auto& wire) {
    wire.i8(BelongType);
    wire.i32(hp);
    wire.i32(HeroConfigId);
  }
  bool operator==(const HeroTally&) const = default;
};

struct TombTally {
  int x = 0;
  int y = 0;
  int count = 0;

  void layout(auto& wire) {
    wire.i32(x);
    wire.i32(y);
    wire.i32(count);
  }
  bool operator==(const TombTally&) const = default;
};

struct LootTally {
  int building_id = 0;
  int gold = 0;
  int elixir = 0;

  void layout(auto& wire) {
    wire.i32(building_id);
    wire.i32(gold);
    wire.i32(elixir);
  }
  bool operator==(const LootTally&) const = default;
};

// The state of a raid. Buildings are named by their ids in the defender's own village.
struct BattleSummary {
  std::vector<UnitTally> attackerUnits;
  std::vector<UnitTally> defenderUnits;
  std::vector<HeroTally> attackerHeroes;
  std::vector<HeroTally> defenderHeroes;
  std::vector<int> destroyedBuildings;
  std::vector<int> removedBuildings;
  std::vector<TombTally> tombs;
  std::vector<LootTally> loot;
  bool isWin = false;
  int percent = 0;
  int stars = 0;

  void layout(auto& wire) {
    wire.list16(attackerUnits);
    wire.list16(defenderUnits);
    wire.list16(attackerHeroes);
    wire.list16(defenderHeroes);
    wire.list16(destroyedBuildings, [&](int& id) { wire.i32(id); });
    wire.list16(removedBuildings, [&](int& id) { wire.i32(id); });
    wire.list16(tombs);
    wire.list16(loot);
    wire.i8(isWin);
    wire.i8(percent);
    wire.i8(stars);
  }
  bool operator==(const BattleSummary&) const = default;
};

// The texts whose MD5 digests are the verify codes. Client and server each work them out.
std::string resultVerifyText(const BattleSummary& summary, std::string_view sign, std::string_view verifyKey);
std::string extraCheckText(const BattleSummary& summary, std::string_view sign, std::string_view verifyCode,
                           std::string_view extraCheckKey);
std::string interimVerifyText(const BattleSummary& summary, std::string_view sign, std::string_view verifyKey);

struct BattleResultRequest {
  static constexpr PacketId kId = C2S_BATTLE_RESULT;
  BattleSummary summary;
  std::string verifyCode;
  std::string extraCheckCode;

  void layout(auto& wire) {
    wire.record(summary);
    wire.str(verifyCode);
    wire.str(extraCheckCode);
  }
};

// Lets the server settle a raid whose client goes away. It has no reply.
struct BattleTempDataRequest {
  static constexpr PacketId kId = C2S_BATTLE_TEMP_DATA;
  BattleSummary summary;
  std::string verifyCode;
  std::vector<replayAction> actions;

  void layout(auto& wire) {
    wire.record(summary);
    wire.str(verifyCode);
    layOutActions(wire, actions, LogForm::kReport, kUnwritableInterimAction);
  }
};

// The whole log, right after the result; empty when nothing was dropped.
struct BattleCheckRequest {
  static constexpr PacketId kId = C2S_BATTLE_CHECK;
  std::vector<replayAction> actions;

  void layout(auto& wire) { layOutActions(wire, actions, LogForm::kReport); }
};

using BattleResultReply = ResultReply<S2C_BATTLE_RESULT>;
using BattleCheckReply = ResultReply<S2C_BATTLE_CHECK>;

// What the attacker leaves for the defender's log.
struct BattleMessageRequest {
  static constexpr PacketId kId = C2S_SEND_BATTLE_MESSAGE;
  int targetPlayerId = 0;
  int battleStamp = 0;
  std::string message;

  void layout(auto& wire) {
    wire.i32(targetPlayerId);
    wire.i32(battleStamp);
    wire.str(message);
  }
};

using GuidePvpRewardRequest = EmptyPacket<C2S_GET_GUIDE_PVP_REWARD>;

}  // namespace stockade
