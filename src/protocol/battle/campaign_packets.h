// The campaign: progress per stage, stamina and the levy.
#pragma once

#include <vector>

#include "protocol/wire.h"

namespace stockade {

struct pveProgressItem {
  int id = 0;  // The stage.
  int starNum = 0;
  int restGold = 0;  // Loot still to be won.
  int restElixir = 0;
  int restDarkElixir = 0;
  int pveExp = 0;  // Won in the last battle.
  int pveTimes = 0;

  // Reading and writing share this one function, so the order and widths of the calls are the wire
  // format.
  void layout(auto& wire) {
    wire.i16(id);
    wire.i8(starNum);
    wire.i32(restGold);
    wire.i32(restElixir);
    wire.i32(restDarkElixir);
    wire.i32(pveExp);
    wire.i32(pveTimes);
  }
};

using PveProgressRequest = EmptyPacket<C2S_REQUEST_PVE_PROGRESS>;

struct PveProgressReply {
  static constexpr PacketId kId = S2C_REQUEST_PVE_PROGRESS;
  std::vector<pveProgressItem> stages;

  void layout(auto& wire) { wire.list16(stages); }
};

struct PveCountPush {
  static constexpr PacketId kId = S2C_SEND_PVE_COUNT;
  int staminaLeft = 0;
  // A time span, not a clock time, so it counts from when the packet was made.
  int secondsToNextPoint = 0;
  int purchasesToday = 0;

  void layout(auto& wire) {
    wire.i16(staminaLeft);
    wire.i32(secondsToNextPoint);
    wire.i16(purchasesToday);
  }
};

using BuyBattleCountRequest = EmptyPacket<C2S_BUY_BATTLE_COUNT>;
using BuyBattleCountReply = ResultReply<S2C_BUY_BATTLE_COUNT>;

struct LevyRequest {
  static constexpr PacketId kId = C2S_REQUEST_LEVY;
  // An EnterType, sent as one byte.
  int enterType = 0;

  void layout(auto& wire) { wire.i8(enterType); }
};

struct LevyAmount {
  int costType = 0;
  int amount = 0;

  void layout(auto& wire) {
    // 16 bits here, while RewardEntry sends its type in 8; the two records can't stand in for each
    // other on the wire.
    wire.i16(costType);
    wire.i32(amount);
  }
};

struct LevyReply {
  static constexpr PacketId kId = S2C_REQUEST_LEVY;
  int result = 0;
  std::vector<LevyAmount> amounts;

  void layout(auto& wire) {
    wire.i8(result);
    // After any other result the packet ends with the result byte, so reading a failure leaves the
    // amounts as they were, empty in a fresh reply.
    if (result == FLAG_REQUEST_LEVY_SUCC) wire.list16(amounts);
  }
};

}  // namespace stockade
