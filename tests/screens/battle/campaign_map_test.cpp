#include <gmock/gmock.h>

#include "config/tables/battle.h"
#include "config/text.h"
#include "engine/graphics/sprite.h"
#include "foundation/text/text_format.h"
#include "foundation/time/clock.h"
#include "foundation/time/second_ticker.h"
#include "screens/battle_entry/campaign_map.h"
#include "screens/battle_entry/stamina_bar.h"
#include "session/battle/campaign.h"
#include "session/player/player.h"
#include "tests/support/widgets/test_stage.h"
#include "tools/sight/sight.h"
#include "village/presentation/game_state_control.h"
#include "widgets/effects/graphic_object_manager.h"

namespace stockade {
namespace {

constexpr Size kPanel{512, 768};
constexpr int kReached = 3;

class CampaignStages : public testing::Test, protected TestStage {
 protected:
  CampaignMap& open(int reached = kReached) {
    for (int id = 1; id <= reached; ++id)
      global::playerPveProgress.data[id] = {.id = id, .starNum = id < reached ? 3 : 0};
    CampaignMap& map = scene().add(make<CampaignMap>(
        kPanel, CampaignMap::Callbacks{[] {}, [this](const CampaignStageRow& stage) { attacked.push_back(stage.id); }},
        global::playerPveProgress.data));
    frames(30);  // A ring of stages a frame.
    return map;
  }

  std::vector<int> attacked;
};

TEST_F(CampaignStages, TheLatestStageIsChosenAndOnlyTheNextLockIsInColour) {
  CampaignMap& map = open();
  EXPECT_EQ(map.latestStage(), kReached);
  EXPECT_EQ(map.levyStage(), kReached - 1);

  std::vector<bool> greyLocks;  // Of those in sight, near the latest stage.
  for (const Sighting& seen : lookAround()) {
    if (seen.name == "interface/lock.png") greyLocks.push_back(dynamic_cast<Sprite&>(*seen.node).grey());
  }
  EXPECT_GE(greyLocks.size(), 3);
  EXPECT_EQ(std::ranges::count(greyLocks, false), 1);

  // The bubble names the whole loot of the chosen stage, not what is left of it.
  const CampaignStageRow& latest = config::single_battle_config().at(kReached);
  EXPECT_TRUE(shows(groupedDigits(latest.init_gold)));
  tap(text("ui_attack_homePage_pveAttackButtonTitle"));
  EXPECT_THAT(attacked, testing::ElementsAre(kReached));
}

// The map opens with the latest stages in view: at its foot up to the fourth, and from there one stage higher for each.
TEST_F(CampaignStages, TheMapOpensOnTheLatestStages) {
  const auto stages = static_cast<int>(config::single_battle_config().size());
  const double strip = (stages + 6) * 80.0;
  EXPECT_EQ(open(kReached).offset().y, -(strip - kPanel.height));
  scene().removeChildren();
  EXPECT_EQ(open(stages).offset().y, -32);
}

// After a levy, on the highest stage with three stars.
TEST_F(CampaignStages, TheHarvestPlaysOnTheStageOfTheLevy) {
  CGraphicObjectManager effects;
  CampaignMap& map = open();
  Node* point = map.pointOf(map.levyStage());
  ASSERT_TRUE(point);
  const std::size_t before = point->children().size();
  map.addHarvestEffect();
  frames(1);
  ASSERT_GT(point->children().size(), before);
  EXPECT_EQ(point->children().back()->worldBounds().center(), point->worldBounds().center());
}

// A count past three from the server shows three stars, and is not the three stars that choose the levy's stage.
TEST_F(CampaignStages, AStarCountPastThreeShowsThreeAndLeavesTheLevy) {
  global::playerPveProgress.data[3] = {.id = 3, .starNum = 3};
  global::playerPveProgress.data[4] = {.id = 4, .starNum = 4};
  global::playerPveProgress.data[5] = {.id = 5};
  CampaignMap& map = scene().add(
      make<CampaignMap>(kPanel, CampaignMap::Callbacks{[] {}, [](const auto&) {}}, global::playerPveProgress.data));
  frames(30);
  EXPECT_EQ(map.levyStage(), 3);
  const Node* point = map.pointOf(4);
  ASSERT_TRUE(point);
  const auto stars = std::ranges::count_if(lookAround(), [point](const Sighting& seen) {
    return seen.name == "home_icon_2/star.png" && seen.node->parent() == point;
  });
  EXPECT_EQ(stars, 3);
}

TEST_F(CampaignStages, AnOpenStageTakesTheSelectionAndALockedOneDoesNot) {
  CampaignMap& map = open();
  const CampaignStageRow& first = config::single_battle_config().at(1);
  input().tap(map.pointOf(1)->worldBounds().center());
  frames(1);
  EXPECT_TRUE(shows(groupedDigits(first.init_gold)));
  const Point underFirst = map.attackButton().worldBounds().center();
  const Node* bubble = find("search/pve_income_bg1.png");
  map.TouchPVEItemWithTag(2);
  frames(1);
  EXPECT_EQ(find("search/pve_income_bg1.png"), bubble) << "one bubble, moved from stage to stage";
  EXPECT_TRUE(shows(groupedDigits(config::single_battle_config().at(2).init_gold)));
  map.TouchPVEItemWithTag(1);
  frames(1);
  tap("interface/lock.png");
  frames(1);
  EXPECT_EQ(map.attackButton().worldBounds().center(), underFirst);
  tap(text("ui_attack_homePage_pveAttackButtonTitle"));
  EXPECT_THAT(attacked, testing::ElementsAre(1));
}

// Beside a point stands its name: on the far side, or a little off its level, when the attack button or the loot
// bubble takes its place, and never under either of them.
TEST_F(CampaignStages, TheNamesNearTheChosenStageStayInSightBesideTheButtonAndTheBubble) {
  CampaignMap& map = open();
  for (int chosen = 1; chosen <= kReached; ++chosen) {
    SCOPED_TRACE(chosen);
    input().tap(map.pointOf(chosen)->worldBounds().center());
    frames(1);
    const Node* gold = find(groupedDigits(config::single_battle_config().at(chosen).init_gold));
    ASSERT_TRUE(gold);
    const Rect bubble = gold->parent()->worldBounds();
    for (int id = 1; id <= kReached + 3; ++id) {
      const CampaignStageRow& stage = config::single_battle_config().at(id);
      const Node* name = find(stage.name);
      ASSERT_TRUE(name) << stage.name;
      EXPECT_FALSE(name->worldBounds().intersects(map.attackButton().worldBounds())) << stage.name;
      EXPECT_FALSE(name->worldBounds().intersects(bubble)) << stage.name;
      EXPECT_GE(name->worldBounds().height, 16);
    }
  }
}

// Wherever the button and the bubble stand, along the whole campaign, no point is left without its name.
TEST_F(CampaignStages, EveryPointCarriesItsName) {
  const auto stages = static_cast<int>(config::single_battle_config().size());
  CampaignMap& map = open(stages);
  frames(stages);
  std::vector<const Label*> names;
  std::function<void(const Node&)> gather = [&](const Node& node) {
    for (const Ref<Node>& child : node.children()) {
      const auto* line = dynamic_cast<const Label*>(child.get());
      if (line && line->text().find_first_not_of("0123456789") != std::string::npos) names.push_back(line);
      gather(*child);
    }
  };
  gather(map);
  ASSERT_GE(names.size(), static_cast<std::size_t>(stages));
  for (int chosen = 1; chosen <= stages; ++chosen) {
    map.TouchPVEItemWithTag(chosen);
    for (const Label* name : names) EXPECT_TRUE(name->visible()) << name->text() << " beside the chosen " << chosen;
  }
}

// A name shrinks only where no place beside its point holds it whole: at 24 stages won, the name of the 24th, near the
// right edge, stands whole on the left of its point rather than small on the right, beside the button and the bubble.
TEST_F(CampaignStages, ANameKeepsItsSizeWhereAPlaceHoldsItWhole) {
  constexpr int kWon = 24;
  open(kWon + 1);
  for (int id = kWon - 2; id <= kWon + 2; ++id) {
    const CampaignStageRow& stage = config::single_battle_config().at(id);
    const Node* name = find(stage.name);
    ASSERT_TRUE(name) << stage.name;
    EXPECT_NEAR(name->worldBounds().width, label(stage.name, 24)->width(), 0.5) << stage.name;
  }
}

// Along the stages in sight, where the path bends every way and comes near either edge (at 7 and at 10): the attack
// button clears the next stage's point, the bubble clears the point before, and the bubble's pointer clears the stars
// that the chosen stage has won.
TEST_F(CampaignStages, TheButtonAndTheBubbleLeaveTheNeighbouringPointsAndTheStarsInSight) {
  for (const int latest : {8, 11}) {
    for (int id = 1; id <= latest; ++id)
      global::playerPveProgress.data[id] = {.id = id, .starNum = id < latest ? 3 : 0};
    CampaignMap& map = scene().add(
        make<CampaignMap>(kPanel, CampaignMap::Callbacks{[] {}, [](const auto&) {}}, global::playerPveProgress.data));
    frames(30);
    for (int chosen = latest - 4; chosen < latest; ++chosen) {
      SCOPED_TRACE(chosen);
      map.TouchPVEItemWithTag(chosen);
      frames(1);
      const Node* before = map.pointOf(chosen - 1);
      const Node* next = map.pointOf(chosen + 1);
      const Node* gold = find(groupedDigits(config::single_battle_config().at(chosen).init_gold));
      const Node* pointer = find("search/pve_income_bg2.png");
      ASSERT_TRUE(before && next && gold && pointer);
      EXPECT_FALSE(map.attackButton().worldBounds().intersects(next->worldBounds()));
      const Rect bubble = gold->parent()->worldBounds();
      EXPECT_FALSE(bubble.intersects(before->worldBounds()));
      EXPECT_FALSE(bubble.intersects(map.attackButton().worldBounds()));
      EXPECT_TRUE(bubble.x >= 0 && bubble.x + bubble.width <= kPanel.width) << bubble.x;
      int stars = 0;
      for (const Sighting& seen : lookAround()) {
        if (seen.name != "home_icon_2/star.png" || seen.node->parent() != map.pointOf(chosen)) continue;
        ++stars;
        EXPECT_FALSE(seen.node->worldBounds().intersects(pointer->worldBounds()));
      }
      EXPECT_EQ(stars, 3);
    }
    map.remove();
    frames(1);
  }
}

// The map steps the bar's count ten times a second; here the test does.
TEST_F(CampaignStages, TheStaminaBarKeepsToTheClockPastAStall) {
  VirtualClock clock;  // Moved only here, as a stall moves it while no frame runs.
  player_t& player = global::g_mainPlayer;
  player.restCount_ = 3;
  player.needSecondsUpdate_ = gameClock().now();
  scene().add(make<StaminaBar>(open()));
  const auto playSecond = [this] {
    for (int step = 0; step < 10; ++step) CClientAvatar::Instance().GetSecTickMgr().Tick();
    play(1);
  };
  playSecond();
  clock.advance(1);
  EXPECT_TRUE(shows("19:59"));

  // Two periods and a minute pass in one stall: two points come back, and the third period has run for the minute.
  clock.advance(2 * stamina::REST_TIME_COST + 59);
  playSecond();
  EXPECT_EQ(player.restCount_, 1);
  EXPECT_TRUE(shows("19:00"));
  EXPECT_EQ(player.needSecondsUpdate_, gameClock().now() - 60);
}

}  // namespace
}  // namespace stockade
