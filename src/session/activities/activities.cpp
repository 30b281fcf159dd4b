#include "session/activities/activities.h"

#include <algorithm>
#include <array>

#include "config/tables/activities.h"
#include "config/text.h"
#include "foundation/saturating.h"
#include "foundation/time/clock.h"
#include "session/activities/activity_rewards.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/purchases.h"

namespace stockade {

std::optional<std::pair<std::int64_t, std::int64_t>> global::getActivityTimeById(int activityId) {
  const auto found = allAcivityTime.find(activityId);
  if (found == allAcivityTime.end()) return std::nullopt;
  return std::pair(found->second.beginTime, found->second.endTime);
}

bool activities::checkActiveById(int activityId) { return std::ranges::count(global::activities_ids, activityId) > 0; }

void activities::handlerBully() {
  using namespace global;
  if (const auto rich = allAcivityTime.find(ACTIVITY_RICH_RANKING); rich != allAcivityTime.end()) {
    isBullyOpen = rich->second.isOpen;
    richBeginTime = rich->second.beginTime;
    richEndTime = rich->second.endTime;
  }
  if (const auto victories = allAcivityTime.find(ACTIVITY_VICTORIES); victories != allAcivityTime.end()) {
    isGeneralOpen = victories->second.isOpen;
    generalBeginTime = victories->second.beginTime;
    generalEndTime = victories->second.endTime;
  }
}

namespace gamesvr {
namespace {

constexpr std::array kLimitedBoxOffers{605, 606, 607};
constexpr std::array kStockingOffers{608, 609, 610};
constexpr std::array kSnowmanOffers{515, 312};

activityTime timeOf(const ActivityWindow& window) {
  activityTime time{window.activityId, window.beginTime, window.endTime, window.rewardBeginTime, window.rewardEndTime};
  const std::int64_t now = gameClock().now();
  if (const ActivityRow* row = config::activities_config().find(window.activityId)) {
    const ActivitySpan span = activitySpan(*row, now);
    if (time.beginTime == 0) time.beginTime = span.begin;
    if (time.endTime == 0) time.endTime = span.end;
  }
  time.isOpen = time.beginTime < now && now < time.rewardEndTime;
  return time;
}

void shelveWhenClosed(ActivityId activity, std::span<const int> offers) {
  const auto found = global::allAcivityTime.find(activity);
  if (found != global::allAcivityTime.end() && !found->second.isOpen) global::setShopGoodsOffTheShelf(offers, true);
}

void onGetAllTime(const ActivityTimesReply& reply) {
  global::allAcivityTime.clear();
  global::activities_ids.clear();
  for (const ActivityWindow& window : reply.windows) {
    const activityTime& time = global::allAcivityTime[window.activityId] = timeOf(window);
    // The board has nothing to show for an activity that is newer than its tables.
    if (time.isOpen && config::activities_config().contains(time.activityId)) {
      global::activities_ids.push_back(time.activityId);
    }
    if (time.activityId == ACTIVITY_POWER_RANKING) global::tAresDownToEarthData.window = time;
  }
  if (activities::checkActiveById(ACTIVITY_EXPEDITION)) global::isExpeditionOpen = true;

  if (global::isExpeditionOpen) getExpeditionaryRank();
  getGeneralVictorCnt();
  getRichRank();
  shelveWhenClosed(ACTIVITY_STOCKINGS, kStockingOffers);
  shelveWhenClosed(ACTIVITY_SNOWMAN, kSnowmanOffers);
  Listeners<ActivityListener>::notify(&ActivityListener::updateNoticeBadge);
}

void onSendAccGem(const AccGemPush& push) { global::playerAccGem = push.gems; }

void onGetRichRank(const RichRankReply& reply) {
  global::tBullyRank.clear();
  for (RichRankRow row : reply.rows) {
    ++row.playerRank;
    global::tBullyRank[row.playerRank] = row;
  }
}

void onMineVictorioursCnt(const VictoryCountReply& reply) {
  global::tGeneralData.clear();
  if (reply.result != 0) return;
  global::generalVictoriousCnt = reply.victories;
  for (const VictoryRewardRow& reward : config::victorious_general_config()) {
    if (reward.id <= reply.victories) global::tGeneralData[reward.key] = REWARD_CLAIMABLE;
  }
  for (const int key : reply.claimed) global::tGeneralData[key] = REWARD_CLAIMED;
}

// A refusal whose number has no words shows no tip at all: an empty tip floats up as a box with nothing in it, an empty
// pane that tells the player nothing.
void onGetGeneralState(const VictoryRewardReply& reply) {
  if (reply.result != kVictoryRewardGranted) return showListedTip(reply.result, "ui_notice_general_failed");
  global::tGeneralData[reply.rewardId] = REWARD_CLAIMED;
  showColorTips(text("get_success"));
  if (const VictoryRewardRow* reward = config::victorious_general_config().find(reply.rewardId)) {
    global::g_mainPlayer.addBagItems(reward->goods_list);
    for (const ResourceReward& elixir : reward->resource_list) {
      global::g_mainPlayer.AddResource(COST_ELIXIR, elixir.GoodsNum);
    }
  }
  Listeners<ActivityListener>::notify(&ActivityListener::onActivityRewardClaimed, ACTIVITY_VICTORIES);
}

void onExpeditionaryRank(const ExpeditionRankReply& reply) {
  global::tExpeditionData.clear();
  for (const ExpeditionRankRow& row : reply.rows) global::tExpeditionData[row.playerRank] = row;
}

void onExpeditionaryInfo(const ExpeditionInfoReply& reply) {
  global::tMyExpeditionData = reply.result == 0 ? std::optional(reply.progress) : std::nullopt;
}

void onTreasureTime(const TreasureTimeReply& reply) {
  activities::isShowlimitedBox = reply.state == 1;
  global::setShopGoodsOffTheShelf(kLimitedBoxOffers, !activities::isShowlimitedBox);
}

}  // namespace

void getAllActivityTime() { resmng::sendGsData(ActivityTimesRequest{}); }
void getRichRank() { resmng::sendGsData(RichRankRequest{}); }
void getGeneralVictorCnt() { resmng::sendGsData(VictoryCountRequest{}); }
void getGeneralReward(int rewardKey) { resmng::sendGsData(VictoryRewardRequest{rewardKey}); }
void getExpeditionaryInfo() { resmng::sendGsData(ExpeditionInfoRequest{}); }
void packLimitedTimeBoxReward() { resmng::sendGsData(TreasureTimeRequest{}); }

void getBullyState() {
  getAllActivityTime();
  getRichRank();
  getGeneralVictorCnt();
}

void getExpeditionaryRank() {
  resmng::sendGsData(ExpeditionRankRequest{});
  getExpeditionaryInfo();
}

void addActivityHandlers(HandlerTable& table) {
  table.on(onGetAllTime);
  table.on(onSendAccGem);
  table.on(onGetRichRank);
  table.on(onMineVictorioursCnt);
  table.on(onGetGeneralState);
  table.on(onExpeditionaryRank);
  table.on(onExpeditionaryInfo);
  table.on(onTreasureTime);
}

}  // namespace gamesvr

namespace activities {

void onGemsChanged(int before, int now) {
  const auto contest = global::allAcivityTime.find(ACTIVITY_RICH_RANKING);
  if (now < before && contest != global::allAcivityTime.end() && contest->second.endTime > gameClock().now())
    global::playerAccGem = saturatedSum(global::playerAccGem, saturatedDifference(before, now));
  gamesvr::getRichRank();
}

}  // namespace activities
}  // namespace stockade
