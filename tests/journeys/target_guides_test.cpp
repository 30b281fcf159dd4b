// The target guides, followed by touches in both editions: the one that the tutorial leaves leads to the target's own
// guide, which points from the barracks to the training screen until the troops are trained.
#include <gmock/gmock.h>

#include <cmath>

#include "config/tables/achievements.h"
#include "config/tables/activities.h"
#include "config/tables/buildings.h"
#include "config/tables/levels.h"
#include "config/tables/target_guides.h"
#include "foundation/constants/stars.h"
#include "foundation/text/text_format.h"
#include "screens/achievements/achievements_window.h"
#include "screens/action_bar/action_bar.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle_entry/entry_screen.h"
#include "screens/targets/target_screen.h"
#include "screens/targets/target_window.h"
#include "screens/tutorial/tutorial_presenter.h"
#include "screens/tutorial/vip_trial.h"
#include "server/player/heroes.h"
#include "server/player/village.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/tutorial/guide_manager.h"
#include "session/village/home.h"
#include "tests/support/drive/journey.h"
#include "tools/sight/sight.h"
#include "village/land/land.h"
#include "village/land/map_objects.h"
#include "village/land/obj.h"
#include "village/view_model/vm_base.h"
#include "widgets/dialogs/apply_popup.h"

namespace stockade {
namespace {

constexpr int kTrainingTarget = 3;
constexpr int kHallTarget = 4;
constexpr int kTrainingReminder = 25;

// A point of the board, and one of a node, in the pixels of a shot.
Point onShot(Point world) { return {world.x, kBoard.height - world.y}; }
Point onShot(const Node& node, Point local) { return onShot(node.toWorld(local)); }

// A place on the map that lies out of sight is dragged into the middle, as a player would look for it.
void bringIntoView(Journey& game, const Node& place) {
  constexpr Rect kClear{150, 150, kBoard.width - 300, kBoard.height - 300};
  const Point at = onShot(place, place.size().center());
  if (kClear.contains(at)) return;
  const Point middle = kBoard.center();
  const Point shift{std::clamp(middle.x - at.x, -450.0, 450.0), std::clamp(middle.y - at.y, -330.0, 330.0)};
  game.drag(middle, middle + shift);
  game.play(1);
}

class TargetGuides : public testing::TestWithParam<bool> {
 protected:
  bool regional() const { return GetParam(); }
  void shot(Journey& game, std::string_view name) const {
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
      game.shot(std::filesystem::path(folder) / formatText("guide_%s_%s.png", name, regional() ? "vi" : "en"));
    }
  }
};

const TutorialPresenter& presenter() {
  return dynamic_cast<const TutorialPresenter&>(*Listeners<GuidePresenter>::current());
}

// What the running guide's arrow stands on.
Node* arrowPlace() {
  Node* arrow = Listeners<GuidePresenter>::current() ? presenter().targetArrow() : nullptr;
  return arrow && arrow->visible() ? arrow->parent() : nullptr;
}

bool pointsAt(const Node* place) { return place && arrowPlace() == place; }

bool arrowStandsWhole() {
  const Node* arrow = Listeners<GuidePresenter>::current() ? presenter().targetArrow() : nullptr;
  if (!arrow || !arrow->visible()) return false;
  const Rect whole = arrow->worldBounds();
  return whole.x >= 0 && whole.y >= 0 && whole.right() <= kBoard.width && whole.top() <= kBoard.height;
}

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
  // The side window is slid away: the guide's arrow stands on it at the board's edge, and then over the target in it.
  ASSERT_TRUE(ui_target_window_t::g_layer && ui_target_window_t::g_layer->isHidden());
  EXPECT_TRUE(pointsAt(ui_target_window_t::g_layer.get()));
  EXPECT_TRUE(arrowStandsWhole());
  shot(game, "side_tab");
  game.tap("home_icon_2/target_button.png");
  game.play(1);
  EXPECT_TRUE(pointsAt(ui_target_window_t::g_layer.get()));
  EXPECT_TRUE(arrowStandsWhole());
  // Folded again, the window takes its arrow to the edge of the board, but not past it.
  game.tap("home_icon_2/target_button.png");
  game.play(1);
  EXPECT_TRUE(arrowStandsWhole());
  shot(game, "side_folded");
  game.tap("home_icon_2/target_button.png");
  game.play(1);
  EXPECT_TRUE(pointsAt(ui_target_window_t::g_layer.get()));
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
  shot(game, "bar");
  EXPECT_TRUE(pointsAt(ui_obj_attr_layer_t::g_layer->button(TAG_TRAIN)));
  // Another building tapped instead: the guide falls back to the barracks, until the barracks is tapped again.
  try {
    game.selectBuilding(TOWNHALL_TYPE);
  } catch (...) {
    shot(game, "fail");
    throw;
  }
  game.play(1);
  const obj_t* barracks = land_t::current()->objects().getBuildingsByType(BARRACKS_TYPE).front();
  EXPECT_TRUE(pointsAt(&barracks->vm().getSpriteNode()));
  game.drag({200, 300}, {200, 520});  // From the grass, since a drag on the selected town hall would move it.
  game.play(1);
  shot(game, "fallback");
  game.selectBuilding(BARRACKS_TYPE);
  game.play(1);
  EXPECT_TRUE(pointsAt(ui_obj_attr_layer_t::g_layer->button(TAG_TRAIN)));
  // The side reminder to train troops stands at the screen's edge, clear of where the arrow bounces, and stays.
  EXPECT_TRUE(game.shows(config::game_prompt().at(kTrainingReminder).prompt));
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

// The first target asks for a campaign win, the fifth for a raid: each one's guidance opens the attack screen and
// points at the button that starts it, the campaign's attack or the search for a rival.
TEST_P(TargetGuides, TheCampaignAndTheRaidTargetsPointAtTheirButtonsOnTheAttackScreen) {
  Journey game({.regional = regional()});
  game.login("guided3");
  game.fill(1, "Wilma");
  game.tap(text("ui_network_ccLabelConfirmStr"));
  game.waitFor("Wilma");
  const auto follow = [&](int target, std::string_view button) {
    game.tap("home_icon_2/target_button.png");
    game.play(1);
    game.tap(config::target_config().at(target).info);
    game.waitFor(text("ui_target_button_guide"));
    game.tap(text("ui_target_button_guide"));
    game.waitFor("home_icon_2/guide_arrow_down.png");
    ASSERT_TRUE(ui_attack_home_layer_t::g_layer);
    const Node* pointed = ui_attack_home_layer_t::g_layer->exposed(button);
    const Node* arrow = ui_attack_home_layer_t::g_layer->oTargetArrow.get();
    ASSERT_TRUE(pointed && arrow);
    // The campaign's arrow rides on its button, which moves with the chosen stage; the search's stands on the screen.
    const Node* holder = button == "m_oAttackItem" ? pointed : ui_attack_home_layer_t::g_layer.get();
    EXPECT_EQ(arrow->parent(), holder) << button;
    const Rect place = pointed->worldBounds();
    const Point tip = arrow->toWorld({arrow->size().width / 2, 0});
    EXPECT_GT(tip.x, place.x) << button;
    EXPECT_LT(tip.x, place.right()) << button;
    EXPECT_GT(tip.y, place.y) << button;
    EXPECT_LT(tip.y, place.top()) << button;
    shot(game, button);
  };
  follow(1, "m_oAttackItem");
  game.editPlayer([](server::Player& player) { player.progress.claimedTargets = {1, 2, 3, 4}; });
  game.comeBack("guided3");
  follow(5, "m_oSearchItem");
}

// The guidance selects the town hall that the target wants upgraded, brings it to the middle of the screen, and the
// guide points at the bar's upgrade button and then at the upgrade screen's, until the upgrade starts.
TEST_P(TargetGuides, AnUpgradeTargetBringsItsBuildingIntoViewAndPointsAtTheUpgradeUntilItStarts) {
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
  ASSERT_TRUE(arrowPlace());
  game.tap(onShot(*arrowPlace(), arrowPlace()->size().center()));
  game.play(1);
  EXPECT_FALSE(guide::IsTargetGuide());  // The upgrade has started, which ends the guide.
  const server::Player stored = game.serverPlayer();
  EXPECT_TRUE(std::ranges::any_of(stored.buildings, [](const server::Building& building) {
    return building.is(TOWNHALL_TYPE) && building.state == STATE_UPGRADING;
  }));
}

INSTANTIATE_TEST_SUITE_P(Editions, TargetGuides, testing::Bool(),
                         [](const auto& info) { return info.param ? "vi" : "en"; });

const TargetGuideStep* runningStep() {
  const auto* manager = dynamic_cast<const GuideManager*>(Listeners<TutorialListener>::current());
  const TargetGuide* guide = manager ? &manager->targetGuide() : nullptr;
  if (!guide || !guide->runs() || !guide->id()) return nullptr;
  const auto& steps = config::target_guide_config().at(*guide->id()).steps;
  return guide->index() >= 1 && guide->index() <= std::ssize(steps) ? &steps[guide->index() - 1] : nullptr;
}

// A guide as a player meets it: the village that leads to it, and the touches that start it.
struct Meeting {
  std::string name;
  std::vector<int> guides;  // The one met first, and those that it goes on into.
  Preset preset;
  std::function<void(server::Player&)> prepare;
  std::function<void(Journey&)> meet;
  std::function<void(const server::Player&)> done = [](const server::Player&) {};  // What the server then holds.
};

bool runsOneOf(const std::vector<int>& guides) {
  return std::ranges::any_of(guides, [](int id) { return guide::IsTargetGuideId(id) && guide::IsTargetGuide(); });
}

// Does what the pointer asks, until the guide and those that it goes on into end: taps what an arrow stands on,
// drags along a hand's way.
int followPointers(Journey& game, const Meeting& meeting, std::string_view edition) {
  constexpr int kMostPointers = 16;
  const std::string& name = meeting.name;
  const std::vector<int>& guides = meeting.guides;
  int followed = 0;
  for (int i = 0; i < kMostPointers && runsOneOf(guides); ++i) {
    game.waitUntil(name + "'s pointer", [&] { return arrowPlace() || !runsOneOf(guides); });
    Node* place = arrowPlace();
    if (!place || !runsOneOf(guides)) break;
    // Of a side window slid away only its tab shows, and that is what a player taps.
    if (ui_target_window_t* window = ui_target_window_t::g_layer.get(); place == window && window->isHidden())
      place = window->tab();
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
      game.shot(std::filesystem::path(folder) / formatText("guide_met_%s_%d_%s.png", name, followed, edition));
    }
    ++followed;
    const Point middle = place->size().center();
    bringIntoView(game, *place);
    const TargetGuideStep* step = runningStep();
    if (step && step->arrow_pos && step->arrow_pos->way != 1) {
      // A hand lies over its whole screen, and its way goes from the corner of its place, in the board's points.
      const TargetGuideArrow& way = *step->arrow_pos;
      const Node* from = presenter().GetParentWithType(way.parent, std::nullopt, way.tag.value_or(""));
      if (!from) {
        ADD_FAILURE() << name << "'s hand stands on nothing";
        break;
      }
      const Point start = from->toWorld({});
      game.drag(onShot(start + way.pos_begin), onShot(start + way.pos_end));
    } else {
      game.tap(onShot(*place, middle));
    }
    game.play(1);
  }
  EXPECT_FALSE(runsOneOf(guides)) << name << " is left running";
  return followed;
}

void claimedUpTo(server::Player& player, int last) {
  player.progress.claimedTargets.clear();
  for (int id = 1; id <= last; ++id) player.progress.claimedTargets.insert(id);
}

// The side window, the target in it, and then its button: the guide, or the claim of a reached target.
void throughTarget(Journey& game, int targetId, std::string_view button) {
  game.tap("home_icon_2/target_button.png");
  game.play(1);
  game.tap(config::target_config().at(targetId).info);
  game.tap(text(button));
  game.play(1);
}

// The level whose new features include the stars.
constexpr int kStarsLevel = 15;
constexpr int kChosenHeroType = 2;
constexpr int kArenaLevel = 8;
constexpr int kHeroTask = 12;   // The daily task that asks the hero to rest or fight.
constexpr int kBoothStar = 11;  // A star that the divination holds, which the guide hides and gives back.

// The news of the features of the levels reached since the last login waits until a screen over the village closes;
// then each panel is put away in turn, its icon flies to its button, and a feature that has a guide starts it.
void dismissUnlockPanels(Journey& game, int guideId) {
  constexpr int kMostPanels = 12;
  game.tap("home_icon_2/achievements.png");
  game.waitUntil("the achievements", [] { return static_cast<bool>(ui_achieve_t::g_layer); });
  const Node* close = ui_achieve_t::g_layer->exposed("closeButton");
  game.tap(onShot(*close, close->size().center()));
  game.play(1);
  for (int i = 0; i < kMostPanels && !guide::IsTargetGuideId(guideId); ++i) {
    game.tap(kBoard.center());
    game.play(1.5);
  }
}

// The daily tasks, and the go button of one of them, which lies in the task's row.
void goToTask(Journey& game, int taskId) {
  game.tap("home_icon_2/Reward.png");
  game.waitFor(text("ui_reward_tittle"));
  const std::string task = config::active_value_config().at(taskId).taskContent;
  constexpr int kMostPages = 4;
  for (int page = 0; page < kMostPages && !game.shows(task); ++page) {
    game.drag({300, 500}, {300, 200});  // Its row may lie below those in view.
    game.play(0.5);
  }
  game.waitFor(task);
  const Rect row = lookFor(task)->area;
  for (const Sighting& seen : lookAround()) {
    const double middle = seen.area.center().y;
    if (seen.tappable && seen.name == text("ui_reward_goto") && middle > row.y && middle < row.top())
      return game.tap(flipped(seen.area.center()));
  }
  ADD_FAILURE() << "no go button beside " << task;
}

std::ostream& operator<<(std::ostream& out, const Meeting& meeting) { return out << meeting.name; }

// Each in both editions.
class MetGuides : public testing::TestWithParam<std::tuple<Meeting, bool>> {};

TEST_P(MetGuides, AGuideMetInPlayIsFollowedByTouchesToItsEnd) {
  const auto& [meeting, regional] = GetParam();
  Journey game({.preset = meeting.preset, .regional = regional});
  game.login("met" + meeting.name.substr(0, 10));
  if (meeting.preset == Preset::kStarter) {
    game.fill(1, "Guided");
    game.tap(text("ui_network_ccLabelConfirmStr"));
    game.waitFor("Guided");
  }
  game.editPlayer([&](server::Player& player) {
    player.tutorial = {1, 0, 0};
    meeting.prepare(player);
  });
  game.comeBack("met" + meeting.name.substr(0, 10));
  meeting.meet(game);
  game.waitUntil(meeting.name,
                 [&] { return guide::IsTargetGuideId(meeting.guides.front()) && guide::IsTargetGuide(); });
  EXPECT_GT(followPointers(game, meeting, regional ? "vi" : "en"), 0) << "the guide points at nothing";
  meeting.done(game.serverPlayer());
}

const Meeting kMeetings[] = {
    {"bag",
     {2},
     Preset::kStarter,
     [](server::Player& player) {
       claimedUpTo(player, 2);
       player.progress.targets[TARGET_TYPE_SOLDIER_PRODUCE][ARMY_BARBARIAN] = {5, 0};
     },
     [](Journey& game) { throughTarget(game, 3, "ui_target_button_get"); }},
    {"secondTarget",
     {9},
     Preset::kStarter,
     [](server::Player& player) {
       claimedUpTo(player, 1);
       server::addBuilding(player, config::getBuildingConfig(GOLDMINE_TYPE, 1), 8, 28);
     },
     [](Journey& game) { throughTarget(game, 2, "ui_target_button_get"); }},
    {"finishNow",
     {12},
     Preset::kStarter,
     [](server::Player& player) {
       claimedUpTo(player, 3);
       for (server::Building& building : player.buildings) {
         if (building.is(TOWNHALL_TYPE)) {
           building.state = STATE_UPGRADING;
           building.workLeft = 3600;
         }
       }
     },
     [](Journey& game) { throughTarget(game, 4, "ui_target_button_guide"); }},
    {"obstacle",
     {17},
     Preset::kStarter,
     [](server::Player& player) { claimedUpTo(player, 6); },
     [](Journey& game) { throughTarget(game, 7, "ui_target_button_guide"); }},
    {"research",
     {3},
     Preset::kLate,
     [](server::Player& player) {
       claimedUpTo(player, 8);
       player.unitLevels[ARMY_BARBARIAN] = 1;
     },
     [](Journey& game) { throughTarget(game, 9, "ui_target_button_guide"); }},
    {"hero",
     {15},
     Preset::kLate,
     [](server::Player& player) { claimedUpTo(player, 11); },
     [](Journey& game) {
       throughTarget(game, 12, "ui_target_button_get");
       // The guide offers the trial of the VIP card that the target brings first; taken, it shows the VIP screen. A
       // chief of VIP 6 keeps the card, which would lend less than that, and is told so.
       game.tap("vip/vip_button_experience.png");
       game.play(1);
       EXPECT_FALSE(ui_apply_layer_t::g_layer);
       EXPECT_THAT(game.server().takeRefusals(), testing::ElementsAre(testing::HasSubstr("VIP level is no lower")));
       game.tap("home_icon_2/close.png");
       game.play(1);
       // The hero station lies under the screen, which the player closes.
       for (int i = 0; i < 5 && ui_target_t::g_layer; ++i) {
         const Node* close = ui_target_t::g_layer->exposed("closeButton");
         game.tap(onShot(*close, close->size().center()));
         game.play(1);
       }
     }},
    // The star guide goes on into the divination, and that into the one that puts the star on the hero.
    {"stars",
     {4, 5, 6},
     Preset::kStarter,
     [](server::Player& player) {
       // A chief of that level has chosen a hero, who rises with each level: the novice's last is the tenth.
       player.level = kStarsLevel;
       server::Hero& hero = server::ownHero(player);
       hero = server::makeHero(kChosenHeroType, kStarsLevel, 1, hero.stationId);
       player.stars.booth = {{1, kBoothStar}};
       player.stars.lastId = 1;
     },
     [](Journey& game) { dismissUnlockPanels(game, 4); },
     [](const server::Player& player) {
       const auto worn = std::ranges::find(player.stars.owned, EQUIP_STAR_TYPE_HERO, &server::OwnedStar::equipType);
       ASSERT_NE(worn, player.stars.owned.end()) << "the hero wears no star";
       EXPECT_EQ(worn->hole, 1);
     }},
    {"heroTask",
     {18},
     Preset::kLate,
     [](server::Player& player) {
       for (const DailyTaskRow& task : config::active_value_config())
         player.privileges.tasks[task.id] = task.id == kHeroTask ? 0 : task.num;
     },
     [](Journey& game) { goToTask(game, kHeroTask); }},
    // A chief of the arena's level meets the examiner first.
    {"arena",
     {19},
     Preset::kStarter,
     [](server::Player& player) { player.level = kArenaLevel; },
     [](Journey& game) { dismissUnlockPanels(game, 19); },
     [](const server::Player&) { EXPECT_TRUE(ui_battle_t::g_layer) << "no examiner's battle"; }},
    {"sideWindow", {16}, Preset::kLate, [](server::Player& player) { claimedUpTo(player, 0); }, [](Journey&) {}},
    {"luckyStar",
     {13},
     Preset::kLate,
     [](server::Player& player) {
       claimedUpTo(player, 14);
       for (server::OwnedStar& star : player.stars.owned) star.equipType = star.hole = 0;
     },
     [](Journey& game) { throughTarget(game, 15, "ui_target_button_guide"); }},
    {"wish",
     {14},
     Preset::kLate,
     [](server::Player& player) { claimedUpTo(player, 15); },
     [](Journey& game) { throughTarget(game, 16, "ui_target_button_guide"); }},
    {"achievement",
     {20},
     Preset::kLate,
     [](server::Player& player) {
       claimedUpTo(player, 6);
       player.progress.achievements[ACHIEVEMENT_TYPE_CLEAR_OBSTACLES][0] = 3;
     },
     [](Journey& game) { throughTarget(game, 7, "ui_target_button_guide"); }},
};

// A tile of the research list lies in a list that cuts what goes beyond its edges: the arrow stands outside it, whole,
// follows the tile when the list turns its page, and hides while the tile is out of sight.
TEST(ResearchGuide, TheArrowOnATileShowsWholeAndFollowsTheList) {
  constexpr int kResearchTarget = 9;
  Journey game({.preset = Preset::kLate});
  game.login("labguide");
  game.editPlayer([](server::Player& player) {
    player.tutorial = {1, 0, 0};
    claimedUpTo(player, kResearchTarget - 1);
    player.unitLevels[ARMY_BARBARIAN] = 1;
  });
  game.comeBack("labguide");
  throughTarget(game, kResearchTarget, "ui_target_button_guide");
  ASSERT_TRUE(guide::IsTargetGuideId(3));
  // The laboratory and its research button lead to the list.
  const TargetGuideStep* tileStep = &config::target_guide_config().at(3).steps.at(3);
  for (int i = 0; i < 2 && runningStep() != tileStep; ++i) {
    game.waitUntil("the research guide's pointer", [] { return arrowPlace() != nullptr; });
    bringIntoView(game, *arrowPlace());
    game.tap(onShot(*arrowPlace(), arrowPlace()->size().center()));
    game.play(1);
  }
  ASSERT_EQ(runningStep(), tileStep);
  Node* holder = arrowPlace();
  ASSERT_TRUE(holder);
  game.keepShot("guide_research_tile");
  for (const Node* node = holder; node; node = node->parent()) EXPECT_FALSE(node->clips());
  const Point before = holder->toWorld({});

  game.drag({800, 450}, {150, 450});  // The second page of the list.
  game.play(1);
  EXPECT_FALSE(holder->visible());
  game.drag({150, 450}, {800, 450});
  game.play(1);
  EXPECT_TRUE(holder->visible());
  EXPECT_LT(std::abs(holder->toWorld({}).x - before.x), 1);
}

// The trial is offered once: the card taken, the next login goes back neither to the popup nor to a card the bag no
// longer holds.
TEST(HeroGuide, TheVipTrialTakenIsNotOfferedAgain) {
  constexpr int kHeroTarget = 12;
  Journey game({.preset = Preset::kLate});
  game.login("viponce");
  game.editPlayer([](server::Player& player) {
    player.tutorial = {1, 0, 0};
    claimedUpTo(player, kHeroTarget - 1);
    player.vipLevel = 0;  // Below the card's level, which it is spent to lend.
  });
  game.comeBack("viponce");
  throughTarget(game, kHeroTarget, "ui_target_button_get");
  ASSERT_TRUE(guide::IsTargetGuideId(15));
  ASSERT_TRUE(ui_apply_layer_t::g_layer) << "no trial offered";
  EXPECT_FALSE(ui_target_t::g_layer) << "the target screen stays under the trial";
  game.comeBack("viponce");  // Not yet taken, it is offered again.
  game.play(2);
  ASSERT_TRUE(ui_apply_layer_t::g_layer) << "the trial of a card still held is not offered again";
  game.tap("vip/vip_button_experience.png");
  game.play(1);
  const std::map<int, int> bag = game.serverPlayer().bag;
  EXPECT_FALSE(bag.contains(kVipTrialCard) && bag.at(kVipTrialCard) > 0) << "the card is not used";
  EXPECT_TRUE(guide::IsTargetGuideId(15));  // The guide goes on to the hero station.

  game.comeBack("viponce");
  game.play(2);
  EXPECT_FALSE(ui_apply_layer_t::g_layer) << "the trial of a used card is offered again";
  game.keepShot("vip_trial_taken");
}

// A chief whose own VIP level is above the card's keeps the card: the trial would lend nothing. The tip says that it
// cannot be used, and the guide goes on as after any answer.
TEST(HeroGuide, AChiefAboveTheTrialsLevelKeepsTheCard) {
  constexpr int kHeroTarget = 12;
  Journey game({.preset = Preset::kLate});
  game.login("vipabove");
  game.editPlayer([](server::Player& player) {
    player.tutorial = {1, 0, 0};
    claimedUpTo(player, kHeroTarget - 1);
  });
  game.comeBack("vipabove");
  ASSERT_EQ(game.serverPlayer().vipLevel, 6);
  throughTarget(game, kHeroTarget, "ui_target_button_get");
  ASSERT_TRUE(ui_apply_layer_t::g_layer) << "no trial offered";
  game.tap("vip/vip_button_experience.png");
  game.waitFor(text("bag_use_fail"));
  game.keepShot("vip_trial_kept");
  EXPECT_THAT(game.server().takeRefusals(), testing::ElementsAre(testing::HasSubstr("VIP level is no lower")));
  EXPECT_EQ(game.serverPlayer().bag.at(kVipTrialCard), 1);
  EXPECT_EQ(global::g_mainPlayer.VipLevel, 6);
  EXPECT_TRUE(guide::IsTargetGuideId(15));

  game.comeBack("vipabove");
  game.play(2);
  EXPECT_FALSE(ui_apply_layer_t::g_layer) << "the trial is offered again";
}

INSTANTIATE_TEST_SUITE_P(Guides, MetGuides, testing::Combine(testing::ValuesIn(kMeetings), testing::Bool()),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + (std::get<1>(info.param) ? "_vi" : "_en");
                         });

}  // namespace
}  // namespace stockade
