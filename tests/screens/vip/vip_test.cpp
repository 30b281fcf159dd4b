#include "session/vip/vip.h"
#include "config/tables/achievements.h"
#include "protocol/activities/daily_task_packets.h"
#include "protocol/vip/vip_packets.h"
#include "screens/vip/vip_popups.h"
#include "session/activities/daily_tasks.h"
#include "tests/support/screens/test_home_scene.h"
#include "widgets/bases/scenes.h"
#include "widgets/navigation/to_rewards.h"

namespace stockade {
namespace {

using namespace ::testing;

class VipScreens : public TestHomeScene {
 protected:
  VipScreens() {
    player.playerLv_ = 20;
    enterHome();
  }
};

TEST_F(VipScreens, TheBarCountsTenUnitsToTheLevelsPrice) {
  player.VipLevel = 2;
  player.AccMoney = 12.34;  // Against level 3's 50.
  showScreen(to::Vip{});
  frames(1);
  EXPECT_TRUE(shows("123/500"));
  shot("/tmp/vip_screen.png");
}

TEST_F(VipScreens, ATrialVipGetsNoDailyGiftAndATopUpBringsThePopup) {
  player.VipLevel = 3;
  player.IsExperienceVip = true;
  player.VipReward = {{13, 1}};
  showScreen(to::Vip{});
  frames(1);
  tap("vip/vip_gift_bag_ok.png");
  EXPECT_THAT(tips.shown, Contains(text("ui_not_vip")));

  const VipPopups popups;                              // As the client has it whatever shows.
  receive(BuyVipReply{.level = 4, .rewardIds = {4}});  // A developer's top-up, as the store's would.
  frames(1);
  EXPECT_TRUE(shows(text("ui_becomed_vip")));
  EXPECT_FALSE(shows(text("ui_vip_layer_cur_lv_tips")));
  shot("/tmp/vip_became.png");
}

TEST_F(VipScreens, ATrialCodeIsBroughtDownToItsLevel) {
  receive(BuyVipReply{.level = 103});
  EXPECT_EQ(player.VipLevel, 3);
  EXPECT_TRUE(player.IsExperienceVip);
}

TEST_F(VipScreens, AllTasksDoneFillTheBarAndOpenEveryClaim) {
  DailyTasksPush push{.isZeroUpdate = 1};
  for (const DailyTaskRow& task : config::active_value_config()) push.tasks.push_back({task.id, task.num});
  receive(push);
  showScreen(to::DailyTasks{});
  frames(1);
  EXPECT_TRUE(shows(text("ui_reward_complete", 18, 18)));
  EXPECT_TRUE(shows(text("ui_reward_value", 27)));
  EXPECT_TRUE(shows(text("ui_reward_warmming4")));
  shot("/tmp/vip_tasks.png");
  tap(text("ui_reward_get_reward"));
  EXPECT_THAT(takeSent<DailyTaskRewardRequest>(), SizeIs(1));
}

TEST_F(VipScreens, PracticeShowsTwoMoreCardsThanTheLevel) {
  for (const int level : {0, 1, 2}) {
    player.VipLevel = level;
    showScreen(to::VipPractice{});
    frames(1);
    shot(formatText("/tmp/vip_practice_%d.png", level));
    for (int option = 1; option <= 4; ++option) {
      EXPECT_EQ(shows(formatText("vip_understand/muse_%d.png", option)), option <= level + 2) << level;
    }
    tap("home_icon_2/close.png");
    frames(1);
  }
}

}  // namespace
}  // namespace stockade
