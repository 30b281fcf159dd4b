// The activities through the notice board, in both editions: the pages show what the server holds, a claim is paid by
// the server and counted down on the badges, a gift code is good once, and fireworks fly over the home village.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "screens/activities/activity_board.h"
#include "screens/activities/fireworks_layer.h"
#include "server/player/purse.h"
#include "session/activities/activity_rewards.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"

namespace stockade {
namespace {

constexpr int kFireworks = 121;

class Activities : public testing::TestWithParam<bool> {
 protected:
  Activities() : game({.preset = Preset::kLate, .regional = GetParam()}) {}

  void shot(std::string_view name) { game.keepShot(name); }
  static std::string titleOf(int activity) { return config::activities_config().at(activity).title; }

  void openBoard() {
    game.tap("home_icon_2/activities_gift.png");
    game.waitFor(text("ui_notice_promotionLayer_ccLabelsales"));
    game.tap(text("ui_notice_promotionLayer_ccLabelsales"));
    game.waitFor(titleOf(ACTIVITY_TOP_UP));
  }
  void choose(int activity) {
    game.tap(titleOf(activity));
    game.frames(5);
  }

  Journey game;
};

TEST_P(Activities, EachPageShowsAndTheBuildersGiftIsPaidOnce) {
  game.login();
  openBoard();
  game.play(6);  // Until the greetings of the login have gone from over the board.
  const int builders = global::g_mainPlayer.builderAmount_;
  ASSERT_GE(builders, 2);
  const std::vector<int> menu = global::activities_ids;
  ASSERT_EQ(menu.front(), ACTIVITY_FIREWORKS);
  shot(formatText("activities_%d", menu.front()));
  for (const int page : menu) {
    if (page == menu.front()) continue;
    // The rest of the menu lies further down.
    if (!game.shows(titleOf(page))) {
      game.drag({220, 560}, {220, 300});
      game.frames(60);
    }
    choose(page);
    game.play(3);
    shot(formatText("activities_%d", page));
    if (page != ACTIVITY_BUILDERS) continue;
    const int waiting = global::tCanGetActiveiesRewards.at(ACTIVITY_BUILDERS);
    game.tap(text("get_button_tips"));
    game.frames(10);
    EXPECT_TRUE(game.serverPlayer().activities.builderGifts.contains(2));
    EXPECT_EQ(global::tCanGetActiveiesRewards.at(ACTIVITY_BUILDERS), waiting - 1);
  }
}

TEST_P(Activities, AGiftCodeIsGoodOnce) {
  game.login();
  openBoard();
  // The gift codes stand last in the menu.
  for (int drag = 0; drag < 3 && !game.shows(titleOf(ACTIVITY_GIFT_CODES)); ++drag) {
    game.drag({220, 560}, {220, 160});
    game.frames(60);
  }
  choose(ACTIVITY_GIFT_CODES);
  game.fill(1, "STOCKADE03");
  shot("activities_gift_code");
  game.tap(text("exchangeButton"));
  game.frames(10);
  EXPECT_TRUE(game.serverPlayer().activities.giftCodeRewards.contains(2));
  game.tap(text("exchangeButton"));
  game.frames(10);
  EXPECT_EQ(game.server().takeRefusals().size(), 1u);
}

TEST_P(Activities, TwentyFiveFireworksFlyFromTheRightLauncher) {
  game.login();
  game.editPlayer([](server::Player& player) { player.bag[kFireworks] = 25; });
  game.comeBack();
  game.waitUntil("the fireworks layer", [] { return ui_daily_shelling_t::g_layer.get() != nullptr; });
  game.frames(10);
  EXPECT_EQ(fireworks::fireworksAmount, 25);
  shot("fireworks_idle");
  // In the shot's pixels, from the top: the rocket, and the right launcher's band.
  game.drag({512, 0.2 * 768}, {0.75 * 1024, 768 - 150});
  game.frames(12);
  shot("fireworks_flying");
  game.frames(40);
  shot("fireworks_bursts");
  game.play(8);
  EXPECT_EQ(server::countInBag(game.serverPlayer(), kFireworks), 0);
  EXPECT_EQ(fireworks::fireworksAmount, 0);
  EXPECT_FALSE(ui_daily_shelling_t::g_layer->isSelfEmissionStart());
  EXPECT_FALSE(game.shows("smallGround.png")) << "no badge with nothing left to fire";
}

INSTANTIATE_TEST_SUITE_P(Editions, Activities, testing::Bool());

}  // namespace
}  // namespace stockade
