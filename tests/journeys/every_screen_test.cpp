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
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "engine/engine.h"
#include "screens/home/home_scene.h"
#include "screens/hud/shows/info_panel.h"
#include "tests/journeys/screen_walks.h"
#include "widgets/bases/modal.h"

namespace stockade {
namespace {

using walking::hudWalks;
using walking::innerWalks;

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
  explicit EveryScreen(std::vector<std::string> settings = {}, bool keepsNews = false)
      : ScreenWalker(
            {.preset = preset(), .regional = regional(), .settings = std::move(settings), .keepsNews = keepsNews}) {}

  static bool regional() { return std::get<0>(GetParam()); }
  static Preset preset() { return std::get<1>(GetParam()); }

  void TearDown() override {
    const char* file = std::getenv("STOCKADE_REACHED");
    if (!file) return;
    reached_.insert(game.reached().begin(), game.reached().end());
    std::ofstream out(file, std::ios::app);
    for (const std::string& each : reached_) out << each << '\n';
  }

  bool checksDoors() const override { return true; }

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
  // The veteran's own VIP level is above that of the trial card that its target's guide offers, so the server keeps
  // the card and says why.
  for (const std::string& refusal : game.server().takeRefusals()) {
    EXPECT_THAT(refusal, testing::HasSubstr("the chief's own VIP level is no lower"));
  }
}

TEST_P(EveryScreen, EveryEventOfTheNoticesOpensAFinishedPage) {
  enter();
  game.play(1);
  walkEvents();
}

TEST_P(EveryScreen, TheScreensOfBattlesAreFinished) {
  enter();
  game.play(3);
  walkEach(walking::battleWalks());
}

TEST_P(EveryScreen, EveryButtonOfEveryActionBarOpensAFinishedScreen) {
  enter();
  walkActionBars();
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

// The start's greeting with the news on the phone whose version service lays the page over the game, where the
// desktop names a browser.
class EveryScreenOfTheOtherPhonesStart : public EveryScreen {
 protected:
  EveryScreenOfTheOtherPhonesStart() : EveryScreen({"android=true"}, true) {}
};

TEST_P(EveryScreenOfTheOtherPhonesStart, TheNewsGreetingIsFinished) {
  game.waitFor(text("news_read_in_browser"));
  look("android_news");
}

// The walk itself fails where a touch opens another screen than the one that its step names.
class DoorsOfAWalk : public testing::Test, public walking::ScreenWalker {
 protected:
  DoorsOfAWalk() : ScreenWalker({.preset = Preset::kLate}) {}

  bool checksDoors() const override { return true; }
  void miss(const std::string& what) override { missed_.push_back(what); }

  std::vector<std::string> missed_;
};

TEST_F(DoorsOfAWalk, FailAtATouchThatOpensAnotherScreen) {
  enter();
  walkEach({
      {"shop", {{walking::frame("shop.png"), "shop", "ui_shop_layer_t"}}},
      {"settings", {{walking::frame("home_icon_2/settings.png"), "settings", "ui_shop_layer_t"}}},
  });
  EXPECT_THAT(missed_, testing::ElementsAre(testing::AllOf(testing::StartsWith("settings: "),
                                                           testing::HasSubstr("opens ui_settingLayer_t"),
                                                           testing::EndsWith("in place of ui_shop_layer_t"))));
}

std::string caseName(const testing::TestParamInfo<EveryScreen::ParamType>& info) {
  const bool regional = std::get<0>(info.param);
  return formatText("%s_%s", presetName(std::get<1>(info.param)), regional ? "vi" : "en");
}

INSTANTIATE_TEST_SUITE_P(EditionsAndPresets, EveryScreen,
                         testing::Combine(testing::Bool(),
                                          testing::Values(Preset::kStarter, Preset::kLate, Preset::kVeteran)),
                         caseName);

INSTANTIATE_TEST_SUITE_P(EditionsAndPresets, EveryScreenOfTheOtherPhonesStart,
                         testing::Combine(testing::Bool(), testing::Values(Preset::kStarter)), caseName);

INSTANTIATE_TEST_SUITE_P(EditionsAndPresets, EveryScreenBehindVipDoors,
                         testing::Combine(testing::Bool(), testing::Values(Preset::kLate)), caseName);

}  // namespace
}  // namespace stockade
