// Every screen that a touch reaches from the village, in both editions, for a new account, for one that has played
// long and for a veteran: each button of the HUD, each button of the action bar of every kind of building, the tabs
// and pages behind them, the screens that open from within those, and the battles with their results and replays. Each
// must open something, and nothing in sight may look unfinished (see tools/sight/flaws.h). With STOCKADE_SHOTS set to a
// folder, each leaves a picture there, named for the screen, the account and the edition. With STOCKADE_REACHED set to
// a file, each case adds to it the screens that it had in sight, by class, one a line: tests/journeys/every_screen_walk
// checks them against the game's.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>
#include <typeinfo>

#include "config/tables/activities.h"
#include "engine/engine.h"
#include "screens/action_bar/action_bar.h"
#include "screens/home/home_scene.h"
#include "screens/hud/shows/info_panel.h"
#include "session/player/player.h"
#include "tests/journeys/screen_walks.h"
#include "widgets/bases/modal.h"

namespace stockade {
namespace {

using walking::hudWalks;
using walking::innerWalks;
using walking::Touch;
using walking::Walk;

constexpr std::string_view kEventsButton = "home_icon_2/activities_gift.png";
// The list of the board's events, in the pixels of a shot.
constexpr Point kEventListBottom{222, 580};
constexpr Point kEventListTop{222, 180};

// What each button of an action bar opens in front: a screen by class, or nothing, as a collect or a tip.
struct BarDoor {
  ActionTag tag;
  std::string_view opens;
};
constexpr BarDoor kBarDoors[] = {
    {TAG_INFO, "ui_buildingInfoLayer_t"},
    {TAG_UPGRADE, "ui_buildingInfoLayer_t"},
    {TAG_BOOST, "ui_sureLayer_t"},
    {TAG_TRAIN, "ui_trainSoldierLayer_t"},
    {TAG_COLLECT, ""},
    {TAG_CANCEL, "ui_okCancelLayer_t"},
    {TAG_FINISHNOW, "ui_sureLayer_t"},
    {TAG_CLAN, "ui_my_clan_t"},  // Or, outside a clan, the window to join one.
    {TAG_REQUEST, ""},
    {TAG_RESEARCH, "ui_laboratory_t"},
    {TAG_SPELLS, "ui_spell_product_layer_t"},
    {TAG_SELL, "ui_okCancelLayer_t"},
    {TAG_REMOVE, "ui_okCancelLayer_t"},
    {TAG_HERO, "ui_hero_layer_t"},
    {TAG_ROW_SELECT, ""},
    {TAG_TRANSFORM, ""},
    {TAG_RECOVER, ""},
    {TAG_RECOVER_CANCEL, ""},
    {TAG_HEROREVIVE, ""},
    {TAG_HEROREVIVECANCEL, ""},
};

// The tag of the bar's button of this caption.
std::optional<ActionTag> tagOf(std::string_view caption) {
  const ui_obj_attr_layer_t* bar = ui_obj_attr_layer_t::g_layer.get();
  if (!bar) return std::nullopt;
  for (const Sighting& each : lookAround()) {
    if (each.name != caption) continue;
    for (const ActionTag tag : bar->tags()) {
      if (const ActionButton* button = bar->button(tag); button && each.node->isInside(*button)) return tag;
    }
  }
  return std::nullopt;
}

// The screen that the bar's button of this tag must open in front, or empty for none.
std::string_view doorOf(ActionTag tag) {
  if (tag == TAG_CLAN && global::g_mainPlayer.clanId_ == 0) return "ui_join_clan_t";
  const auto door = std::ranges::find(kBarDoors, tag, &BarDoor::tag);
  return door == std::end(kBarDoors) ? "" : door->opens;
}

std::string_view presetName(Preset preset) {
  switch (preset) {
    case Preset::kStarter:
      return "starter";
    case Preset::kLate:
      return "late";
    case Preset::kVeteran:
      return "veteran";
  }
  return "";
}

// In an edition, the Vietnamese one or not, with an account that starts so.
class EveryScreen : public testing::TestWithParam<std::tuple<bool, Preset>>, public walking::ScreenWalker {
 protected:
  explicit EveryScreen(std::vector<std::string> settings = {})
      : ScreenWalker({.preset = preset(), .regional = regional(), .settings = std::move(settings)}) {}

  static bool regional() { return std::get<0>(GetParam()); }
  static Preset preset() { return std::get<1>(GetParam()); }

  void TearDown() override {
    const char* file = std::getenv("STOCKADE_REACHED");
    if (!file) return;
    reached_.insert(game.reached().begin(), game.reached().end());
    std::ofstream out(file, std::ios::app);
    for (const std::string& each : reached_) out << each << '\n';
  }

  void opened(const Walk& walk, const walking::Step& step, bool wasTab) override { expectOpened(walk, step, wasTab); }

  // What shows now is a screen that looks finished.
  void look(std::string_view name) override {
    game.play(1);
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
      game.shot(std::filesystem::path(folder) /
                formatText("%s_%s_%s.png", name, presetName(preset()), regional() ? "vi" : "en"));
    }
    EXPECT_NO_THROW(game.inspect()) << "on " << name;
    for (std::string& each : screensInSight()) reached_.insert(std::move(each));
  }

  void walkEach(const std::vector<Walk>& walks) {
    for (const Walk& each : walks) {
      SCOPED_TRACE(each.name);
      if (!each.isFor(preset())) continue;
      // A new account has only some of the buttons, and neither a clan castle nor a mine; one that has played long
      // has them all. A walk that names new accounts among its own reaches what they have.
      const Touch& first = each.steps.front().touch;
      const bool namesNew = std::ranges::find(each.accounts, Preset::kStarter) != each.accounts.end();
      if (first.reach ? preset() == Preset::kStarter && !namesNew : !game.shows(nameOf(first))) {
        EXPECT_EQ(preset(), Preset::kStarter) << "the HUD has no button for " << each.name;
        continue;
      }
      walk(each);
    }
  }

 private:
  std::set<std::string> reached_;
};

TEST_P(EveryScreen, EveryButtonOfTheHudOpensAFinishedScreen) {
  enter();
  look("home");
  walkEach(hudWalks());
}

TEST_P(EveryScreen, TheScreensWithinOthersAreFinished) {
  enter();
  game.play(1);
  walkEach(innerWalks());
}

TEST_P(EveryScreen, EveryEventOfTheNoticesOpensAFinishedPage) {
  enter();
  game.play(1);
  if (!game.shows(kEventsButton)) {
    EXPECT_EQ(preset(), Preset::kStarter) << "the HUD has no button for the events";
    return;
  }
  // Those that the server runs have a button each on the board's first tab.
  for (const ActivityRow& event : config::activities_config()) {
    SCOPED_TRACE(event.title);
    game.tap(kEventsButton);
    game.play(0.5);
    if (!game.shows(event.title)) {
      game.drag(kEventListBottom, kEventListTop);  // Those below the first seven.
      game.play(0.5);
    }
    if (game.shows(event.title)) {
      game.tap(event.title);
      game.play(0.5);
      look(formatText("event_%d", event.id));
    }
    goHome();
  }
}

TEST_P(EveryScreen, TheScreensOfBattlesAreFinished) {
  enter();
  game.play(3);
  goHome();  // The raids on a veteran's village greet it.
  walkEach(walking::battleWalks());
}

TEST_P(EveryScreen, EveryButtonOfEveryActionBarOpensAFinishedScreen) {
  enter();
  for (const int kind : kindsWithBars()) {
    SCOPED_TRACE(kind);
    if (!select(kind)) {
      look(formatText("tap_%d", kind));
      continue;
    }
    const std::vector<std::string> captions = barCaptions();
    look(formatText("bar_%d", kind));
    for (std::size_t i = 0; i < captions.size(); ++i) {
      if (!select(kind) || !game.shows(captions[i])) continue;  // An earlier touch changed the building.
      const std::optional<ActionTag> tag = tagOf(captions[i]);
      ASSERT_TRUE(tag) << captions[i] << " is no button of the bar";
      game.tap(captions[i]);
      game.play(0.5);
      look(formatText("bar_%d_%d", kind, static_cast<int>(i)));
      const std::vector<std::string> front = walking::frontScreens();
      if (const std::string_view door = doorOf(*tag); door.empty()) {
        EXPECT_THAT(front, testing::IsEmpty())
            << "the bar of " << kind << ": " << captions[i] << " opens " << front.front();
      } else {
        EXPECT_THAT(front, testing::Contains(std::string(door)))
            << "the bar of " << kind << ": " << captions[i] << " opens " << (front.empty() ? "nothing" : front.front())
            << " in place of " << door;
      }
    }
  }
  goHome();
}

// The pages of the VIP screen that only a payment opens in play, through the doors that the developer's switch opens.
class EveryScreenBehindVipDoors : public EveryScreen {
 protected:
  EveryScreenBehindVipDoors() : EveryScreen({"g_vipDoors=true"}) {}
};

TEST_P(EveryScreenBehindVipDoors, ThePagesOfTheVipScreenAreFinished) {
  enter();
  game.play(1);
  walkEach(walking::vipDoorWalks());
}

std::string caseName(const testing::TestParamInfo<EveryScreen::ParamType>& info) {
  const bool regional = std::get<0>(info.param);
  return formatText("%s_%s", presetName(std::get<1>(info.param)), regional ? "vi" : "en");
}

INSTANTIATE_TEST_SUITE_P(EditionsAndPresets, EveryScreen,
                         testing::Combine(testing::Bool(),
                                          testing::Values(Preset::kStarter, Preset::kLate, Preset::kVeteran)),
                         caseName);

INSTANTIATE_TEST_SUITE_P(EditionsAndPresets, EveryScreenBehindVipDoors,
                         testing::Combine(testing::Bool(), testing::Values(Preset::kLate)), caseName);

}  // namespace
}  // namespace stockade
