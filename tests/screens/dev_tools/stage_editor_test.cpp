/*
 * Drives the stage editor scene through opening, placing, dragging and saving, and checks both the
 * files it writes and the messages it shows. A stage goes in either as a record handed to the
 * scene or as a file found through the path kept in the preferences, so that path has to be set
 * before opening or saving. Saving writes a client text ending in .json and a server module ending
 * in .erl, which are read back with the stage_files parsers. The tests share one fixture, whose
 * scratch folder and message counter start afresh for each test.
 */
#include "screens/dev_tools/stage_editor.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include "config/tables/buildings.h"
#include "config/tables/shop.h"
#include "config/text.h"
#include "engine/controls/edit_box.h"
#include "engine/engine.h"
#include "platform/device/bridge.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "tests/support/widgets/test_stage.h"
#include "village/land/grids.h"
#include "village/land/land.h"
#include "widgets/bases/scenes.h"

namespace stockade {
namespace {

using namespace ::testing;
using stage_files::StageEntry;
using stage_files::StageRecord;

// Building ids, not shop offer ids. The cases rely on the footprints: a hall at 20,20 also covers
// 21,21, and a cannon at 10,10 also covers 11,11.
constexpr int kHall = 10001;
constexpr int kCannon = 11401;
constexpr int kWall = 11601;

class StageEditor : public Test, protected TestStage {
 protected:
  // Clearing first removes what a crashed run with the same process id may have left. Setting the
  // path here keeps a path stored by an earlier test from leaking in.
  StageEditor() {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    usePath(path("stage001"));
  }
  ~StageEditor() override { std::filesystem::remove_all(folder_); }

  std::string path(std::string_view name) const { return (folder_ / name).string(); }
  static void usePath(const std::string& stagePath) { preferences().set(ui_editor_t::kPathKey, stagePath); }

  // The frames must run before editor() is asked for the current scene. Take the returned
  // reference anew after another call, since that call puts a different scene in place.
  ui_editor_t& open(std::optional<StageRecord> stage = std::nullopt) {
    replaceScene(make<ui_editor_t>(std::move(stage)));
    frames(2);
    return editor();
  }
  ui_editor_t& editor() const { return dynamic_cast<ui_editor_t&>(nowSceneObj()); }
  land_t& map() const { return editor().land(); }

  // Returns just the messages shown since the previous call, by remembering how many were counted
  // then. Tests therefore call it once and drop the result to discard what opening said. The min
  // keeps the start within the list if the recorded calls have become fewer than that count.
  std::vector<std::string> messages() {
    std::vector<std::string> texts;
    for (const auto& call : bridge().callsOf("showMessageBox")) texts.push_back(call.arguments.at(0));
    const auto seen = std::exchange(seen_, texts.size());
    return {texts.begin() + static_cast<std::ptrdiff_t>(std::min(seen, texts.size())), texts.end()};
  }

  // createNewBuilding takes an offer's id, so the building id is looked up in the shop table and
  // the first matching row wins. Without a match the test is marked failed but runs on with 0.
  static int offerOf(int buildingId) {
    for (const ShopRow& row : config::shop()) {
      if (row.building_id == buildingId) return row.id;
    }
    ADD_FAILURE() << "no offer for " << buildingId;
    return 0;
  }

  // The process id and the test name keep tests running in parallel out of each other's folders.
  std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() /
      fmt::format("stockade_stage_editor_{}_{}", ::getpid(), UnitTest::GetInstance()->current_test_info()->name());
  std::size_t seen_ = 0;
};

// Entries are keyed by their own id, so gaps survive, and a repeated id keeps the first entry.
StageRecord stageOf(std::vector<StageEntry> entries) {
  StageRecord record;
  for (const StageEntry& entry : entries) record.emplace(entry.id, entry);
  return record;
}

TEST_F(StageEditor, SavesIdsOneToNInBothFilesAndReopensAlike) {
  open(stageOf({{4, kHall, 20, 20}, {9, kCannon, 12, 12}, {12, kWall, 30, 30}}));
  messages();
  editor().onSave();
  EXPECT_THAT(messages(), ElementsAre("Save success"));

  // Ids are closed up in ascending order on saving: 4, 9 and 12 become 1, 2 and 3, while the
  // positions stay.
  const std::vector<StageEntry> expected{{1, kHall, 20, 20}, {2, kCannon, 12, 12}, {3, kWall, 30, 30}};
  EXPECT_EQ(stage_files::readServerModule(*readWholeFile(path("stage001") + ".erl")), expected);
  EXPECT_EQ(stage_files::orderTable(*stage_files::readClientText(*readWholeFile(path("stage001") + ".json"))),
            expected);
  // The open scene must take the new ids too, or its record and map would disagree with the files:
  // the wall, 12 before, is now building 3.
  frames(2);
  EXPECT_EQ(stage_files::orderTable(editor().record()), expected);
  EXPECT_NE(map().objects().getBuildingById(3), nullptr);

  open().onOpen();
  frames(2);
  EXPECT_EQ(stage_files::orderTable(editor().record()), expected);
  EXPECT_EQ(editor().placedCount(), 3);
}

TEST_F(StageEditor, DropsOpenedEntriesOutsideTheBoundsOrOnAnother) {
  // Hall 1 at 0,0 and wall 7 at x 42 break the bounds, and cannon 5 lies on hall 3. Wall 6 at 2,2
  // is on the innermost allowed corner, so 3 and 6 remain.
  open(stageOf({{1, kHall, 0, 0}, {3, kHall, 20, 20}, {5, kCannon, 21, 21}, {6, kWall, 2, 2}, {7, kWall, 42, 2}}));
  const auto said = messages();
  ASSERT_THAT(said, SizeIs(3));
  EXPECT_THAT(said[0], StartsWith("conflict building->"));
  EXPECT_THAT(said[0], EndsWith("x:0,y:0-->overstep the boundary"));
  EXPECT_THAT(said[1], HasSubstr("id:5,buildingId:11401,x:21,y:21\nexisting building->"));
  EXPECT_THAT(said[1], HasSubstr("id:3,buildingId:10001,x:20,y:20"));
  EXPECT_THAT(said[2], HasSubstr("x:42,y:2-->"));
  EXPECT_EQ(editor().placedCount(), 2);
  EXPECT_THAT(editor().record(), ElementsAre(testing::Key(3), testing::Key(6)));
}

TEST_F(StageEditor, NewBuildingsTakeAnIdAboveAllInUse) {
  // Two entries are refused, so the count stands at 2 while id 3 stands on the map.
  open(stageOf({{1, kHall, 20, 20}, {2, kHall, 21, 21}, {3, kCannon, 10, 10}}));
  // Hall 2 overlaps hall 1, which leaves ids 1 and 3. The next id is 3 + 1 = 4; count plus one
  // would give 3 and clash with the cannon.
  ASSERT_EQ(editor().placedCount(), 2);
  editor().createNewBuilding(offerOf(kCannon), GridCell{30, 10});
  ASSERT_TRUE(editor().pendingBuilding());
  EXPECT_EQ(editor().pendingBuilding()->id(), 4);
  EXPECT_EQ(map().objects().getBuildingById(3)->origin(), (GridCell{10, 10}));
  EXPECT_FALSE(editor().record().contains(4));  // Not before it is confirmed.

  // A second proposal replaces the first, and saving leaves the pending one out.
  editor().createNewBuilding(offerOf(kWall), GridCell{30, 20});
  EXPECT_EQ(map().objects().getBuildingById(4)->configData->id, kWall);
  messages();
  editor().onSave();
  EXPECT_THAT(messages(), ElementsAre("Save success"));
  EXPECT_THAT(*stage_files::readServerModule(*readWholeFile(path("stage001") + ".erl")), SizeIs(2));
}

TEST_F(StageEditor, AnUnreadableStageIsReportedAndTheSceneKept) {
  // The table is cut off after its first field, so the file exists but can't be parsed. That gets
  // a different message from the missing file further down.
  ASSERT_TRUE(writeWholeFile(path("broken") + ".json", "{[1]={[\"id\"]=1,"));
  usePath(path("broken"));
  ui_editor_t& before = open(stageOf({{1, kHall, 20, 20}}));
  messages();
  before.onOpen();
  frames(2);
  EXPECT_THAT(messages(), ElementsAre(text("editor_unreadable_stage")));
  EXPECT_EQ(&editor(), &before);
  EXPECT_THAT(editor().record(), SizeIs(1));

  usePath(path("absent"));
  open().onOpen();
  EXPECT_THAT(messages(), ElementsAre("open file error"));
}

TEST_F(StageEditor, RefusesPathsThatNameNoPlainModule) {
  open(stageOf({{1, kHall, 20, 20}}));
  // A bare name is refused for want of a folder. path("") ends in a slash and so has an empty file
  // name, and the last two names, with a capital first letter or with punctuation and a line
  // break, are no plain Erlang module names.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"x", "invalid path"},
      {"stage001", "the path invalid,or too short"},
      {path(""), text("editor_bad_module_name")},
      {path("Stage"), text("editor_bad_module_name")},
      {path("a).\nos:cmd(x"), text("editor_bad_module_name")},
  };
  for (const auto& [stagePath, refusal] : cases) {
    usePath(stagePath);
    open(stageOf({{1, kHall, 20, 20}})).onSave();
    EXPECT_THAT(messages(), Contains(refusal)) << stagePath;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(StageEditor, AFailedServerModuleIsNoSuccess) {
  // The client file is still written and stays readable, so the last message reports a half-done
  // save instead of a success.
  std::filesystem::create_directories(path("stage001") + ".erl");  // So it cannot be written as a file.
  open(stageOf({{1, kHall, 20, 20}})).onSave();
  EXPECT_THAT(messages(),
              ElementsAre("Write a file open failure", "Single copy of the building the server configuration to fail",
                          text("editor_saved_client_only")));
  EXPECT_TRUE(stage_files::readClientText(*readWholeFile(path("stage001") + ".json")));
}

TEST_F(StageEditor, DeletesOnlyWhatATapSelected) {
  open(stageOf({{1, kHall, 20, 20}}));
  messages();
  editor().onDel();
  EXPECT_THAT(messages(), ElementsAre("No selected building"));
}

// After an opening that refused an entry the ids keep their gap, so a placed building can have an id above the count.
TEST_F(StageEditor, ADraggedBuildingsEntryFollowsItWhateverItsId) {
  open(stageOf({{1, kHall, 20, 20}, {2, kHall, 21, 21}, {3, kCannon, 10, 10}}));
  ASSERT_EQ(editor().placedCount(), 2);
  const auto pointOf = [this](Point tile) { return map().toWorld(kMapGrid.tileToPixelCoords(tile)); };
  // The view is dragged first, and the press point is worked out afterwards because toWorld
  // depends on where the map then lies.
  editor().scaleContainer().doDrag(kBoard.center(), pointOf({11, 11}));
  Input& input = engine().input();
  const Point from = pointOf({11, 11});
  input.tap(from);
  frames(1);
  ASSERT_EQ(map().selection().selectedObj(), map().objects().getBuildingById(3));
  // The finger travels 0.2 by 4.2 tiles in four moves with a frame before each. The building
  // settles on whole tiles, so its origin goes from 10,10 to 10,14.
  const Point step = (pointOf({11.2, 15.2}) - from) / 4;
  input.press(from);
  for (int i = 1; i <= 4; ++i) {
    frames(1);
    input.move(from + step * i);
  }
  input.release(from + step * 4);
  frames(1);

  ASSERT_EQ(map().objects().getBuildingById(3)->origin(), (GridCell{10, 14}));
  EXPECT_EQ(editor().record().at(3), (StageEntry{3, kCannon, 10, 14}));
  messages();
  editor().onSave();
  EXPECT_THAT(messages(), ElementsAre("Save success"));
}

TEST_F(StageEditor, TheOlderPathFieldTakesTheKeyboardOnlyInItsBand) {
  usePath("");
  EditBox& field = open().createInputFiled();
  EXPECT_EQ(field.options().placeholder, "Click on the enter the file path");
  // Twenty units below the top edge lies within the field's band, while mid-height lies outside it
  // and ends the editing.
  editor().checkClickTextField({300, kBoard.height - 20});
  EXPECT_TRUE(field.editing());
  editor().checkClickTextField({300, kBoard.height / 2});
  EXPECT_FALSE(field.editing());

  usePath(path("stage001"));
  EXPECT_EQ(open().createInputFiled().options().placeholder, path("stage001"));
}

TEST_F(StageEditor, ConvertsNumberedStagesTwoTilesOnKeepingTheirIds) {
  const std::string from = path("from") + "/";
  const std::string to = path("to") + "/";
  ASSERT_TRUE(writeWholeFile(from + "stage001", stage_files::clientText({{4, kHall, 20, 20}, {9, kWall, 3, 5}})));
  ASSERT_TRUE(writeWholeFile(from + "stage050", stage_files::clientText({{1, kCannon, 0, 7}})));
  ASSERT_TRUE(writeWholeFile(from + "stage002", "not a stage"));
  ASSERT_TRUE(writeWholeFile(from + "stage051", stage_files::clientText({{1, kCannon, 0, 7}})));

  // Unlike saving, converting keeps ids 4 and 9 and adds 2 to both coordinates, so 3,5 becomes
  // 5,7. Stage 50 is converted and 51 is not; an unparsable or absent stage yields no output.
  ui_editor_t::convert(from, to);

  const std::vector<StageEntry> first{{4, kHall, 22, 22}, {9, kWall, 5, 7}};
  EXPECT_EQ(readWholeFile(to + "stage001.json"), stage_files::clientText(first));
  EXPECT_EQ(readWholeFile(to + "stage001.erl"), stage_files::formatToServer("stage001", first));
  EXPECT_EQ(readWholeFile(to + "stage050.json"), stage_files::clientText({{1, kCannon, 2, 9}}));
  for (const char* skipped : {"stage002.json", "stage002.erl", "stage051.json", "stage003.json"}) {
    EXPECT_FALSE(std::filesystem::exists(to + skipped)) << skipped;
  }
}

TEST_F(StageEditor, TheZoomCounterStepsByATenthWithinItsLimits) {
  ui_editor_t& scene = open();
  for (int i = 0; i < 20; ++i) scene.onZoomIn();
  const double top = scene.zoomCounter();
  // Twenty steps of 0.1 lead from 1 to 3. Summed tenths aren't exact, hence the tolerance, but a
  // step refused at the limit must leave the value untouched, hence the exact comparison after it.
  EXPECT_NEAR(top, 3, 1e-9);
  scene.onZoomIn();
  EXPECT_EQ(scene.zoomCounter(), top);

  ui_editor_t& again = open();
  for (int i = 0; i < 9; ++i) again.onZoomOut();
  EXPECT_NEAR(again.zoomCounter(), 0.1, 1e-9);
  again.onZoomOut();
  EXPECT_NEAR(again.zoomCounter(), 0.1, 1e-9);
}

TEST(StageBounds, KeepTwoTilesClearOfEveryEdge) {
  struct Case {
    GridCell corner;
    int side;
    bool inside;
  };
  // A corner must be at least 2 and corner plus side at most 42 on both axes: 41 + 1 and 40 + 2
  // just fit, while 42 + 1 and 2 + 41 give 43 and fail.
  const std::vector<Case> cases{
      {{2, 2}, 1, true},   {{1, 5}, 1, false}, {{5, 1}, 1, false},  {{41, 5}, 1, true},
      {{42, 5}, 1, false}, {{2, 2}, 40, true}, {{2, 2}, 41, false}, {{40, 40}, 2, true},
  };
  for (const auto& [corner, side, inside] : cases) {
    EXPECT_EQ(isInsideStage(corner, side, side), inside) << corner.x << "," << corner.y << " side " << side;
  }
}

}  // namespace
}  // namespace stockade
