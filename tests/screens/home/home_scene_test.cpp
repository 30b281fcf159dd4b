/*
 * Drives a simulated village scene and checks what entering one's own or a visited village sends,
 * prompts, loads and selects, and how new buildings are bought and placed. A test first puts
 * buildings and sets global or player state, then enters, because the entry is what reads them.
 * After that it moves time on with `play` in seconds or `frames`, and compares the requests sent,
 * the prompts shown and the action bar. The purchase tests share a fixture that finds shop offers
 * and answers the yes and no buttons on the piece in hand.
 */
#include "config/tables/heroes.h"
#include "config/tables/shop.h"
#include "platform/storage/key_value_store.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/village/building_packets.h"
#include "session/bag/goods.h"
#include "session/battle/battle_logs.h"
#include "session/mail/inbox.h"
#include "session/village/repairs.h"
#include "tests/support/screens/test_home_scene.h"
#include "village/land/placement.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

// Records prompts in the order they come. The panel is reported as never open, so a prompt has no
// earlier one to wait for, and several can arrive within the second a test plays.
struct Prompts : Listening<PromptListener>, FakeHudListener {
  bool isPanelOpen() const override { return false; }
  void showPanel(const PromptData& prompt) override { shown.push_back(prompt); }
  void showNextInfo() override {}

  std::vector<PromptData> shown;
};

using HomeEntry = TestHomeScene;

TEST_F(HomeEntry, AVisitAsksForNothingButTheRevivalStateAndRaisesNoPrompt) {
  const Prompts prompts;
  const objData& tomb = put(TOMBSTONE_TYPE, 1, {10, 10});
  EXPECT_THAT(enterVisit(), ElementsAre(C2S_GET_AUTORESUME_STATE));
  // At home, selecting a tombstone sends a clearing request; on a visit the same selection has to
  // stay silent.
  select(tomb);
  play(2);
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_THAT(prompts.shown, IsEmpty());
  EXPECT_FALSE(placer());
}

TEST_F(HomeEntry, TheOwnerHearsWhatHasChanged) {
  const Prompts prompts;
  put(BARRACKS_TYPE, 3, {10, 10});
  put(ARMYCAMP_TYPE, 1, {10, 16});
  global::homeData.armyLevel[1] = 2;
  player.upgrade_army_type.set(1);
  player.upgrade_army_level.set(1);
  player.have_call_hero.set(1);
  // Without a clan too, since the castle keeps what was given before the player left one.
  EXPECT_THAT(enterHome(), AllOf(Contains(C2S_REQUEST_BAG), Contains(C2S_BUILDINGS_SEARCH_CASTLE_ARMY)));
  play(1);
  EXPECT_THAT(prompts.shown,
              ElementsAre(PromptData{PROMPT_BUILDING, 5}, PromptData{PROMPT_ARMY, 3, 2},
                          PromptData{PROMPT_ARMY, config::getArmyConfig(1, 2).id, 24},
                          PromptData{PROMPT_GAME_CONTENT, 0, 23}, PromptData{PROMPT_GAME_CONTENT, 3, 25}));
  // Nothing changed between the two entries, so the count stays at the five prompts of the first
  // one instead of reaching ten.
  enterHome();
  play(1);
  EXPECT_THAT(prompts.shown, SizeIs(5));
  // The flag is still down one second after the second entry and has to be up by the eighth.
  EXPECT_FALSE(global::ishomeLoaded);
  play(7);
  EXPECT_TRUE(global::ishomeLoaded);
}

TEST_F(HomeEntry, NewsAreCountedAndElseTheStoredCountComesBack) {
  std::vector<int> onBoard;
  const Route<to::NoticeBoard> board([&](const to::NoticeBoard& to) {
    onBoard = to.newDefences;
    return nullptr;
  });
  // This route zeroes the stored count when the icon layer is opened. The 4 expected further down
  // therefore survives only if the entry reads the stored count before it opens that layer.
  const Route<to::HomeIconLayer> forgetfulHud([](const to::HomeIconLayer&) {
    LocalStorage::localStorageSetItem("updateNewSysMailCountLabel", 0);
    return nullptr;
  });
  // One new log out of three and one mail make the count of 2. The board is handed a list holding
  // 1, the place of the new log in `battlelog`.
  global::battlelog.resize(3);
  global::battlelog[1].isNew = 1;
  global::inBox.emplace_back();
  enterHome();
  EXPECT_EQ(player.newSysMailCount_, 2);
  // Taking the list out leaves `onBoard` empty, so the last check can tell that the second entry
  // brought no new defences to the board.
  EXPECT_THAT(std::exchange(onBoard, {}), ElementsAre(1));

  LocalStorage::localStorageSetItem("updateNewSysMailCountLabel", 4);
  enterHome();
  EXPECT_EQ(player.newSysMailCount_, 4);
  EXPECT_THAT(onBoard, IsEmpty());
}

TEST_F(HomeEntry, TheVillageAsksForItsSheetsAndGivesBackItsAnimation) {
  const auto count = [](std::string_view sheet) { return resmng::plistCount(g_res_prefix + std::string(sheet)); };
  const std::array<std::string_view, 3> sheets{"ui/army/soldier_ui.plist", "ui/spell/spell.plist",
                                               "ui/hero/halo_icon.plist"};
  // The counts run on across tests, so the expectation is one more than whatever each sheet had
  // before the entry.
  std::vector<int> expected;
  for (const std::string_view sheet : sheets) expected.push_back(count(sheet) + 1);
  enterHome();
  std::vector<int> asked;
  for (const std::string_view sheet : sheets) asked.push_back(count(sheet));
  EXPECT_EQ(asked, expected);
  EXPECT_TRUE(engine().frames().animation("gainGoldEff1"));

  scenes::landClose();
  play(1);
  // The animation is given back with the scene, so the scene must really be gone before the next
  // check means anything. One second is enough for the curtain to close.
  ASSERT_FALSE(ui_home_t::g_home);
  EXPECT_FALSE(engine().frames().animation("gainGoldEff1"));
}

// The player's own stations take their look with the prompts, a second after the entry; a visit's at once.
TEST_F(HomeEntry, AStationTakesItsOwnersLook) {
  const objData& station = put(HERO_STATION, 0, {30, 30});
  const HeroRow& hero = *global::getHeroConfigByTypeAndLevel(2, 12);
  global::homeData.tHeros.push_back(
      tHero{"Bea", HERO_SELF, hero.id, 1, config::army_config().at(hero.army_id).hp, 0, station.id, 4});
  player.VipLevel = 1;
  enterHome();
  EXPECT_EQ(onMap(station).configData->res, "hero_station_1");
  play(1);
  EXPECT_EQ(onMap(station).configData->res, "hero_station_2");
  // No time is played between this entry and the check, which is what proves that a visit sets the
  // look at once.
  enterVisit();
  EXPECT_EQ(onMap(station).configData->res, "hero_station_3");
}

TEST_F(HomeEntry, ATombstoneIsClearedAndTheBarStays) {
  const objData& tomb = put(TOMBSTONE_TYPE, 1, {10, 10});
  enterHome();
  select(hut);
  const std::vector<ActionTag> hutsBar = actions();
  // With an empty bar the comparison after the tombstone would hold even if the selection had
  // wiped the bar.
  ASSERT_THAT(hutsBar, Not(IsEmpty()));
  select(tomb);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_CLEAN_TOMB));
  EXPECT_EQ(actions(), hutsBar);
  // A tap on bare ground does clear the bar, so its staying before was due to the tombstone and
  // not to a bar that never changes.
  tapTile({1, 1});
  EXPECT_THAT(actions(), IsEmpty());
}

// A visited player's troops are not the player's, whatever room the player's own camps have.
TEST_F(HomeEntry, OnlyTheOwnBarracksLetTheirStoredTroopsOut) {
  objData& barracks = put(BARRACKS_TYPE, 2, {10, 10});
  put(ARMYCAMP_TYPE, 1, {14, 10});
  for (const bool visit : {true, false}) {
    // The barracks are filled again before each entry, since the scene works on this same data and
    // the round at home empties it. The visit must leave the one barbarian inside.
    barracks.unit = {{ARMY_BARBARIAN, 0, 1}};
    visit ? enterVisit() : enterHome();
    frames(3);
    EXPECT_EQ(barracks.unit.empty(), !visit) << (visit ? "a visit" : "at home");
  }
}

TEST_F(HomeEntry, TheTutorialNarrowsWhatCanBeTouched) {
  struct OnlyHuts : Listening<HomeTouchRules> {
    bool mayMoveBuildings() const override { return false; }
    bool mayTouchEverything() const override { return false; }
    bool mayTouch(const obj_t& obj) const override { return obj.is(HUTOFBUILDER_TYPE); }
  } rules;
  enterHome();
  select(hall);
  EXPECT_THAT(actions(), IsEmpty());
  select(hut);
  // Without these rules a tap on bare ground drops the selection. Here the ground may not be
  // touched, so the hut stays selected.
  tapTile({5, 5});
  EXPECT_EQ(map().selection().selectedObj(), &onMap(hut));
}

class Buying : public TestHomeScene {
 protected:
  // Gives the id of the first shop row that sells a building of this subtype. Rows with building
  // id 0 are passed over before the lookup, as they name no building. The subtype has to be on
  // sale, because the row found is read straight away.
  static int offerOf(int subType) {
    const auto sells = [&](const ShopRow& offer) {
      return offer.building_id != 0 && config::buildings().at(offer.building_id).sub_type == subType;
    };
    return std::ranges::find_if(config::shop(), sells)->id;
  }
  // Null while nothing is being placed, which the tests use to see that a purchase has ended or
  // was refused.
  static obj_t* inHand() { return Listeners<HomeSceneListener>::current()->newObj(); }

  // Presses yes or no on the piece in hand, which must exist. The map is moved first so that the
  // buttons beside the piece are on the screen, and the half second lets the view settle before
  // the tap.
  void answer(BuyAnswer tag) {
    bringToMiddle(inHand()->footprint().center());
    play(0.5);
    tap(tag == TAG_YES ? "dagou.png" : "home_icon_2/close.png");
    frames(1);
  }
};

TEST_F(Buying, WallsFollowInLineUpToTheLimit) {
  const int limit = config::getBuildingLimitNum(5, WALL_TYPE);
  // Leaves room for exactly three more walls. They fill rows of 35 tiles: `i` = 34 lands on {37,
  // 30} and `i` = 35 starts the next row at {3, 31}.
  for (int i = 0; i < limit - 3; ++i) put(WALL_TYPE, 1, {3 + i % 35, 30 + i / 35});
  enterHome();
  const GridCell middle = truncated(map().tileAt(kBoard.center()));
  const GridCell first{middle.x + 6, middle.y};
  placer()->createNewBuilding(offerOf(WALL_TYPE), first);
  for (int i = 0; i < 3; ++i) answer(TAG_YES);

  std::vector<GridCell> bought;
  for (const auto& request : takeSent<ShoppingRequest>()) bought.push_back({request.x, request.y});
  EXPECT_THAT(bought, ElementsAre(first, GridCell{first.x + 1, first.y}, GridCell{first.x + 2, first.y}));
  // The third yes reaches the limit, so no fourth wall follows into the hand and the tip about the
  // limit appears once.
  EXPECT_FALSE(inHand());
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_home_beyond_limit")));
  EXPECT_THAT(actions(), IsEmpty());
}

// A row's first step is judged from the middle of the screen as the village was built, however the map moved since,
// and a later purchase goes on from where the last row ended. Tiles are counted from that first middle; the map is
// brought to `looking` before each purchase, which the middle as it is then must not decide.
TEST_F(Buying, ARowGoesOnFromTheMiddleAsTheVillageWasBuiltAndFromTheRowBefore) {
  struct Row {
    const char* what;
    GridCell looking;
    std::vector<GridCell> firsts;  // One purchase each, its next piece given up after `pieces`.
    int pieces;
    std::vector<GridCell> bought;
  };
  // In the last case the second purchase starts at {4, -7}. Seen from the middle it lies mostly
  // along y, which would lead on to {4, -8}. Seen from {0, -7}, where the row before ended, it
  // lies 4 to the east, so {5, -7} must follow.
  const Row rows[] = {
      {"on the middle itself", {12, 0}, {{0, 0}}, 2, {{0, 0}, {0, -1}}},
      {"east of the middle", {0, 12}, {{6, 0}}, 3, {{6, 0}, {7, 0}, {8, 0}}},
      {"a second purchase", {4, -20}, {{0, -6}, {4, -7}}, 2, {{0, -6}, {0, -7}, {4, -7}, {5, -7}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    enterHome();
    // Taken right after the entry, before the map is moved, because this is the middle that the
    // first step is judged from.
    const GridCell middle = truncated(map().tileAt(kBoard.center()));
    const auto from = [&](GridCell offset) { return GridCell{middle.x + offset.x, middle.y + offset.y}; };
    for (const GridCell first : row.firsts) {
      // The places looked at would give another answer if they counted: from {4, -20} the tile {0,
      // -6} lies 14 towards greater y, yet the row must go on to {0, -7}.
      bringToMiddle(toPoint(from(row.looking)));
      frames(1);
      placer()->createNewBuilding(offerOf(WALL_TYPE), from(first));
      for (int i = 0; i < row.pieces; ++i) answer(TAG_YES);
      answer(TAG_NO);
    }

    std::vector<GridCell> bought;
    for (const auto& request : takeSent<ShoppingRequest>())
      bought.push_back({request.x - middle.x, request.y - middle.y});
    EXPECT_THAT(bought, ElementsAreArray(row.bought));
  }
}

TEST_F(Buying, WhatIsGivenUpGivesItsIdBack) {
  enterHome();
  placer()->createNewBuilding(offerOf(CANNON_TYPE), GridCell{20, 20});
  // The id is kept to show later that the building finally bought carries it, after two others
  // were given up.
  const int id = inHand()->id();
  answer(TAG_YES);
  EXPECT_TRUE(inHand()) << "it stands on the town hall";
  answer(TAG_NO);
  placer()->createNewBuilding(offerOf(ARMYCAMP_TYPE));
  // The camp is still in hand when the mine is asked for. It is dropped without a request, and its
  // id goes back just as the cannon's did.
  placer()->createNewBuilding(offerOf(GOLDMINE_TYPE));
  EXPECT_THAT(takeSentIds(), IsEmpty());

  answer(TAG_YES);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_BUY));
  const obj_t& mine = *map().objects().getBuildingById(id);
  EXPECT_EQ(reminder(std::to_string(id)), mine.configData->build_time);
  EXPECT_THAT(actions(), ElementsAre(TAG_INFO, TAG_FINISHNOW, TAG_CANCEL));
  play(mine.configData->build_time + 2);
  EXPECT_FALSE(mine.building().isBuilding());
}

TEST_F(Buying, NothingIsPlacedDuringRepairs) {
  enterHome();
  // A single building under repair is enough to refuse a new one, even though it is another
  // building than the one asked for.
  global::g_repairBuildingData.push_back({hall.id, 100});
  placer()->createNewBuilding(offerOf(CANNON_TYPE));
  EXPECT_FALSE(inHand());
}

TEST_F(Buying, AHeroStationWaitsForTheServer) {
  enterHome();
  const HeroRow& hero = *global::getHeroConfigByTypeAndLevel(2, 10);
  int asked = 0;
  const auto place = [&] {
    // The callback stands for sending the request. It fills in `useGoodsHero`, from which the
    // reply is then worked out, so it has to run before `receive`.
    placer()->createHeroStation(0, make<Node>(), {}, [&](GridCell tile, obj_t& station) {
      global::useGoodsHero = {tile.x, tile.y, station.id(), &hero,
                              global::getHaloConfigByTypeAndLevel(hero.halo_type, 1)->id};
      ++asked;
    });
    answer(TAG_YES);
  };
  place();
  // While the reply is awaited neither button does anything: a second yes must not ask again, and
  // a no must not give the station up.
  answer(TAG_YES);
  answer(TAG_NO);
  EXPECT_EQ(asked, 1);
  // A reply with result 1 takes the station out of the hand, and the rounds below start without
  // one left on the map.
  receive(UseGoodsAddHeroReply{.result = 1});
  EXPECT_FALSE(inHand());

  for (int i = 0; i < 2; ++i) {
    place();
    receive(UseGoodsAddHeroReply{.goodsId = 21});
    play(1);
    const std::vector<obj_t*> stations = map().objects().getBuildingsByType(HERO_STATION);
    ASSERT_THAT(stations, SizeIs(1)) << "a new hero takes the old one's place";
    EXPECT_TRUE(stations[0]->building().GetLinkHero());
  }
}

}  // namespace
}  // namespace stockade
