// VIP levels reached by top-ups, their gifts, the war god's practice and the first top-up's gift. Nothing here takes
// money: a store's payment is stood in for by the developer's top-up.
#include <algorithm>

#include "config/tables/vip.h"
#include "protocol/account/profile_packets.h"
#include "protocol/vip/privilege_packets.h"
#include "protocol/vip/vip_packets.h"
#include "server/features/features.h"
#include "server/player/privileges_day.h"
#include "server/player/progress.h"
#include "server/player/purse.h"
#include "server/player/vip_levels.h"

namespace stockade::server {
namespace {

// A level never ends here, so it always has this long to run.
constexpr std::int64_t kVipLease = 365 * 24 * 3600;

std::vector<int> waitingGifts(const Privileges& privileges) {
  std::vector<int> ids;
  for (const auto& [id, count] : privileges.gifts) ids.insert(ids.end(), std::max(count, 0), id);
  return ids;
}

std::int64_t expiryOf(Exchange& exchange) {
  const Player& player = exchange.player();
  if (player.vipLevelCode() != player.vipLevel) return static_cast<std::int64_t>(player.privileges.trialUntil);
  return player.vipLevel > 0 ? exchange.now() + kVipLease : 0;
}

}  // namespace

// Even without a VIP level the whole record is sent, since it carries the day's counts.
// With the total of the top-ups, which the client keeps for no longer than a login: the VIP screen measures it against
// the next level.
void sendVipData(Exchange& exchange) {
  const Privileges& privileges = todaysPrivileges(exchange);
  const Player& player = exchange.player();
  exchange.send(AccMoneyPush{privileges.topUpHundredths});
  exchange.send(VipDataReply{.levelCode = player.vipLevelCode(),
                             .expireTime = expiryOf(exchange),
                             .rewardIds = waitingGifts(privileges),
                             .dailyGiftTaken = privileges.dailyGiftTaken ? 1 : 0,
                             .heroFreeCount = player.today.freeRevivals,
                             .specifyAttackCount = player.today.chosenAttacks,
                             .lootDoubleCount = player.today.lootOffers,
                             .heroGemCount = player.today.paidRevivals,
                             .lastDoubleCostGem = player.today.lootOfferPrice});
}

namespace {

void takeGift(Exchange& exchange, int rewardId) {
  Privileges& privileges = todaysPrivileges(exchange);
  const int level = exchange.player().vipLevel;
  if (rewardId == kDailyVipGiftBase + level && level > 0) {
    refuseUnless(!privileges.dailyGiftTaken, "today's gift is taken", VipRewardReply{FLAG_S2C_GOT_VIP_REWARD});
    privileges.dailyGiftTaken = true;
    return;
  }
  const auto waiting = privileges.gifts.find(rewardId);
  // The gift screens claim without counting what waits, and the answer's tip says that the gift is not there.
  declineUnless(waiting != privileges.gifts.end() && waiting->second > 0, "no such gift waits",
                VipRewardReply{FLAG_S2C_GET_VIP_REWARD_INVALID});
  if (--waiting->second == 0) privileges.gifts.erase(waiting);
}

// The client asks first whether a gift fits, and may claim it anyway: what does not fit is lost, as it is there.
void onVipGift(Exchange& exchange, const VipRewardRequest& request) {
  const VipRewardRow* gift = config::vip_reward_config().find(request.rewardId);
  refuseUnless(gift, "there is no such gift", VipRewardReply{FLAG_S2C_GET_VIP_REWARD_INVALID});
  takeGift(exchange, request.rewardId);
  Player& player = exchange.player();
  for (const CostType resource : {COST_GOLD, COST_ELIXIR}) {
    if (const std::optional<int> amount = gift->resource_list.amountOf(resource)) gain(player, {resource, *amount});
  }
  addToBag(player, gift->goods_list);
  exchange.send(VipRewardReply{FLAG_S2C_GET_VIP_REWARD_SUCC, request.rewardId});
}

PracticeDataReply practiceData(Exchange& exchange) {
  const Privileges& privileges = todaysPrivileges(exchange);
  const int left = std::max(0, static_cast<int>(privileges.bonusUntil) - exchange.now());
  return {.ratePercent = left > 0 ? privileges.bonusPercent : 0,
          .secondsLeft = left,
          .usedToday = {privileges.practised.begin(), privileges.practised.end()}};
}

void onPracticeData(Exchange& exchange) { exchange.send(practiceData(exchange)); }

void onPractice(Exchange& exchange, const PracticeRequest& request) {
  Privileges& privileges = todaysPrivileges(exchange);
  Player& player = exchange.player();
  const PracticeRow* practice = config::practice_config().find(request.level);
  refuseUnless(practice, "there is no such practice", PracticeReply{FLAG_S2C_PRACTICE_FAIL});
  refuseUnless(request.level <= player.vip().practice_lv, "the VIP level does not open it",
               PracticeReply{FLAG_S2C_PRACTICE_VIP_LV_LIMIT});
  refuseUnless(!privileges.practised.contains(request.level), "practised today",
               PracticeReply{FLAG_S2C_PRACTICE_COUNT_LIMIT});
  refuseUnless(privileges.bonusUntil <= exchange.now(), "a bonus still runs",
               PracticeReply{FLAG_S2C_PRACTICE_STILL_IN_TIME});
  const Cost gold{COST_GOLD, practice->need_resource.gold.value_or(0)};
  const Cost gems{COST_GEMS, practice->need_gem};
  refuseUnless(amountOf(player, COST_GOLD) >= gold.amount && amountOf(player, COST_GEMS) >= gems.amount,
               "the price cannot be paid", PracticeReply{FLAG_S2C_PRACTICE_RESOURCE_LIMIT});
  pay(player, gold);
  pay(player, gems);
  gainExperience(player, practice->add_exp);
  privileges.practised.insert(request.level);
  privileges.bonusUntil = exchange.now() + practice->exp_add_time;
  privileges.bonusPercent = static_cast<int>(std::lround(practice->exp_add_rate * 100));
  countTask(exchange.player(), kPracticeTask);
  countTarget(player, TARGET_TYPE_UNDERSTAND_MARS, 0);

  exchange.send(PracticeReply{FLAG_S2C_PRACTICE_SUCC});
  if (gems.amount > 0) exchange.sendGems();
  exchange.send(practiceData(exchange));
}

}  // namespace

// Outside any request of the player's, so what the store would say goes to the player's connection.
void topUp(Exchange& exchange, int hundredths) {
  refuseUnless(hundredths > 0, "a top-up is of more than nothing");
  Player& player = exchange.player();
  Privileges& privileges = todaysPrivileges(exchange);
  privileges.topUpHundredths += hundredths;
  const int before = player.vipLevel;
  const int reached = std::max(before, vipLevelOf(privileges.topUpHundredths));
  for (int level = before + 1; level <= reached; ++level) ++privileges.gifts[level];
  player.vipLevel = reached;

  exchange.send(AccMoneyPush{privileges.topUpHundredths});
  if (reached > before) {
    exchange.send(BuyVipReply{.result = FLAG_S2C_BUY_VIP_SUCC,
                              .level = reached,
                              .expireTime = expiryOf(exchange),
                              .rewardIds = waitingGifts(privileges)});
  }
  noteTopUp(exchange, hundredths);
  exchange.tellOwnAnswers();
}

void addVipRoutes(Routes& routes) {
  // Only a store's payment buys a level, and there is no store here: the developer's top-up stands in for it.
  routes.answer(C2S_BUY_VIP, BuyVipReply{FLAG_S2C_BUY_VIP_FAIL});
  routes.on(C2S_REQUEST_VIP_DATA, sendVipData);
  routes.on(onVipGift).orElse(VipRewardReply{FLAG_S2C_GET_VIP_REWARD_FAIL});
  routes.on(C2S_REQUEST_PRACTICE_DATA, onPracticeData);
  routes.on(onPractice).orElse(PracticeReply{FLAG_S2C_PRACTICE_FAIL});
}

}  // namespace stockade::server
