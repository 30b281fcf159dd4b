// The features that this server does not run. Every list is empty and every claim is turned down, so that no screen
// waits in vain.
#include "protocol/account/profile_packets.h"
#include "protocol/activities/activity_packets.h"
#include "protocol/activities/activity_reward_packets.h"
#include "protocol/activities/daily_task_packets.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/clan/clan_packets.h"
#include "protocol/village/fireworks_packets.h"
#include "protocol/village/hero_packets.h"
#include "protocol/village/wish_packets.h"
#include "protocol/vip/privilege_packets.h"
#include "protocol/vip/vip_packets.h"
#include "server/features/features.h"

namespace stockade::server {
namespace {

constexpr int kFailed = 1;

void addPrivileges(Routes& routes) { routes.answer(C2S_BUY_VIP, BuyVipReply{FLAG_S2C_BUY_VIP_FAIL}); }

void addTasks(Routes& routes) { routes.ignore(C2S_GET_GUIDE_PVP_REWARD); }

void addActivities(Routes& routes) {
  routes.answer(C2S_GET_ALLACTIVE_STATUS, ActivityTimesReply{});
  routes.answer(C2S_GET_DAY_REWARD_COUNT, DayRewardCountReply{});
  routes.answer(C2S_DAY_REWARD, DayRewardReply{FLAG_DAY_REWARD_NOT_IN_ACTIVITY});
  routes.answer(C2S_GET_RICH_RANK, RichRankReply{});
  routes.answer(C2S_GET_TREASURE_TIME, TreasureTimeReply{});
  routes.answer(C2S_GET_VICTORIOUS_COUNT, VictoryCountReply{});
  routes.answer(C2S_GET_VICTORIOUS_REWARD, VictoryRewardReply{kFailed});
  routes.answer(C2S_EXPEDITONARY_PLAYERS_RANK, ExpeditionRankReply{});
  routes.answer(C2S_EXPEDITONARY_PLAYER_INFO, ExpeditionInfoReply{});
  routes.answer(C2S_GET_SWORD_ACTIVITY_RANK, SwordActivityRankReply{-1, -1});
  routes.answer(C2S_GET_SWORD_ACTIVITY_REWARD, SwordActivityRewardReply{FLAG_SWORD_RANK_FAIL});
  routes.answer(C2S_GET_BACK_GIFT, BackGiftReply{FLAG_GET_BACK_GIFT_REWARD_FAIL});
  routes.answer(C2S_WORKER_REWARD, WorkerRewardReply{FLAG_WORKER_REWARD_FAIL});
  routes.answer(C2S_CANNON_FIRE_GUNS, FireGunsReply{kFailed});
  routes.answer(C2S_USE_ACTIVECODE, ActiveCodeReply{FLAG_S2C_USE_ACTIVECODE_NOT_EXIST});
}

}  // namespace

void addAbsentFeatureRoutes(Routes& routes) {
  for (const auto add : {addPrivileges, addTasks, addActivities}) {
    add(routes);
  }
}

}  // namespace stockade::server
