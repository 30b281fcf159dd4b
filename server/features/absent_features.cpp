// The features that this server does not run. Every list is empty and every claim is turned down, so that no screen
// waits in vain.
#include "protocol/account/profile_packets.h"
#include "protocol/activities/daily_task_packets.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/clan/clan_packets.h"
#include "protocol/village/hero_packets.h"
#include "protocol/village/seal_packets.h"
#include "protocol/village/wish_packets.h"
#include "protocol/vip/privilege_packets.h"
#include "protocol/vip/vip_packets.h"
#include "server/features/features.h"

namespace stockade::server {
namespace {

constexpr int kFailed = 1;

// A level never ends here, so it always has this long to run.
constexpr std::int64_t kVipLease = 365 * 24 * 3600;

// Even without a VIP level the whole record is sent, since it carries the day's counts.
void onVipData(Exchange& exchange) {
  const Player& player = exchange.player();
  exchange.send(VipDataReply{.levelCode = player.vipLevel,
                             .expireTime = player.vipLevel > 0 ? exchange.now() + kVipLease : 0,
                             .dailyGiftTaken = 1,
                             .heroFreeCount = player.today.freeRevivals,
                             .specifyAttackCount = player.today.chosenAttacks,
                             .lootDoubleCount = player.today.lootOffers,
                             .heroGemCount = player.today.paidRevivals,
                             .lastDoubleCostGem = player.today.lootOfferPrice});
}

void addPrivileges(Routes& routes) {
  routes.on(C2S_REQUEST_VIP_DATA, onVipData);
  routes.answer(C2S_BUY_VIP, BuyVipReply{FLAG_S2C_BUY_VIP_FAIL});
  routes.answer(C2S_GET_VIP_REWARD, VipRewardReply{FLAG_S2C_GET_VIP_REWARD_INVALID});
  routes.answer(C2S_REQUEST_PRACTICE_DATA, PracticeDataReply{});
  routes.answer(C2S_PRACTICE, PracticeReply{FLAG_S2C_PRACTICE_FAIL});
  routes.answer(C2S_ASK_SEAL_INFO, SealInfoReply{});
  routes.answer(C2S_OPEN_SEAL, OpenSealReply{FLAG_OPEN_SEAL_FAIL_FOR_TIME});
  routes.answer(C2S_ONE_KEY_OPEN_SEAL, OneKeyOpenSealReply{FLAG_ONE_KEY_OPEN_SEAL_FOR_LEVEL});
}

void addTasks(Routes& routes) {
  routes.answer(C2S_GET_ACTIVE_VALUE_INFO, DailyTasksPush{});
  routes.answer(C2S_GET_ACTIVE_VALUE_AWARD, DailyTaskRewardReply{.result = kFailed});
}

}  // namespace

void addAbsentFeatureRoutes(Routes& routes) {
  for (const auto add : {addPrivileges, addTasks}) {
    add(routes);
  }
}

}  // namespace stockade::server
