// The VIP level and its gifts.
#pragma once

#include <cstdint>
#include <vector>

#include "protocol/wire.h"

namespace stockade {

// Level n has the one-time gift n and the daily gift n plus this.
inline constexpr int kDailyVipGiftBase = 10;

struct AccMoneyPush {
  static constexpr PacketId kId = S2C_SEND_ACC_MONEY;
  int hundredths = 0;  // Topped up in all.

  void layout(auto& wire) { wire.i32(hundredths); }
};

struct BuyVipRequest {
  static constexpr PacketId kId = C2S_BUY_VIP;
  int level = 0;

  void layout(auto& wire) { wire.i8(level); }
};

struct BuyVipReply {
  static constexpr PacketId kId = S2C_BUY_VIP;
  int result = 0;
  int level = 0;
  std::int64_t expireTime = 0;
  std::vector<int> rewardIds;  // An id stands once for each claim.

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_S2C_BUY_VIP_SUCC) return;
    wire.i8(level);
    wire.u32(expireTime);
    wire.list16(rewardIds, [&](int& id) { wire.i16(id); });
  }
};

struct VipRewardRequest {
  static constexpr PacketId kId = C2S_GET_VIP_REWARD;
  int rewardId = 0;

  void layout(auto& wire) { wire.i16(rewardId); }
};

struct VipRewardReply {
  static constexpr PacketId kId = S2C_GET_VIP_REWARD;
  int result = 0;
  int rewardId = 0;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_S2C_GET_VIP_REWARD_SUCC) return;
    wire.i16(rewardId);
  }
};

using VipDataRequest = EmptyPacket<C2S_REQUEST_VIP_DATA>;

// The counts are of today's uses.
struct VipDataReply {
  static constexpr PacketId kId = S2C_REQUEST_VIP_DATA;
  int marker = 0;     // Negative for a player who is no VIP.
  int levelCode = 0;  // Plus 100 for a trial.
  std::int64_t expireTime = 0;
  std::vector<int> rewardIds;
  int dailyGiftTaken = 0;
  int heroFreeCount = 0;
  int specifyAttackCount = 0;
  int lootDoubleCount = 0;
  int heroGemCount = 0;
  int lastDoubleCostGem = 0;

  void layout(auto& wire) {
    wire.i8(marker);
    if (marker < 0) return;
    wire.i8(levelCode);
    wire.u32(expireTime);
    wire.list16(rewardIds, [&](int& id) { wire.i16(id); });
    wire.i8(dailyGiftTaken);
    wire.i32(heroFreeCount);
    wire.i8(specifyAttackCount);
    wire.i8(lootDoubleCount);
    wire.i8(heroGemCount);
    wire.i32(lastDoubleCostGem);
  }
};

}  // namespace stockade
