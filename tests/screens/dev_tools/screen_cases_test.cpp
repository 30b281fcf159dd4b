/*
 * Checks the sample data and sample screens that open without a server. The plain tests build
 * battle, replay, settings, serializer and shop values and compare them field by field. The
 * fixture's tests put a case on a stage, run frames, send touches or taps, and read the outcome
 * from the node tree, the current land, the global layer pointers and the captured log. Frames
 * must run between an input and the check that depends on it. Global data such as friends,
 * campaign progress and the current land is shared with the screens, so the order of setup and
 * opening matters.
 */
#include "screens/dev_tools/screen_cases.h"

#include <gmock/gmock.h>

#include "config/formulas/gem_prices.h"
#include "config/tables/army.h"
#include "config/tables/heroes.h"
#include "config/tables/shop.h"
#include "config/text.h"
#include "foundation/serializable.h"
#include "screens/action_bar/action_bar.h"
#include "screens/battle_entry/entry_screen.h"
#include "screens/dev_tools/component_cases.h"
#include "screens/dev_tools/interface_cases.h"
#include "screens/dev_tools/land_cases.h"
#include "screens/dev_tools/scene_cases.h"
#include "screens/map/map_scene.h"
#include "session/battle/campaign.h"
#include "session/friends/friends.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/config/scoped_data.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/widgets/test_stage.h"
#include "village/land/land.h"
#include "village/older/replay_data_orgnizer.h"
#include "village/view_model/vm_resource_buildings.h"
#include "widgets/bases/scenes.h"
#include "widgets/clan/clan_lists.h"
#include "widgets/dialogs/sure_dialog.h"

namespace stockade::screen_cases {
namespace {

using namespace ::testing;

// The stage is a protected base, so a test body can call its frames, taps, text lookups and error
// list directly, as if they were its own.
class ScreenCases : public Test, protected TestStage {
 protected:
  // Dereferences the current land without a check, so a case that has a map must have been started
  // first. Tests call it again after each start instead of keeping the reference, because another
  // case may bring another land.
  land_t& map() const { return *land_t::current(); }
  // Ids come out in the order in which the land walks its buildings. Tests compare that order and
  // take the front as the first id, so a container without a fixed order would break them.
  std::vector<int> idsOnMap() const {
    std::vector<int> ids;
    for (const auto& [id, building] : map().objects().buildings()) ids.push_back(id);
    return ids;
  }
  // Starts a scene around one new case and hands back the case itself. The first child must be
  // that case: the cast to a reference throws std::bad_cast for another type. The local scene
  // reference ends with the call, so the result depends on the running scene; take a new one after
  // each show.
  template <class Case>
  Case& show() {
    Ref<Node> scene = startScene(make<Case>());
    frames(2);
    return dynamic_cast<Case&>(*scene->children().front());
  }
};

TEST(CaseData, TheBattleCaseHasItsVillageAndArmyInOrder) {
  const battleData battle = createTestData();
  // Asserted rather than expected, because the loop and the fixed indexes below would read past
  // the end of a shorter list.
  ASSERT_THAT(battle.buildingsData, SizeIs(44));
  for (int i = 0; i < 44; ++i) EXPECT_EQ(battle.buildingsData[i]->id, kFirstCaseId + i);
  EXPECT_EQ(battle.buildingsData[0]->x, battle.buildingsData[1]->x);  // Two share a corner.
  EXPECT_EQ(battle.buildingsData[2]->buildingId, 10001);
  const objData& lastWall = *battle.buildingsData.back();
  // The last building is fixed by row and place as well as by id, so a list that lost or swapped
  // its tail is noticed even when its ids still run on.
  EXPECT_EQ(std::tuple(lastWall.buildingId, lastWall.x, lastWall.y), std::tuple(11601, 27, 15));
  EXPECT_EQ(battle.buildingsData[5]->unit, (std::vector<UnitEntry>{{.unit_type = 20001, .unit_count = 10}}));

  // Flattened to type, level and count so that one matcher covers the whole army: six types of 55
  // and three of 20, 390 units together.
  std::vector<std::tuple<int, int, int>> army;
  for (const auto& [type, entry] : battle.army) army.emplace_back(type, entry.lv, entry.count);
  EXPECT_THAT(army, ElementsAre(std::tuple(1, 1, 55), std::tuple(2, 1, 55), std::tuple(3, 1, 55), std::tuple(4, 1, 55),
                                std::tuple(5, 1, 55), std::tuple(6, 1, 55), std::tuple(101, 1, 20),
                                std::tuple(102, 1, 20), std::tuple(103, 1, 20)));
  EXPECT_EQ(battle.battleMode, BATTLE_MODE_PVP);
  EXPECT_EQ(battle.targetPlayerName, "Ghost");
}

TEST(CaseData, TheEffectCaseTakesItsListsAndAnEmptyVillage) {
  // Takes whichever hero comes first in the table, so the test does not hang on one id.
  const int hero = config::hero_config().begin()->id;
  const battleData battle = createEffectTestData({.army = {{1, 2, 30}}, .heroes = {{hero, 0}}});
  EXPECT_THAT(battle.buildingsData, IsEmpty());
  EXPECT_EQ(battle.army.at(1), (ArmyEntry{.type = 1, .lv = 2, .count = 30}));
  ASSERT_THAT(battle.attHero, SizeIs(1));
  // The expected health is reached in two steps: the hero's row names an army row, and that row
  // holds the health.
  EXPECT_EQ(battle.attHero[0].hp, config::army_config().at(config::hero_config().at(hero).army_id).hp);

  // Commas part the groups and spaces part the numbers. Of the four pieces, the one with an x is
  // dropped whole rather than cut to 11401 and 3, the empty one gives nothing, and the doubled and
  // trailing spaces in the last do no harm.
  EXPECT_THAT(numberGroups("10001 20 20, 11401 x 3,, 7  8 "),
              ElementsAre(ElementsAre(10001, 20, 20), ElementsAre(7, 8)));
}

TEST(CaseData, TheReplayCaseKeepsItsBuildingsAndActionsInOrder) {
  const replayData replay = createReplayTestData();
  std::vector<int> ids;
  for (const ObjDataPtr& building : replay.buildingsData) ids.push_back(building->id);
  EXPECT_THAT(ids, ElementsAre(101, 102, 103));
  std::vector<PacketId> kinds;
  for (const replayAction& action : replay.actionsData) kinds.push_back(action.type);
  // The sequence matters as much as the content: the indexes used below rely on it, for example
  // the path on entry 1 and the damage on entry 5.
  EXPECT_THAT(kinds, ElementsAre(C2S_SEND_ARMY, C2S_UPDATE_TARGET, C2S_SHOW_ONE, C2S_ATTACK_TARGET, C2S_ATTACK_OUT,
                                 C2S_DAMAGE_TARGET, C2S_BATTLE_END));
  const std::vector<replayAction>& log = replay.actionsData;
  EXPECT_EQ(log[0].time, 30);
  EXPECT_EQ(std::tie(log[0].id, log[0].armyID, log[0].x, log[0].y), std::tuple(1, 20101, 13.0, 13.0));
  EXPECT_EQ(log[1].targetID, 101);
  EXPECT_THAT(log[1].path, ElementsAre(Point{14, 14}, Point{15, 15}, Point{15, 16}));
  EXPECT_EQ(log[2].id, 103);
  EXPECT_EQ(std::tie(log[3].time, log[3].x, log[3].y), std::tuple(120, 14.0, 14.0));
  EXPECT_EQ(log[4].time, 135);
  // Effects are keyed by the target's id, here the first building of the list. A missing key makes
  // at() throw, which also fails the test.
  EXPECT_EQ(log[5].targetsEffect.at(101).hp, -1000);
}

// A case named outright wins over the effect switch, and an unknown name falls back to the battle.
// The switch counts as set even when it is given without a value.
TEST(CaseData, TheSettingsChooseTheCase) {
  const auto chosen = [](std::vector<std::string> overrides) { return chosenCase(loadSettings(overrides)); };
  EXPECT_EQ(chosen({"g_isForTest=false"}), "battle");
  EXPECT_EQ(chosen({"g_tTestEffect"}), "battle_effect");
  EXPECT_EQ(chosen({"g_tTestEffect", "g_testCase=land"}), "land");
  EXPECT_EQ(chosen({"g_testCase=nowhere"}), "battle");
}

TEST_F(ScreenCases, EverySceneCaseOpensWithoutAServer) {
  for (const std::string_view name : {"battle", "battle_effect", "home", "replay", "login"}) {
    SCOPED_TRACE(name);
    startTestCase(name);
    // Thirty frames rather than one, so that errors raised after the opening are caught too.
    frames(30);
    EXPECT_THAT(takeErrors(), IsEmpty());
  }
  // The loop ended on another case, so the battle is started afresh before its map is read.
  startTestCase("battle");
  frames(2);
  EXPECT_THAT(idsOnMap(), SizeIs(44)) << "overlapping buildings and a second hall stand all the same";
  EXPECT_EQ(global::townHallLevel_, 1);

  startTestCase("home");
  frames(2);
  EXPECT_THAT(idsOnMap(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
  // The counter stands at 10 while the highest id is 8, so it cannot be derived from the number of
  // buildings or from the last id.
  EXPECT_EQ(map().objects().curBuildingID(), 10);
}

TEST_F(ScreenCases, TheSamplePiecesFillTheirLists) {
  fillSampleFriends();
  EXPECT_THAT(global::playerFriendsData.data, SizeIs(11));
  EXPECT_THAT(sampleClan().members, Not(IsEmpty()));

  startTestCase("battle");
  frames(2);
  // The recorder and the village data are locals that stay in scope until the replay has started,
  // since the button is given both and acts on them at the tap.
  replay_data_orgnizer_t recorder;
  recorder.startRecord(map());
  const battleData village = createTestData();
  Node& replay = nowSceneObj().add(replayButton(map(), recorder, village));
  frames(1);
  engine().input().tap(replay.worldBounds().center());
  frames(3);
  // The map is asked for again after the tap. It must hold the same 44 buildings as the battle,
  // now both at war and in replay mode.
  EXPECT_THAT(idsOnMap(), SizeIs(44));
  EXPECT_TRUE(map().isOnWar());
  EXPECT_EQ(map().mode(), VILLAGEMODE_REPLAY);
}

TEST_F(ScreenCases, TheSampleClanReachesTheClanSearchsResults) {
  Ref<Node> scene = startScene(make<Node>(kBoard));
  scene->add(make<ui_search_clans_t>(Size{860, 520}, [] { return true; }), kBoard.center(), anchor::kCenter);
  frames(1);
  // Without this check the final one would prove little, as the name might have been on the stage
  // from the start.
  ASSERT_FALSE(shows("Sample Clan"));
  // The call is handed no list, so the results have to find the open search by themselves.
  showSampleClanSearch();
  frames(1);
  EXPECT_TRUE(shows("Sample Clan"));
}

TEST_F(ScreenCases, TheGridShowsItsCheckerboardWithAHole) { EXPECT_EQ(show<test_grids_t>().tileCount(), 96u); }

TEST_F(ScreenCases, TheLandCaseTellsTapsFromDragsAndPinches) {
  test_land_t& land = show<test_land_t>();
  EXPECT_THAT(idsOnMap(), SizeIs(36));
  EXPECT_EQ(idsOnMap().front(), 20001);
  // Ids run on from 20001, so the 36th building is 20036.
  EXPECT_EQ(land.land().objects().getBuildingById(20036)->configData->id, 10303);

  CapturedLog log;
  // Counts both outcomes of a path query: the lines that start with a parenthesis and the failure
  // message. One tap may log several lines, so the checks compare with an earlier count and do not
  // expect a fixed number.
  const auto queries = [&log] {
    return std::ranges::count_if(log.lines, [](const std::string& line) { return line.starts_with("("); }) +
           std::ranges::count(log.lines, "path not found!");
  };
  Input& input = engine().input();
  const Point at{500, 400};
  input.tap(at);
  frames(1);
  const auto afterTap = queries();
  EXPECT_GT(afterTap, 0);

  drag(at, at + Point{120, 40});
  EXPECT_EQ(queries(), afterTap) << "a drag is no tap";

  // These fingers go down and up without moving, so it is their number, not a movement, that keeps
  // them from counting as a tap.
  const std::array two{Input::Finger{1, at}, Input::Finger{2, at + Point{100, 0}}};
  input.press(two);
  input.release(two);
  frames(1);
  EXPECT_EQ(queries(), afterTap) << "nor are two fingers";

  input.tap(at);
  frames(1);
  EXPECT_GT(queries(), afterTap) << "after the drag, the next tap counts again";
}

TEST_F(ScreenCases, TheLandCaseDropsTroopsAtTheFirstTouchAndAddsItsDefences) {
  test_land_t& land = show<test_land_t>();
  land.addDefendBuildingsForTest();
  const auto rowAt = [&](int id) {
    const obj_t& building = *land.land().objects().getBuildingById(id);
    return std::tuple(building.configData->id, building.origin());
  };
  // New ids continue after the 36 buildings already there, so the two defences become 20037 and
  // 20038.
  EXPECT_EQ(rowAt(20037), std::tuple(10001, GridCell{0, 0}));
  EXPECT_EQ(rowAt(20038), std::tuple(12701, GridCell{10, 10}));

  const auto dropped = [&] {
    std::vector<int> rows;
    for (const auto& [id, unit] : land.land().objects().atkSoldiers()) rows.push_back(unit->armyConfig->id);
    return rows;
  };
  const std::array touches{Touch{.id = 1, .at = {500, 400}}, Touch{.id = 2, .at = {100, 100}}};
  // An empty list of touches must be accepted and drop nothing, even though a valid row is given.
  land.sendArmy({}, 20001);
  EXPECT_THAT(dropped(), IsEmpty());
  land.sendArmy(touches, 20001);
  land.sendHealer(touches);
  // The army call adds two units of its row and the healer call adds one, all from the same pair
  // of touches.
  EXPECT_THAT(dropped(), ElementsAre(20001, 20001, 20701));
  // Near the first touch, on the nearest free ground.
  const Point first = land.land().tileAt(touches[0].at);
  // Distances are in tiles. Under 2 from the first touch and over 10 from the second shows that
  // the second touch does not attract a unit.
  const Point second = land.land().tileAt(touches[1].at);
  for (const auto& [id, unit] : land.land().objects().atkSoldiers()) {
    EXPECT_LT((unit->getTilePos() - first).length(), 2) << id;
    EXPECT_GT((unit->getTilePos() - second).length(), 10) << id;
  }
}

TEST_F(ScreenCases, APinchAsksForHalfAScalePerHundredPoints) {
  test_scale_container_t& scene = show<test_scale_container_t>();
  Node& picture = scene.picture();
  const double before = picture.scaleY();
  Input& input = engine().input();
  const Point middle{512, 384};
  input.press(std::array{Input::Finger{1, middle - Point{50, 0}}, Input::Finger{2, middle + Point{50, 0}}});
  input.move(std::array{Input::Finger{1, middle - Point{100, 0}}, Input::Finger{2, middle + Point{100, 0}}});
  frames(1);
  // The fingers start 100 points apart and end 200 apart. The 100 points gained give 100 / 100 *
  // 0.5 = 0.5 more scale.
  EXPECT_NEAR(picture.scaleY(), before + 0.5, 1e-9);

  const double pinched = picture.scaleY();
  const Point three = picture.position();
  input.press(std::array{Input::Finger{3, middle}});
  // With a third finger down, the first two close from 200 to 180 points and their middle moves 50
  // to the right. Followed as a pinch, that would change scale or position, so both are compared
  // with the values taken before.
  input.move(std::array{Input::Finger{1, middle - Point{40, 0}}, Input::Finger{2, middle + Point{140, 0}},
                        Input::Finger{3, middle + Point{0, 30}}});
  frames(1);
  EXPECT_EQ(picture.scaleY(), pinched);
  EXPECT_EQ(picture.position(), three);
}

TEST_F(ScreenCases, TheBuildingViewIsSelectedByTheFirstTouchAndFollowsIt) {
  test_vm_building_t& scene = show<test_vm_building_t>();
  drag({512, 384}, {300, 200});
  EXPECT_TRUE(scene.building().isSelected());
  // One point of tolerance is allowed, and only x is compared.
  EXPECT_NEAR(scene.building().getSpriteNode().x(), 300, 1);
}

TEST(SerializerCase, EachFormReadsBackToTheSameTable) {
  const std::vector<std::string> lines = serializableLines();
  // Three of the seven lines are rulers, at 0, 2 and 5. The others form two pairs, 1 with 3 and 4
  // with 6, and each pair is one table written in two forms. The first pair is read with the extra
  // argument 1, the second without it.
  ASSERT_THAT(lines, SizeIs(7));
  EXPECT_EQ(lines[0], std::string(46, '*'));
  EXPECT_EQ(lines[2], std::string(48, '-'));
  EXPECT_EQ(lines[5], std::string(49, '-'));
  EXPECT_EQ(serializable::unserialize(lines[1], 1), serializable::unserialize(lines[3], 1));
  EXPECT_EQ(serializable::unserialize(lines[4]), serializable::unserialize(lines[6]));
  EXPECT_TRUE(serializable::unserialize(lines[1], 1)["qq"][1].isTable());
}

TEST_F(ScreenCases, TheGalleryFillsRowsOfFiveFromTheBottom) {
  EXPECT_EQ(test_ui_layer_t::getPosition(5), (Point{0.18 * kBoard.width, 0.2 * kBoard.height}));
  // Entries 0 and 4 stand at one height, while 5 is back at 0.18 of the width: the wrap after
  // five.
  EXPECT_EQ(test_ui_layer_t::getPosition(4).y, test_ui_layer_t::getPosition(0).y);
  test_ui_layer_t& gallery = show<test_ui_layer_t>();
  EXPECT_EQ(gallery.count(), 5);
  tap("Heiti SC");
  frames(1);
  ASSERT_TRUE(ui_sureLayer_t::g_layer);
  EXPECT_TRUE(shows("Heiti SC"));
  using Maker = void (test_ui_layer_t::*)();
  // Pairs each member function that adds an entry with the caption it puts on the stage, so one
  // loop can add, find and tap them all.
  const std::vector<std::pair<Maker, const char*>> entries{
      {&test_ui_layer_t::createOkCancelLayer, "Cancel Ok"},
      {&test_ui_layer_t::createSureLayer, "Sure"},
      {&test_ui_layer_t::createBuildingInfoLayer, "Info"},
      {&test_ui_layer_t::createHomeIconLayer, "Home UI"},
      {&test_ui_layer_t::createBattleIconLayer, "Battle UI"},
      {&test_ui_layer_t::createChoiceSoldierLayer, "Choice UI"},
      {&test_ui_layer_t::createSettleCountLayer, "settle count"},
      {&test_ui_layer_t::createTrainSoldierLayer, "train soldier"},
  };
  for (const auto& [maker, caption] : entries) {
    SCOPED_TRACE(caption);
    // A new gallery for each entry keeps the count at five plus one and leaves no earlier screen
    // to hide the caption.
    test_ui_layer_t& fresh = show<test_ui_layer_t>();
    (fresh.*maker)();
    EXPECT_EQ(fresh.count(), 6);
    // Counted after the entry was added, so that growth can only come from what the tap opens.
    const std::size_t before = fresh.children().size();
    tap(caption);
    frames(2);
    EXPECT_GT(fresh.children().size(), before) << "the entry opens its screen in the gallery";
    EXPECT_THAT(takeErrors(), IsEmpty());
  }

  test_ui_layer_t& tips = show<test_ui_layer_t>();
  tips.createTipsTestLayer();
  tap("Tips Test");
  frames(1);
  EXPECT_TRUE(shows("实验室等级不够aaaaaaaaaaaaaaaaaaaa dfasfdsafds")) << "through the tips, not in the gallery";
}

TEST_F(ScreenCases, TheDeployBarCaseShowsTheFixedArmyAndLogsTheChoice) {
  test_ui_layer_t& gallery = show<test_ui_layer_t>();
  gallery.createChoiceSoldierLayer();
  // Must exist before the tap, since the choice may be logged while the bar opens.
  CapturedLog log;
  tap("Choice UI");
  frames(2);
  EXPECT_THAT(texts(), Contains("2x").Times(2));
  EXPECT_THAT(log.lines, Contains("choice soldier:1"));
}

// The entry shows the campaign as if nothing had been fought, and the progress that the server gave stays as it was.
TEST_F(ScreenCases, TheBattleEntryCaseShowsNoProgressAndAsksTheServerForIt) {
  // Three stars are already won here, so a screen that read this progress would not show 0 of 150.
  global::playerPveProgress.data[1] = {.id = 1, .starNum = 3};
  global::playerPveProgress.data[2] = {.id = 2};
  test_ui_attack_home_layer_t& entryCase = show<test_ui_attack_home_layer_t>();
  EXPECT_TRUE(dynamic_cast<ui_layer_base_t*>(&entryCase)) << "a modal screen";
  ASSERT_TRUE(ui_attack_home_layer_t::g_layer);
  EXPECT_TRUE(shows("0/150"));
  EXPECT_THAT(global::playerPveProgress.data, SizeIs(2));

  CapturedLog log;
  engine().input().tap({85, 30});
  frames(1);
  EXPECT_THAT(log.lines, IsSupersetOf({"battle clicked", "请求PVE进度。"}));
  // Relies on the check above that both lines are there. A missing second line would give the end
  // of the list, and the comparison would still hold.
  EXPECT_LT(std::ranges::find(log.lines, "battle clicked"), std::ranges::find(log.lines, "请求PVE进度。"));
  ASSERT_EQ(resmng::gsState(), resmng::ConnectionState::kConnecting) << "the request waits for the connection";
  // The connection is completed by hand; the waiting request goes out then.
  platform.gameSocket->emit(SocketEvent::Type::Connected);
  std::vector<PacketId> sent;
  for (const auto& payload : platform.gameSocket->sent) sent.push_back(fromPayload(payload, resmng::compression())->id);
  // Other packets may be sent on connecting as well, so the request need only be among them.
  EXPECT_THAT(sent, Contains(C2S_REQUEST_PVE_PROGRESS));
  EXPECT_TRUE(ui_attack_home_layer_t::g_layer) << "the case stays open";
  EXPECT_THAT(takeErrors(), IsEmpty());
}

TEST_F(ScreenCases, TheActionBarCaseOffersTheTownHallsButtonsAndGoesWithTheCase) {
  test_ui_obj_attr_layer_t& barCase = show<test_ui_obj_attr_layer_t>();
  ui_obj_attr_layer_t* bar = barCase.attrLayer();
  ASSERT_TRUE(bar);
  ASSERT_TRUE(bar->obj());
  EXPECT_EQ(bar->obj()->configData->id, test_ui_obj_attr_layer_t::kTownHallRow);
  ASSERT_THAT(bar->tags(), Not(IsEmpty()));

  CapturedLog log;
  // Takes whichever button comes first, so the test does not fix the order of the buttons. The log
  // line carries the tag's number.
  const ActionTag first = bar->tags().front();
  engine().input().tap(bar->button(first)->worldBounds().center());
  frames(2);
  EXPECT_THAT(log.lines, Contains(fmt::format("onClickedBtn tag = {}", static_cast<int>(first))));

  barCase.remove();
  frames(1);
  EXPECT_FALSE(ui_obj_attr_layer_t::g_layer) << "the bar is released with the case";
  EXPECT_THAT(takeErrors(), IsEmpty());
}

// The capacity is 1000, so a share of 0.5 is 500. With 500 stored it just fits, as 500 + 500 =
// 1000; with 501 it would reach 1001, and nothing is offered instead of a smaller pack. A share of
// 0 gives the free room, 1000 - 300 = 700, and nothing when the stock is full.
TEST(ResourcePack, OffersWhatFitsIntoTheFreeRoom) {
  struct Case {
    std::optional<double> share;  // Of the capacity; 0 fills up.
    int stored;
    int amount;
  };
  const std::vector<Case> cases{
      {0.5, 100, 500}, {0.5, 500, 500}, {0.5, 501, 0}, {0, 300, 700}, {0, 1000, 0},
  };
  FakeVillage village;
  for (const auto& [share, stored, amount] : cases) {
    village.stocks[COST_GOLD] = {stored, 1000};
    ShopRow row{.id = 1};
    row.buy_something.gold = share;
    const ResourcePack pack = isNeedToCreateMenu(row);
    EXPECT_EQ(pack.amount, amount) << stored;
    // An empty pack must cost 0 gems, so the price formula is not consulted for it.
    EXPECT_EQ(pack.gems, amount == 0 ? 0 : global::calGemByResource(amount));
  }
  ShopRow elixir{.id = 2};
  elixir.buy_something.elixir = 0.1;
  EXPECT_EQ(isNeedToCreateMenu(elixir).resource, COST_ELIXIR);
  // A tenth of an elixir capacity of 1000.
  EXPECT_EQ(isNeedToCreateMenu(elixir).amount, 100);
}

// A treasure row with a price is no pack, and gets no button; a building's name keeps its size 20 on the tall face.
TEST_F(ScreenCases, APageGivesButtonsToPacksAndBuildingsAlone) {
  // The extra row lasts as long as this object, so it is made before the pages that read the shop
  // table and outlives them all.
  const ScopedData priced("tables/shop_config/priced.json", R"({"rows": [
    {"id": 150, "type": 1, "name": "Crate", "icon": "ground/crate.png", "cost": {"gem": 10}, "buy_something": "[]"}]})");
  FakeVillage village;
  const auto page = [this](ShopCategory type) {
    const auto shown = make<test_ui_shop_sub_layer_t>([](int) {}, type);
    startScene(shown);
    frames(1);
    return shown;
  };
  const auto treasure = page(GOODS_TYPE_TREASURE);
  std::vector<int> tags;
  for (const Weak<Node>& button : treasure->buttons()) tags.push_back(button->tag());
  // An empty page would also lack row 150, so the page must first be shown to have buttons.
  EXPECT_THAT(tags, Not(IsEmpty()));
  EXPECT_THAT(tags, Not(Contains(150)));

  const auto defences = page(GOODS_TYPE_DEFENSE);
  ASSERT_THAT(defences->buttons(), Not(IsEmpty()));
  const Node& first = *defences->buttons().front();
  // A button's tag is the id of its shop row, which leads back to the name it should carry.
  const std::string name = config::shop().at(first.tag()).name;
  const auto* caption = dynamic_cast<const Label*>(find(name));
  ASSERT_TRUE(caption);
  const Rect shown = caption->worldBounds();
  // World bounds include the scale of all parents, while the label's own height does not. They
  // agree only if the stretch of the face is undone for the caption.
  EXPECT_NEAR(shown.height, caption->height(), 0.5) << "drawn at its own size, not stretched with the face";
  EXPECT_NEAR(shown.width, caption->width(), 0.5);
  EXPECT_NEAR(shown.center().x, first.worldBounds().center().x, 0.5);
  EXPECT_NEAR(shown.center().y, first.worldBounds().center().y, 0.5);
  EXPECT_EQ(first.worldBounds().size(), test_ui_shop_sub_layer_t::kOtherSize);
}

TEST_F(ScreenCases, AShopPageBuysAndCloses) {
  int closed = 0;
  const Ref<Node> shop = make<test_ui_shop_layer_t>([&closed] { ++closed; });
  Ref<Node> scene = startScene(shop);
  frames(1);
  CapturedLog log;
  tap(text("shopLayer_t_title_defenses"));
  frames(1);
  // The tap adds the page as the shop's last child, hence the look at the back of the list.
  const auto* page = dynamic_cast<const test_ui_shop_sub_layer_t*>(shop->children().back().get());
  ASSERT_TRUE(page);
  ASSERT_THAT(page->buttons(), SizeIs(Ge(2)));
  // Each defence row of the table gets a button; none is left out.
  EXPECT_EQ(page->buttons().size(), config::getGoodsList1(GOODS_TYPE_DEFENSE).size());
  // One row on the panel, a fifth of the window up, 20 apart.
  const double rowY = 0.2 * kBoard.height;
  EXPECT_EQ(page->buttons()[0]->position(), (Point{10, rowY}));
  EXPECT_EQ(page->buttons()[1]->position(), (Point{10 + test_ui_shop_sub_layer_t::kOtherSize.width + 20, rowY}));
  EXPECT_THAT(log.lines, Contains(fmt::format("position x:10, y:{:g}", rowY)));
  engine().input().tap(page->buttons().front()->worldBounds().center());
  frames(2);
  // The local reference keeps the shop alive after it has left the scene, so its parent can still
  // be read.
  EXPECT_EQ(shop->parent(), nullptr) << "the buy takes the page and the shop away in one step";
  // Buying does not run the close callback; the second shop shows that closing runs it once.
  EXPECT_EQ(closed, 0);

  // The first shop has left its scene, so closing is tried on a new one.
  const Ref<Node> again = make<test_ui_shop_layer_t>([&closed] { ++closed; });
  startScene(again);
  frames(1);
  dynamic_cast<test_ui_shop_layer_t&>(*again).onClose();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(again->parent(), nullptr);
}

}  // namespace
}  // namespace stockade::screen_cases
