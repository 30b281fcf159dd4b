/*
 * Tries the moving parts of buildings first as plain objects stepped by hand, then on maps that
 * are shown and played. The village tests look buildings up by area, tile and type, and compare
 * its paths with those of the map. The raid tests replace the home with a battle, so what they
 * need of the map is fetched after each change of scene. Records are put before a map is shown,
 * and their ids lead to the buildings made from them.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>

#include "logic/battle/battlefield.h"
#include "logic/battle/recorder.h"
#include "logic/objects/logic_message.h"
#include "server/world/sample_raid.h"
#include "tests/support/village/test_home.h"
#include "village/presentation/game_state_control.h"

namespace stockade {
namespace {

TEST(GunTurret, TakesTheShorterWayAndEndsOnItsTarget) {
  GunTurret gun;
  EXPECT_TRUE(gun.GunTo({5, 0}, 0.25, true).recoils);
  EXPECT_FALSE(gun.isTurning());

  // From 0 the shorter way to 270 is 90 degrees backwards. After 0.1 of the 0.25 s the gun has
  // turned 36 of them and stands at 324. The next 0.3 s is more than the time left, so the turn is
  // cut at 270, and only then does the gun recoil.
  gun.GunTo({0, -5}, 0.25, true);
  EXPECT_FALSE(gun.turn(0.1).recoils);
  EXPECT_NEAR(gun.angle(), 324, 1e-9);
  EXPECT_TRUE(gun.turn(0.3).recoils);
  EXPECT_NEAR(gun.angle(), 270, 1e-9);
  EXPECT_FALSE(gun.isTurning());

  // Too small a turn to make: the gun stays, and kicks back from where it was told to aim.
  const double hair = 0.005 * std::numbers::pi / 180;
  const GunTurret::Motion still = gun.GunTo({std::sin(hair), -std::cos(hair)}, 0.25, true);
  EXPECT_TRUE(still.recoils);
  EXPECT_FALSE(gun.isTurning());
  EXPECT_NEAR(gun.angle(), 270, 1e-9);
  EXPECT_NEAR(still.recoilAngle, 270.005, 1e-9);
}

TEST(AirTrapFlight, RisesWithinASecondAndStopsAtTheEndOfItsLine) {
  AirTrapFlight flight;
  EXPECT_FALSE(flight.advance({}, 4, 0.5));
  // Speed 4 for 0.5 s covers 2 units of the line, which make one tile. The third step has only 1
  // unit left of the 5, so it ends at tile 2.5. An empty line starts no flight, but carries on one
  // under way.
  EXPECT_EQ(flight.advance(CppLine({0, 0}, {5, 0}), 4, 0.5)->tile, (Point{1, 0}));
  EXPECT_EQ(flight.advance({}, 4, 0.5)->height, AIR_OFFSET / 2);
  const auto last = flight.advance({}, 4, 0.5);
  EXPECT_EQ(last->tile, (Point{2.5, 0}));
  EXPECT_EQ(last->height, AIR_OFFSET);
  EXPECT_FALSE(flight.advance({}, 4, 0.5));

  // A point within a hair of the end has arrived.
  EXPECT_EQ(flight.advance(CppLine({0, 0}, {2.000001, 0}), 4, 0.5)->tile, (Point{1, 0}));
  EXPECT_FALSE(flight.advance({}, 4, 0.5));
}

class PresentationVillage : public TestHome {
 protected:
  CGameVillage& village() { return land().control().GetGameVillage(); }
  static std::vector<int> idsOf(const std::optional<CGameVillage::Buildings>& found) {
    std::vector<int> ids;
    // An answer without a value throws here, so the tests can tell it from a list that is merely
    // empty.
    for (const CGameBuilding* building : found.value()) ids.push_back(building->GetId());
    return ids;
  }
};

TEST_F(PresentationVillage, KeepsEachBuildingInTheSectionOfItsTile) {
  const int corner = put(WALL_TYPE, 1, {2, 2}).id;
  const int middle = put(CANNON_TYPE, 1, {10, 10}).id;
  showHome();

  EXPECT_THAT(idsOf(village().QueryGameBuildings(-5, -5, 2, 2)), testing::ElementsAre(corner));
  EXPECT_THAT(idsOf(village().QueryGameBuildings(0, 0, 99, 99)), testing::IsSupersetOf({corner, middle}));
  // In each of these a first bound lies past its last, such as top 99 with bottom 10, and the
  // answer has no value.
  for (const auto& [top, left, right, bottom] : {std::tuple{0, 0, -1, 10}, {0, 0, 10, -1}, {99, 0, 10, 10}}) {
    EXPECT_FALSE(village().QueryGameBuildings(top, left, right, bottom)) << top << left << right << bottom;
  }
  EXPECT_THAT(idsOf(village().QueryGridBuildings({10, 10})), testing::ElementsAre(middle));
  EXPECT_FALSE(village().QueryGridBuildings({-1, 10}));
  EXPECT_FALSE(village().QueryGridBuildings({10, MAP_HEIGHT_IN_GRASS}));
  EXPECT_FALSE(village().GetBuildingsOf(BUILDING_TYPE_TOMB));

  // Put down again on its own tile, it stays in its section once.
  CGameBuilding& cannon = obj(middle).building();
  cannon.position.Set({{10.5, 10.5}, false});
  cannon.position.Set({{10, 10}, true});
  EXPECT_THAT(idsOf(village().QueryGridBuildings({10, 10})), testing::ElementsAre(middle));
  EXPECT_THAT(idsOf(village().GetBuildingsOf(cannon.GetBuildingType())), testing::ElementsAre(middle));

  cannon.position.Set({{12, 10}, false});
  // The section left behind answers with an empty list, while a tile off the map gives no value at
  // all.
  EXPECT_THAT(idsOf(village().QueryGridBuildings({10, 10})), testing::IsEmpty());
  EXPECT_THAT(idsOf(village().QueryGridBuildings({12, 10})), testing::ElementsAre(middle));

  // Afterwards the type has no value but the section is an empty list. The cannon must outlive the
  // clearing, as its type is still read.
  village().ClearVillage();
  EXPECT_FALSE(village().GetBuildingsOf(cannon.GetBuildingType()));
  EXPECT_THAT(idsOf(village().QueryGridBuildings({2, 2})), testing::IsEmpty());
}

// Its paths are those of the map shown: here round a cannon that stands in the straight way.
TEST_F(PresentationVillage, AsksThePathsOfTheMapShown) {
  put(CANNON_TYPE, 1, {10, 10});
  showHome();
  const auto legsOf = [](std::optional<GridPath> path) {
    // GetLine uses the path up leg by leg, so the path is taken by value; a path that was not
    // found throws at value().
    std::vector<CppLine> legs;
    while (const auto leg = path.value().GetLine()) legs.push_back(*leg);
    return legs;
  };
  // Path points count two to a tile, so the cannon's three tiles from 10 span 20 to 26, and the
  // straight way at y 24 runs through it. A way round needs more than one leg.
  const Point from{16, 24}, to{28, 24};
  const auto shown = legsOf(CGameVillage::CreatePath(from, to, PF_ASTARNEARBY, MOVEBLOCK, false));
  EXPECT_GT(shown.size(), 1u);
  EXPECT_EQ(shown, legsOf(land().village().CreatePath(from, to, PF_ASTARNEARBY, MOVEBLOCK, false)));
  // (23, 23) is the middle of the cannon, which this kind of search cannot reach.
  EXPECT_FALSE(CGameVillage::CreatePath(from, {23, 23}, PF_ASTAR, MOVEBLOCK, false));
}

class BuildingPresentation : public TestHome {
 protected:
  // A raid on a far town hall and one more building at (10, 10).
  obj_t& raid(BuildingSubType subType) {
    // The records are made anew for each raid, because a battle changes them.
    battle_.buildingsData = server::battleRecordsOf(
        {{&config::getBuildingConfig(TOWNHALL_TYPE, 5), 20, 20}, {&config::getBuildingConfig(subType, 1), 10, 10}});
    battle_.army[ARMY_GIANT] = {ARMY_GIANT, 1, 5};
    showBattle(battle_);
    return *land().objects().getBuildingsByType(subType).at(0);
  }

  battleData battle_;
};

TEST_F(BuildingPresentation, AGunLooksAroundAtHomeButInWarOnlyAims) {
  const objData& cannon = put(CANNON_TYPE, 1, {10, 10});
  showHome();
  EXPECT_TRUE(playUntil([&] { return building(cannon).gun().angle() != 0; }, 11));

  const GunTurret& gun = raid(CANNON_TYPE).building().gun();
  // As long as the gun at home was given to look around, so an idle turn would have shown.
  play(11);
  EXPECT_EQ(gun.angle(), 0);
  deployTroop(land().avatar(), {ARMY_GIANT, 1, 1}, {7, 16});
  play(1);
  // The giant comes from the side of lower x, which is 180 degrees; the margin allows for where it
  // walks.
  EXPECT_NEAR(gun.angle(), 180, 20);
}

TEST_F(BuildingPresentation, AnAirTrapHidesAwayFromHomeUntilItFliesAtItsTarget) {
  const objData& own = put(AIR_TRAP_TYPE, 1, {10, 10});
  showHome();
  EXPECT_TRUE(view(own).getSpriteNode().visible());

  const obj_t& trap = raid(AIR_TRAP_TYPE);
  const Node& picture = trap.vm().getSpriteNode();
  const Point ground = picture.position();
  EXPECT_FALSE(picture.visible());
  deployTroop(land().avatar(), {ARMY_BALLOON, 1, 1}, {7, 10});
  // Leaving the ground marks the start of the flight. Visibility is asserted only after it, so the
  // wait must succeed first.
  ASSERT_TRUE(playUntil([&] { return picture.position() != ground; }, 5));
  EXPECT_TRUE(picture.visible());
  EXPECT_TRUE(playUntil([&] { return trap.isGone(); }, 5));
}

TEST_F(BuildingPresentation, TheTownHallsFallSendsExperienceToTheHeroExceptInTheArena) {
  const auto effectsOfTheFall = [this](BattleMode mode) {
    raid(GOLDMINE_TYPE);
    // The recorder belongs to the raid just shown, so the mode is set after it and before the
    // fall.
    land().control().GetBattleRecorder().SetBattleMode(mode);
    deployHero(land().avatar(), {.HeroConfigId = 1, .hp = 100}, {2, 2});
    frames(1);
    const CGraphicObjectManager& effects = land().control().GetGraphicObjectManager();
    const int before = effects.objectCount();
    const obj_t& townHall = *land().objects().getTownHall();
    // One blow far beyond the hall's hits fells it at once, and no frame runs between the two
    // counts, so the difference is the fall's alone.
    townHall.building().GetLogicObject()->SendSyncMessage(LogicMessage::CastDamage{.damage = 1e7});
    EXPECT_TRUE(townHall.isGone());
    return effects.objectCount() - before;
  };
  const int inTheArena = effectsOfTheFall(BATTLE_MODE_ARENA);
  // Whatever else the fall sets off appears in both modes and cancels out, leaving the one object
  // for the experience.
  EXPECT_EQ(effectsOfTheFall(BATTLE_MODE_PVP), inTheArena + 1);
  play(3);
}

}  // namespace
}  // namespace stockade
