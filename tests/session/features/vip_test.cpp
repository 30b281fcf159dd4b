/*
 * Feeds server replies about VIP levels, practice, chosen attacks and shop times to a session at
 * home, and checks what they leave in the global player. Most tests set a field to a telling value
 * first, so that a reset, a kept value and an overwritten one can be told apart. The practice test
 * also needs its request packed before the reply arrives.
 */
#include "config/tables/vip.h"
#include "protocol/vip/privilege_packets.h"
#include "protocol/vip/vip_packets.h"
#include "session/account/login.h"
#include "session/vip/vip.h"
#include "tests/session/features/at_home.h"

namespace stockade {
namespace {

using Vip = AtHome;

// A code of 103 means level 3 on trial, while 5 is level 5 in full. The daily gift's id is ten
// more than the level, so level 5 gets gift 15; the reward ids 1 and 2 add no gift here.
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
    // Cleared in each round, because the flag left by the round before would otherwise satisfy the
    // check.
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
  // Id 3 comes twice and counts as two gifts. Opening one leaves {3: 1, 4: 1} beside the daily
  // gift 14.
  game.receive(BuyVipReply{.level = 4, .rewardIds = {3, 3, 4}});
  EXPECT_FALSE(g_mainPlayer.IsExperienceVip);
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_GET_WORKER_STATE));

  game.receive(VipRewardReply{.rewardId = 3});
  EXPECT_EQ(g_mainPlayer.DailyRewardCount, 0);
  // Only the daily gift, 14 for level 4, raises the daily count; gift 3 above left it at zero.
  game.receive(VipRewardReply{.rewardId = 14});
  EXPECT_EQ(g_mainPlayer.DailyRewardCount, 1);
  EXPECT_THAT(g_mainPlayer.VipReward, ElementsAre(Pair(3, 1), Pair(4, 1)));
}

TEST_F(Vip, APracticeTakesItsGoldAndStartsItsBonus) {
  game.receive(PracticeDataReply{25, 600});
  EXPECT_EQ(g_mainPlayer.ExpAddRate, 0.25);
  EXPECT_EQ(g_mainPlayer.DailyPracticeCount, 0);

  const PracticeRow& practice = config::practice_config().at(1);
  // One gold more than the price, so that exactly 1 is left once the price is taken.
  village.stocks[COST_GOLD] = {*practice.need_resource.gold + 1, 1'000'000};
  // The reply carries just a flag, so packing the request is what notes which practice it settles.
  // Without this call there would be no row to charge.
  gamesvr::packPractice(1);
  game.receive(PracticeReply{FLAG_S2C_PRACTICE_SUCC});
  EXPECT_EQ(gold(), 1);
  EXPECT_EQ(g_mainPlayer.ExpAddExpireTimestamp, game.clock.now() + practice.exp_add_time);
  EXPECT_EQ(g_mainPlayer.playerCurExp_, 0);
  EXPECT_THAT(global::marsIds, ElementsAre(1));
}

TEST_F(Vip, ARefusedAttackOnAChosenPlayerStillEndsTheShield) {
  g_mainPlayer.shieldTime_ = 500;
  // The flag is a refusal, so the free attack is not counted as used although the shield goes from
  // 500 to 0.
  game.receive(SpecifyAttackReply{FLAG_S2C_SPECIFY_ATTACK_ENEMY_IN_SHIELD});
  EXPECT_EQ(g_mainPlayer.shieldTime_, 0);
  EXPECT_EQ(g_mainPlayer.DailySpecifyAttackFreeCount, 0);
  EXPECT_THAT(game.takeTips(), ElementsAre(text("flag_s2c_specify_attack_enemy_in_shield")));
}

// Each offer's next purchase is its last one plus the shop's cool-down for it; offers the push leaves out, or the shop
// does not sell, keep what they had.
TEST_F(Vip, ThePurchaseTimesPushStartsEachListedOffersCoolDown) {
  // 601 has an old time to be replaced and 602 one to be kept. 515 starts without an entry, and
  // 9999 must not gain one.
  g_mainPlayer.buyShieldInfo = {{601, 5}, {602, 7}};
  // Three entries of a 16-bit offer id and a 32-bit time: 515 at 1000, 601 at 2000, 9999 at 1000.
  game.receive(Packet{S2C_SEND_SHOP_GOODS_BUY_TIME_STAMP, {0, 3, 0x02, 0x03, 0,    0,    0x03, 0xE8, 0x02, 0x59,
                                                           0, 0, 0x07, 0xD0, 0x27, 0x0F, 0,    0,    0x03, 0xE8}});
  EXPECT_EQ(g_mainPlayer.buyShieldInfo,
            (std::map<int, std::int64_t>{{515, 1000 + 86400}, {601, 2000 + 2 * 86400}, {602, 7}}));
}

}  // namespace
}  // namespace stockade
