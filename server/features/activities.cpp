// The time-limited activities. Each is open from the begin of its row to the end of its claim window, by the server's
// clock; the server keeps the standings of the rankings and pays the rewards of signing in, hiring builders, topping
// up, ranking by power, winning raids and gift codes. The goods of a sign-in, a builders' gift, a power-ranking reward
// and a gift code are pushed; those of a top-up tier and a victory reward the client books itself.
#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <span>

#include "config/tables/activities.h"
#include "config/text.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/time_tools.h"
#include "protocol/account/profile_packets.h"
#include "protocol/activities/activity_packets.h"
#include "protocol/activities/activity_reward_packets.h"
#include "protocol/bag/bag_packets.h"
#include "server/features/features.h"
#include "server/game/power_ranking.h"
#include "server/http/services.h"
#include "server/player/activity_windows.h"
#include "server/player/purse.h"
#include "server/player/records.h"
#include "server/player/village.h"
#include "server/store/activity_store.h"
#include "server/world/presets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

// Handlers registered at the end of the file read and change the player's ActivityProgress, while
// settled power places and gift codes go through ActivityStore. A claim runs its checks first,
// then records that the reward is taken, then books the goods, so a refused claim leaves the
// reward waiting. Victories and top-ups pass through victoriesNow and topUpsNow, which move the
// counts on to the current window; their figures should be read or raised after that call.
// noteTopUp and noteVictory feed in progress from outside, and pushActivities sends the player's
// present state in one go.
constexpr int kDaySeconds = 86'400;
constexpr int kSettlementHour = 19;  // Of the power ranking, each day.
constexpr int kRewardedPowerRanks = 50;
constexpr double kSettlementCheckSeconds = 60;
// Places from 21 to kRewardedPowerRanks share this row: place 7 takes row 7, while place 35 takes
// row 21.
constexpr int kLastPowerRewardRow = 21;
constexpr int kShownRichRanks = 10;
constexpr int kShownExpeditionRanks = 12;
constexpr int kCodeBytes = 10;

// The top-up tiers, in the unit of the VIP table's prices; the player's top-ups are kept in hundredths of it.
struct TopUpTier {
  // Also the tier's identity: the client names a tier by this amount, and topUpTiersTaken
  // remembers it by the same number.
  int amount;
  GoodsList goods;
};
// Keep the amounts ascending. reachedTiers lists tiers in this order, and noteTopUp compares two
// such lists with set_difference, which needs sorted input.
const std::array<TopUpTier, 4> kTopUpTiers{{
    {100, {{1, 2}, {7, 1}}},
    {500, {{2, 3}, {109, 1}}},
    {1000, {{3, 2}, {110, 1}}},
    {2000, {{20, 2}, {87, 2}}},
}};
constexpr int kHundredths = 100;

// The day's gifts of signing in, as the version service hands them out.
GoodsList signInGift(int day) {
  GoodsList gift;
  // An entry is a day followed by pairs of numbers: "3,1,2,7,1" gives day 3 the pairs {1, 2} and
  // {7, 1}. Entries that repeat a day add to the same gift, and a day without an entry leaves it
  // empty.
  for (const std::string& entry : tools::split(dailyRewardList(), "|")) {
    const std::vector<std::string> numbers = tools::split(entry, ",");
    // An unreadable day compares unequal to any number, so its entry is skipped too.
    if (numbers.empty() || toInteger(numbers[0]) != day) continue;
    // Stops while a whole pair remains, so a last number without its partner is dropped.
    for (std::size_t i = 1; i + 1 < numbers.size(); i += 2) {
      gift.push_back({toInteger(numbers[i]).value_or(0), toInteger(numbers[i + 1]).value_or(0)});
    }
  }
  return gift;
}

// One row of a ranking, before it is cut to the wire's form. The score is gems spent in the rich
// ranking and gates passed in the expedition's; the rich ranking leaves the time at 0.
struct Standing {
  int id = 0;
  std::string name;
  int score = 0;
  int time = 0;  // The earlier breaks a tie.
};

// The world's players and the made-up ones, best first.
std::vector<Standing> standings(Exchange& exchange, auto&& scoreOf, auto&& madeUpScore) {
  std::vector<Standing> all;
  for (const auto& [id, player] : exchange.namedSummaries()) all.push_back(scoreOf(id, player));
  for (const int id : clanRobots()) {
    // An id for which no resident can be made is left out rather than ranked as an empty row.
    if (const std::optional<Resident> robot = robotResident(id)) all.push_back(madeUpScore(*robot));
  }
  // Where score and time are both equal, the stable sort keeps the order of insertion, so the
  // world's players stand before the made-up ones. In the rich ranking, whose times are all 0,
  // this settles each tie.
  std::ranges::stable_sort(all, [](const Standing& a, const Standing& b) {
    return a.score != b.score ? a.score > b.score : a.time < b.time;
  });
  return all;
}

// Books the goods on the server and pushes the same list, so that both sides add the same things.
// It tests no room itself: callers check fitsInBag first and send their success reply before this
// push.
void sendGoods(Exchange& exchange, const GoodsList& goods) {
  addToBag(exchange.player(), goods);
  exchange.send(AddGoodsPush{goods});
}

void onAllActivityTimes(Exchange& exchange) {
  ActivityTimesReply reply;
  for (const int id : kActivityMenuOrder) {
    // An activity without a window is left out of the reply, and the others keep the menu's order.
    if (std::optional<ActivityWindow> window = windowOf(id, exchange.now())) reply.windows.push_back(*window);
  }
  exchange.send(reply);
}

// Ranked by the gems spent within the window open now.
void onRichRank(Exchange& exchange) {
  const int now = exchange.now();
  const std::vector<Standing> ranking = standings(
      exchange,
      [now](int id, const Summary& player) {
        return Standing{id, player.name, gemsSpentInWindow(player, now)};
      },
      [](const Resident& robot) {
        return Standing{robot.id, robot.name, 200 + madeUpFigure(robot.id, 15, 4000)};
      });
  RichRankReply reply;
  // Places in this reply count from 0, unlike those of the expedition ranking, which count from 1.
  for (int place = 0; place < std::min<int>(kShownRichRanks, std::ssize(ranking)); ++place) {
    // The list is sorted from the highest score down, so the first row without spending ends it.
    if (ranking[place].score <= 0) break;
    reply.rows.push_back({ranking[place].id, ranking[place].name, ranking[place].score, place});
  }
  exchange.send(reply);
  // The player's own figure goes separately, so it arrives even when the player is not among the
  // rows shown.
  exchange.send(AccGemPush{gemsSpentInWindow(exchange.player().activities, now)});
}

// The local day on which the window of an activity open at `now` began; absent for an activity without a row.
std::optional<int> windowDay(int activityId, int now) {
  const std::optional<ActivityWindow> window = windowOf(activityId, now);
  return window ? std::optional(localDay(window->beginTime)) : std::nullopt;
}

// The victories and the rebate's tiers count within the window that they were made in: the first look in a later window
// begins them afresh. A record that names no window counts for the one open now.
ActivityProgress& victoriesNow(Exchange& exchange) {
  ActivityProgress& progress = exchange.player().activities;
  // The window is recognised by the local day of its beginning. While that day matches the record
  // nothing changes, so repeated calls are harmless; without a window the old counts stay as they
  // are.
  if (const std::optional<int> day = windowDay(ACTIVITY_VICTORIES, exchange.now());
      day && progress.victoriesWindowDay != *day) {
    // Day 0 marks a record that names no window. With 3 victories and day 0, the 3 are kept and
    // the day is filled in; with an earlier window's day, they fall to 0 and the gifts can be
    // taken again.
    if (progress.victoriesWindowDay != 0) {
      progress.victories = 0;
      progress.victoryGifts.clear();
    }
    progress.victoriesWindowDay = *day;
  }
  return progress;
}

// Moves the top-up record on to the current window, as victoriesNow does for victories, but
// without zeroing the total, since the first top-up's gift depends on toppedUp staying above 0.
ActivityProgress& topUpsNow(Exchange& exchange) {
  ActivityProgress& progress = exchange.player().activities;
  if (const std::optional<int> day = windowDay(ACTIVITY_TOP_UP, exchange.now());
      day && progress.topUpWindowDay != *day) {
    if (progress.topUpWindowDay != 0) {
      // The window's own sum is toppedUp less this mark. If the total is 70,000 when a new window
      // is first seen, the mark becomes 70,000, and a further 10,000 counts as 10,000, enough for
      // the tier of 100.
      progress.toppedUpBefore = progress.toppedUp;
      progress.topUpTiersTaken.clear();
    }
    progress.topUpWindowDay = *day;
  }
  return progress;
}

void onVictoryCount(Exchange& exchange) {
  const ActivityProgress& progress = victoriesNow(exchange);
  exchange.send(VictoryCountReply{.result = 0,
                                  .victories = progress.victories,
                                  .claimed = {progress.victoryGifts.begin(), progress.victoryGifts.end()}});
}

void onVictoryReward(Exchange& exchange, const VictoryRewardRequest& request) {
  Player& player = exchange.player();
  const VictoryRewardRow* row = config::victorious_general_config().find(request.rewardId);
  const VictoryRewardReply refused{.result = 1};
  refuseUnless(isActivityOpen(ACTIVITY_VICTORIES, exchange.now()), "the activity is closed", refused);
  // Called for its effect on the record: it must come before the two checks below, or counts and
  // gifts of an earlier window would decide this claim.
  victoriesNow(exchange);
  // The row's id is the number of victories it asks for, while its key is what the client is told
  // and what marks the reward as taken. An unknown reward id finds no row and is refused here,
  // before the row is used.
  refuseUnless(row && player.activities.victories >= row->id, "the victories are too few", refused);
  refuseUnless(!player.activities.victoryGifts.contains(row->key), "the reward has been taken", refused);
  refuseUnless(fitsInBag(player, row->goods_list), "the bag is full", refused);
  player.activities.victoryGifts.insert(row->key);
  addToBag(player, row->goods_list);
  for (const ResourceReward& elixir : row->resource_list) gain(player, {COST_ELIXIR, elixir.GoodsNum});
  exchange.send(VictoryRewardReply{kVictoryRewardGranted, row->key});
}

std::vector<Standing> expeditionStandings(Exchange& exchange) {
  // Without a window the begin falls back to that of a default ActivityWindow, so the standings
  // can still be built.
  const int activityBegin = windowOf(ACTIVITY_EXPEDITION, exchange.now()).value_or(ActivityWindow{}).beginTime;
  return standings(
      exchange,
      [](int id, const Summary& player) {
        return Standing{id, player.name, player.gates, player.expeditionTime};
      },
      [activityBegin](const Resident& robot) {
        // The made-up time is counted from the window's begin, which puts it on the same clock as
        // the players' times for breaking ties.
        return Standing{robot.id, robot.name, 1 + madeUpFigure(robot.id, 19, 30),
                        activityBegin + madeUpFigure(robot.id, 91, 20 * kDaySeconds)};
      });
}

// The moment of the last gate is noted when the server first sees it passed.
void noteGates(Exchange& exchange) {
  ActivityProgress& progress = exchange.player().activities;
  // Only a higher count moves the time. With 5 gates noted at 1000, a look at 2000 that still
  // finds 5 keeps 1000, so looking again never costs a player a tie; finding 6 notes 6 and 2000.
  if (const int gates = gatesOf(exchange.player()); gates > progress.expeditionGates) {
    progress.expeditionGates = gates;
    progress.expeditionTime = exchange.now();
  }
}

void onExpeditionRank(Exchange& exchange) {
  noteGates(exchange);
  const std::vector<Standing> ranking = expeditionStandings(exchange);
  ExpeditionRankReply reply;
  for (int place = 0; place < std::min<int>(kShownExpeditionRanks, std::ssize(ranking)); ++place) {
    const Standing& standing = ranking[place];
    if (standing.score <= 0) break;
    reply.rows.push_back({standing.id, place + 1, standing.name, {standing.score, standing.time}});
  }
  exchange.send(reply);
}

void onExpeditionInfo(Exchange& exchange) {
  noteGates(exchange);
  const ActivityProgress& progress = exchange.player().activities;
  // A player who has passed no gate has no standing to tell, so the reply carries only the result
  // 1.
  if (progress.expeditionGates == 0) return exchange.send(ExpeditionInfoReply{.result = 1});
  exchange.send(ExpeditionInfoReply{0, {progress.expeditionGates, progress.expeditionTime}});
}

void onTreasureTime(Exchange& exchange) {
  exchange.send(TreasureTimeReply{isActivityOpen(ACTIVITY_LIMITED_BOX, exchange.now()) ? 1 : 0});
}

// The sign-ins count within their window: a player whose last sign-in came before the month began starts it again
// from its first day.
int signInsIn(const ActivityProgress& progress, const ActivityWindow& window) {
  // A sign-in on the window's first day already belongs to it. If the window begins on day 100, a
  // last sign-in on day 99 gives 0 and one on day 100 keeps the count. Nothing is written here;
  // the fresh count is stored by the next successful sign-in.
  return progress.lastSignInDay >= localDay(window.beginTime) ? progress.signIns : 0;
}

void onDayRewardCount(Exchange& exchange) {
  const ActivityWindow window = windowOf(ACTIVITY_SIGN_IN, exchange.now()).value_or(ActivityWindow{});
  const ActivityProgress& progress = exchange.player().activities;
  exchange.send(DayRewardCountReply{window.beginTime, window.endTime, signInsIn(progress, window),
                                    progress.lastSignInDay == localDay(exchange.now()) ? 1 : 0});
}

void onDayReward(Exchange& exchange) {
  ActivityProgress& progress = exchange.player().activities;
  const ActivityWindow window = windowOf(ACTIVITY_SIGN_IN, exchange.now()).value_or(ActivityWindow{});
  // Worked out before the checks because the refusals also report the count.
  const int signIns = signInsIn(progress, window);
  refuseUnless(isActivityOpen(ACTIVITY_SIGN_IN, exchange.now()), "the sign-in is closed",
               DayRewardReply{FLAG_DAY_REWARD_NOT_IN_ACTIVITY, signIns});
  // The limit is one per local calendar day, not per 24 hours: a sign-in just before midnight
  // allows another just after it.
  refuseUnless(progress.lastSignInDay != localDay(exchange.now()), "signed in today",
               DayRewardReply{FLAG_DAY_REWARD_ALREADY, signIns});
  // The gift follows the number of sign-ins, not the date. A player with 4 sign-ins gets the fifth
  // gift even after missing days in between.
  const GoodsList gift = signInGift(signIns + 1);
  refuseUnless(fitsInBag(exchange.player(), gift), "the bag is full", DayRewardReply{FLAG_DAY_REWARD_ALREADY, signIns});
  // Written after the last refusal, so a full bag does not use up the day's sign-in.
  progress.signIns = signIns + 1;
  progress.lastSignInDay = localDay(exchange.now());
  exchange.send(DayRewardReply{FLAG_DAY_REWARD_SUCC, progress.signIns});
  // A day without goods in the list still counts as a sign-in; only the push is omitted.
  if (!gift.empty()) sendGoods(exchange, gift);
}

void onWorkerReward(Exchange& exchange, const WorkerRewardRequest& request) {
  Player& player = exchange.player();
  const BuilderRewardRow* row = config::worker_reward().find(request.builderCount);
  const WorkerRewardReply refused{FLAG_WORKER_REWARD_FAIL};
  refuseUnless(isActivityOpen(ACTIVITY_BUILDERS, exchange.now()), "the activity is closed", refused);
  // The row's id is the number of builders' huts it asks for. It is a minimum, so a player with
  // five huts also meets a row of three, and each row is claimed by itself.
  refuseUnless(row && countOfType(player, HUTOFBUILDER_TYPE) >= row->id, "too few builders", refused);
  refuseUnless(!player.activities.builderGifts.contains(row->id), "the gift has been taken", refused);
  refuseUnless(fitsInBag(player, row->gift), "the bag is full", WorkerRewardReply{FLAG_WORKER_REWARD_BAG_SPACE_LIMIT});
  player.activities.builderGifts.insert(row->id);
  exchange.send(WorkerRewardReply{FLAG_WORKER_REWARD_SUCC});
  sendGoods(exchange, row->gift);
}

// Settlement days are counted from one 19:00 to the next, by the local clock.
int settlementDay(int now) { return localDay(now - kSettlementHour * 3600); }

// Each day at 19:00 the places by power are kept, and the reward of a day goes by them. A server that was not running
// then settles at the first look after it.
void settlePower(Exchange& exchange) {
  ActivityStore store(exchange.store().database());
  const int day = settlementDay(exchange.now());
  // Makes the call cheap to repeat: the timer and each look at the ranking call it, and the first
  // one after 19:00 does the work. After several missed days only the current one is settled, by
  // the order of that moment.
  if (store.lastSettlement() >= day) return;
  std::vector<std::pair<int, int>> places;
  const std::vector<int> ranking = powerOrder(exchange);
  for (int place = 1; place <= std::ssize(ranking); ++place) {
    // Robots are not stored but still take up their places: with a robot first and a player
    // second, the player is kept at place 2.
    if (!isRobot(ranking[place - 1])) places.emplace_back(ranking[place - 1], place);
  }
  store.settle(day, places);
}

// Places go on the wire from 0, and -1 for none or for one past those that the wire can tell.
SwordActivityRankReply powerRanking(Exchange& exchange) {
  // Must come before the stored place is read, or a look just after 19:00 could find the new day
  // without places.
  settlePower(exchange);
  const int day = settlementDay(exchange.now());
  const Player& player = exchange.player();
  const std::optional<int> settled = ActivityStore(exchange.store().database()).placeAt(day, player.id);
  const int place = powerPlaceOf(exchange, player.id);
  // Place 1 becomes 0 on the wire, and the last place that is told becomes kToldPlaces - 1.
  const auto told = [](std::optional<int> at) { return at && *at <= PowerRanking::kToldPlaces ? *at - 1 : -1; };
  const bool rewarded =
      settled && *settled <= kRewardedPowerRanks && isActivityOpen(ACTIVITY_POWER_RANKING, exchange.now());
  // The claim is remembered by settlement day, so a reward taken at 18:00 does not block the one
  // that opens with the settlement at 19:00.
  const bool taken = player.activities.powerRewardDay == day;
  // The reward id is the settled place itself, counted from 1, so 0 is free to mean that nothing
  // waits. It goes by the settled place, not by the current one, which may have moved since.
  return {.lastTimeRank = told(settled), .currentRank = told(place), .rewardId = rewarded && !taken ? *settled : 0};
}

void onPowerRank(Exchange& exchange) { exchange.send(powerRanking(exchange)); }

void onPowerReward(Exchange& exchange) {
  // Asks the same function that fills the ranking reply, so what can be claimed is what the client
  // is shown; it also settles the day first if that is still due.
  const int rank = powerRanking(exchange).rewardId;
  refuseUnless(rank > 0, "no reward waits", SwordActivityRewardReply{FLAG_SWORD_RANK_FAIL});
  const RankRewardRow& row = config::sword_rank_reward().at(std::min(rank, kLastPowerRewardRow));
  refuseUnless(fitsInBag(exchange.player(), row.goods_list), "the bag is full",
               SwordActivityRewardReply{FLAG_SWORD_RANK_BAG_SPACE_LIMIT});
  exchange.player().activities.powerRewardDay = settlementDay(exchange.now());
  exchange.send(SwordActivityRewardReply{FLAG_SWORD_RANK_REWARD_SUCC});
  sendGoods(exchange, row.goods_list);
}

// Lists the tiers reached in the window and not yet taken, in the table's order. The record must
// already have been through topUpsNow, or the sum would be measured from an earlier window's mark.
std::vector<int> reachedTiers(const ActivityProgress& progress) {
  std::vector<int> reached;
  for (const TopUpTier& tier : kTopUpTiers) {
    // Both sides are in hundredths: the tier of 500 needs 50,000 topped up since the mark.
    if (progress.toppedUp - progress.toppedUpBefore >= tier.amount * kHundredths &&
        !progress.topUpTiersTaken.contains(tier.amount)) {
      reached.push_back(tier.amount);
    }
  }
  return reached;
}

void pushTopUpActivity(Exchange& exchange) {
  const std::optional<ActivityWindow> window = windowOf(ACTIVITY_TOP_UP, exchange.now());
  if (!window || !isActivityOpen(ACTIVITY_TOP_UP, exchange.now())) return;
  // Comes before the push is filled, so that the reached and the taken tiers both belong to this
  // window.
  const ActivityProgress& progress = topUpsNow(exchange);
  const ActivityRow& row = config::activities_config().at(ACTIVITY_TOP_UP);
  RechargeActivityPush push{.activeId = ACTIVITY_TOP_UP,
                            .startTime = window->beginTime,
                            .endTime = window->endTime,
                            .title = row.title,
                            .description = row.content,
                            .reached = reachedTiers(progress),
                            .taken = {progress.topUpTiersTaken.begin(), progress.topUpTiersTaken.end()}};
  for (const TopUpTier& tier : kTopUpTiers) push.tiers.push_back({tier.amount, {}, tier.goods});
  exchange.send(push);
}

void onBackGift(Exchange& exchange, const BackGiftRequest& request) {
  Player& player = exchange.player();
  const BackGiftReply refused{FLAG_GET_BACK_GIFT_REWARD_FAIL, request.activeId, request.tier};
  refuseUnless(request.activeId == ACTIVITY_TOP_UP && isActivityOpen(ACTIVITY_TOP_UP, exchange.now()),
               "the activity is closed", refused);
  const auto tier = std::ranges::find(kTopUpTiers, request.tier, &TopUpTier::amount);
  // One test covers both reasons, because reachedTiers leaves out the tiers already taken. The
  // call of topUpsNow also clears an earlier window's taken tiers before this one is added to
  // them.
  refuseUnless(tier != kTopUpTiers.end() && std::ranges::count(reachedTiers(topUpsNow(exchange)), request.tier) > 0,
               "the tier is not reached, or taken", refused);
  refuseUnless(fitsInBag(player, tier->goods), "the bag is full",
               BackGiftReply{FLAG_GET_BACK_GIFT_REWARD_RESOURCE_SPACE_LIMIT, request.activeId, request.tier});
  player.activities.topUpTiersTaken.insert(tier->amount);
  addToBag(player, tier->goods);
  exchange.send(BackGiftReply{FLAG_GET_BACK_GIFT_REWARD_SUCC, request.activeId, request.tier});
}

void onGiftCode(Exchange& exchange, const ActiveCodeRequest& request) {
  ActivityStore codes(exchange.store().database());
  Player& player = exchange.player();
  // The client sends only a code of the right length; whether it names a gift, and whether that gift is still to be
  // had, only the answer can tell the player.
  refuseUnless(request.code.size() == kCodeBytes, "a code is of ten bytes",
               ActiveCodeReply{FLAG_S2C_USE_ACTIVECODE_NOT_EXIST});
  const std::optional<GiftCode> code = codes.giftCode(request.code);
  // An unknown code and a closed activity get the same answer.
  declineUnless(code && isActivityOpen(ACTIVITY_GIFT_CODES, exchange.now()), "no such code",
                ActiveCodeReply{FLAG_S2C_USE_ACTIVECODE_NOT_EXIST});
  // A code serves one player once, whoever used it. The next check is a different limit: a player
  // may use only one code of the same reward, even if the second code is fresh.
  declineUnless(!code->usedBy, "the code has been used", ActiveCodeReply{FLAG_S2C_USE_ACTIVECODE_ALREADY_USE});
  declineUnless(!player.activities.giftCodeRewards.contains(code->reward), "a code of this gift has been used",
                ActiveCodeReply{FLAG_S2C_USE_ACTIVECODE_GOOD_FOR_ONETIME});
  const RewardPackRow& pack = config::reward_config().at(code->reward);
  declineUnless(fitsInBag(player, pack.goods_list), "the bag is full",
                ActiveCodeReply{FLAG_S2C_USE_ACTIVECODE_BAG_LIMIT});
  // Both marks are set after the test of the bag, so a player told to make room can enter the same
  // code again.
  codes.useGiftCode(request.code, player.id);
  player.activities.giftCodeRewards.insert(code->reward);
  exchange.send(ActiveCodeReply{FLAG_S2C_USE_ACTIVECODE_SUCC});
  sendGoods(exchange, pack.goods_list);
}

// The first top-up's gift: claimable once the player has topped up at all. The client books its goods itself.
void pushTopUpGifts(Exchange& exchange) {
  const ActivityProgress& progress = exchange.player().activities;
  ActivitiesFinishedPush push{.homeActivityId = ACTIVITY_FIRST_TOP_UP};
  // This depends on the total over all windows, so the gift stays claimable after the window of a
  // top-up has passed. The mark also remains once the gift is taken; the rewarded map below tells
  // the two states apart.
  if (progress.toppedUp > 0) push.finished[ACTIVITY_FIRST_TOP_UP] = 1;
  for (const int activity : progress.topUpGiftsTaken) push.rewarded[activity] = 1;
  exchange.send(push);
}

void onGetGift(Exchange& exchange, const GetGiftRequest& request) {
  Player& player = exchange.player();
  refuseUnless(request.activityId == ACTIVITY_FIRST_TOP_UP && player.activities.toppedUp > 0, "nothing is topped up");
  refuseUnless(!player.activities.topUpGiftsTaken.contains(request.activityId), "the gift has been taken");
  const ActivityRow& row = config::activities_config().at(request.activityId);
  // The goods are found in two steps: the activity's row names a reward pack, and the pack holds
  // the list.
  const GoodsList& goods = config::reward_config().at(row.reward).goods_list;
  refuseUnless(fitsInBag(player, goods), "the bag is full");
  player.activities.topUpGiftsTaken.insert(request.activityId);
  addToBag(player, goods);
  // There is no reply of its own for success: the pushed state, now with the gift marked as
  // rewarded, is the answer. It must therefore follow the insertion above.
  pushTopUpGifts(exchange);
}

}  // namespace

void noteTopUp(Exchange& exchange, int hundredths) {
  // The window must be moved on before the sum is added. With an old total of 70,000 and a first
  // top-up of 50,000 in a new window, the mark becomes 70,000 and the tiers of 100 and 500 are
  // reached; adding first would set the mark to 120,000 and reach none.
  ActivityProgress& progress = topUpsNow(exchange);
  const std::vector<int> before = reachedTiers(progress);
  // A negative amount counts as 0, so the total never falls.
  progress.toppedUp += std::max(hundredths, 0);
  RechargeTiersReachedPush push{.activeId = ACTIVITY_TOP_UP};
  // Leaves only the tiers that this top-up has newly reached: {100} before and {100, 500} after
  // gives {500}.
  std::ranges::set_difference(reachedTiers(progress), before, std::back_inserter(push.reached));
  // The total grows even while the activity is closed; only this push is withheld. The push of the
  // first top-up's gift below does not depend on the window.
  if (!push.reached.empty() && isActivityOpen(ACTIVITY_TOP_UP, exchange.now())) exchange.send(push);
  pushTopUpGifts(exchange);
}

// The reset comes before the increment, so the first victory in a later window gives 1.
void noteVictory(Exchange& exchange) { ++victoriesNow(exchange).victories; }

void pushActivities(Exchange& exchange) {
  pushTopUpActivity(exchange);
  pushTopUpGifts(exchange);
  const ActivityProgress& progress = exchange.player().activities;
  exchange.send(WorkerRewardsTakenPush{{progress.builderGifts.begin(), progress.builderGifts.end()}});
  // Building this reply may itself carry out the day's settlement, if it is the first look after
  // 19:00.
  exchange.send(powerRanking(exchange));
  pushFireworksState(exchange);
}

void addActivityRoutes(Routes& routes) {
  // The check runs every minute so that places are kept soon after 19:00 even if no player looks;
  // settlePower returns at once when the day is already settled.
  routes.every(kSettlementCheckSeconds, settlePower);
  routes.on(C2S_GET_ALLACTIVE_STATUS, onAllActivityTimes);
  routes.on(C2S_GET_RICH_RANK, onRichRank);
  routes.on(C2S_GET_VICTORIOUS_COUNT, onVictoryCount);
  // Handlers that take a request are registered without a message code; those that take only the
  // exchange are given theirs here.
  routes.on(onVictoryReward);
  routes.on(C2S_EXPEDITONARY_PLAYERS_RANK, onExpeditionRank);
  routes.on(C2S_EXPEDITONARY_PLAYER_INFO, onExpeditionInfo);
  routes.on(C2S_GET_TREASURE_TIME, onTreasureTime);
  routes.on(C2S_GET_DAY_REWARD_COUNT, onDayRewardCount);
  routes.on(C2S_DAY_REWARD, onDayReward);
  routes.on(onWorkerReward);
  routes.on(C2S_GET_SWORD_ACTIVITY_RANK, onPowerRank);
  routes.on(C2S_GET_SWORD_ACTIVITY_REWARD, onPowerReward);
  routes.on(onBackGift);
  routes.on(onGiftCode);
  routes.on(onGetGift);
}

}  // namespace stockade::server
