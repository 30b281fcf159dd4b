#include <gmock/gmock.h>

#include <cstdlib>

#include "config/tables/achievements.h"
#include "config/tables/activities.h"
#include "config/tables/shop.h"
#include "config/tables/vip.h"
#include "foundation/time/time_tools.h"
#include "screens/battle_entry/entry_screen.h"
#include "screens/shop/shop_page.h"
#include "session/player/player.h"
#include "session/vip/vip.h"
#include "tests/support/drive/journey.h"
#include "tools/sight/sight.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

class VipJourney : public testing::TestWithParam<bool> {
 protected:
  VipJourney() : game({.preset = Preset::kLate, .regional = GetParam(), .settings = {"g_vipDoors=true"}}) {}

  void shot(std::string_view name) { game.keepShot(name); }
  void close() { game.tap("home_icon_2/close.png"); }
  // A button to the shop opens its treasures.
  void expectTreasures() {
    game.play(1);
    ASSERT_TRUE(ui_shop_sub_layer_t::g_layer);
    for (const shop::ListedOffer& offer : ui_shop_sub_layer_t::g_layer->offers())
      EXPECT_EQ(offer.configData->type, GOODS_TYPE_TREASURE);
  }

  Journey game;
};

TEST_P(VipJourney, ATopUpWhileTheVipScreenIsOpenShowsTheLevelReached) {
  game.login();
  const int level = game.serverPlayer().vipLevel;
  game.tap(formatText("vip/vip_badge_%d.png", level));
  game.waitFor(text("ui_vip_layer_cur_lv_tips"));
  shot("vip_screen");

  const int top = vip::s_nVipLvMax();
  game.server().topUp(game.account(), config::vip_fun_config().at(top).need_rmb * 100);
  game.waitFor(text("ui_becomed_vip"));
  EXPECT_FALSE(game.shows(text("ui_vip_layer_cur_lv_tips")));
  EXPECT_EQ(g_mainPlayer.VipLevel, top);
  shot("vip_became");
  game.tap(text("ui_arena_point_sure"));

  game.tap(formatText("vip/vip_badge_%d.png", top));
  game.waitFor(text("ui_vip_layer_max_lv_tip"));
  game.tap(text("ui_vip_door_privileges"));
  game.waitFor(text("ui_vip_state_layer_tab1"));
  shot("vip_privileges");
  game.tap("home_icon_2/comeback.png");
  game.waitFor(text("ui_vip_layer_max_lv_tip"));
  game.tap(text("ui_vip_door_join_gift"));
  game.waitFor(text("ui_vip_join_get"));
  shot("vip_join_gift");
  game.tap(text("ui_vip_join_get"));
  game.play(1);
  EXPECT_EQ(game.serverPlayer().privileges.gifts.count(top), 0);  // Claimed on the server too.
}

TEST_P(VipJourney, TheAltarTheTasksAndThePracticeOpenFromTheHud) {
  game.login();
  game.editPlayer([](server::Player& player) { player.purse[COST_GEMS] = 5000; });
  game.comeBack();

  game.tap("home_icon_2/Altar_2.png");
  game.waitFor(text("redemption_altar"));
  const SealRow& haste = config::seal_config().at(3);
  game.tap(haste.name);
  game.waitFor(text("ui_redemption_t_sure_open_seal"));
  shot("altar_seal");
  game.tap(text("ui_redemption_t_sure_open_seal"));
  // The row is written by the altar's next tick, when the month has begun to run out.
  game.waitFor(text("ui_redemption_t_time_remaining") + tools::convertSecToStr(30 * 86400 - 1, 3));
  shot("altar");
  EXPECT_EQ(game.serverPlayer().purse.at(COST_GEMS), 5000 - haste.cost2);
  close();

  game.tap("home_icon_2/Reward.png");
  game.waitFor(text("ui_reward_tittle"));
  shot("daily_tasks");
  close();

  game.tap("home_icon_2/muse.png");
  game.waitFor(text("ui_vip_understand_title"));
  shot("practice");
  game.tap(formatText("%'d", 5000));  // Grouped as the edition groups it.
  game.waitFor(text("flag_s2c_practice_succ"));
  EXPECT_FALSE(game.shows(text("ui_vip_understand_title")));
  EXPECT_THAT(game.serverPlayer().privileges.practised, testing::ElementsAre(1));
}

// With every other task done, the levy's go button leads to the attack screen and points at its levy.
TEST_P(VipJourney, TheLevyTaskPointsAtTheLevy) {
  constexpr int kLevyTask = 15;
  game.login();
  game.editPlayer([](server::Player& player) {
    for (const DailyTaskRow& task : config::active_value_config())
      player.privileges.tasks[task.id] = task.id == kLevyTask ? 0 : task.num;
  });
  game.comeBack();
  game.tap("home_icon_2/Reward.png");
  game.waitFor(text("ui_reward_tittle"));
  const std::string levy = config::active_value_config().at(kLevyTask).taskContent;
  game.drag({300, 650}, {300, 200});  // Its row is below those in view.
  game.waitFor(levy);
  const Rect row = lookFor(levy)->area;
  std::optional<Point> go;
  for (const Sighting& seen : lookAround()) {
    const double middle = seen.area.center().y;
    if (seen.tappable && seen.name == text("ui_reward_goto") && middle > row.y && middle < row.top())
      go = seen.area.center();
  }
  ASSERT_TRUE(go);
  game.tap(flipped(*go));

  game.waitFor("home_icon_2/guide_arrow_down.png");
  ASSERT_TRUE(ui_attack_home_layer_t::g_layer);
  const Node* levyButton = ui_attack_home_layer_t::g_layer->exposed("m_oLevyButton");
  // On the button itself, at its scale, rising a fifth of its height as it is drawn.
  ASSERT_TRUE(ui_attack_home_layer_t::g_layer->oTargetArrow);
  EXPECT_EQ(ui_attack_home_layer_t::g_layer->oTargetArrow->parent(), levyButton);
  const Rect button = levyButton->worldBounds();
  const Point arrow = lookFor("home_icon_2/guide_arrow_down.png")->area.center();
  EXPECT_GT(arrow.x, button.x);
  EXPECT_LT(arrow.x, button.right());
  EXPECT_GT(arrow.y, button.y);
  shot("levy_guide");
}

// The HUD's first top-up button offers the shop until a top-up and then the gift, once; the VIP screen's developer
// door shows what the next level's gift still wants.
TEST_P(VipJourney, TheFirstTopUpAndTheNextLevelsGiftLeadToTheShopOrTheirGift) {
  game.login();
  game.editPlayer([](server::Player& player) {
    player.activities.toppedUp = 0;
    player.activities.topUpGiftsTaken.clear();
  });
  game.comeBack();
  game.tap("home_icon_2/first_pay.png");
  game.waitFor(text("ui_top_up"));
  shot("first_top_up_offer");
  game.tap(text("ui_top_up"));
  expectTreasures();
  game.comeBack();

  game.server().topUp(game.account(), 100);
  game.play(1);
  const GoodsList gift =
      config::reward_config().at(config::activities_config().at(ACTIVITY_FIRST_TOP_UP).reward).goods_list;
  const int held = game.serverPlayer().bag[gift.front().GoodsId];
  // Now the button beckons, with the frames of its animation in place of its picture.
  const auto beckoning = [] {
    std::optional<Point> button;
    for (const Sighting& seen : lookAround()) {
      if (seen.tappable && seen.name.starts_with("activity_icon_")) button = seen.area.center();
    }
    return button;
  };
  ASSERT_TRUE(beckoning());
  game.tap(flipped(*beckoning()));
  game.waitFor(text("ui_claim"));
  shot("first_top_up_gift");
  game.tap(text("ui_claim"));
  game.play(10);  // The gift flies to the bag, and a tip tells of each of its goods.
  EXPECT_FALSE(game.shows(text("ui_first_reward_title")));
  EXPECT_FALSE(game.shows("home_icon_2/first_pay.png"));  // Taken, so the daily pack has its place.
  EXPECT_FALSE(beckoning());
  EXPECT_TRUE(game.serverPlayer().activities.topUpGiftsTaken.contains(ACTIVITY_FIRST_TOP_UP));
  EXPECT_EQ(game.serverPlayer().bag[gift.front().GoodsId], held + gift.front().GoodsNum);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(gift.front().GoodsId), held + gift.front().GoodsNum);

  game.tap(formatText("vip/vip_badge_%d.png", game.serverPlayer().vipLevel));
  game.tap(text("ui_vip_door_charge_reward"));
  game.waitFor("activity/item_bar_bg.png");  // The gifts of the level, in every channel.
  shot("charge_reward");
  game.tap(text("ui_top_up"));  // Nothing of the next level waits to be claimed.
  expectTreasures();
  EXPECT_FALSE(game.shows("activity/item_bar_bg.png"));
}

INSTANTIATE_TEST_SUITE_P(Editions, VipJourney, testing::Bool());

}  // namespace
}  // namespace stockade
