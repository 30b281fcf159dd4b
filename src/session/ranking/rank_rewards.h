// The weekly rewards of the power ranking and the plunder ranking.
#pragma once

#include <vector>

#include "foundation/goods_entry.h"
#include "protocol/ranking/rank_reward_packets.h"
#include "session/state.h"

namespace stockade {

enum RewardedRanking : int { RANK_TYPE_SWORD = 1, RANK_TYPE_ROB = 3 };

// The reward window, and the gift box of a ranking's banner.
class RankRewardListener {
 public:
  virtual ~RankRewardListener() = default;
  // A rank or a claim state has changed.
  virtual void updateGetAwardBtnState() {}
  // That ranking's winners have arrived.
  virtual void updateRankRewardTable(RewardedRanking /*ranking*/) {}
};

namespace rank_rewards {

inline int& g_swordRewardRank = perAccount(0);   // 0 for none.
inline int& g_swordRewardState = perAccount(0);  // 1 while the reward *waits*.
inline int& g_robRewardRank = perAccount(0);
inline int& g_robRewardState = perAccount(0);  // 1 once the reward is *taken*.

inline auto& g_tSwordRankRewardPlayers = perAccount<std::vector<RankWinner>>();
inline auto& g_tLastWeekRobRankRewardPlayers = perAccount<std::vector<RankWinner>>();

bool canClaim(RewardedRanking ranking);
// Empty for a rank without a reward.
GoodsList getRewardList(RewardedRanking ranking, int rank);

// Each asks only while its list is empty.
void requestSwordRankRewardPlayers();
void requestRobRankRewardPlayers();

}  // namespace rank_rewards

namespace gamesvr {

Packet packGetLastWeekRobRankRewardPlayers();
Packet packGetRobRankReward();
Packet packGetSwordRankRewardInfo();
Packet packGetSwordRankReward();

}  // namespace gamesvr
}  // namespace stockade
