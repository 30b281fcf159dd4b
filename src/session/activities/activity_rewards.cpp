/*
 * Keeps the books of the tiered activities and counts what can be claimed in them. The pack
 * functions only encode requests; the answers arrive at the handlers registered at the end, which
 * update the globals and then tell the board's listeners. Claims of top-up tiers, builders'
 * rewards and the power ranking pass through the public set functions, while sign-ins are settled
 * in their handler. A builder claim needs packWorkerReward to run before its reply, as the number
 * of builders is remembered between the two.
 */
#include "session/activities/activity_rewards.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "config/tables/activities.h"
#include "config/text.h"
#include "foundation/diagnostics/error_reports.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/time/clock.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"

namespace stockade {

int activities::getActiveiesTipsCount() {
  using namespace global;
  // A reference to the global map, emptied first, so that each count starts afresh and what is
  // filled in below stays readable by activity afterwards.
  std::map<int, int>& counts = tCanGetActiveiesRewards = {};
  if (tRechargeRewards) {
    // Each claimable tier adds 1 and any other adds 0, so the entry exists even when nothing can
    // be claimed.
    for (const auto& [tier, tag] : tRechargeRewards->getRewardTag) counts[ACTIVITY_TOP_UP] += tag == REWARD_CLAIMABLE;
  }
  if (day_reward_isTodaySignIn == 0 && !end_day_reward_activity) counts[ACTIVITY_SIGN_IN] = 1;
  if (tAresDownToEarthData.rewardId > 0 && !tAresDownToEarthData.isGetReward) counts[ACTIVITY_POWER_RANKING] = 1;
  for (const BuilderRewardRow& reward : config::worker_reward()) {
    counts[ACTIVITY_BUILDERS] += reward.id <= g_mainPlayer.builderAmount_ && !tWorkerAlreadyReward.contains(reward.id);
  }
  // Closed activities are dropped before the sum, so neither the total nor the stored map includes
  // them. Activities that are open with a count of 0 stay in the map.
  std::erase_if(counts, [](const auto& count) { return !checkActiveById(count.first); });

  int total = 0;
  for (const auto& [activity, count] : counts) total += count;
  return total;
}

namespace {

using Board = Listeners<ActivityListener>;

// Success is not listed, because onDayReward words it itself, depending on whether that sign-in
// has a gift.
constexpr ResultTip kSignInRefusals[] = {
    {FLAG_DAY_REWARD_NOT_IN_ACTIVITY, "day_reward_not_in_activity"},
    {FLAG_DAY_REWARD_ALREADY, "day_reward_already"},
};

constexpr ResultTip kTierResults[] = {
    {FLAG_GET_BACK_GIFT_REWARD_SUCC, "get_success"},
    {FLAG_GET_BACK_GIFT_REWARD_FAIL, "get_failure"},
    {FLAG_GET_BACK_GIFT_REWARD_RESOURCE_SPACE_LIMIT, "activation_code_backpack_is_full"},
};

constexpr ResultTip kBuilderResults[] = {
    {FLAG_WORKER_REWARD_SUCC, "get_success"},
    {FLAG_WORKER_REWARD_FAIL, "get_failure"},
    {FLAG_WORKER_REWARD_BAG_SPACE_LIMIT, "activation_code_backpack_is_full"},
};

constexpr ResultTip kPowerRankResults[] = {
    {FLAG_SWORD_RANK_REWARD_SUCC, "get_success"},
    {FLAG_SWORD_RANK_FAIL, "get_failure"},
    {FLAG_SWORD_RANK_BAG_SPACE_LIMIT, "flag_s2c_get_vip_reward_bag_limit"},
};

// The claim that waits for its reply, or 0.
int& nowSendGetWorkerNum = perAccount(0);

// A result that the client does not know is noted and otherwise passed over.
void showClaimResult(int result, std::span<const ResultTip> tips, std::string_view claim) {
  if (std::ranges::find(tips, result, &ResultTip::result) == tips.end()) {
    return cclog("error,{}:{}", claim, result);
  }
  showResultTip(result, tips);
}

// Called once the books are changed, so that a listener that reads them sees the claim as taken.
void announceClaim(ActivityId activity) { Board::notify(&ActivityListener::onActivityRewardClaimed, activity); }

}  // namespace

namespace activities {

void setGetRechargeRewardResult(int result, int tierAmount) {
  // A refusal shows its tip and leaves the books alone. On success all three checks come before
  // the first change, so one that fails leaves the tier unclaimed and the bag untouched.
  if (result != FLAG_GET_BACK_GIFT_REWARD_SUCC) return showResultTip(result, kTierResults);
  std::optional<RechargeRewards>& rewards = global::tRechargeRewards;
  require(rewards.has_value(), "invalid getRewardTag");
  const auto tier = std::ranges::find(rewards->rechargeList, tierAmount, &RechargeTier::rmbRecharge);
  require(tier != rewards->rechargeList.end(), "not found");
  // A full bag does not stop the booking: the server has said yes, and rewards may overfill the bag. Only a tier that
  // names goods the tables lack, or more than any bag holds, is refused whole, as every reply that does.
  require(global::g_mainPlayer.canTake(tier->goodsList), "the goods of tier {} are not ours to book", tierAmount);
  rewards->getRewardTag[tierAmount] = REWARD_CLAIMED;
  showResultTip(result, kTierResults);
  global::g_mainPlayer.addBagItems(tier->goodsList);
  announceClaim(ACTIVITY_TOP_UP);
}

void setAresDownToEarthResult(int result) {
  showClaimResult(result, kPowerRankResults, "setAresDownToEarthResult");
  if (result != FLAG_SWORD_RANK_REWARD_SUCC) return;
  // The rewardId is kept, so initAresDownToEarthData still finds the row and shows it as claimed,
  // while the badge count leaves it out.
  global::tAresDownToEarthData.isGetReward = true;
  announceClaim(ACTIVITY_POWER_RANKING);
}

void setGetWorkerRewardResult(int result) {
  // Stricter than the power ranking, which logs an unknown result: here it fails before anything
  // changes.
  require(resultTipKey(result, kBuilderResults).has_value(), "setGetWorkerRewardResult:{}", result);
  if (result == FLAG_WORKER_REWARD_SUCC) {
    require(nowSendGetWorkerNum > 0, "now nowSendGetWorkerNum --->{}", nowSendGetWorkerNum);
    // The noted count is taken and cleared in one step. After packWorkerReward(4), a success adds
    // 4 to the set and leaves 0, so a second success without a new request fails the check above.
    // A refusal leaves the note until the next request overwrites it.
    global::tWorkerAlreadyReward.insert(std::exchange(nowSendGetWorkerNum, 0));
    announceClaim(ACTIVITY_BUILDERS);
  }
  showResultTip(result, kBuilderResults);
}

}  // namespace activities

namespace gamesvr {
namespace {

void onGetDayRewardCount(const DayRewardCountReply& reply) {
  global::day_reward_start_time = reply.startTime;
  global::day_reward_end_time = reply.endTime;
  global::day_reward_current_count = reply.taken;
  global::day_reward_isTodaySignIn = reply.isTodaySignIn;
  // Tells a real answer from the zeros that the fields start with.
  global::isGetDayRewardCount = true;
}

// The goods of this claim, and of the builders' and the ranking's, come in pushes of their own.
void onDayReward(const DayRewardReply& reply) {
  // Also takes the sign-in out of getActiveiesTipsCount from now on.
  if (reply.result == FLAG_DAY_REWARD_NOT_IN_ACTIVITY) global::end_day_reward_activity = true;
  if (reply.result != FLAG_DAY_REWARD_SUCC) return showResultTip(reply.result, kSignInRefusals);
  // The reply's total includes this claim, so it is also the number of the gift: a total of 4
  // looks up the fourth. A missing or empty gift only changes the words of the tip.
  const auto gift = global::day_reward_list.find(reply.taken);
  const bool hasGift = gift != global::day_reward_list.end() && !gift->second.empty();
  showColorTips(text(hasGift ? "day_reward_success" : "day_reward_success_no_reward"));
  global::day_reward_current_count = reply.taken;
  global::day_reward_isTodaySignIn = 1;
  announceClaim(ACTIVITY_SIGN_IN);
}

void onMoneyBackGeft(const RechargeActivityPush& push) {
  // Built aside and moved in at the end, so a push that fails the check below leaves the round
  // held before as it was.
  RechargeRewards rewards{push.activeId, push.startTime, push.endTime, push.title, push.description, push.tiers};
  std::ranges::stable_sort(rewards.rechargeList, std::greater{}, &RechargeTier::rmbRecharge);
  for (const int tier : push.reached) rewards.getRewardTag[tier] = REWARD_CLAIMABLE;
  for (const int tier : push.taken) {
    // The exchange marks the tier as taken and returns what it was. A tier only in the taken list
    // starts as unreached and passes; one also listed as reached was claimable and fails. This
    // needs the reached tiers to be entered first.
    require(std::exchange(rewards.getRewardTag[tier], REWARD_CLAIMED) != REWARD_CLAIMABLE, "invald server data:{}",
            tier);
  }
  global::tRechargeRewards = std::move(rewards);
}

void onSendFinishedBackGift(const RechargeTiersReachedPush& push) {
  std::optional<RechargeRewards>& rewards = global::tRechargeRewards;
  if (!rewards || rewards->activeId != push.activeId) return;
  // A tier that already has a tag keeps it, so one already claimed does not become claimable
  // again.
  for (const int tier : push.reached) rewards->getRewardTag.try_emplace(tier, REWARD_CLAIMABLE);
  Board::notify(&ActivityListener::updateNoticeBadge);
}

// The server pushes none of the goods of a tier: the client books them itself.
void onGetBackGift(const BackGiftReply& reply) {
  const std::optional<RechargeRewards>& rewards = global::tRechargeRewards;
  // An answer about another round of the rebate than the one the client holds is the server's fault, whatever it
  // says: no tier of it can be booked, nor told of, against this round.
  if (rewards && rewards->activeId != reply.activeId) {
    sendError(fmt::format("global.tRechargeRewards.activeId:{}, activeId:{}", rewards->activeId, reply.activeId),
              "onGetBackGift");
    return showColorTips(text("data_error"));
  }
  // With no round held, the id check is passed over: a refusal still shows its tip, but a success
  // fails the first check in there.
  activities::setGetRechargeRewardResult(reply.result, reply.tier);
}

void onWorkerAlreadyReward(const WorkerRewardsTakenPush& push) {
  // Replaces the whole set, so counts that the push does not list are no longer taken.
  global::tWorkerAlreadyReward = {push.builderCounts.begin(), push.builderCounts.end()};
}

void onWorkerReward(const WorkerRewardReply& reply) { activities::setGetWorkerRewardResult(reply.result); }

void onGetSwordActivityRank(const SwordActivityRankReply& reply) {
  PowerRankingActivity& activity = global::tAresDownToEarthData;
  // Shifts ranks that count from 0 to ones that count from 1: 0 becomes 1, and -1 becomes 0, for
  // none.
  activity.lastTimeRank = reply.lastTimeRank + 1;
  activity.currentRank = reply.currentRank + 1;
  activity.rewardId = reply.rewardId;
  // The ranks and the reward are stored even without a window, but the expiry check and the badge
  // wait for one.
  if (!activity.window) return;
  const std::int64_t now = gameClock().now();
  if (now < activity.window->rewardBeginTime || now > activity.window->rewardEndTime) {
    // Outside the reward period, whose two end seconds still count as inside, everything is
    // cleared. That includes the window, so later replies stop at the check above until it is set
    // again.
    activity = {};
    return;
  }
  // An earned reward in the reply reopens the claim; with 0 the flag stays as it was.
  if (activity.rewardId > 0) activity.isGetReward = false;
  Board::notify(&ActivityListener::updateNoticeBadge);
}

void onGetSwordActivityReward(const SwordActivityRewardReply& reply) {
  activities::setAresDownToEarthResult(reply.result);
}

}  // namespace

Packet packGetDayRewardCount() { return encode(DayRewardCountRequest{}); }
Packet packDayReward() { return encode(DayRewardRequest{}); }
Packet packGetBackGift(int activeId, int tier) { return encode(BackGiftRequest{activeId, tier}); }
Packet packGetSwordActivityRank() { return encode(SwordActivityRankRequest{}); }
Packet packGetSwordActivityReward() { return encode(SwordActivityRewardRequest{}); }

Packet packWorkerReward(int builderCount) {
  // Noted while encoding, not on sending, so building a second packet before the first reply makes
  // that reply book the second count.
  nowSendGetWorkerNum = builderCount;
  return encode(WorkerRewardRequest{builderCount});
}

// The handlers are local to this source file, so a new one is reached only once it is added here.
void addActivityRewardHandlers(HandlerTable& table) {
  table.on(onGetDayRewardCount);
  table.on(onDayReward);
  table.on(onMoneyBackGeft);
  table.on(onSendFinishedBackGift);
  table.on(onGetBackGift);
  table.on(onWorkerAlreadyReward);
  table.on(onWorkerReward);
  table.on(onGetSwordActivityRank);
  table.on(onGetSwordActivityReward);
}

}  // namespace gamesvr
}  // namespace stockade
