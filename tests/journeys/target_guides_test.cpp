// The target guides, followed by touches in both editions: the one that the tutorial leaves leads to the target's own
// guide, which points from the barracks to the training screen until the troops are trained.
#include <gmock/gmock.h>

#include <cmath>

#include "config/tables/achievements.h"
#include "config/tables/levels.h"
#include "foundation/text_format.h"
#include "screens/action_bar/action_bar.h"
#include "screens/targets/target_screen.h"
#include "screens/targets/target_window.h"
#include "screens/tutorial/tutorial_presenter.h"
#include "session/listeners/tutorial.h"
#include "session/village/home.h"
#include "tests/support/drive/journey.h"
#include "village/land/land.h"
#include "village/land/map_objects.h"
#include "village/land/obj.h"
#include "village/view_model/vm_base.h"

namespace stockade {
namespace {

constexpr int kTrainingTarget = 3;
constexpr int kHallTarget = 4;
constexpr int kTrainingReminder = 25;

class TargetGuides : public testing::TestWithParam<bool> {
 protected:
  bool regional() const { return GetParam(); }
  void shot(Journey& game, std::string_view name) const {
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
      game.shot(std::filesystem::path(folder) / formatText("guide_%s_%s.png", name, regional() ? "vi" : "en"));
    }
  }
};

// What the running guide's arrow stands on.
const Node* arrowPlace() {
  const auto* presenter = dynamic_cast<const TutorialPresenter*>(Listeners<GuidePresenter>::current());
  const Node* arrow = presenter ? presenter->targetArrow() : nullptr;
  return arrow && arrow->visible() ? arrow->parent() : nullptr;
}

bool pointsAt(const Node* place) { return place && arrowPlace() == place; }

TEST_P(TargetGuides, TheTutorialsGuideLeadsToTheTargetWhoseGuideTrainsTheTroops) {
  Journey game({.regional = regional()});
  game.login("guided1");
  ASSERT_TRUE(guide::IsTargetGuideId(10));
  game.fill(1, "Wilma");  // A chief who skipped the tutorial is asked for a name first.
  game.tap(text("ui_network_ccLabelConfirmStr"));
  game.waitFor("Wilma");
  // The first two targets are claimed: the next one asks for troops.
  game.editPlayer([](server::Player& player) { player.progress.claimedTargets = {1, 2}; });
  game.comeBack("guided1");
  ASSERT_TRUE(guide::IsTargetGuideId(10));  // The saved guide starts again with the village.
  const std::string& wanted = config::target_config().at(kTrainingTarget).info;
  // The side window is slid away: the guide points at its tab, and then at the target in it.
  ASSERT_TRUE(ui_target_window_t::g_layer && ui_target_window_t::g_layer->isHidden());
  EXPECT_TRUE(pointsAt(ui_target_window_t::g_layer->tab()));
  shot(game, "side_tab");
  game.tap("home_icon_2/target_button.png");
  game.play(1);
  EXPECT_TRUE(pointsAt(ui_target_window_t::g_layer->panel()));
  shot(game, "side_window");

  game.tap(wanted);
  game.waitFor(text("ui_target_button_guide"));
  EXPECT_TRUE(pointsAt(ui_target_t::g_layer->exposed("TARGET_GUIDE")));
  shot(game, "target_screen");
  game.tap(text("ui_target_button_guide"));

  // The target's guide: the barracks, which the map brings into view.
  ASSERT_TRUE(guide::IsTargetGuideId(1));
  EXPECT_EQ(game.serverPlayer().tutorial, (server::TutorialStep{1, 0, 0}));
  game.play(1);
  shot(game, "barracks");
  game.selectBuilding(BARRACKS_TYPE);
  game.play(1);
  EXPECT_TRUE(pointsAt(ui_obj_attr_layer_t::g_layer->button(TAG_TRAIN)));
  // The side reminder to train troops, which stands where the arrow bounces, makes way.
  EXPECT_FALSE(game.shows(config::game_prompt().at(kTrainingReminder).prompt));
  shot(game, "train_button");
  game.tap(text("ui_objAttrLayer_trainTroopsButton"));
  game.waitFor("unit_icon/troop_1.png");
  game.play(1);
  shot(game, "training");
  // Twenty troops in all, those already in the yards among them; then the arrow turns to the close button.
  const Node* tile = arrowPlace();
  ASSERT_TRUE(tile);
  for (int i = 0; i < 20 && arrowPlace() == tile; ++i) {
    game.tap("unit_icon/troop_1.png");
    if (i == 2) shot(game, "counting");
  }
  ASSERT_NE(arrowPlace(), tile);
  game.play(1);
  shot(game, "close");
  game.tap("home_icon_2/close.png");
  game.frames(3);
  EXPECT_FALSE(guide::IsTargetGuide());
}

// The guidance selects the town hall that the target wants upgraded, brings it to the middle of the screen, and the
// guide points at the bar's upgrade button and then at the upgrade screen's.
TEST_P(TargetGuides, AnUpgradeTargetBringsItsBuildingIntoViewAndPointsAtTheUpgrade) {
  Journey game({.regional = regional()});
  game.login("guided2");
  game.fill(1, "Osbert");
  game.tap(text("ui_network_ccLabelConfirmStr"));
  game.waitFor("Osbert");
  game.editPlayer([](server::Player& player) { player.progress.claimedTargets = {1, 2, 3}; });
  game.comeBack("guided2");
  game.drag({200, 600}, {900, 200});  // The town hall goes out of the way.
  game.play(1);

  game.tap("home_icon_2/target_button.png");
  game.play(1);
  game.tap(config::target_config().at(kHallTarget).info);
  game.waitFor(text("ui_target_button_guide"));
  game.tap(text("ui_target_button_guide"));
  ASSERT_TRUE(guide::IsTargetGuideId(11));
  game.play(1);
  const obj_t* hall = land_t::current()->objects().getBuildingsByType(TOWNHALL_TYPE).front();
  const Node& body = hall->vm().getSpriteNode();
  const Point shown = body.toWorld(body.size().center());
  EXPECT_LT(std::abs(shown.x - kBoard.width / 2), 60) << shown.x;
  EXPECT_LT(std::abs(shown.y - kBoard.height / 2), 60) << shown.y;
  EXPECT_TRUE(pointsAt(ui_obj_attr_layer_t::g_layer->button(TAG_UPGRADE)));
  shot(game, "upgrade_button");

  game.tap(text("ui_objAttrLayer_upgradeButton"));
  game.play(1);
  shot(game, "upgrade_screen");
  EXPECT_TRUE(arrowPlace());
}

INSTANTIATE_TEST_SUITE_P(Editions, TargetGuides, testing::Bool(),
                         [](const auto& info) { return info.param ? "vi" : "en"; });

}  // namespace
}  // namespace stockade
