/*
 * Builds the home or a visited village from session records and checks what the map makes of them:
 * objects, housing totals, hero stations, prompts and countdowns. A test first puts its building
 * and hero records, then calls showHome or showVisit, which turns them into map objects; later
 * steps act on that map through land() and obj(id). References kept from put still name the
 * records the map works on, so a test can read their space_used after the map has acted.
 */
#include <gmock/gmock.h>

#include "config/text.h"
#include "engine/engine.h"
#include "foundation/platform_facts.h"
#include "platform/device/message_push.h"
#include "protocol/vip/vip_packets.h"
#include "session/player/player.h"
#include "session/village/heroes.h"
#include "session/village/home.h"
#include "tests/support/village/test_village.h"
#include "village/factory/obj_factory.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_building.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using testing::ElementsAre;

class HomeMap : public testing::Test, public TestVillage {
 protected:
  HomeMap() { put(TOWNHALL_TYPE, 3, {30, 30}); }

  // The hero gets the full hit points of its army row, so a test that wants a wounded one must
  // lower hp before the map is shown. A vipLevel given here belongs to the hero's record, apart
  // from the player's own VipLevel.
  static tHero& putHero(HeroBelongType belongType, int stationId, int vipLevel = 0) {
    const HeroRow& row = *global::getHeroConfigByTypeAndLevel(2, 12);
    const int hp = config::army_config().at(row.army_id).hp;
    return global::homeData.tHeros.emplace_back(tHero{"Bea", belongType, row.id, 1, hp, 0, stationId, vipLevel});
  }

  player_t& player = global::g_mainPlayer;
};

// The first tomb takes (10, 10); the second finds that tile taken, and the third lies under the
// town hall put at (30, 30). Those two get no object, and their dead units add up to 2 + 4 = 6.
TEST_F(HomeMap, ATombOnATakenTileIsOnlyCounted) {
  put(TOMBSTONE_TYPE, 1, {10, 10}).deadUnits = 3;
  put(TOMBSTONE_TYPE, 1, {10, 10}).deadUnits = 2;
  put(TOMBSTONE_TYPE, 1, {31, 31}).deadUnits = 4;
  showHome();
  EXPECT_EQ(land().objects().countOfBuildingByType(TOMBSTONE_TYPE), 1);
  EXPECT_EQ(global::hideTombCount, 6);
}

TEST_F(HomeMap, AFreeSpotIsNeverInsideTheBuilding) {
  for (const int subType : {ARMYCAMP_TYPE, HUTOFBUILDER_TYPE, WALL_TYPE, MINE_TYPE})
    put(subType, 1, {subType + 2, 3 + subType});
  showHome();
  for (const auto& [id, building] : land().objects().buildings()) {
    Rect near = building->footprint();
    // The slack lets a spot a hair past the far x edge still count as near.
    near.width += 0.02;
    // The spots are random, so a single draw could pass by luck.
    for (int draw = 0; draw < 200; ++draw) {
      for (const Point spot : {building->getRandomFreeTile(), getRandomFreeTileWithData(building->data())}) {
        ASSERT_TRUE(near.contains(spot) && !building->getOccupiedAera().contains(spot)) << id;
      }
    }
    EXPECT_EQ(getBuildingCenterInTilesWithData(building->data()), building->getBuildingCenterInTiles()) << id;
  }
}

// The barracks starts one level below the top, so a single refresh reaches it and leaves no next
// row. The refresh fills armyLevel up to 10 entries but must keep the archers' level 3 that was
// already there.
TEST_F(HomeMap, ALevelUnlocksTroopsAndTheTopOneHasNoNext) {
  const int top = config::getBuildingConfig(BARRACKS_TYPE, 1).max_level;
  const int id = put(BARRACKS_TYPE, top - 1, {10, 10}).id;
  global::homeData.armyLevel = {{ARMY_ARCHER, 3}};
  showHome();
  obj(id).refreshBuildingToNextLevel();
  EXPECT_EQ(obj(id).nextConfig, nullptr);
  EXPECT_EQ(obj(id).data().buildingId, buildingRowId(BARRACKS_TYPE, top));
  EXPECT_EQ(global::homeData.armyLevel.size(), 10u);
  EXPECT_EQ(global::homeData.armyLevel[ARMY_ARCHER], 3);
}

TEST_F(HomeMap, AUnitMayOverfillOneCampWhileTheArmyHasRoom) {
  const int room = config::getBuildingConfig(ARMYCAMP_TYPE, 1).housing_space;
  const int space = config::getArmyConfig(ARMY_GIANT, 1).housing_space;
  objData& first = put(ARMYCAMP_TYPE, 1, {5, 5});
  objData& second = put(ARMYCAMP_TYPE, 1, {15, 5});
  // The camps have 2 and space - 2 places free, together exactly one giant. With a space of 5 that
  // is 2 and 3: neither camp could hold it alone, yet the army can, so the first camp takes it
  // whole and goes over its room.
  first.space_used = room - 2;
  second.space_used = room - (space - 2);
  showHome();
  Housing& housing = land().housing();

  EXPECT_TRUE(housing.addCampSoldier({}, ARMY_GIANT, 1));
  EXPECT_EQ(first.space_used, room - 2 + space);
  EXPECT_THAT(first.extra_unit, ElementsAre(UnitEntry{ARMY_GIANT, 1}));
  // The second camp still has free places of its own; its bubble goes by the army's total, which
  // is now full. That is also why the barbarian below is refused.
  EXPECT_EQ(obj(second.id).buildingView().bubbleText(), text("ui_vm_building_full"));
  EXPECT_FALSE(housing.addCampSoldier({}, ARMY_BARBARIAN, 1));
  EXPECT_EQ(land().objects().defNPCs().size(), 1u);

  housing.addPopulation(-1);
  EXPECT_EQ(obj(second.id).buildingView().bubbleText(), "");
}

// Its room is in neither the army's total nor the server's count of camps.
TEST_F(HomeMap, ACampUnderItsFirstConstructionHousesNobody) {
  // This camp is put first, so being later in the records cannot be why the soldier passes it
  // over.
  objData& rising = put(ARMYCAMP_TYPE, 1, {5, 5});
  rising.is_building = STATE_CONSTRUCTION;
  rising.left_build_time = 600;
  objData& standing = put(ARMYCAMP_TYPE, 1, {15, 5});
  showHome();

  EXPECT_TRUE(land().housing().addCampSoldier({}, ARMY_BARBARIAN, 1));
  EXPECT_EQ(rising.space_used, 0);
  EXPECT_EQ(standing.space_used, config::getArmyConfig(ARMY_BARBARIAN, 1).housing_space);
}

// Two barracks train side by side, so the troops are ready when the longer queue is: after 5
// training times, not 2 + 5 = 7.
TEST_F(HomeMap, TheReminderFollowsTheLongestQueue) {
  put(ARMYCAMP_TYPE, 1, {5, 5});
  put(BARRACKS_TYPE, 1, {15, 5}).unit = {{ARMY_BARBARIAN, 2}};
  put(BARRACKS_TYPE, 1, {15, 15}).unit = {{ARMY_BARBARIAN, 5}};
  showHome();
  // This refers to the live list, so the checks below see reminders come and go.
  const auto& reminders = MessagePush::getMessagePushInstance().pending();
  const int seconds = 5 * config::getArmyConfig(ARMY_BARBARIAN, 1).training_time;
  // Raises the training population to exactly the maximum, at which the reminder is set. Taking
  // one off again must drop it.
  land().housing().addTrainPopulation(player.maxPopulation_ - player.trainPopulation_);
  EXPECT_NEAR(reminders.at("7_troops").due, clock.wallSeconds() + seconds, 1);
  land().housing().addTrainPopulation(-1);
  EXPECT_TRUE(reminders.empty());
}

TEST_F(HomeMap, DonatedTroopsWalkIntoTheCastle) {
  put(ALLIANCE_CASTLE_TYPE, 1, {6, 6});
  showHome();
  land().housing().addSoldierToClan(ARMY_ARCHER, 2);
  // A weak reference does not keep the guest alive, so it turns false once the map lets the guest
  // go.
  const Weak<obj_t> guest = land().objects().objs().begin()->second;
  ASSERT_EQ(guest->npc->npctype, NPC_RECEIVESOLDIER);
  play(20);
  EXPECT_FALSE(guest);
}

// At home the own station follows the player's level 1 and the called hero's station that hero's
// level 6. On a visit the own station follows the level 4 in the hero's record instead, hence
// hero_station_3 at the end.
TEST_F(HomeMap, EachStationShowsItsOwnersVipLevel) {
  const int own = put(HERO_STATION, 0, {5, 5}).id;
  const int called = put(HERO_STATION, 0, {15, 5}).id;
  putHero(HERO_SELF, own, 4);
  putHero(HERO_CALL, called, 6);
  player.VipLevel = 1;
  // As the home scene does: a visit as it is built, the own village with the prompts.
  const auto refresh = [&] { land().control().RefreshHeroStation(); };
  showHome();
  refresh();
  EXPECT_EQ(obj(own).configData->res, "hero_station_2");
  EXPECT_EQ(obj(called).configData->res, "hero_station_4");
  // The look belongs to the one object. Were it written into the shared table row, other stations
  // built from that row would change with it.
  EXPECT_EQ(config::buildings().at(obj(called).configData->id).res, "hero_station_1");

  // No hero here is of type HERO_GOODS, so this release must leave both stations alone; the next
  // one takes the called hero and its station away.
  land().control().ReleaseHeroByType(HERO_GOODS);
  land().control().ReleaseHeroByType(HERO_CALL);
  frames(2);
  EXPECT_EQ(land().objects().getBuildingById(called), nullptr);
  EXPECT_EQ(homeSceneVillage()->friendHeroes().size(), 1u);

  showVisit();
  refresh();
  EXPECT_EQ(obj(own).configData->res, "hero_station_3");
}

// The VIP data may arrive, or a level be bought, while the village shows.
TEST_F(HomeMap, TheOwnStationTakesTheLookOfANewVipLevel) {
  const int own = put(HERO_STATION, 0, {5, 5}).id;
  putHero(HERO_SELF, own);
  player.VipLevel = 1;
  showHome().control().RefreshHeroStation();
  ASSERT_EQ(obj(own).configData->res, "hero_station_2");

  // No refresh is called after either reply, so receiving it must itself change the station.
  receive(VipDataReply{.levelCode = 6});
  EXPECT_EQ(obj(own).configData->res, "hero_station_4");
  receive(BuyVipReply{.result = FLAG_S2C_BUY_VIP_SUCC, .level = 4});
  EXPECT_EQ(obj(own).configData->res, "hero_station_3");
}

TEST_F(HomeMap, OnlyThePlayersOwnHeroTakesThePendingLevel) {
  tHero& hero = putHero(HERO_SELF, put(HERO_STATION, 0, {5, 5}).id);
  // Halving the hit points shows that the rise to level 20 keeps their proportion and does not
  // heal the hero. The visit before it must leave both the level and the pending value untouched.
  hero.hp /= 2;
  global::firstLv = 20;
  EXPECT_EQ(showVisit().control().GetMyHero()->GetLevel(), 12);

  const HeroRecord& grown = showHome().control().GetMyHero()->GetServerData();
  EXPECT_EQ(grown.configData->lv, 20);
  EXPECT_NEAR(grown.hp, grown.armyConfig->hp / 2, 3);
  EXPECT_FALSE(global::firstLv);
}

TEST_F(HomeMap, OffersTheChoiceOfAHeroOnce) {
  int opened = 0;
  const Route<to::HeroSelection> route([&](const to::HeroSelection&) { return ++opened, make<Node>(); });
  // With true the choice opens after a delay, with false at once, as the second map shows. While
  // the delayed one is waiting, the call with false must not open another.
  showHome().shouldShowHeroChoose(true);
  land().shouldShowHeroChoose(false);
  play(1.9);
  EXPECT_EQ(opened, 0);
  play(3);
  EXPECT_EQ(opened, 1);

  const std::string guide = g_res_prefix + "ui/guide/new_guide.plist";
  showHome().shouldShowHeroChoose(false);
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(resmng::plistCount(guide), 1);
  EXPECT_EQ(resmng::plistReturns(guide), 1);
  // The choice is refused on a visit and while the village is being edited.
  EXPECT_THROW(showVisit().shouldShowHeroChoose(true), ScriptError);
  showHome().setEditing(true);
  EXPECT_THROW(land().shouldShowHeroChoose(true), ScriptError);
}

// The skill layer's sheet is read straight into the frame cache; the views count their own requests for it.
TEST_F(HomeMap, ReadsTheSkillSheetUncounted) {
  showHome();
  EXPECT_TRUE(engine().frames().isLoaded(g_res_prefix + "otherImage/otherImage.plist"));
  EXPECT_EQ(resmng::plistCount("otherImage/otherImage.plist"), 0);
}

TEST_F(HomeMap, TheLastMapNeitherAnswersForTheNextNorStopsItsCountDowns) {
  const Weak<obj_t> oldHall = showHome().objects().getTownHall();
  int ticks = 0;
  // The next map is made while the last one still stands, and the countdown is added in between.
  // Taking the old map down must therefore clear neither the new map's place as the current
  // village nor the ticker.
  const Ref<land_t> next = make<land_t>(VILLAGEMODE_VISIT);
  const Subscription countDown = CClientAvatar::Instance().GetSecTickMgr().AddTicker([&] { ++ticks; }, 1);
  EXPECT_EQ(homeSceneVillage()->mode(), VILLAGEMODE_VISIT);
  engine().replaceScene(next);
  play(1.1);
  EXPECT_FALSE(oldHall);
  EXPECT_EQ(ticks, 1);

  // Repeated stops and starts must neither leave the clock halted nor double it: the 2 seconds
  // played while stopped add no tick, and the one after brings the count from 1 to 2.
  next->StopNewAI();
  next->StopNewAI();
  play(2);
  next->ExecuteNewAI();
  next->ExecuteNewAI();
  play(1);
  EXPECT_EQ(ticks, 2);
}

// A building, an NPC and a hero whose ids match no table row must each throw, so that no object
// without a configuration gets onto the map.
TEST_F(HomeMap, ARecordWithoutARowIsRefused) {
  showHome();
  EXPECT_THROW(obj_factory::createBuildingAtHome(land(), std::make_shared<objData>(), true), ScriptError);
  EXPECT_THROW(obj_factory::createNpcAtHome(land(), {NpcKind{9}}), ScriptError);
  EXPECT_THROW(obj_factory::createHero(land(), tHero{.HeroConfigId = -1}), ScriptError);
}

}  // namespace
}  // namespace stockade
