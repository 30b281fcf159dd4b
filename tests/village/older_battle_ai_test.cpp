#include <list>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "server/world/sample_raid.h"
#include "session/battle/battle_state.h"
#include "tests/support/village/test_home.h"
#include "village/factory/obj_factory.h"
#include "village/older/battle_ai/battle_building.h"
#include "village/older/battle_ai/older_battle.h"
#include "village/older/battle_ai/troops.h"
#include "village/older/battle_ai/wall_breaker.h"
#include "village/older/map_queries.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Units jump from one waypoint to the next, one a frame, and their views stand on each tile as a walk in play leaves
// them: a view that is stopped stays where it came to.
class OlderBattleAi : public TestHome, public BattleWorld {
 protected:
  void runWithPath(obj_t& unit, const WayPath& path) override { walks_[unit.id()] = {path.rbegin(), path.rend()}; }
  void stopWalk(obj_t& unit) override { walks_.erase(unit.id()); }

  void plan(BuildingSubType subType, int x, int y) { sites_.push_back({&config::getBuildingConfig(subType, 1), x, y}); }
  void planWalls(int x, int fromY, int toY) {
    for (int y = fromY; y <= toY; ++y) plan(WALL_TYPE, x, y);
  }
  // The walls round the edge of the rectangle.
  void planRing(GridCell from, GridCell to) {
    for (int x = from.x; x <= to.x; ++x) {
      plan(WALL_TYPE, x, from.y);
      plan(WALL_TYPE, x, to.y);
    }
    for (int y = from.y + 1; y < to.y; ++y) {
      plan(WALL_TYPE, from.x, y);
      plan(WALL_TYPE, to.x, y);
    }
  }
  void begin(double refindSeconds = 0) {
    raid_.buildingsData = server::battleRecordsOf(sites_);
    showBattle(raid_).StopNewAI();
    battle.emplace(land(), *this, refindSeconds);
  }
  obj_t& at(int x, int y) const { return *land().pather().getObjOnTile({x, y}); }
  static int typeOf(const obj_t& obj) { return obj.armyConfig->type_id; }
  // A row of its own, to change.
  ArmyRow& rowOf(obj_t& obj) {
    obj.armyConfig = &rows_.emplace_back(*obj.armyConfig);
    return rows_.back();
  }
  struct Favoured {
    const obj_t& target;
    double damageFactor = 1;
    double weight = 1;
  };
  // Its row favours the types of those targets, and no other.
  obj_t& favouring(obj_t& unit, const std::vector<Favoured>& favoured) {
    std::vector<std::string> entries;
    for (const auto& [target, factor, weight] : favoured) {
      entries.push_back(fmt::format("{{{},{},{}}}", typeOf(target), factor, weight));
    }
    rowOf(unit).prefered_targets = fmt::format("[{}]", fmt::join(entries, ","));
    return unit;
  }
  // Its figure stands on the tile itself, where a view would keep it a little off the tile that it is given.
  obj_t& drop(UnitType type, Point tile) {
    obj_t& unit = obj_factory::createSoldierAtBattle(land(), config::getArmyConfig(type, 1));
    land().objects().addSoldierAtTile(unit, tile);
    place(unit, tile);
    return unit;
  }
  void place(obj_t& unit, Point tile) {
    vm_move_npc_t& view = unit.unitView();
    view.setPosition(tile);
    const Point offTile = land().grids().pixelToTileCoords(view.getSpriteNode().position()) - tile;
    view.setPosition(tile - offTile);
  }
  bool isWalking(const obj_t& unit) const { return walks_.contains(unit.id()) && !walks_.at(unit.id()).empty(); }
  // One frame of the loop, `seconds` long, after every walk has gone on by a waypoint.
  void step(double seconds = kFrameSeconds) {
    for (auto& [id, walk] : walks_) {
      const auto unit = land().objects().objs().find(id);
      if (walk.empty() || unit == land().objects().objs().end()) continue;
      unit->second->unitView().setPosition(land().grids().pixelToTileCoords(walk.back().location));
      walk.pop_back();
    }
    battle->update(seconds);
  }
  bool fightUntil(const std::function<bool()>& condition, double seconds = 120) {
    return playUntil(
        [&] {
          step();
          return condition();
        },
        seconds);
  }
  long recordsOf(PacketId kind) {
    return std::ranges::count(battle->recorder().actionsData(), kind, &replayAction::type);
  }
  // The steps, counted from 1, on which the unit's records of this kind were written.
  std::vector<int> stepsOf(PacketId kind, const obj_t& unit, const std::vector<int>& recordSteps) {
    std::vector<int> steps;
    const auto& actions = battle->recorder().actionsData();
    for (std::size_t i = 0; i < actions.size(); ++i) {
      if (actions[i].type == kind && actions[i].id == unit.id()) steps.push_back(recordSteps[i]);
    }
    return steps;
  }

  std::optional<OlderBattle> battle;

 private:
  std::vector<server::PlacedBuilding> sites_;
  battleData raid_;
  std::list<ArmyRow> rows_;
  std::map<int, WayPath> walks_;
};

TEST_F(OlderBattleAi, TroopsRazeAVillageForItsStarsAndItsGold) {
  plan(TOWNHALL_TYPE, 20, 20);
  plan(GOLDMINE_TYPE, 14, 20);
  begin();
  obj_t& townHall = at(21, 21);
  at(15, 21).hp = townHall.hp = 300;
  townHall.data().gold_stored = 77;
  battle->enlist<ai_barbarian_t>(drop(ARMY_ARCHER, {8, 21}));
  const ai_soldier_t& soldier = battle->enlist<ai_soldier_t>(drop(ARMY_BARBARIAN, {8, 22}));

  ASSERT_TRUE(fightUntil([&] { return battle->flyItemCount() > 0; }));
  ASSERT_TRUE(fightUntil([&] { return global::battleDamagePercent_ == 50; }));
  EXPECT_EQ(global::battleStarCount_, 1);
  ASSERT_TRUE(fightUntil([&] { return soldier.state_ == STATE_BATTLE_END && battle->flyItemCount() == 0; }));
  EXPECT_EQ(global::battleStarCount_, 3);
  EXPECT_EQ(player.robbedGold_, 77);
}

struct DestroyedShare {
  int count;
  int fallen;
  double percent;
  int destroyedRate;
};

class OlderBattleShare : public OlderBattleAi, public testing::WithParamInterface<DestroyedShare> {};

// The share is the fallen count of a hundred over the count at the first fall, and the end of the battle keeps its
// whole part: 57 of 100 is 57, not the 56 that dividing first would leave.
TEST_P(OlderBattleShare, IsTheFallenCountInAHundredAndEndsWhole) {
  const auto [count, fallen, percent, destroyedRate] = GetParam();
  const auto siteOf = [](int i) { return GridCell{1 + 3 * (i % 14), 1 + 3 * (i / 14)}; };
  for (int i = 0; i < count; ++i) plan(GOLDMINE_TYPE, siteOf(i).x, siteOf(i).y);
  begin();
  const auto& archer = battle->enlist<ai_barbarian_t>(drop(ARMY_ARCHER, {42, 42}));
  for (int i = 0; i < fallen; ++i) {
    obj_t& mine = at(siteOf(i).x + 1, siteOf(i).y + 1);
    mine.hp = 1;
    battle->hits().objAtk(archer, mine);
  }
  EXPECT_EQ(global::battleDamagePercent_, percent);
  EXPECT_EQ(global::battleStarCount_, (fallen * 2 >= count) + (fallen == count));
  battle->recorder().battleEnded(true);
  EXPECT_EQ(battle->recorder().actionsData().back().destroyedRate, destroyedRate);
}

INSTANTIATE_TEST_SUITE_P(OlderBattleAi, OlderBattleShare,
                         testing::Values(DestroyedShare{100, 57, 57, 57}, DestroyedShare{50, 29, 58, 58},
                                         DestroyedShare{50, 25, 50, 50}, DestroyedShare{7, 7, 100, 100}),
                         [](const auto& share) {
                           return fmt::format("{}of{}", share.param.fallen, share.param.count);
                         });

// A shot a hair short of where it lands has not landed; on the point it strikes, and a second shot whose target has
// gone lands all the same.
TEST_F(OlderBattleAi, AShotStrikesOnlyOnItsLandingPoint) {
  plan(TOWNHALL_TYPE, 20, 20);
  begin();
  obj_t& townHall = at(21, 21);
  const auto& archer = battle->enlist<ai_barbarian_t>(drop(ARMY_ARCHER, {4, 4}));
  const Point landing = townHall.vm().getAttackedPos(land());
  const auto putShot = [&](Point at) {
    Node& shot = *land().skyNode().children().back();
    shot.stopActions();
    shot.setPosition(at);
    battle->update(0);
  };

  battle->launch(archer, townHall);
  const int hp = townHall.hp;
  putShot(landing + Point{1e-7, 0});
  EXPECT_EQ(battle->flyItemCount(), 1);
  EXPECT_EQ(townHall.hp, hp);
  putShot(landing);
  EXPECT_EQ(battle->flyItemCount(), 0);
  EXPECT_LT(townHall.hp, hp);

  battle->launch(archer, townHall);
  land().objects().onObjDead(townHall);
  putShot(landing);
  EXPECT_EQ(battle->flyItemCount(), 0);
}

TEST_F(OlderBattleAi, AFavourDecidesOnlyAmongEquallyNearTargetsAndMultipliesTheDamage) {
  plan(GOLDMINE_TYPE, 13, 20);
  plan(CANNON_TYPE, 4, 20);
  begin();
  obj_t& mine = at(14, 21);
  obj_t& cannon = at(5, 21);
  const std::vector<Favoured> favoured{{mine}, {cannon, 2, 2}};
  auto& between = battle->enlist<ai_barbarian_t>(favouring(drop(ARMY_BARBARIAN, {10.2, 21.5}), favoured));
  auto& byTheMine = battle->enlist<ai_barbarian_t>(favouring(drop(ARMY_BARBARIAN, {10.4, 21.5}), favoured));
  battle->update(0);
  EXPECT_EQ(between.target(), &cannon);
  EXPECT_FALSE(byTheMine.target());
  battle->update(0);
  EXPECT_EQ(byTheMine.target(), &mine);

  battle->hits().objAtk(between, cannon);
  EXPECT_EQ(battle->recorder().actionsData().back().targetsEffect.at(cannon.id()).hp, -2 * between.row().damage);
}

TEST_F(OlderBattleAi, AWallInTheWayIsAttackedUnlessTheTargetCanBeShotOverIt) {
  plan(GOLDMINE_TYPE, 11, 20);
  planWalls(10, 0, MAP_HEIGHT_IN_GRASS - 1);
  plan(CANNON_TYPE, 4, 36);
  begin();
  const auto choiceOf = [&](UnitType type, Point tile) {
    auto& ai = battle->enlist<ai_barbarian_t>(drop(type, tile));
    ai.findTarget();
    return ai.target()->configData->sub_type;
  };
  EXPECT_EQ(choiceOf(ARMY_BARBARIAN, {6, 21.5}), WALL_TYPE);
  EXPECT_EQ(choiceOf(ARMY_ARCHER, {6, 21.5}), GOLDMINE_TYPE);
}

// Walls that would take long to break cost more to go through than a longer way to a target in the open, which the
// unit takes once the nearer target is walled in. A ring with a gap in it walls in nothing.
TEST_F(OlderBattleAi, AWalledInTargetIsPassedOverForOneInTheOpenThatCostsLessToReach) {
  planRing({11, 18}, {17, 24});
  plan(GOLDMINE_TYPE, 13, 20);
  plan(CANNON_TYPE, 4, 30);
  begin();
  for (const auto& [id, building] : land().objects().buildings()) {
    if (building->is(WALL_TYPE)) building->hp = 1e6;
  }
  obj_t& mine = at(14, 21);
  obj_t& cannon = at(5, 31);
  auto& unit = battle->enlist<ai_barbarian_t>(drop(ARMY_BARBARIAN, {6, 21.5}));
  unit.findTarget();
  EXPECT_EQ(unit.target(), &cannon);

  land().objects().onObjDead(at(17, 21));
  unit.findTarget();
  EXPECT_EQ(unit.target(), &mine);
}

TEST_F(OlderBattleAi, AHealerMendsItsOwnSideUntilItIsWhole) {
  plan(TOWNHALL_TYPE, 20, 20);
  begin();
  obj_t& giant = drop(ARMY_GIANT, {10, 10});
  giant.hp -= 200;
  const auto& healer = battle->enlist<ai_barbarian_t>(drop(ARMY_HEALER, {4, 10}));
  ASSERT_TRUE(fightUntil([&] { return giant.hp >= giant.armyConfig->hp; }));
  EXPECT_TRUE(fightUntil([&] { return healer.state_ != STATE_ATTACKING; }, 2));
}

// Its patient dies on the way, and nothing is left for it to heal: it waits for a target and walks on meanwhile.
TEST_F(OlderBattleAi, ATroopWithNothingLeftToAttackGoesOnWalking) {
  plan(TOWNHALL_TYPE, 30, 30);
  begin();
  obj_t& giant = drop(ARMY_GIANT, {20, 10});
  giant.hp -= 200;
  obj_t& healer = drop(ARMY_HEALER, {4, 10});
  const auto& ai = battle->enlist<ai_barbarian_t>(healer);
  step();
  step();
  ASSERT_EQ(ai.state_, STATE_MOVING);
  land().objects().onObjDead(giant);
  for (int i = 0; i < 3; ++i) step();
  EXPECT_EQ(ai.state_, STATE_NORMAL);
  EXPECT_TRUE(isWalking(healer));
}

// A healer right over its patient need not walk to it. A search that changes nothing would leave it waiting for ever.
TEST_F(OlderBattleAi, ATroopBesideItsTargetStrikesWithoutWalking) {
  plan(TOWNHALL_TYPE, 30, 30);
  begin();
  obj_t& giant = drop(ARMY_GIANT, {10, 10});
  giant.hp -= 200;
  const auto& healer = battle->enlist<ai_barbarian_t>(drop(ARMY_HEALER, {10.3, 10.2}));
  ASSERT_TRUE(fightUntil([&] { return healer.state_ == STATE_ATTACKING; }, 1));
  EXPECT_EQ(healer.target(), &giant);
  EXPECT_FALSE(isWalking(healer.self()));
  EXPECT_EQ(recordsOf(C2S_UPDATE_TARGET), 0);
}

// A search made while it strikes beside its patient leaves the healer striking: its cycle goes on, with no new attack.
TEST_F(OlderBattleAi, AHealerSearchingBesideItsPatientGoesOnStriking) {
  plan(TOWNHALL_TYPE, 30, 30);
  begin();
  obj_t& giant = drop(ARMY_GIANT, {10, 10});
  giant.hp -= 600;
  auto& healer = battle->enlist<ai_barbarian_t>(drop(ARMY_HEALER, {10.3, 10.2}));
  ASSERT_TRUE(fightUntil([&] { return healer.state_ == STATE_ATTACKING; }, 1));
  const long attacks = recordsOf(C2S_ATTACK_TARGET);
  healer.findTarget();
  EXPECT_EQ(healer.state_, STATE_ATTACKING);
  step();
  EXPECT_EQ(recordsOf(C2S_ATTACK_TARGET), attacks);
}

// A troop takes aim once, where its target stood when it came within reach, and every attack on it swings there.
TEST_F(OlderBattleAi, ATroopKeepsItsAimWhileItsTargetMoves) {
  plan(TOWNHALL_TYPE, 30, 30);
  begin();
  obj_t& giant = drop(ARMY_GIANT, {10, 10});
  giant.hp = 1;
  obj_t& healer = drop(ARMY_HEALER, {7, 10});
  battle->enlist<ai_barbarian_t>(healer);
  ASSERT_TRUE(fightUntil([&] { return recordsOf(C2S_ATTACK_TARGET) == 1; }, 1));
  const Facing aim = healer.unitView().facing();
  place(giant, healer.getTilePos() + Point{0, 3});
  ASSERT_TRUE(fightUntil([&] { return recordsOf(C2S_ATTACK_TARGET) == 2; }, 5));
  EXPECT_EQ(healer.unitView().facing(), aim);
}

TEST_F(OlderBattleAi, AWallBreakerGoesOnAlongTheLineThroughAFallenWall) {
  plan(TOWNHALL_TYPE, 30, 30);
  plan(WALL_TYPE, 8, 20);
  planWalls(10, 20, 21);
  plan(WALL_TYPE, 14, 20);
  plan(WALL_TYPE, 15, 20);
  begin();
  auto& first = battle->enlist<ai_wall_breaker_t>(favouring(drop(ARMY_WALLBREAKER, {5.5, 20.5}), {{at(10, 20)}}));
  first.findTarget();
  EXPECT_EQ(first.target(), &at(10, 20));
  EXPECT_THAT(first.getExtendPosList(at(10, 21), 2), ElementsAre(Point{11.5, 21}, Point{12.5, 21}));

  at(10, 20).hp = 1;
  ASSERT_TRUE(fightUntil([&] { return first.self().isGone(); }));
  ASSERT_TRUE(at(10, 20).isGone());
  auto& second = battle->enlist<ai_wall_breaker_t>(favouring(drop(ARMY_WALLBREAKER, {5.5, 20.5}), {{at(10, 20)}}));
  second.findTarget();
  EXPECT_EQ(second.target(), &at(15, 20));
}

// A lone wall gives way to the wall behind it only while that one stands.
TEST_F(OlderBattleAi, AWallBreakerBlowsUpALoneWallWhoseBackWallHasFallen) {
  plan(TOWNHALL_TYPE, 30, 30);
  plan(WALL_TYPE, 10, 20);
  plan(WALL_TYPE, 11, 20);
  begin();
  auto& breaker = battle->enlist<ai_wall_breaker_t>(favouring(drop(ARMY_WALLBREAKER, {5.5, 20.5}), {{at(10, 20)}}));
  obj_t& front = at(10, 20);
  EXPECT_EQ(&breaker.getMoreValueWall(front), &at(11, 20));

  land().objects().onObjDead(at(11, 20));
  breaker.findTarget();
  EXPECT_EQ(breaker.target(), &front);
  front.hp = 1;
  EXPECT_TRUE(fightUntil([&] { return front.isGone(); }, 5));
}

// The tiles are those of the line's slope and offset as worked out, where the line runs through a corner of a tile.
TEST_F(OlderBattleAi, AWallBreakersLineGoesByItsSlopeAndOffset) {
  plan(TOWNHALL_TYPE, 30, 30);
  plan(WALL_TYPE, 14, 16);
  begin();
  const auto& breaker = battle->enlist<ai_wall_breaker_t>(drop(ARMY_WALLBREAKER, {10.1, 18.7}));
  EXPECT_THAT(breaker.getExtendPosList(at(14, 16), 2), ElementsAre(Point{15.5, 16}, Point{16.5, 15}));
}

// The town hall that it walks to hides. While a fallen wall is left, a target that it sees and passes over, the breaker
// stops; with nothing left at all it walks on.
TEST_F(OlderBattleAi, AWallBreakerThatChoosesNothingStopsAndOneWithNothingToAimAtWalksOn) {
  plan(TOWNHALL_TYPE, 30, 30);
  plan(WALL_TYPE, 8, 21);
  begin();
  obj_t& townHall = at(31, 31);
  obj_t& wall = at(8, 21);
  land().objects().onObjDead(wall);
  auto& breaker = battle->enlist<ai_wall_breaker_t>(drop(ARMY_WALLBREAKER, {5.5, 20.5}));
  const auto hideTownHallOnTheWay = [&] {
    townHall.vm().getSpriteNode().setVisible(true);
    breaker.findTarget();
    ASSERT_EQ(breaker.target(), &townHall);
    ASSERT_TRUE(isWalking(breaker.self()));
    townHall.vm().getSpriteNode().setVisible(false);
    breaker.findTarget();
    EXPECT_EQ(breaker.state_, STATE_NORMAL);
  };

  hideTownHallOnTheWay();
  EXPECT_FALSE(isWalking(breaker.self()));
  wall.vm().getSpriteNode().setVisible(false);
  hideTownHallOnTheWay();
  EXPECT_TRUE(isWalking(breaker.self()));
}

// Among lone walls, a group whose first choice has fallen is passed over for the next.
TEST_F(OlderBattleAi, AWallBreakerPassesOverAGroupWhoseChoiceHasFallen) {
  plan(TOWNHALL_TYPE, 30, 30);
  plan(WALL_TYPE, 8, 19);
  plan(WALL_TYPE, 8, 22);
  plan(WALL_TYPE, 12, 21);
  begin();
  land().objects().onObjDead(at(8, 19));
  auto& breaker = battle->enlist<ai_wall_breaker_t>(favouring(drop(ARMY_WALLBREAKER, {5.5, 21}), {{at(8, 19)}}));
  breaker.findTarget();
  EXPECT_EQ(breaker.target(), &at(12, 21));
}

TEST_F(OlderBattleAi, AHiddenTrapShowsItselfThenFlingsTheSmallestUnits) {
  plan(TOWNHALL_TYPE, 30, 30);
  plan(EJECTOR_TYPE, 10, 10);
  begin(0.5);
  obj_t& trap = at(10, 10);
  ArmyRow& row = rowOf(trap);
  row.trigger_radius = 3;
  row.damage_range = 1;
  row.max_space = 4;
  const Point middle = trap.getTilePos();
  const auto& ai = battle->enlist<ai_battle_building_t>(trap);
  drop(ARMY_BARBARIAN, middle + Point{2.5, 0});
  EXPECT_FALSE(trap.vm().getSpriteNode().visible());
  ASSERT_TRUE(fightUntil([&] { return trap.vm().getSpriteNode().visible(); }, 1));
  EXPECT_FALSE(ai.target());

  const std::array units{&drop(ARMY_GIANT, middle), &drop(ARMY_WALLBREAKER, middle), &drop(ARMY_ARCHER, middle)};
  ASSERT_TRUE(fightUntil([&] { return trap.isGone(); }, 5));
  EXPECT_THAT((std::array{units[0]->isGone(), units[1]->isGone(), units[2]->isGone()}), ElementsAre(false, true, true));
}

// A hit of a kind it cannot deal, or a fling with no room, is refused before anyone is touched.
TEST_F(OlderBattleAi, AHitThatCannotBeDealtIsRefused) {
  plan(TOWNHALL_TYPE, 30, 30);
  plan(EJECTOR_TYPE, 10, 10);
  begin();
  obj_t& trap = at(10, 10);
  const struct {
    int damageType;
    int maxSpace;
    const char* message;
  } cases[] = {
      {DAMAGE_UPSPRING, 0, "No space to spring up!"},
      {0, 4, "Unsupport damage type!"},
      {DAMAGE_UPSPRING + 2, 4, "Unsupport damage type!"},
  };
  for (const auto& [damageType, maxSpace, message] : cases) {
    SCOPED_TRACE(message);
    ArmyRow& row = rowOf(trap);
    row.damage_type = damageType;
    row.damage_range = 1;
    row.max_space = maxSpace;
    const auto& ai = battle->enlist<ai_battle_building_t>(trap);
    obj_t& unit = drop(ARMY_BARBARIAN, trap.getTilePos());
    const double hp = unit.hp;
    EXPECT_THAT([&] { battle->hits().objAtk(ai, unit); }, ThrowsMessage<ScriptError>(HasSubstr(message)));
    EXPECT_FALSE(unit.isGone());
    EXPECT_EQ(unit.hp, hp);
  }
}

TEST_F(OlderBattleAi, ADefencePassesOverWhatIsTooNear) {
  plan(MORTAR_TYPE, 10, 10);
  begin();
  auto& mortar = battle->enlist<ai_battle_building_t>(at(11, 11));
  drop(ARMY_BARBARIAN, {14, 11});
  drop(ARMY_BALLOON, {16, 11});
  const obj_t& far = drop(ARMY_BARBARIAN, {18, 11});
  mortar.findTarget();
  EXPECT_EQ(mortar.target(), &far);
}

// Stepped at a quarter of its attack speed T, a cycle takes four steps from the one that begins it: the blow goes out
// at T / 2, and the next attack begins on the step after the cycle's end. A unit that loses its target at the start of
// a cycle takes what it has gathered of it to the next.
TEST_F(OlderBattleAi, AnAttackCycleLastsItsSpeedAndGoesOnToTheNextTarget) {
  plan(GOLDMINE_TYPE, 17, 20);
  plan(TOWNHALL_TYPE, 20, 20);
  begin();
  obj_t& mine = at(18, 21);
  obj_t& townHall = at(21, 21);
  mine.hp = 1;
  obj_t& unit = favouring(drop(ARMY_BARBARIAN, {20, 21.5}), {{mine, 1, 2}, {townHall}});
  rowOf(unit).attack_range = 1.5;  // Wherever its figure stands by the mine.
  const auto& ai = battle->enlist<ai_barbarian_t>(unit);

  std::vector<int> stepOfRecord;
  std::map<int, ObjectState> states;
  for (int step = 1; step <= 23; ++step) {
    this->step(unit.armyConfig->attack_speed / 1000 / 4);
    stepOfRecord.resize(battle->recorder().actionsData().size(), step);
    states[step] = ai.state_;
  }
  EXPECT_THAT(stepsOf(C2S_ATTACK_TARGET, unit, stepOfRecord), ElementsAre(2, 9, 13, 17, 21));
  EXPECT_THAT(stepsOf(C2S_ATTACK_OUT, unit, stepOfRecord), ElementsAre(4, 11, 15, 19, 23));
  EXPECT_TRUE(mine.isGone());
  EXPECT_EQ(states[7], STATE_NORMAL);
  EXPECT_EQ(ai.target(), &townHall);
}

// The figure of a melee troop stays where its walk ended while it strikes, within its reach.
TEST_F(OlderBattleAi, ATroopStrikesFromWhereItsWalkEnded) {
  plan(TOWNHALL_TYPE, 20, 20);
  begin();
  obj_t& townHall = at(21, 21);
  obj_t& unit = drop(ARMY_BARBARIAN, {10, 21.5});
  battle->enlist<ai_barbarian_t>(unit);
  const auto blows = [&] {
    return std::ranges::count(battle->recorder().actionsData(), C2S_ATTACK_OUT, &replayAction::type);
  };
  ASSERT_TRUE(fightUntil([&] { return blows() == 3; }, 20));
  EXPECT_LE(distanceToObj(townHall, unit), unit.armyConfig->attack_range);
  EXPECT_EQ(std::ranges::count(battle->recorder().actionsData(), C2S_ATTACK_TARGET, &replayAction::type), 3);
}

// A defence that turns to a nearer unit strikes it within the cycle under way, not at once again.
TEST_F(OlderBattleAi, ADefenceThatChangesItsTargetKeepsToItsCycle) {
  plan(CANNON_TYPE, 10, 10);
  begin();
  obj_t& cannon = at(11, 11);
  rowOf(cannon).attack_out_ratio = 0.5;
  auto& ai = battle->enlist<ai_battle_building_t>(cannon);
  const double quarter = cannon.armyConfig->attack_speed / 1000 / 4;
  const auto blows = [&] {
    return std::ranges::count(battle->recorder().actionsData(), C2S_ATTACK_OUT, &replayAction::type);
  };
  obj_t& far = drop(ARMY_GIANT, {16, 11});
  ai.findTarget();
  step(quarter);
  step(quarter);
  EXPECT_EQ(blows(), 1);
  obj_t& near = drop(ARMY_GIANT, {14, 11});
  ai.findTarget();
  ASSERT_EQ(ai.target(), &near);
  step(quarter);
  step(quarter);
  EXPECT_EQ(blows(), 1);
  step(quarter);
  step(quarter);
  step(quarter);
  EXPECT_EQ(blows(), 2);
  EXPECT_EQ(far.hp, far.armyConfig->hp - cannon.armyConfig->damage);
}

// A defence that is told to search between frames has its turn in the next one.
TEST_F(OlderBattleAi, ADefenceToldToSearchDoesSoInTheNextFrame) {
  plan(CANNON_TYPE, 10, 10);
  begin();
  auto& cannon = battle->enlist<ai_battle_building_t>(at(11, 11));
  const obj_t& unit = drop(ARMY_GIANT, {14, 11});
  step();
  EXPECT_FALSE(cannon.target());
  cannon.doFree();
  step();
  EXPECT_EQ(cannon.target(), &unit);
  EXPECT_EQ(cannon.state_, STATE_ATTACKING);
}

// The last point of a way from which the target can be struck, and the way up to it.
TEST_F(OlderBattleAi, ATroopFindsWhereOnAWayItCanStrikeItsTarget) {
  plan(GOLDMINE_TYPE, 13, 20);
  begin();
  const obj_t& mine = at(14, 21);
  const auto& archer = battle->enlist<ai_barbarian_t>(drop(ARMY_ARCHER, {2, 21.5}));
  const WayPath way{{{2, 21.5}}, {{8, 21.5}}, {{11, 21.5}}, {{12, 21.5}}, {{30, 21.5}}};
  const auto there = archer.getTargetPos(way, mine);
  ASSERT_TRUE(there);
  EXPECT_EQ(there->location, Point(12, 21.5));
  std::vector<Point> kept;
  for (const Waypoint& point : there->path) kept.push_back(point.location);
  EXPECT_THAT(kept, ElementsAre(Point(2, 21.5), Point(8, 21.5), Point(11, 21.5), Point(12, 21.5)));
  EXPECT_FALSE(archer.getTargetPos({way[0], way[4]}, mine));

  const PathSearch search(land().pather());
  const std::optional found = search.findTilePathToBuilding(mine, archer.self());
  ASSERT_TRUE(found);
  const auto end = archer.getTargetPos(*found, mine);
  ASSERT_TRUE(end);
  EXPECT_EQ(end->path.size(), found->size());
}

// The army row of a troop is its own, that of a defence the one its building names.
TEST_F(OlderBattleAi, AnAiKnowsTheArmyRowOfItsObject) {
  plan(CANNON_TYPE, 10, 10);
  begin();
  obj_t& cannon = at(11, 11);
  EXPECT_EQ(battle->enlist<ai_battle_building_t>(cannon).get_army_id(), cannon.configData->army_id);
  EXPECT_EQ(battle->enlist<ai_barbarian_t>(drop(ARMY_ARCHER, {4, 4})).get_army_id(),
            config::getArmyConfigID(ARMY_ARCHER, 1));
}

// The debugging list of a search names each target with its distance, a line for each group.
TEST_F(OlderBattleAi, ASearchsGroupsCanBeLogged) {
  plan(GOLDMINE_TYPE, 13, 20);
  plan(CANNON_TYPE, 4, 20);
  begin();
  const auto& unit = battle->enlist<ai_barbarian_t>(drop(ARMY_BARBARIAN, {10.4, 21.5}));
  std::vector<std::string> lines;
  const LogSink before = setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  unit.print_table(unit.getGatherTargetList({&at(5, 21), &at(14, 21)}, AI_DIS_TOLERATE));
  setLogSink(before);
  EXPECT_THAT(lines, ElementsAre(fmt::format("group 1 of {}: {} at 3.10", unit.self().id(), at(14, 21).id()),
                                 fmt::format("group 2 of {}: {} at 3.90", unit.self().id(), at(5, 21).id())));
}

}  // namespace
}  // namespace stockade
