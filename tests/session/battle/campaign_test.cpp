/*
 * Checks the campaign from its config table to the player's progress in it: the list of open
 * stages, the loot and stars booked on each, and the stages a win opens. Progress lives in the
 * shared playerPveProgress, which a server list replaces whole and single battles then change
 * entry by entry. The last tests cover stamina purchases and the levy, which change the counters
 * in g_mainPlayer and the village's stocks.
 */
#include <gmock/gmock.h>

#include <array>
#include <string_view>
#include <vector>

#include "config/tables/battle.h"
#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "platform/device/bridge.h"
#include "session/battle/campaign.h"
#include "session/player/player.h"
#include "tests/support/config/scoped_data.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using global::g_mainPlayer;
using global::playerPveProgress;
using testing::ElementsAre;
using testing::IsEmpty;

// The attack screen lays the stages on a strip of a fixed width, counts their stars out of 150, and opens the levy
// after 21 of them.
TEST(Campaign, TheStagesFitTheMapAndGrowRicher) {
  TestSession game;
  const auto& stages = config::single_battle_config();
  constexpr double kPanelWidth = 512;
  constexpr double kStageSpacing = 80;
  ASSERT_EQ(stages.size(), 50);
  // With 50 stages this is 56 * 80 = 4480, the upper bound for each stage's y.
  const double stripHeight = (stages.size() + 6) * kStageSpacing;
  int previousLoot = 0;
  // The counter checks that ids run from 1 without gaps and in table order, while previousLoot
  // checks that gold and elixir together never shrink from one stage to the next.
  for (int id = 1; const CampaignStageRow& stage : stages) {
    SCOPED_TRACE(stage.id);
    EXPECT_EQ(stage.id, id++);
    EXPECT_GT(stage.ui_pos.x, 0);
    EXPECT_LT(stage.ui_pos.x, kPanelWidth);
    EXPECT_GT(stage.ui_pos.y, 0);
    EXPECT_LT(stage.ui_pos.y, stripHeight);
    EXPECT_GE(stage.init_gold + stage.init_elixir, previousLoot);
    previousLoot = stage.init_gold + stage.init_elixir;
  }
  EXPECT_LE(3 * stages.size(), 150);
  EXPECT_EQ(config::attack_cost().size(), 9);
}

TEST(Campaign, ProgressOpensTheAttackScreenOnlyAtHome) {
  TestSession game;
  game.logIn();
  int observed = 0;
  playerPveProgress.observer = [&] { ++observed; };
  // No HUD is listening yet, so the reply is ignored and not even its data is kept.
  game.receive(PveProgressReply{{{1}}});
  EXPECT_THAT(playerPveProgress.data, IsEmpty());

  FakeHudListener hud;
  game.receive(PveProgressReply{{{1}}});
  game.receive(PveProgressReply{{{2}}});
  // Only stage 2 is left, so the second list replaced the first instead of being merged into it.
  // The attack screen was entered for both, yet the observer and the event fired once.
  EXPECT_THAT(playerPveProgress.data, ElementsAre(testing::Key(2)));
  EXPECT_THAT(hud.calls, ElementsAre("EnterAttackLayer", "EnterAttackLayer"));
  EXPECT_EQ(observed, 1);
  EXPECT_EQ(bridge().callsOf("stat_send_custom_event").size(), 1u);

  // Progress is still valid exactly 3600 seconds after it came and expires one second later.
  game.clock.advance(3600);
  EXPECT_FALSE(playerPveProgress.isExpired());
  game.clock.advance(1);
  EXPECT_TRUE(playerPveProgress.isExpired());
}

// The event counts the entries of the list as it came, one that names a stage twice included.
TEST(Campaign, TheProgressEventCountsEveryEntryOfTheList) {
  TestSession game;
  std::vector<pveProgressItem> stages{{1}};
  // Together with the first entry this gives ten entries but nine different stages. Counting after
  // they are stored by id would give 9 and miss the 10-19 group.
  for (int id = 1; id <= 9; ++id) stages.push_back({id});
  global::updatePlayerPveProgress(stages);
  const auto events = bridge().callsOf("stat_send_custom_event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(fmt::to_string(fmt::join(events[0].arguments, " ")), "玩家PVE进度 10-19=1-9");
}

TEST(Campaign, BattlesAreBookedAndAWinOpensTheNextStageOnce) {
  TestSession game;
  global::updatePlayerPveProgress({{1, 0, 500, 500}});
  global::updatePlayerPveProgressItem(1, {.starCount = 2, .gold = 100});
  // The worse second result keeps the two stars, but its gold is still taken off, 500 - 100 - 50 =
  // 350, and it counts as a battle.
  global::updatePlayerPveProgressItem(1, {.starCount = 1, .gold = 50});
  const pveProgressItem& stage = playerPveProgress.data.at(1);
  EXPECT_THAT((std::array{stage.starNum, stage.restGold, stage.restElixir, stage.pveTimes}),
              ElementsAre(2, 350, 500, 2));

  const CampaignStageRow& next = config::single_battle_config().at(config::single_battle_config().at(1).next_id.at(0));
  // A battle can't be booked on a stage that isn't open yet; the win below has to open it first.
  EXPECT_THROW(global::updatePlayerPveProgressItem(next.id, {}), ScriptError);
  global::addPlayerPveProgressItem(1);
  global::updatePlayerPveProgressItem(next.id, {.gold = 1});
  // Winning again must not reset the opened stage, so its gold stays one below the initial amount.
  global::addPlayerPveProgressItem(1);
  EXPECT_EQ(playerPveProgress.data.at(next.id).restGold, next.init_gold - 1);
}

// A stage's list of the stages that it opens is read up to its first part that is no stage id.
TEST(Campaign, AWinOpensTheListedStagesUpToTheFirstThatIsOpenOrNoId) {
  // Doubled braces are how fmt writes a literal brace. The gold depends on the id, so stage 2 must
  // show 200 when it opens.
  const auto stage = [](int id, std::string_view next) {
    return fmt::format(R"({{"id": {}, "name": "s{}", "init_gold": {}, "init_elixir": 7, "init_dark_elixir": 3,
                          "ui_pos": {{"x": 1, "y": 1}}, "next_id": "{}"}})",
                       id, id, 100 * id, next);
  };
  const ScopedData data("tables/single_battle_config.json",
                        fmt::format(R"({{"rows": [{}, {}, {}, {}, {}]}})", stage(1, "[2,none,3]"), stage(2, "[3,4]"),
                                    stage(3, "[]"), stage(4, "[3,5]"), stage(5, "[]")));
  TestSession game;
  const auto opened = [] {
    std::vector<int> ids;
    for (const auto& [id, progress] : playerPveProgress.data) ids.push_back(id);
    return ids;
  };
  global::updatePlayerPveProgress({{1}});
  // The list is "[2,none,3]": 2 opens, "none" ends the reading and 3 stays closed.
  global::addPlayerPveProgressItem(1);
  EXPECT_THAT(opened(), ElementsAre(1, 2));
  const pveProgressItem& second = playerPveProgress.data.at(2);
  EXPECT_THAT((std::array{second.starNum, second.restGold, second.restElixir, second.restDarkElixir, second.pveTimes}),
              ElementsAre(0, 200, 7, 3, 0));

  global::addPlayerPveProgressItem(2);
  global::addPlayerPveProgressItem(3);
  EXPECT_THAT(opened(), ElementsAre(1, 2, 3, 4));
  // The list is "[3,5]", and since 3 is already open, 5 is never reached.
  global::addPlayerPveProgressItem(4);
  EXPECT_THAT(opened(), ElementsAre(1, 2, 3, 4)) << "an open stage ends the list";
}

TEST(Campaign, StaminaIsBoughtAtARisingPrice) {
  TestSession game;
  game.logIn();
  game.receive(PveCountPush{.staminaLeft = 22, .secondsToNextPoint = 300, .purchasesToday = 2});
  // With 300 seconds to go, the start of the wait is stored as 900 seconds ago, 1200 in all.
  EXPECT_EQ(g_mainPlayer.needSecondsUpdate_, game.clock.now() - 900);

  g_mainPlayer.gem_ = 13;
  const auto counters = [] {
    return std::array{g_mainPlayer.gem_, g_mainPlayer.restCount_, g_mainPlayer.dailyExtraCount_};
  };
  // Two purchases were already made today, so this is the third and costs 13 - 7 = 6 gems. The
  // next one takes the remaining 7 and stops at zero instead of going negative.
  game.receive(BuyBattleCountReply{FLAG_BUY_BATTLE_COUNT_SUCC});
  EXPECT_THAT(counters(), ElementsAre(7, 0, 3));

  // What the server has granted counts, also when the gems here no longer cover it.
  g_mainPlayer.restCount_ = 5;
  game.receive(BuyBattleCountReply{FLAG_BUY_BATTLE_COUNT_SUCC});
  EXPECT_THAT(counters(), ElementsAre(0, 0, 4));
  EXPECT_THAT(game.takeTips(), ElementsAre(text("add_expeditions_success_tips"), text("add_expeditions_success_tips")));

  stamina::updateRestCout(5, true, true);
  EXPECT_EQ(g_mainPlayer.needSecondsUpdate_, game.clock.now());
}

TEST(Campaign, ALevyCreditsEveryCurrencyInOneTip) {
  TestSession game;
  FakeVillage village;
  FakeProgress progress;
  game.logIn();
  // The unknown currency 77 is left out of the tip without spoiling the rest. Of the amounts only
  // the elixir's 500 reaches the achievements, once under each of the two loot types.
  game.receive(LevyReply{FLAG_REQUEST_LEVY_SUCC,
                         {{COST_GOLD, 900}, {COST_ELIXIR, 500}, {COST_DARKELIXIR, 2}, {COST_GEMS, 3}, {77, 1}}});
  EXPECT_THAT(game.takeTips(), ElementsAre("Levy collected, gold +900, elixir +500, dark elixir +2, gems +3"));
  EXPECT_EQ(village.stocks[COST_GOLD].stored, 1000);
  EXPECT_EQ(village.stocks[COST_DARKELIXIR].stored, 302);
  EXPECT_EQ(g_mainPlayer.gem_, 103);
  EXPECT_THAT(progress.actions,
              ElementsAre(ElementsAre(ACHIEVEMENT_TYPE_LOOT, 2, 500), ElementsAre(ACHIEVEMENT_TYPE_LOOT_MAX, 2, 500)));
}

}  // namespace
}  // namespace stockade
