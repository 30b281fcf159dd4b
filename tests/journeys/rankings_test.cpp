// The rankings and other players' profiles by touches, in both editions: the power ranking on opening, a clan's
// members in the clan ranking's place, a weekly reward taken once across a restart, and a made-up player's profile
// from a visit.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "screens/profile/profile_screen.h"
#include "screens/ranking/rank_reward_window.h"
#include "screens/ranking/ranking_window.h"
#include "server/world/presets.h"
#include "session/ranking/rank_rewards.h"
#include "session/ranking/rankings.h"
#include "tests/support/drive/journey.h"

namespace stockade {
namespace {

constexpr Point kListMiddle{512, 450};

// The test parameter picks the edition, true for the regional one. GoogleTest builds a fresh
// fixture for every run, so each test and edition gets a Journey of its own, logged in by the test
// body.
class Rankings : public testing::TestWithParam<bool> {
 protected:
  Rankings() : game({.preset = Preset::kLate, .regional = GetParam()}) {}

  void shot(std::string_view name) { game.keepShot(name); }

  // Returns once the window exists, which says nothing of its lists: callers wait for the rows or
  // pictures they need.
  void openRankings() {
    game.tap("home_icon_2/rankingList.png");
    game.waitUntil("the ranking window", [] { return ui_top_t::g_layer != nullptr; });
  }

  Journey game;
};

TEST_P(Rankings, OpenOnPowerShowAClansMembersAndGiveTheWeeksRewardOnce) {
  game.login();
  openRankings();
  EXPECT_EQ(ui_top_t::g_layer->currentTab(), TAB_SWORD);
  // The rows come separately from the window, so this waits for at least two of them before the
  // picture and the scroll.
  game.waitUntil("the power ranking", [] { return global::swordRankData.count > 1; });
  game.play(0.5);
  shot("rankings_power");
  // Touch y grows downwards, so the finger moves 350 up and brings later rows into view.
  game.drag({512, 600}, {512, 250});
  game.play(0.5);
  shot("rankings_power_scrolled");

  game.tap(text("ui_rankingListLayer_ccLabelTopPlayers"));
  game.waitFor(text("ui_top_clans_node_t_ranking") + ":" + std::to_string(global::playerRankData.data.front().rank));
  shot("rankings_trophies");
  game.tap(text("ui_rankingListLayer_ccLabelTopPillage"));
  game.waitUntil("the plunder ranking", [] { return ui_top_players_t::g_topPillage_layer->table() != nullptr; });
  shot("rankings_plunder");

  game.tap(text("ui_rankingListLayer_ccLabelTopClans"));
  game.waitUntil("the clan ranking", [] { return ui_top_clans_t::g_layer && ui_top_clans_t::g_layer->table(); });
  shot("rankings_clans");
  // A copy of the name, kept to recognise the same row again after the way back from the members.
  const std::string first = global::clanRankData.data.front().clanName;
  game.tap(first);
  game.waitFor(text("ui_top_clans_node_t_totalPoints") + ":");
  // The members replace the ranking within the window, so the tab's caption must be gone until the
  // back button restores it.
  EXPECT_FALSE(game.shows(text("ui_rankingListLayer_ccLabelTopClans")));
  shot("rankings_clan_members");
  game.tap("home_icon_2/comeback.png");
  game.waitFor(text("ui_rankingListLayer_ccLabelTopClans"));
  game.waitFor(first);

  game.tap(text("ui_rankingListLayer_ccLabelSearchClans"));
  game.play(0.5);
  shot("rankings_search");

  // Reopened at once, the window reads what it was sent.
  game.tap(text("player_sword_rankings"));
  game.tap("home_icon_2/close.png");
  game.play(0.5);
  openRankings();
  game.waitFor("vip/vip_extreme_box.png");
  // Opening the window a second time must not have sent a request that the server turned down.
  EXPECT_FALSE(game.server().takeRefusals().size());

  // Fatal, unlike the checks around it: without a reward to claim, the steps below have nothing to
  // act on.
  ASSERT_TRUE(rank_rewards::canClaim(RANK_TYPE_SWORD));
  game.tap("vip/vip_extreme_box.png");
  game.waitUntil("the weekly rewards", [] { return ui_top_reward_t::g_layer != nullptr; });
  game.play(0.5);
  shot("rankings_rewards");
  // The first place holds more goods than its row shows: the mark after the third opens them all.
  game.tap("...");
  game.waitFor("activity/item_bar_bg.png");
  shot("rankings_rewards_all_goods");
  game.tap(Point{512, 20});
  game.play(0.5);
  EXPECT_FALSE(game.shows("activity/item_bar_bg.png"));
  // The later check accepts an equal count, so it shows only that the bag lost no entries; the
  // claim itself is shown by canClaim turning false.
  const int bagBefore = static_cast<int>(game.serverPlayer().bag.size());
  game.tap(text("get_button_tips"));
  game.waitFor(text("get_success"));
  EXPECT_FALSE(rank_rewards::canClaim(RANK_TYPE_SWORD));
  EXPECT_GE(static_cast<int>(game.serverPlayer().bag.size()), bagBefore);

  game.comeBack();
  // A rank above zero shows that the player is still placed after the restart, so the refusal
  // below is not for want of a rank.
  EXPECT_GT(rank_rewards::g_swordRewardRank, 0);
  EXPECT_FALSE(rank_rewards::canClaim(RANK_TYPE_SWORD));
}

TEST_P(Rankings, AVisitedPlayersProfileShowsItsFivePages) {
  game.login();
  game.visit(server::robotId(8, 5));
  game.tap(text("ui_visit_check"));
  game.waitUntil("the profile", [] { return ui_moreInfo_layer::g_layer && ui_moreInfo_layer::g_layer->pages(); });
  game.play(0.5);
  shot("profile_base");
  game.tap("more_moreInfo.png");
  game.play(1);
  game.waitFor(text("ui_check_cup", ui_moreInfo_layer::g_layer->data()->cup));
  shot("profile_details");
  game.tap(kListMiddle);
  game.play(1);

  const char* pages[] = {"profile_blessings", "profile_hero_stars", "profile_troop_stars", "profile_building_stars"};
  // The names are indexed by page - 1, which takes PAGE_BLESSING to be 1, while currentPage()
  // counts from one: the first drag leaves page 1 as current page 2 and saves pages[0].
  for (int page = PAGE_BLESSING; page <= PAGE_BUILDING_STARS; ++page) {
    game.drag({700, 400}, {300, 400});
    game.play(1);
    EXPECT_EQ(ui_moreInfo_layer::g_layer->currentPage(), page + 1);
    shot(pages[page - 1]);
  }
  // The same id gives the same made-up player, so the server's own copy can vouch for the level
  // that the client was sent.
  EXPECT_EQ(ui_moreInfo_layer::g_layer->data()->level, server::robotWithId(server::robotId(8, 5))->level);
}

// Bool() yields false and true, so each test runs twice, with Standard or Regional at the end of
// its name.
INSTANTIATE_TEST_SUITE_P(Editions, Rankings, testing::Bool(),
                         [](const auto& edition) { return edition.param ? "Regional" : "Standard"; });

}  // namespace
}  // namespace stockade
