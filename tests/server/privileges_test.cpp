// The altar's seals, top-ups, VIP gifts, practice and the day's tasks between the real session and the local server.
#include "config/tables/achievements.h"
#include "config/tables/vip.h"
#include "protocol/activities/daily_task_packets.h"
#include "protocol/village/seal_packets.h"
#include "protocol/vip/vip_packets.h"
#include "server/features/features.h"
#include "server/player/purse.h"
#include "session/account/profile.h"
#include "session/activities/daily_tasks.h"
#include "session/player/player.h"
#include "session/village/seals.h"
#include "session/vip/vip.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;

constexpr int kHaste = 3;

class Privileges : public ServedGame {};

TEST_F(Privileges, ASealOpensForItsPriceOnceAndEveryHomecomingTellsItsTime) {
  begin(Preset::kLate, [](Player& ann) { ann.purse[COST_GEMS] = 1000; });
  const SealRow& row = config::seal_config().at(kHaste);
  send(gamesvr::packOpenSeal(kHaste, SEAL_OPEN_SHORT));
  EXPECT_EQ(seals::g_tOpenSealTime.at(kHaste), 7 * 86400);
  EXPECT_EQ(g_mainPlayer.gem_, 1000 - row.cost1);
  expectRefused(gamesvr::packOpenSeal(kHaste, SEAL_OPEN_LONG));  // It is open.

  seals::g_tOpenSealTime.clear();
  comeHome();
  send(gamesvr::packAskSealInfo());  // As the home scene does at every homecoming.
  EXPECT_EQ(seals::g_tOpenSealTime.at(kHaste), 7 * 86400);
  EXPECT_EQ(seals::g_tOpenSealTime.at(1), 0);  // Closed seals are told as 0.
  EXPECT_EQ(ann().purse.at(COST_GEMS), 1000 - row.cost1);
}

TEST_F(Privileges, OpeningAllSealsTellsTheirTimesAfterwards) {
  begin(Preset::kLate, [](Player& ann) { ann.purse[COST_GEMS] = 5000; });
  send(gamesvr::packOneKeyOpenSeal(SEAL_OPEN_LONG));
  for (const SealRow& row : config::seal_config()) {
    if (row.type > 0) {
      EXPECT_EQ(seals::g_tOpenSealTime.at(row.type), 30 * 86400) << row.type;
    }
  }
  EXPECT_EQ(g_mainPlayer.gem_, 5000 - config::seal_config().at(0).cost2);
}

TEST_F(Privileges, ATopUpRaisesTheLevelAndItsGiftIsPaidOnce) {
  begin(Preset::kStarter);
  const int need = config::vip_fun_config().at(2).need_rmb;
  server->topUp("ann", need * 100 + 34);
  settle();
  EXPECT_EQ(g_mainPlayer.VipLevel, 2);
  EXPECT_DOUBLE_EQ(g_mainPlayer.AccMoney, need + 0.34);
  EXPECT_EQ(g_mainPlayer.VipReward.at(1), 1);
  EXPECT_EQ(g_mainPlayer.VipReward.at(2), 1);
  EXPECT_TRUE(global::activitesFinished.contains(1));

  send(gamesvr::packGetVipReward(2));
  EXPECT_FALSE(g_mainPlayer.VipReward.contains(2));
  expectRefused(gamesvr::packGetVipReward(2));
  send(gamesvr::packGetVipReward(kDailyVipGiftBase + 2));
  expectRefused(gamesvr::packGetVipReward(kDailyVipGiftBase + 2));
  EXPECT_EQ(ann().vipLevel, 2);
}

TEST_F(Privileges, APracticeGivesExperienceOnceADayAndCountsItsTask) {
  begin(Preset::kLate, [](Player& ann) { ann.vipLevel = 2; });
  const int exp = ann().exp;
  const int level = ann().level;
  send(gamesvr::packRequestPracticeData());
  send(gamesvr::packPractice(2));
  EXPECT_THAT(global::marsIds, ElementsAre(2));
  EXPECT_GT(g_mainPlayer.ExpAddExpireTimestamp, 0);
  EXPECT_TRUE(ann().exp != exp || ann().level != level);
  EXPECT_EQ(daily_tasks::completeTask.at(kPracticeTask), 1);
  expectRefused(gamesvr::packPractice(1));  // The bonus still runs.
  expectRefused(gamesvr::packPractice(4));  // VIP 2 opens two.
}

TEST_F(Privileges, TheLoginCountsItsTaskAndAClaimNeedsThePoints) {
  begin(Preset::kLate);
  EXPECT_EQ(daily_tasks::completeTask.at(kLoginTask), 1);
  const DailyAwardRow& first = *config::active_award_config().begin();
  const DailyAwardRow& last = config::active_award_config().back();
  expectRefused(DailyTaskRewardRequest{last.id});
  server->edit("ann", [](Player& ann) {
    for (const DailyTaskRow& task : config::active_value_config()) ann.privileges.tasks[task.id] = task.num;
  });
  gamesvr::getRewardList();
  settle();
  EXPECT_EQ(daily_tasks::points(), 27);
  gamesvr::getReward(first.id);
  settle();
  EXPECT_TRUE(daily_tasks::rewardID.contains(first.id));
  expectRefused(DailyTaskRewardRequest{first.id});
}

}  // namespace
}  // namespace stockade::server
