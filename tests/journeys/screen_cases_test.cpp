// Every screen case starts under g_isForTest, with no login, shows something and takes a few touches without
// reaching for a server; with STOCKADE_SHOTS set to a folder each leaves its picture there.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "screens/dev_tools/screen_cases.h"
#include "screens/dev_tools/stage_editor.h"
#include "screens/login/first_login_scene.h"
#include "session/net/resmng.h"
#include "tests/support/drive/journey.h"

namespace stockade {
namespace {

// A case and whether it runs in the regional edition.
class ScreenCase : public testing::TestWithParam<std::tuple<std::string_view, bool>> {};

TEST_P(ScreenCase, PlaysWithoutAServer) {
  const auto& [known, regional] = GetParam();
  const std::string name(known);
  Journey game({.regional = regional, .settings = {"g_isForTest=false", "g_uiEditor", "g_testCase=" + name}});
  game.play(2);
  EXPECT_FALSE(engine().scene().children().empty());
  EXPECT_EQ(dynamic_cast<ui_editor_t*>(&engine().scene()), nullptr) << "the cases go before the stage editor";

  // A tap in the middle deploys a troop in a battle, or picks what lies there; then the map or page is dragged.
  game.tap(kBoard.center());
  game.play(1);
  game.drag(kBoard.at(0.3, 0.4), kBoard.at(0.6, 0.5));
  game.tap(kBoard.at(0.15, 0.5));
  game.play(20);
  game.keepShot(fmt::format("case_{}", name));

  EXPECT_FALSE(game.shows(text("ui_network_ccLabelTitle"))) << "a case lost a connection that it never needed";
  EXPECT_EQ(resmng::gsState(), resmng::ConnectionState::kIdle) << "a case opened a connection to the server";
  EXPECT_NO_THROW(game.inspect());
}

// No one has logged in, so there is no account to name, and the village takes touches at once.
TEST(HomeCase, AsksForNoName) {
  Journey game({.settings = {"g_isForTest", "g_testCase=home"}});
  game.play(5);
  EXPECT_FALSE(game.shows(text("ui_givename_tips_label")));
}

// With no one logged in there is no village to go home to: the way home of a case's battle or replay is the login.
struct WayHome {
  std::string_view name;
  void (*leave)(Journey&);
};

void surrender(Journey& game) {
  game.tap(text("endOfTheFight"));
  game.tap(text("ui_okCancelLayer_ok"));
}

// Troops on the field end the battle on the result screen, and its way home.
void fightAndGoHome(Journey& game) {
  for (int drop = 0; drop < 3; ++drop) game.tap(kBoard.at(0.15, 0.5));
  game.play(5);
  surrender(game);
  game.tap(text("ui_userlogin_ccLabelBackStr"));
}

void leaveTheReplay(Journey& game) { game.tap(text("ui_home_return_home")); }

class CaseWayHome : public testing::TestWithParam<WayHome> {};

TEST_P(CaseWayHome, LeadsToTheLogin) {
  Journey game({.settings = {"g_isForTest", "g_testCase=" + std::string(GetParam().name)}});
  game.play(2);
  GetParam().leave(game);
  game.waitUntil("the first-login scene", [] { return dynamic_cast<ui_first_login_t*>(&engine().scene()) != nullptr; });
  game.play(60);
  EXPECT_FALSE(game.shows(text("ui_network_ccLabelTitle")));
  EXPECT_NE(dynamic_cast<ui_first_login_t*>(&engine().scene()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(All, CaseWayHome,
                         testing::Values(WayHome{"battle", surrender}, WayHome{"battle_effect", fightAndGoHome},
                                         WayHome{"replay", leaveTheReplay}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string_view> caseNames() {
  std::vector<std::string_view> names;
  for (const screen_cases::ScreenCase& known : screen_cases::allCases()) names.push_back(known.name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(All, ScreenCase, testing::Combine(testing::ValuesIn(caseNames()), testing::Bool()),
                         [](const auto& info) {
                           return fmt::format("{}_{}", std::get<0>(info.param), std::get<1>(info.param) ? "vi" : "en");
                         });

}  // namespace
}  // namespace stockade
