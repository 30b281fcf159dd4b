#include "config/tables/vip.h"
#include "protocol/vip/privilege_packets.h"
#include "protocol/vip/vip_packets.h"
#include "session/account/login.h"
#include "session/vip/vip.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using Vip = AtHome;

TEST_F(Vip, DataGivesTheDailyGiftOnlyToATrueVipWhoHasNotTakenIt) {
  const struct {
    VipDataReply reply;
    int level;
    bool isTrial;
    std::map<int, int> gifts;
  } cases[] = {
      {{.levelCode = 5, .rewardIds = {1, 2}}, 5, false, {{15, 1}}},
      {{.levelCode = 5, .dailyGiftTaken = 1}, 5, false, {}},
      {{.levelCode = 103}, 3, true, {}},
      {{.marker = -1}, 0, false, {}},
  };
  for (const auto& [reply, level, isTrial, gifts] : cases) {
    global::isVipReady = false;
    game.receive(reply);
    EXPECT_TRUE(global::isVipReady);
    EXPECT_EQ(g_mainPlayer.VipLevel, level);
    EXPECT_EQ(g_mainPlayer.IsExperienceVip, isTrial);
    EXPECT_EQ(g_mainPlayer.VipReward, gifts);
  }
}

TEST_F(Vip, APurchaseEndsATrialAndItsGiftsAreOpenedOneByOne) {
  game.receive(VipDataReply{.levelCode = 103});
  game.receive(BuyVipReply{.level = 4, .rewardIds = {3, 3, 4}});
  EXPECT_FALSE(g_mainPlayer.IsExperienceVip);
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_GET_WORKER_STATE));

  game.receive(VipRewardReply{.rewardId = 3});
  EXPECT_EQ(g_mainPlayer.DailyRewardCount, 0);
  game.receive(VipRewardReply{.rewardId = 14});
  EXPECT_EQ(g_mainPlayer.DailyRewardCount, 1);
  EXPECT_THAT(g_mainPlayer.VipReward, ElementsAre(Pair(3, 1), Pair(4, 1)));
}

TEST_F(Vip, APracticeTakesItsGoldAndStartsItsBonus) {
  game.receive(PracticeDataReply{25, 600});
  EXPECT_EQ(g_mainPlayer.ExpAddRate, 0.25);
  EXPECT_EQ(g_mainPlayer.DailyPracticeCount, 0);

  const PracticeRow& practice = config::practice_config().at(1);
  village.stocks[COST_GOLD] = {*practice.need_resource.gold + 1, 1'000'000};
  gamesvr::packPractice(1);
  game.receive(PracticeReply{FLAG_S2C_PRACTICE_SUCC});
  EXPECT_EQ(gold(), 1);
  EXPECT_EQ(g_mainPlayer.ExpAddExpireTimestamp, game.clock.now() + practice.exp_add_time);
  EXPECT_EQ(g_mainPlayer.playerCurExp_, 0);
  EXPECT_THAT(global::marsIds, ElementsAre(1));
}

TEST_F(Vip, ARefusedAttackOnAChosenPlayerStillEndsTheShield) {
  g_mainPlayer.shieldTime_ = 500;
  game.receive(SpecifyAttackReply{FLAG_S2C_SPECIFY_ATTACK_ENEMY_IN_SHIELD});
  EXPECT_EQ(g_mainPlayer.shieldTime_, 0);
  EXPECT_EQ(g_mainPlayer.DailySpecifyAttackFreeCount, 0);
  EXPECT_THAT(game.takeTips(), ElementsAre(text("flag_s2c_specify_attack_enemy_in_shield")));
}

}  // namespace
}  // namespace stockade
