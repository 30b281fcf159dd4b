#include <gmock/gmock.h>

#include "config/pictures.h"
#include "config/tables/buildings.h"
#include "foundation/random.h"
#include "screens/battle/hud/loot_bar.h"
#include "session/battle/battle_state.h"
#include "session/player/player.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/widgets/test_stage.h"
#include "tools/sight/sight.h"
#include "village/presentation/game_state_control.h"
#include "widgets/pictures/progress.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

ObjDataPtr building(int subType, objData record) {
  record.buildingId = config::getBuildingConfig(subType, 1).id;
  return std::make_shared<objData>(std::move(record));
}

// A town hall that gives all it holds, a storage that gives part, and a mine with its harvest.
battleData village(BattleMode mode) {
  battleData battle;
  battle.battleMode = mode;
  battle.targetPlayerName = "Ottokar";
  battle.buildingsData = {building(TOWNHALL_TYPE, {.gold_stored = 1000, .elixir_stored = 400}),
                          building(GOLDSTROAGE_TYPE, {.gold_stored = 5000, .robbe_resource = 1200}),
                          building(GOLDMINE_TYPE, {.producted_resource = 300}),
                          building(ELIXIRCOLLECTOR_TYPE, {.producted_resource = 50})};
  return battle;
}

class LootBar : public testing::Test, protected TestStage {
 protected:
  void open(const battleData& battle) {
    scene().add(make<ui_battleIconLayer_t>(battle));
    frames(1);
  }
  // The map steps the bar's check ten times a second; here nothing does.
  void playWithChecks(double seconds) {
    for (double played = 0; played < seconds; played += SecondTicker::kStepSeconds) {
      CClientAvatar::Instance().GetSecTickMgr().Tick();
      play(SecondTicker::kStepSeconds);
    }
  }
};

TEST_F(LootBar, HoldsTheChiefsThumbnailsWhileItShows) {
  const std::string sheet = g_res_prefix + "ui/thumb/thumb.plist";
  const int asked = resmng::plistCount(sheet), returned = resmng::plistReturns(sheet);
  open(village(BATTLE_MODE_PVP));
  EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
  EXPECT_EQ(resmng::plistReturns(sheet), returned);
  scene().removeChildren();
  frames(1);
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
}

TEST_F(LootBar, CountsWhatTheBuildingsCanLose) {
  const BattleLoot loot = getEmemyResFormBuilding(village(BATTLE_MODE_PVP));
  EXPECT_EQ(loot.gold, 2500);
  EXPECT_EQ(loot.elixir, 450);
}

// A raid robs elixir as a campaign battle does, so both show the elixir to take and the own elixir bar.
TEST_F(LootBar, ARaidShowsGoldElixirAndTrophiesAndACampaignGoldAndElixir) {
  FakeVillage home;
  battleData raid = village(BATTLE_MODE_PVP);
  raid.stakes = BattleStakes{.winCup = 31, .loseCup = 10, .defenderWinCup = 15, .attackerCup = 80};
  open(raid);
  EXPECT_TRUE(shows("2,500"));
  EXPECT_TRUE(shows("450"));
  EXPECT_TRUE(shows(bar::kBlue));
  EXPECT_TRUE(shows("31"));
  EXPECT_TRUE(shows("-10"));

  scene().removeChildren();
  frames(1);
  raid.stakes->attackerCup = 120;  // Above 100 a loss costs what the defender would win.
  open(raid);
  EXPECT_TRUE(shows("-15"));

  scene().removeChildren();
  frames(1);
  raid.stakes->attackerCup = 6;  // No more is lost than is held.
  open(raid);
  EXPECT_TRUE(shows("-6"));

  // Nothing at stake, or nothing held: the defeat is foretold all the same, at no trophies.
  for (const BattleStakes stakes :
       {BattleStakes{.winCup = 28, .loseCup = 0, .defenderWinCup = 0, .attackerCup = 40},
        BattleStakes{.winCup = 28, .loseCup = 20, .defenderWinCup = 15, .attackerCup = 0}}) {
    scene().removeChildren();
    frames(1);
    raid.stakes = stakes;
    open(raid);
    EXPECT_TRUE(shows("28"));
    EXPECT_TRUE(shows("-0"));
    EXPECT_FALSE(shows("-20"));
    EXPECT_TRUE(shows(text("defeatInfo")));
  }

  scene().removeChildren();
  frames(1);
  open(village(BATTLE_MODE_PVE));
  EXPECT_TRUE(shows("2,500"));
  EXPECT_TRUE(shows("450"));
  EXPECT_FALSE(shows(text("defeatInfo")));
}

TEST_F(LootBar, WhatIsTakenGlidesOverAndNeverLeavesLessThanNothing) {
  FakeVillage home;  // 300 gold of 1000.
  open(village(BATTLE_MODE_PVP));
  global::g_mainPlayer.robbedGold_ = 400;
  playWithChecks(0.1);
  EXPECT_FALSE(shows("2,100"));  // Still on its way.
  playWithChecks(0.3);
  EXPECT_TRUE(shows("2,100"));
  EXPECT_TRUE(shows("700"));

  // A raid's elixir, as its gold: what is left of the 450 on offer, and the own 300 with what was taken.
  global::g_mainPlayer.robbedElixir_ = 120;
  playWithChecks(0.4);
  EXPECT_TRUE(shows("330"));
  EXPECT_TRUE(shows("420"));

  global::g_mainPlayer.robbedGold_ = 3000;
  playWithChecks(0.5);
  EXPECT_TRUE(shows("0"));
  EXPECT_FALSE(shows("-500"));
  EXPECT_TRUE(shows("1,000"));  // No more than the storages hold.
}

// Nothing in a battle adds them yet.
TEST_F(LootBar, HaloIconsStandInACountedColumnAtTheRightEdge) {
  auto& bar = scene().add(make<ui_battleIconLayer_t>(village(BATTLE_MODE_PVP)));
  const std::string attack(global::haloIconOf(1));
  const std::string defence(global::haloIconOf(2));
  const auto icons = [this](const std::string& frame) {
    return std::ranges::count(lookAround(), frame, &Sighting::name);
  };
  bar.addHaloIcon(attack);
  bar.addHaloIcon(attack);
  bar.addHaloIcon(defence);
  frames(1);
  EXPECT_EQ(icons(attack), 1);
  const Rect first = find(attack)->worldBounds();
  const Rect second = find(defence)->worldBounds();
  EXPECT_EQ(std::tuple(first.x + first.width, first.y), std::tuple(kBoard.width * 0.98, kBoard.height * 0.25));
  EXPECT_EQ(std::tuple(second.x + second.width, second.y),
            std::tuple(kBoard.width * 0.98, first.y + first.height + kBoard.height * 0.025));

  bar.removeHaloIcon(attack);
  bar.removeHaloIcon("nothing.png");
  frames(1);
  EXPECT_EQ(icons(attack), 1) << "it was added twice";
  bar.removeHaloIcon(attack);
  frames(1);
  EXPECT_EQ(icons(attack), 0);
  EXPECT_EQ(find(defence)->worldBounds().y, kBoard.height * 0.25);
}

// Nor a dark elixir bar: a third row, under which the gems then stand.
TEST_F(LootBar, ADarkElixirBarNeedsRoomForDarkElixir) {
  auto& bar = scene().add(make<ui_battleIconLayer_t>(village(BATTLE_MODE_PVP)));
  frames(1);
  const Point gems = find("home_icon_2/jewel.png")->worldBounds().center();
  bar.createDarkElixirIcon({10, 0});
  frames(1);
  EXPECT_EQ(find("home_icon_2/jewel.png")->worldBounds().center(), gems);
  bar.createDarkElixirIcon({10, 200});
  frames(1);
  const Rect dark = find(bar::kPurple)->worldBounds();
  EXPECT_LT(find("home_icon_2/jewel.png")->worldBounds().center().y, dark.y);
  EXPECT_LT(dark.center().y, gems.y);
}

// Nor does it show the opponent's clan.
TEST_F(LootBar, TheOpponentsClanIsAddedOnlyWhereItIsAskedForAndExists) {
  battleData raid = village(BATTLE_MODE_PVP);
  raid.targetClanId = 12;
  raid.targetClanIcon = 3;
  raid.targetClanName = "Iron Wolves";
  auto& bar = scene().add(make<ui_battleIconLayer_t>(raid));
  frames(1);
  EXPECT_FALSE(shows("Iron Wolves"));
  Node& holder = scene().add(make<Node>(), {300, 400});
  EXPECT_TRUE(bar.createTargetClanInfo(holder));
  frames(1);
  const auto name = lookFor("Iron Wolves");
  const auto badge = lookFor("clanIcon/clanIcon3.png");
  ASSERT_TRUE(name && badge);
  const auto* nameLabel = dynamic_cast<const Label*>(name->node);
  ASSERT_TRUE(nameLabel);
  EXPECT_EQ(nameLabel->style().size, 25);
  EXPECT_EQ(nameLabel->style().color, COLOR_WHITE);
  EXPECT_TRUE(nameLabel->style().outline);
  EXPECT_DOUBLE_EQ(badge->node->scaleX(), 0.3);
  EXPECT_DOUBLE_EQ(badge->node->scaleY(), 0.3);
  EXPECT_LT(badge->area.right(), name->area.x) << "the name beside the badge";

  auto& clanless = scene().add(make<ui_battleIconLayer_t>(village(BATTLE_MODE_PVP)));
  Node& empty = scene().add(make<Node>());
  EXPECT_FALSE(clanless.createTargetClanInfo(empty));
  EXPECT_TRUE(empty.children().empty());
}

TEST_F(LootBar, ARobotsPortraitTakesOneDrawAndACampaignNone) {
  global::g_isRobotObj = true;
  for (const auto& [mode, draws] : {std::pair{BATTLE_MODE_PVP, 1}, {BATTLE_MODE_PVE, 0}}) {
    sharedRandom().seed(654321);
    Random expected(654321);
    for (int i = 0; i < draws; ++i) expected.next();
    open(village(mode));
    EXPECT_EQ(sharedRandom().next(), expected.next()) << "mode " << mode;
  }
}

}  // namespace
}  // namespace stockade
