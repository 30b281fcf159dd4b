#include "screens/battle_entry/entry_screen.h"

#include <gmock/gmock.h>

#include "config/tables/buildings.h"
#include "config/text.h"
#include "foundation/constants/units.h"
#include "session/battle/battle_state.h"
#include "session/battle/campaign.h"
#include "session/player/player.h"
#include "session/whereabouts.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr int kSearchPrice = 10;  // At a first town hall.

class BattleEntry : public testing::Test, protected TestStage {
 protected:
  BattleEntry() {
    objData camp{.buildingId = config::getBuildingConfig(ARMYCAMP_TYPE, 1).id,
                 .extra_unit = {{.unit_type = ARMY_BARBARIAN, .unit_count = 5}}};
    global::homeData.buildingsData = {std::make_shared<objData>(std::move(camp))};
  }

  void openAndSearch(int gold, int level, int shield) {
    village.stocks[COST_GOLD].stored = gold;
    global::g_mainPlayer.playerLv_ = level;
    global::g_mainPlayer.shieldTime_ = shield;
    global::g_request_battle_lock = false;
    scenes.steps.clear();
    scene().removeChildren();
    scene().add(make<ui_attack_home_layer_t>());
    frames(2);
    tap(text("searchRival"));
    frames(1);
  }
  int curtains() const { return static_cast<int>(std::ranges::count(scenes.steps, "close")); }

  FakeVillage village;
  FakeScenes scenes;
};

TEST_F(BattleEntry, ASearchIsPaidOnceAndOnlyWithTheGoldForIt) {
  openAndSearch(kSearchPrice - 1, 9, 3600);  // A shield below level 10 is kept without asking.
  EXPECT_FALSE(ui_okCancelLayer_t::g_layer);
  EXPECT_TRUE(shows(text("ui_attack_homePage_pvpSearchLackCost")));
  EXPECT_EQ(curtains(), 0);
  EXPECT_EQ(village.stocks[COST_GOLD].stored, kSearchPrice - 1);

  // From level 10 the shield is asked about first, and the gold counted only then.
  openAndSearch(kSearchPrice - 1, 10, 3600);
  ASSERT_TRUE(ui_okCancelLayer_t::g_layer);
  EXPECT_TRUE(shows(text("request_battle_clean_shield_warning")));
  tap(text("ui_okCancelLayer_ok"));
  frames(1);
  EXPECT_TRUE(shows(text("ui_attack_homePage_pvpSearchLackCost")));
  EXPECT_EQ(curtains(), 0);

  openAndSearch(kSearchPrice, 10, 0);
  EXPECT_EQ(curtains(), 1);
  EXPECT_EQ(village.stocks[COST_GOLD].stored, 0);
  EXPECT_TRUE(global::g_request_battle_lock);
  EXPECT_TRUE(global::isSkipCheckPhysicalPower);
  EXPECT_EQ(global::sendRequestTypeCache, ENTER_TYPE_FREE);
  village.stocks[COST_GOLD].stored = 500;
  tap(text("searchRival"));  // While the first is on its way.
  frames(1);
  EXPECT_EQ(curtains(), 1);
  EXPECT_EQ(village.stocks[COST_GOLD].stored, 500);
}

// The screen holds its two sheets while it lives, however it goes; the regional edition sets its titles in its own
// font, even on a phone, whose other texts have the common one.
TEST_F(BattleEntry, TheScreenHoldsItsSheetAndTitlesEachEditionInItsFont) {
  for (const int channel : {1, 8}) {
    SCOPED_TRACE(channel);
    const ScopedPlatformFacts edition{{.channel = channel, .android = true}};
    std::vector<std::pair<std::string, std::pair<int, int>>> sheets;
    for (const char* sheet : {"ui/search/search.plist", "ui/chat/new_chat_2.plist"}) {
      const std::string path = g_res_prefix + sheet;
      sheets.push_back({path, {resmng::plistCount(path), resmng::plistReturns(path)}});
    }
    scene().add(make<ui_attack_home_layer_t>());
    frames(1);
    for (const auto& [sheet, counts] : sheets) EXPECT_EQ(resmng::plistCount(sheet), counts.first + 1) << sheet;
    for (const char* key : {"ui_attack_homePage_pvpTitle", "ui_attack_homePage_pveTitle"}) {
      const auto* title = dynamic_cast<const Label*>(find(text(key)));
      ASSERT_TRUE(title) << key;
      EXPECT_EQ(title->style().font.ends_with("TimesNewRoman.ttf"), g_version_vietnam) << key;
    }
    scene().removeChildren();
    frames(1);
    for (const auto& [sheet, counts] : sheets) EXPECT_EQ(resmng::plistReturns(sheet), counts.second + 1) << sheet;
  }
}

// A caption wider than its button shrinks to the button less a margin of its own: 20 on the search button, 16 on the
// attack button. The levy button widens to its caption instead, which keeps its 36 points in either edition.
TEST_F(BattleEntry, CaptionsShrinkToTheirButtonsLessTheirOwnMarginsAndTheLevyKeepsItsSize) {
  constexpr std::string_view kLong = "A caption far too long for any button of the screen";
  global::playerPveProgress.data[1] = {.id = 1};
  for (const int channel : {1, 8}) {
    SCOPED_TRACE(channel);
    const ScopedPlatformFacts edition{{.channel = channel}};
    scene().removeChildren();
    scene().add(make<ui_attack_home_layer_t>());
    frames(30);  // The map adds a ring of stages a frame.
    const std::pair<const char*, double> fitted[] = {{"searchRival", 212 - 20},
                                                     {"ui_attack_homePage_pveAttackButtonTitle", 124 - 16}};
    for (const auto& [key, width] : fitted) {
      auto* caption = dynamic_cast<Label*>(find(text(key)));
      ASSERT_TRUE(caption) << key;
      caption->setText(kLong);
      EXPECT_NEAR(caption->worldBounds().width, width, 1) << key;
    }
    const Node* levy = find(text("pve_levy"));
    ASSERT_TRUE(levy);
    constexpr double kLevyScale = 0.7;
    EXPECT_NEAR(levy->worldBounds().width, label(text("pve_levy"), 36)->width() * kLevyScale, 0.5);
  }
}

}  // namespace
}  // namespace stockade
