/*
 * Keeps the player's rank and claim state for the two weekly rewards, along with the lists of
 * winners, and handles the claims. Pushes and replies write the shared values first and notify the
 * reward listeners afterwards, so a window that asks canClaim on the notice sees the new state. A
 * successful claim looks its goods up in the config tables by the rank in the reply.
 */
#include "session/ranking/rank_rewards.h"

#include <fmt/format.h>

#include "config/tables/rankings.h"
#include "config/text.h"
#include "foundation/listener.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/rewards.h"

namespace stockade {
namespace rank_rewards {

bool canClaim(RewardedRanking ranking) {
  // The two states have opposite meanings, so the tests cannot be merged. With rank 5 and state 0,
  // the plunder reward can be claimed and the power reward cannot.
  if (ranking == RANK_TYPE_ROB) return g_robRewardRank != 0 && g_robRewardState != 1;
  return g_swordRewardRank > 0 && g_swordRewardState == 1;
}

GoodsList getRewardList(RewardedRanking ranking, int rank) {
  const bool isRob = ranking == RANK_TYPE_ROB;
  const std::map<int, int>& rowIds = isRob ? config::g_tRobRankAwardMap() : config::g_tPowerRankAwardMap();
  // Two look-ups lead to the goods: the rank gives a row id, and the row id gives the row. A rank
  // that is not in the first map ends here with an empty list; a row id that the config lacks
  // would throw.
  if (!rowIds.contains(rank)) return {};
  return (isRob ? config::rob_rank_award_config() : config::power_rank_award_config()).at(rowIds.at(rank)).goods_list;
}

void requestSwordRankRewardPlayers() {
  // An empty list also stands for "not asked yet", so a reply without winners lets the next call
  // ask again.
  if (g_tSwordRankRewardPlayers.empty()) resmng::sendGsData(gamesvr::packGetSwordRankRewardInfo());
}

void requestRobRankRewardPlayers() {
  if (g_tLastWeekRobRankRewardPlayers.empty()) resmng::sendGsData(gamesvr::packGetLastWeekRobRankRewardPlayers());
}

}  // namespace rank_rewards

namespace gamesvr {
namespace {

using namespace rank_rewards;
using Window = Listeners<RankRewardListener>;

void onGetLastWeekRobRankRewardPlayers(const RobRankWinnersReply& reply) {
  g_tLastWeekRobRankRewardPlayers = reply.winners;
  Window::notify(&RankRewardListener::updateRankRewardTable, RANK_TYPE_ROB);
}

void onGetSwordRankRewardInfo(const SwordRankWinnersReply& reply) {
  g_tSwordRankRewardPlayers = reply.winners;
  Window::notify(&RankRewardListener::updateRankRewardTable, RANK_TYPE_SWORD);
}

void onRobRankRewardState(const RobRankRewardStatePush& push) {
  g_robRewardRank = push.rank;
  g_robRewardState = push.state;
  Window::notify(&RankRewardListener::updateGetAwardBtnState);
}

void onHasSwordRankTop5Reward(const SwordRankRewardStatePush& push) {
  g_swordRewardRank = push.rank;
  g_swordRewardState = push.state;
  Window::notify(&RankRewardListener::updateGetAwardBtnState);
}

void receiveReward(RewardedRanking ranking, int rank, int mode) {
  if (mode == RANK_CLAIM_INTO_BAG) {
    // The reply holds only rank and mode, so the goods come from the same table that the window
    // can show through getRewardList.
    grantReward(getRewardList(ranking, rank));
  } else if (mode == RANK_CLAIM_BY_MAIL) {
    // Goods sent by mail are not granted here, because they did not go into the bag.
    showColorTips(text("bag_full_sent_via_email"));
  } else {
    showColorTips(
        fmt::format("setGet{}RankRewardResult error, mode-->{}", ranking == RANK_TYPE_ROB ? "Rob" : "Sword", mode));
  }
  showColorTips(text("get_success"));
}

// Whatever the answer, the reward counts as no longer to be taken until the next push.
void onGetRobRankReward(const RobRankRewardReply& reply) {
  // For plunder, 1 closes the claim; the power ranking's handler below writes 0 for the same
  // purpose. It is set before the result is looked at, so a refusal closes the claim too.
  g_robRewardState = 1;
  if (reply.result == RANK_CLAIM_DONE) {
    receiveReward(RANK_TYPE_ROB, reply.rank, reply.mode);
  } else if (reply.result == RANK_CLAIM_ALREADY_TAKEN) {
    showColorTips(text("ui_reward_already_got_reward"));
  } else {
    showColorTips(text(reply.result == RANK_CLAIM_NO_RANK ? "ui_notice_no_rank" : "defeatInfo"));
  }
  // Comes last, after the state and the goods have changed, so that the button is drawn from the
  // final values.
  Window::notify(&RankRewardListener::updateGetAwardBtnState);
}

void onGetSwordRankReward(const SwordRankRewardReply& reply) {
  // 0 means that no power reward waits. Writing 1 here, as the plunder handler does, would open
  // the claim again.
  g_swordRewardState = 0;
  if (reply.result == RANK_CLAIM_DONE) {
    receiveReward(RANK_TYPE_SWORD, reply.rank, reply.mode);
  } else {
    showColorTips(text("defeatInfo"));
  }
  Window::notify(&RankRewardListener::updateGetAwardBtnState);
}

}  // namespace

Packet packGetLastWeekRobRankRewardPlayers() { return encode(RobRankWinnersRequest{}); }
Packet packGetRobRankReward() { return encode(RobRankRewardRequest{}); }
Packet packGetSwordRankRewardInfo() { return encode(SwordRankWinnersRequest{}); }
Packet packGetSwordRankReward() { return encode(SwordRankRewardRequest{}); }

void addRankRewardHandlers(HandlerTable& table) {
  table.on(onGetLastWeekRobRankRewardPlayers);
  table.on(onGetSwordRankRewardInfo);
  table.on(onRobRankRewardState);
  table.on(onHasSwordRankTop5Reward);
  table.on(onGetRobRankReward);
  table.on(onGetSwordRankReward);
}

}  // namespace gamesvr
}  // namespace stockade
