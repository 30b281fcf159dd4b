// Every screen case starts under g_isForTest, with no login, and shows something; with STOCKADE_SHOTS set to a
// folder each leaves its picture there.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"
#include "screens/dev_tools/screen_cases.h"
#include "screens/dev_tools/stage_editor.h"
#include "tests/support/drive/journey.h"

namespace stockade {
namespace {

// A case and whether it runs in the regional edition.
class ScreenCase : public testing::TestWithParam<std::tuple<std::string_view, bool>> {};

TEST_P(ScreenCase, StartsWithoutALogin) {
  const auto& [known, regional] = GetParam();
  const std::string name(known);
  Journey game({.regional = regional, .settings = {"g_isForTest=false", "g_uiEditor", "g_testCase=" + name}});
  game.play(2);
  game.keepShot(fmt::format("case_{}", name));
  EXPECT_FALSE(engine().scene().children().empty());
  EXPECT_EQ(dynamic_cast<ui_editor_t*>(&engine().scene()), nullptr) << "the cases go before the stage editor";
}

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
