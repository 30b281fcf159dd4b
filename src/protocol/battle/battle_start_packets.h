// Asking for a battle, and the replies that carry one.
#pragma once

#include <string>
#include <vector>

#include "protocol/battle/battle_data.h"
#include "protocol/wire.h"

namespace stockade {

// What the player pays a battle or a levy with.
enum EnterType : int {
  ENTER_TYPE_FREE = 0,  // Nothing further: a search already paid in gold, or a revenge.
  ENTER_TYPE_STAMINA = 1,
  ENTER_TYPE_GEM = 2,
  ENTER_TYPE_ITEM = 3,
  ENTER_TYPE_GOLD = 4,
};

struct SingleBattleRequest {
  static constexpr PacketId kId = C2S_REQUEST_SINGLE_BATTLE;
  int stageId = 0;
  int enterType = 0;

  void layout(auto& wire) {
    wire.i16(stageId);
    wire.i8(enterType);
  }
};

struct MultiBattleRequest {
  static constexpr PacketId kId = C2S_REQUEST_MULTI_BATTLE;
  int enterType = 0;

  void layout(auto& wire) { wire.i8(enterType); }
};

struct TestBattleRequest {
  static constexpr PacketId kId = C2S_TEST_BIT_ONE;
  std::string playerName;

  void layout(auto& wire) { wire.str(playerName); }
};

struct RevengeRequest {
  static constexpr PacketId kId = C2S_REQUEST_REVENGE;
  int time = 0;  // Of the defence log's entry.
  int playerId = 0;
  int enterType = 0;

  void layout(auto& wire) {
    wire.i32(time);
    wire.i32(playerId);
    wire.i8(enterType);
  }
};

using NextBattleRequest = EmptyPacket<C2S_REQUEST_BATTLE_NEXT>;

struct BattleHall {
  int level = 0;
  int id = 0;
  int x = 0;
  int y = 0;
  int gold = 0;
  int elixir = 0;
  int PlayerBuildingId = 0;

  void layout(auto& wire) {
    wire.i16(level);
    wire.i16(id);
    wire.i16(x);
    wire.i16(y);
    wire.i32(gold);
    wire.i32(elixir);
    wire.skip8();  // Its state.
    wire.i32(PlayerBuildingId);
  }
};

struct BattleBuilding {
  int subType = 0;
  int level = 0;
  int id = 0;
  int x = 0;
  int y = 0;
  int robbable = 0;
  int stored = 0;  // 0 for anything but a storage or a collector.
  int state = 0;
  int PlayerBuildingId = 0;

  void layout(auto& wire) {
    wire.i8(subType);
    wire.i16(level);
    wire.i16(id);
    wire.i16(x);
    wire.i16(y);
    wire.i32(robbable);
    wire.i32(stored);
    wire.i8(state);
    wire.i32(PlayerBuildingId);
  }
};

struct BattleVillage {
  BattleHall hall;
  std::vector<BattleBuilding> buildings;

  void layout(auto& wire) {
    wire.record(hall);
    wire.list16(buildings);
  }
};

// Units of one type and level.
struct UnitStack {
  int type = 0;
  int lv = 0;
  int count = 0;
  int armyID = 0;  // Not on the wire: the row of that type and level, filled in by the client.

  void layout(auto& wire) {
    wire.i8(type);
    wire.i16(lv);
    wire.i16(count);
  }
};

struct AttackUnit {
  int armyId = 0;
  int ownCount = 0;
  int calledCount = 0;  // In the clan castle.

  void layout(auto& wire) {
    wire.i16(armyId);
    wire.i16(ownCount);
    wire.i16(calledCount);
  }
};

// Both sides' stars and wishes.
struct BattleBonuses {
  std::vector<tStar> attackerStars;
  std::vector<tStar> defenderStars;
  std::vector<int> attackerWishes;
  std::vector<int> defenderWishes;

  void layout(auto& wire) {
    wire.list16(attackerStars);
    wire.list16(defenderStars);
    wire.list16(attackerWishes, [&](int& wish) { wire.i16(wish); });
    wire.list16(defenderWishes, [&](int& wish) { wire.i16(wish); });
  }
};

struct SingleBattleReply {
  static constexpr PacketId kId = S2C_REQUEST_SINGLE_BATTLE;
  int result = 0;
  BattleVillage village;
  std::vector<AttackUnit> army;
  std::vector<tHero> heroes;
  std::vector<tStar> stars;
  std::vector<int> wishes;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_REQUEST_BATTLE_SUCC) return;
    wire.record(village);
    wire.list16(army);
    wire.list16(heroes);
    wire.list16(stars);
    wire.list16(wishes, [&](int& wish) { wire.i16(wish); });
  }
};

// A battle against another player's village.
struct OpponentBattle {
  int playerId = 0;
  int level = 0;
  std::string name;  // Empty for a robot.
  tPhotoInfo photo;
  int clanId = 0;
  int clanIcon = 0;
  std::string clanName;
  BattleStakes stakes;
  BattleVillage village;
  std::vector<UnitStack> castleTroops;
  std::vector<tHero> defendingHeroes;
  std::vector<AttackUnit> army;
  std::vector<tHero> attackingHeroes;
  BattleBonuses bonuses;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i16(level);
    wire.str(name);
    wire.record(photo);
    wire.i32(clanId);
    wire.i8(clanIcon);
    wire.str(clanName);
    wire.record(stakes);
    wire.record(village);
    wire.list16(castleTroops);
    wire.list16(defendingHeroes);
    wire.list16(army);
    wire.list16(attackingHeroes);
    wire.record(bonuses);
  }
};

template <PacketId Id>
struct OpponentBattleReply {
  static constexpr PacketId kId = Id;
  int result = 0;
  OpponentBattle battle;

  void layout(auto& wire) {
    wire.i8(result);
    if (result == FLAG_REQUEST_BATTLE_SUCC) wire.record(battle);
  }
};

using MultiBattleReply = OpponentBattleReply<S2C_REQUEST_MULTI_BATTLE>;
using TestBattleReply = OpponentBattleReply<S2C_TEST_BIT_ONE>;
using RevengeReply = OpponentBattleReply<S2C_REQUEST_REVENGE>;
using ArenaBattleReply = OpponentBattleReply<S2C_REQUEST_ARENA_BATTLE>;

// The stamp by which the attacker's parting message names the battle.
struct BattleIdReply {
  static constexpr PacketId kId = S2C_REQUEST_BATTLE_ID;
  int battleStamp = 0;

  void layout(auto& wire) { wire.i32(battleStamp); }
};

// The text that goes into this battle's verify codes.
struct BattleSignPush {
  static constexpr PacketId kId = S2C_RECEIVE_BATTLE_SIGN;
  std::string sign;

  void layout(auto& wire) { wire.str(sign); }
};

}  // namespace stockade
