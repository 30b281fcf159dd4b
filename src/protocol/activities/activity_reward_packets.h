// The rewards for signing in, topping up, hiring builders and ranking by power.
#pragma once

#include <string>
#include <vector>

#include "protocol/bag/goods_layout.h"
#include "protocol/wire.h"

namespace stockade {

using DayRewardCountRequest = EmptyPacket<C2S_GET_DAY_REWARD_COUNT>;

// The two times bound the sign-in period; the last two fields are single bytes and say how far the
// player has come in it.
struct DayRewardCountReply {
  static constexpr PacketId kId = S2C_GET_DAY_REWARD_COUNT;
  int startTime = 0;
  int endTime = 0;
  int taken = 0;  // Sign-ins so far.
  int isTodaySignIn = 0;

  void layout(auto& wire) {
    wire.i32(startTime);
    wire.i32(endTime);
    wire.i8(taken);
    wire.i8(isTodaySignIn);
  }
};

using DayRewardRequest = EmptyPacket<C2S_DAY_REWARD>;

// The count follows the result whatever the result is, so it is laid out even when the sign-in is
// refused.
struct DayRewardReply {
  static constexpr PacketId kId = S2C_DAY_REWARD;
  int result = 0;
  int taken = 0;  // With this one.

  void layout(auto& wire) {
    wire.i8(result);
    wire.i8(taken);
  }
};

// One step of a top-up activity, with its rewards in two lists of different kinds. The goods go
// through layOutGoods, because their layout is shared with other packets and not a member of the
// list.
struct RechargeTier {
  int rmbRecharge = 0;  // The top-up total that reaches it; also its key.
  std::vector<RewardEntry> reward_list;
  GoodsList goodsList;

  void layout(auto& wire) {
    wire.i32(rmbRecharge);
    wire.list16(reward_list);
    layOutGoods(wire, goodsList);
  }
};

// The whole state of one activity. Both lists at the end name tiers by their rmbRecharge: with
// tiers 30, 100 and 500, a total of 100 and the first reward claimed, reached holds 100 and taken
// holds 30.
struct RechargeActivityPush {
  static constexpr PacketId kId = S2C_MONEY_BACK_GEFT;
  int activeId = 0;
  int startTime = 0;
  int endTime = 0;
  std::string title;
  std::string description;
  std::vector<RechargeTier> tiers;
  std::vector<int> reached;  // No tier is both reached and taken.
  std::vector<int> taken;

  void layout(auto& wire) {
    wire.i16(activeId);
    wire.i32(startTime);
    wire.i32(endTime);
    wire.str(title);
    wire.str(description);
    wire.list16(tiers);
    // A plain int has no layout of its own, so the lambda names its width, which must match that
    // of rmbRecharge.
    wire.list16(reached, [&](int& tier) { wire.i32(tier); });
    wire.list16(taken, [&](int& tier) { wire.i32(tier); });
  }
};

// Brings only the reached tiers of an activity, without their rewards, so the tiers themselves
// have to be known from a RechargeActivityPush. Its count takes 8 bits, not the 16 used there.
struct RechargeTiersReachedPush {
  static constexpr PacketId kId = S2C_SEND_FINISHED_BACK_GIFT;
  int activeId = 0;
  std::vector<int> reached;

  void layout(auto& wire) {
    wire.i16(activeId);
    wire.list8(reached, [&](int& tier) { wire.i32(tier); });
  }
};

// A tier is claimed by its top-up total, not by its place in the list.
struct BackGiftRequest {
  static constexpr PacketId kId = C2S_GET_BACK_GIFT;
  int activeId = 0;
  int tier = 0;

  void layout(auto& wire) {
    wire.i16(activeId);
    wire.i32(tier);
  }
};

// Names the activity and the tier as the request does, so an answer can be matched to its claim.
struct BackGiftReply {
  static constexpr PacketId kId = S2C_GET_BACK_GIFT;
  int result = 0;
  int activeId = 0;
  int tier = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i16(activeId);
    wire.i32(tier);  // Sent with every answer, so it is read before the round is compared.
  }
};

// Rewards are keyed by the number of builders, the same number that WorkerRewardRequest sends.
struct WorkerRewardsTakenPush {
  static constexpr PacketId kId = S2C_WORKER_ALREADY_REWARD;
  std::vector<int> builderCounts;

  void layout(auto& wire) {
    wire.list8(builderCounts, [&](int& count) { wire.i8(count); });
  }
};

struct WorkerRewardRequest {
  static constexpr PacketId kId = C2S_WORKER_REWARD;
  int builderCount = 0;

  void layout(auto& wire) { wire.i8(builderCount); }
};

using WorkerRewardReply = ResultReply<S2C_WORKER_REWARD>;
using SwordActivityRankRequest = EmptyPacket<C2S_GET_SWORD_ACTIVITY_RANK>;

struct SwordActivityRankReply {
  static constexpr PacketId kId = S2C_GET_SWORD_ACTIVITY_RANK;
  int lastTimeRank = 0;  // Both from 0; -1 for none.
  int currentRank = 0;
  int rewardId = 0;  // 0 for none.

  void layout(auto& wire) {
    // The bytes carry a sign, which is what lets -1 come through as no rank. It also means that
    // ranks end at 127, and that 0 is first place and not an absence.
    wire.i8(lastTimeRank);
    wire.i8(currentRank);
    wire.i8(rewardId);
  }
};

using SwordActivityRewardRequest = EmptyPacket<C2S_GET_SWORD_ACTIVITY_REWARD>;
using SwordActivityRewardReply = ResultReply<S2C_GET_SWORD_ACTIVITY_REWARD>;

}  // namespace stockade
