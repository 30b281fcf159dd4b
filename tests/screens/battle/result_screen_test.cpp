/*
 * Opens the battle's result with made-up outcomes and reads from the stage what it shows: the
 * verdict, the rows of loot, trophies and experience, and the offer to multiply the loot for gems.
 * Most tests open it through one helper that plays the clock until the numbers have counted up,
 * while those about the first moments add the screen themselves. Inputs that are not in the
 * result, such as the player's gems and trophies, the raided player and the battle stamp, are
 * globals, which a test sets before it opens the screen.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "config/text.h"
#include "engine/engine.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "screens/battle/message/message_screen.h"
#include "screens/battle/result/result_screen.h"
#include "session/arena/arena.h"
#include "session/battle/battle_state.h"
#include "session/player/player.h"
#include "session/whereabouts.h"
#include "tests/support/foundation/temp_folder.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/widgets/test_stage.h"
#include "tools/sight/sight.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// It also serves as the wait for a tip to go.
constexpr double kCountingSeconds = 3;

class ResultScreen : public testing::Test, protected TestStage {
 protected:
  void open(settleData result) {
    // Without this the result before would still stand in the scene, and a check for a text could
    // be met by the wrong one.
    scene().removeChildren();
    scene().add(make<ui_settleCountLayer_t>(std::move(result)));
    play(kCountingSeconds);
  }
};

TEST_F(ResultScreen, TheArenaCountsItsCreditsByTheStars) {
  // The credits come to 380 a star here: one star gives 380, two give 760. One star is a defeat
  // and two are a victory.
  open({.battleMode = BATTLE_MODE_ARENA, .victory = false, .starCount = 1});
  EXPECT_TRUE(shows("settleCount/lose.png"));
  EXPECT_FALSE(shows("settleCount/light.png"));
  EXPECT_TRUE(shows("+380"));
  EXPECT_TRUE(shows(text("theCurrentIntegral"))) << "named as the arena names its points";

  open({.battleMode = BATTLE_MODE_ARENA, .victory = true, .starCount = 2});
  EXPECT_TRUE(shows("settleCount/victory.png"));
  EXPECT_TRUE(shows("settleCount/light.png"));
  EXPECT_TRUE(shows("+760"));
  EXPECT_FALSE(shows(text("settlecount_word_gold")));

  // The stars decide in the arena, whatever the battle said.
  open({.battleMode = BATTLE_MODE_ARENA, .victory = true, .starCount = 1});
  EXPECT_TRUE(shows("settleCount/lose.png"));
  EXPECT_TRUE(shows("+380"));
  open({.battleMode = BATTLE_MODE_ARENA, .victory = false, .starCount = 2});
  EXPECT_TRUE(shows("settleCount/victory.png"));
  EXPECT_TRUE(shows("+760"));

  arena::isAccess = true;
  open({.battleMode = BATTLE_MODE_ARENA, .victory = true, .starCount = 3});
  EXPECT_FALSE(shows("+760"));
  EXPECT_FALSE(shows(text("settlecount_word_credits"))) << "no line of points in the first assessment";
}

TEST_F(ResultScreen, ALossShowsNoMoreTrophiesThanThePlayerHeldAndNoExperienceForAStandingHall) {
  // A loss of 20 is shown as 12, since no more than the 12 held can go. The screen only shows the
  // loss: the player's own count is still 12 afterwards.
  global::g_mainPlayer.playerCups_ = 12;
  // The 5 gained are less than the 50 that the hall is worth, so the hall still stands and the row
  // of experience stays away.
  open({.battleMode = BATTLE_MODE_PVP, .starCount = 1, .MainHallExp = 50, .gainExp = 5, .cup = -20});
  EXPECT_TRUE(shows("-12"));
  EXPECT_FALSE(shows(text("settlecount_word_experience")));
  EXPECT_EQ(global::g_mainPlayer.playerCups_, 12);

  // Now 60 were gained: the 50 for the hall and 10 over, which is the number looked for below.
  open({.battleMode = BATTLE_MODE_PVP, .starCount = 2, .MainHallExp = 50, .gainExp = 60, .cup = 20});
  EXPECT_TRUE(shows(text("settlecount_word_experience")));
  EXPECT_TRUE(shows("10"));                                                                      // The star bonus.
  EXPECT_FALSE(shows(text("vip_resource_double_gem", global::g_mainPlayer.LastDoubleCostGem)));  // No battle stamp.
}

// The screen holds its two sheets while it shows, and asks for the ground's as well, which the home keeps. Five lines
// rule the rows, however many there are; the star bonus stands on the last star; an earned star is nothing in its
// place until it fades in, where an unearned one stands grey from the start.
TEST_F(ResultScreen, TheScreenHoldsItsSheetsRulesFiveLinesAndFadesItsEarnedStarsIn) {
  const std::string returned[]{g_res_prefix + "ui/settleCount/settleCount.plist",
                               g_res_prefix + "ui/vip_understand/vip_understand.plist"};
  const std::string kept = g_res_prefix + "map/map_ground_3.plist";
  // The counts are taken before the screen is made, so the checks measure only what this screen
  // adds to them.
  std::vector<int> asked{resmng::plistCount(returned[0]), resmng::plistCount(returned[1]), resmng::plistCount(kept)};
  std::vector<int> given{resmng::plistReturns(returned[0]), resmng::plistReturns(returned[1]),
                         resmng::plistReturns(kept)};
  // Added without the helper, because its three seconds would let the earned stars finish fading
  // in.
  scene().add(make<ui_settleCountLayer_t>(
      settleData{.battleMode = BATTLE_MODE_PVP, .starCount = 2, .MainHallExp = 50, .gainExp = 60, .cup = 20}));
  frames(1);
  EXPECT_EQ(resmng::plistCount(returned[0]), asked[0] + 1);
  EXPECT_EQ(resmng::plistCount(returned[1]), asked[1] + 1);
  EXPECT_EQ(resmng::plistCount(kept), asked[2] + 1);
  const auto shown = [this](std::string_view frame) {
    return std::ranges::count(lookAround(), frame, &Sighting::name);
  };
  // Two stars are earned, the left and the big one, so neither shows a grey picture; the right one
  // is unearned and does.
  EXPECT_EQ(shown("settleCount/small_star_left_g.png") + shown("settleCount/big_star_g.png"), 0);
  EXPECT_EQ(shown("settleCount/small_star_right_g.png"), 1);
  EXPECT_EQ(shown("settleCount/line.png"), 5) << "for five rows";
  std::vector<Rect> stars;
  for (const Sighting& seen : lookAround()) {
    if (seen.name == "home_icon_2/star.png") stars.push_back(seen.node->worldBounds());
  }
  // This has to stop the test on failure, as the largest of an empty range is undefined.
  ASSERT_EQ(stars.size(), 2);
  // The rightmost star is the last one, and the number of the bonus must have its centre within
  // it.
  const Rect last = std::ranges::max(stars, {}, &Rect::x);
  const Node* bonus = find("10");
  ASSERT_TRUE(bonus);
  EXPECT_TRUE(last.contains(bonus->worldBounds().center()));

  scene().removeChildren();
  frames(1);
  EXPECT_EQ(resmng::plistReturns(returned[0]), given[0] + 1);
  EXPECT_EQ(resmng::plistReturns(returned[1]), given[1] + 1);
  // The ground's sheet was asked for once more but is not returned when the screen goes.
  EXPECT_EQ(resmng::plistReturns(kept), given[2]);

  open({.battleMode = BATTLE_MODE_ARENA, .victory = true, .starCount = 3});
  EXPECT_EQ(shown("settleCount/line.png"), 5) << "for the arena's one row";
}

// Without the picture of its lines, a fault of the game's files, the result is not made.
TEST_F(ResultScreen, ResultArtWithoutItsLineStopsTheScreen) {
  TempFolder broken;
  std::filesystem::create_directories(broken.path() / "ui/settleCount");
  std::ofstream(broken.path() / "ui/settleCount/settleCount.json") << "{}";
  std::vector<std::filesystem::path> roots = engine().resources().folders();
  // Put first, the empty sheet is found before the real one, while the old folders behind it still
  // serve every other picture.
  roots.insert(roots.begin(), broken.path());
  engine().setResourceRoots(roots);
  // The error comes while the screen is being made, so no half-built result reaches the scene. The
  // lambda lets the matcher make the call itself and catch what it throws.
  EXPECT_THAT([] { make<ui_settleCountLayer_t>(settleData{.battleMode = BATTLE_MODE_PVP, .starCount = 1}); },
              testing::ThrowsMessage<ScriptError>(testing::HasSubstr("addLineArr no frame settleCount/line.png")));
  EXPECT_THAT(takeMissing(), testing::Contains(testing::HasSubstr("settleCount")));
}

// A raid robs elixir as a campaign battle does, and the server books it: the result names it beside the gold, and the
// rows of a raid with experience and a star bonus still stand between the rules, above the troops used.
TEST_F(ResultScreen, ARaidShowsTheElixirItTookAsACampaignDoes) {
  for (const BattleMode mode : {BATTLE_MODE_PVP, BATTLE_MODE_PVE}) {
    SCOPED_TRACE(mode);
    open({.battleMode = mode,
          .victory = true,
          .starCount = 2,
          .loot = {.gold = 1828, .elixir = 2389},
          .MainHallExp = 50,
          .gainExp = 60,
          .cup = 20});
    EXPECT_TRUE(shows(text("settlecount_word_elixir")));
    EXPECT_TRUE(shows("2,389"));
    // Trophies are at stake only in the raid; a campaign battle has no such row although the
    // result carries a cup of 20.
    EXPECT_EQ(shows(text("settlecount_word_trophies")), mode == BATTLE_MODE_PVP);
    const Rect lowestRow = find(text("settlecount_word_star_bonus"))->worldBounds();
    const Rect troops = find(text("settlecount_troops_used"))->worldBounds();
    // Heights grow upward, so the lowest row must start above the top edge of the troops' heading.
    EXPECT_GT(lowestRow.y, troops.y + troops.height) << "over the troops used";
  }
}

// The storages, 300 of 1000 each, take 700 more: the row of a resource says, for as long as the result shows, what
// found no room, and again once the offer has multiplied the loot.
TEST_F(ResultScreen, TheRowsSayWhatTheFullStoragesLeftOut) {
  FakeVillage home;
  global::targetPlayerId = 1'000'001;
  global::battleStamp = 5000;
  global::g_mainPlayer.VipLevel = 3;  // Half as much again.
  // Exactly the price, which is enough to accept the offer.
  global::g_mainPlayer.gem_ = global::g_mainPlayer.LastDoubleCostGem;
  open({.battleMode = BATTLE_MODE_PVP, .starCount = 1, .loot = {.gold = 1000, .elixir = 600}});
  // Each storage has room for 700: of 1000 gold 300 are left out, while 600 elixir fit.
  EXPECT_TRUE(shows(text("settlecount_no_room", 300)));
  // Counts the rows that speak of a loss by a word of their text, so that a second one, for the
  // elixir, would be noticed.
  EXPECT_EQ(
      std::ranges::count_if(texts(), [](const std::string& shown) { return shown.find("lost") != std::string::npos; }),
      1)
      << "the elixir fits";
  tap(text("vip_resource_double_gem", global::g_mainPlayer.LastDoubleCostGem));
  play(kCountingSeconds);
  // Half as much again makes 1500 gold and 900 elixir. The room is still 700 each, so 800 and 200
  // are left out, and now both rows say so.
  EXPECT_TRUE(shows(text("settlecount_no_room", 800)));
  EXPECT_TRUE(shows(text("settlecount_no_room", 200)));
}

TEST_F(ResultScreen, OffersToMultiplyTheLootOfARaidOnlyWhenItTookSome) {
  global::targetPlayerId = 1'000'001;
  global::battleStamp = 5000;
  const std::string offer = text("vip_resource_double_gem", global::g_mainPlayer.LastDoubleCostGem);
  // Each kind of loot alone is enough for the offer, even a single piece of gold, and no star is
  // needed for it.
  for (const auto& [loot, offered] : {std::pair(BattleLoot{}, false),
                                      {BattleLoot{.gold = 1}, true},
                                      {BattleLoot{.elixir = 40}, true},
                                      {BattleLoot{.darkElixir = 3}, true}}) {
    open({.battleMode = BATTLE_MODE_PVP, .starCount = 0, .loot = loot});
    EXPECT_EQ(shows(offer), offered) << loot.gold << " " << loot.elixir << " " << loot.darkElixir;
  }
}

TEST_F(ResultScreen, TheOfferTakesTheGemsItNamesAndMultipliesTheGoldOnce) {
  player_t& player = global::g_mainPlayer;
  global::targetPlayerId = 1'000'001;
  global::battleStamp = 5000;
  player.VipLevel = 3;  // Half as much again.
  player.LastDoubleCostGem = 20;
  const std::string offer = text("vip_resource_double_gem", 20);
  const auto tapOffer = [&] {
    play(kCountingSeconds);  // For the tip before to go.
    tap(offer);
    frames(2);
  };

  // One gem short: the price takes the warning colour, and a tap brings only the tip, with the
  // loot and the price unchanged.
  player.gem_ = 19;
  open({.battleMode = BATTLE_MODE_PVP, .starCount = 1, .loot = {.gold = 1234}});
  EXPECT_TRUE(shows("1,234"));
  EXPECT_EQ(find(offer)->color(), UPGRADE_NO_RESOURCE_COLOR);
  tapOffer();
  EXPECT_TRUE(shows(text("flag_s2c_battle_resource_double_gem_limit")));
  EXPECT_TRUE(shows("1,234"));
  EXPECT_EQ(player.LastDoubleCostGem, 20);

  // Exactly the price is enough, and the label is white again.
  player.gem_ = 20;
  open({.battleMode = BATTLE_MODE_PVP, .starCount = 1, .loot = {.gold = 1234, .elixir = 600}});
  EXPECT_EQ(find(offer)->color(), COLOR_WHITE);
  tapOffer();
  play(kCountingSeconds);
  // 1234 times 1.5 is 1851, and 600 times 1.5 is 900.
  EXPECT_TRUE(shows("1,851"));
  EXPECT_TRUE(shows("900")) << "the server multiplies the elixir too";
  // Five times 1.5 is 7.5, cut to 7, so the next price is 20 + 7 = 27.
  EXPECT_EQ(player.LastDoubleCostGem, 27);  // Five times the rate more.
  EXPECT_EQ(find(offer)->color(), UPGRADE_NO_RESOURCE_COLOR) << "it keeps its old price, and the new one is too dear";
  // The gems are checked before the limit of one use: this tap is refused for want of gems
  // although the loot has already been multiplied.
  tapOffer();
  EXPECT_TRUE(shows(text("flag_s2c_battle_resource_double_gem_limit")));
  // With the new price in hand, the gems no longer stand in the way, and what refuses the tap is
  // that the offer was already used.
  player.gem_ = 27;
  tapOffer();
  EXPECT_TRUE(shows(text("vip_resource_double_limit")));
  EXPECT_TRUE(shows("1,851"));
}

TEST_F(ResultScreen, TheWayHomeIsTakenOnceAndForgetsTheRaidedPlayer) {
  FakeScenes scenes;
  global::targetPlayerId = 1'000'001;
  global::battleStamp = 5000;
  global::battleMsg = "Well fought";
  open({.battleMode = BATTLE_MODE_PVP, .victory = true, .starCount = 1});
  // The button can still be found after the first press, so the second one really reaches it; the
  // scene must be closed only once.
  for (int press = 0; press < 2; ++press) {
    tap(text("ui_userlogin_ccLabelBackStr"));
    frames(1);
  }
  EXPECT_EQ(std::ranges::count(scenes.steps, "close"), 1);
  // All that belongs to the raid is cleared, the parting words too, so that none of it is carried
  // into the next battle.
  EXPECT_FALSE(global::targetPlayerId);
  EXPECT_FALSE(global::battleStamp);
  EXPECT_FALSE(global::battleMsg);
  EXPECT_TRUE(global::toOwnHome);
}

TEST_F(ResultScreen, TheWindowOfPartingWordsOpensOverTheResultInPlaceOfTheOneBefore) {
  auto& result = scene().add(make<ui_settleCountLayer_t>(settleData{.battleMode = BATTLE_MODE_PVP}));
  frames(1);
  result.openBattleMessage();
  frames(1);
  // Kept only to compare addresses: the second call replaces this window, so it must not be read
  // after that.
  const ui_message_layer_t* first = ui_message_layer_t::g_layer.get();
  ASSERT_TRUE(first);
  result.openBattleMessage();
  frames(1);
  EXPECT_NE(ui_message_layer_t::g_layer.get(), first);
  EXPECT_EQ(std::ranges::count(texts(), text("ui_photo_title")), 1);
  // The result must still stand beneath the window. Either verdict will do, since this test sets
  // none.
  EXPECT_TRUE(shows("settleCount/victory.png") || shows("settleCount/lose.png"));
}

}  // namespace
}  // namespace stockade
