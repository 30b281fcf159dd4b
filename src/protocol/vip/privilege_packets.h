// What a VIP level or gems buy: practice, attacks on a chosen player, doubled loot and hero changes.
#pragma once

#include <vector>

#include "protocol/battle/battle_start_packets.h"
#include "protocol/player_request.h"
#include "protocol/wire.h"

namespace stockade {

struct PracticeRequest {
  static constexpr PacketId kId = C2S_PRACTICE;
  int level = 0;

  void layout(auto& wire) { wire.i8(level); }
};

using PracticeReply = ResultReply<S2C_PRACTICE>;
using PracticeDataRequest = EmptyPacket<C2S_REQUEST_PRACTICE_DATA>;

struct PracticeDataReply {
  static constexpr PacketId kId = S2C_REQUEST_PRACTICE_DATA;
  int ratePercent = 0;  // The bonus on battle experience.
  int secondsLeft = 0;
  std::vector<int> usedToday;

  void layout(auto& wire) {
    wire.i16(ratePercent);
    wire.i32(secondsLeft);
    wire.list8(usedToday, [&](int& level) { wire.i8(level); });
  }
};

// Names the hero's owner.
using ClearCallHeroCdRequest = PlayerRequest<C2S_CLEAR_CALL_HERO_CD>;
using ClearCallHeroCdReply = ResultReply<S2C_CLEAR_CALL_HERO_CD>;

enum SpecifyAttackCost : int { SPECIFY_ATTACK_BY_GEMS = 2, SPECIFY_ATTACK_BY_CARD = 4 };

struct SpecifyAttackRequest {
  static constexpr PacketId kId = C2S_SPECIFY_ATTACK;
  int playerId = 0;
  int costType = 0;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i8(costType);
  }
};

// Its success is the opponent searches' own.
using SpecifyAttackReply = OpponentBattleReply<S2C_SPECIFY_ATTACK>;
static_assert(FLAG_S2C_SPECIFY_ATTACK_SUCC == FLAG_REQUEST_BATTLE_SUCC);

using ResourceDoubleRequest = EmptyPacket<C2S_BATTLE_RESOURCE_DOUBLE>;
using ResourceDoubleReply = ResultReply<S2C_BATTLE_RESOURCE_DOUBLE>;

struct TransformHeroRequest {
  static constexpr PacketId kId = C2S_TRANSFORM_HERO;
  int heroType = 0;

  void layout(auto& wire) { wire.i8(heroType); }
};

using TransformHeroReply = ResultReply<S2C_TRANSFORM_HERO>;

}  // namespace stockade
