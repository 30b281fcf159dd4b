// A stage laid out in the stage editor, saved by its buttons, and played as a campaign battle on the local server.
#include <gmock/gmock.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "config/stage_files.h"
#include "engine/engine.h"
#include "foundation/platform_facts.h"
#include "platform/storage/files.h"
#include "screens/battle/battle_scene.h"
#include "screens/dev_tools/stage_editor.h"
#include "tests/support/drive/journey.h"
#include "village/land/land.h"
#include "widgets/bases/scenes.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using stage_files::StageEntry;

constexpr int kHall = 10001;

// Pictures are kept just when STOCKADE_SHOTS names a folder; otherwise this does nothing.
void leaveShot(Journey& game, std::string_view name) {
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) game.shot(std::filesystem::path(folder) / name);
}

// The path is declared last, yet its initializer runs before the constructor's body uses it. The
// process id keeps runs side by side apart, and clearing the folder first removes what an earlier
// process with the same id may have left.
struct StageFolder {
  StageFolder() {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~StageFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / fmt::format("stockade_stage_journey_{}", ::getpid());
};

// The map's buildings by id, as entries.
std::vector<StageEntry> standing() {
  std::vector<StageEntry> entries;
  for (const auto& [id, building] : land_t::current()->objects().buildings()) {
    entries.push_back({id, building->configData->id, building->origin().x, building->origin().y});
  }
  return entries;
}

TEST(StageEditorJourney, TheEditorStartsWithTheChatsSecondSheet) {
  Journey editor({.settings = {"g_uiEditor"}});
  editor.play(0.5);
  EXPECT_NE(dynamic_cast<ui_editor_t*>(&engine().scene()), nullptr);
  EXPECT_EQ(resmng::plistCount(g_res_prefix + "ui/chat/new_chat_2.plist"), 1);
}

TEST(StageEditorJourney, ASavedStageIsPlayedAsACampaignBattle) {
  const StageFolder folder;
  const std::string stage = (folder.path / "stage001").string();
  // The ids have gaps but rise, as standing() is compared with this list as a whole, order
  // included.
  const std::vector<StageEntry> laidOut{{4, kHall, 20, 20}, {9, 11401, 12, 12}, {12, 11601, 28, 28}};
  stage_files::StageRecord record;
  for (const StageEntry& entry : laidOut) record.emplace(entry.id, entry);
  ASSERT_TRUE(writeWholeFile(stage + ".json", stage_files::clientText(laidOut)));

  {
    // The editor lives in a block of its own, so that it is gone before the game is built.
    Journey editor({.settings = {"g_uiEditor"}});
    editor.play(0.5);
    editor.fill(1, stage);
    editor.tap("open");
    editor.play(0.5);
    ASSERT_EQ(standing(), laidOut);
    editor.tap("save");
    editor.play(0.5);
    leaveShot(editor, "stage_editor.png");
    EXPECT_EQ(stage_files::orderTable(dynamic_cast<ui_editor_t&>(nowSceneObj()).record()),
              stage_files::orderTable(record));
  }
  // The battle is compared with the order table and not with the list laid out, since the table is
  // what the saved module holds.
  const std::vector<StageEntry> saved = stage_files::orderTable(record);
  // The test itself wrote just the .json, so the .erl has to come from the save button.
  ASSERT_EQ(stage_files::readServerModule(*readWholeFile(stage + ".erl")), saved);

  Journey game({.stageModules = {{1, stage + ".erl"}}});
  game.login();
  game.tap(text("ui_network_ccLabelConfirmStr"));
  game.tap(text("hud_attack"));
  game.play(1);
  game.tap(text("ui_attack_homePage_pveAttackButtonTitle"));
  // The layer is tested before its deploy bar is asked for, since the pointer may still be null
  // while the battle loads.
  game.waitUntil("the battle", [] { return ui_battle_t::g_layer && ui_battle_t::g_layer->deployBar(); });
  game.play(2);
  leaveShot(game, "stage_battle.png");
  const std::vector<StageEntry> shown = standing();
  // An ASSERT, as the loop below indexes the shown buildings by the number saved and would run
  // past the end of a shorter list.
  ASSERT_EQ(shown.size(), saved.size());
  for (std::size_t i = 0; i < saved.size(); ++i) {
    EXPECT_EQ(shown[i].id, saved[i].id);
    EXPECT_EQ(std::pair(shown[i].x, shown[i].y), std::pair(saved[i].x, saved[i].y));
  }
  // The town hall stands as the bandits' den; the rest as they were laid out.
  EXPECT_EQ(shown[1].buildingId, saved[1].buildingId);
  EXPECT_EQ(shown[2].buildingId, saved[2].buildingId);
}

// The switch starts the editor in place of the game, with its own buttons in the edition's words.
class StageEditorEdition : public testing::TestWithParam<bool> {};

// Runs once with false and once with true for the regional edition. The button's words are looked
// up after the editor is built, so each run waits for those of its own edition.
TEST_P(StageEditorEdition, OpensUnderItsSwitch) {
  Journey editor({.regional = GetParam(), .settings = {"g_uiEditor"}});
  editor.waitFor(text("editor_save"));
  EXPECT_NE(dynamic_cast<ui_editor_t*>(&nowSceneObj()), nullptr);
  editor.play(0.5);
  leaveShot(editor, GetParam() ? "stage_editor_vi.png" : "stage_editor_en.png");
}

INSTANTIATE_TEST_SUITE_P(Editions, StageEditorEdition, testing::Bool());

}  // namespace
}  // namespace stockade
