/*
 * Builds the small battlefield that the tests of the rules run on. Rows handed in by a test are
 * copied into the field's own containers, and objects are made from those copies through the
 * avatar's managers and spawner. Time passes when a test calls ticks or one of the two helpers
 * built on it, and everything the avatar reports ends up in the ReportList.
 */
#include "tests/logic/test_field.h"

#include <gtest/gtest.h>

namespace stockade {

ArmyRow meleeRow() {
  return {.type_id = ARMY_BARBARIAN,
          .housing_space = 1,
          .hp = 1000,
          .speed = 4,
          .damage = 100,
          .damage_type = DAMAGE_SINGLE,
          .ground_targets = true,
          .attack_range = 0.5,
          .sing_speed = 500,
          .attack_speed = 500};
}

ArmyRow dummyRow(int hp, int space) { return {.type_id = ARMY_GIANT, .housing_space = space, .hp = hp}; }

BuildingRow houseRow(BuildingKind kind, BuildingSubType subType) {
  // The block starts half a tile in and is 2 wide, which leaves a margin of 0.5 on every side of
  // the 3 tiles.
  return {
      .type = kind, .sub_type = subType, .level = 1, .width = 3, .height = 3, .place = BuildingPlace{0.5, 0.5, 2, 2}};
}

void ReportList::sendInterim(const BattleSummary& summary, std::vector<replayAction> log) {
  order += 'i';
  interims.push_back({summary, "", std::move(log)});
}

void ReportList::sendResult(const BattleSummary& summary) {
  order += 'r';
  result = summary;
}

void ReportList::sendCheck(std::vector<replayAction> log) {
  order += 'c';
  check = std::move(log);
}

// The avatar is given the addresses of battle_ and reports, so it has to stay the last member: it
// is then built after them and the row containers and destroyed before them.
TestField::TestField(VillageMode mode, int troops, const PlayerCircumstances* circumstances)
    : battle_{.army = {{ARMY_BARBARIAN, {ARMY_BARBARIAN, 1, troops}}}},
      avatar(&battle_, mode, {.circumstances = circumstances, .reports = &reports}) {}

CLogicBuilding& TestField::build(const BuildingRow& row, const ArmyRow& body, GridCell tile, objData record) {
  // A deque leaves its elements in place as it grows, so the addresses given to earlier buildings
  // stay valid; a vector would move them. It also lets callers pass temporary rows.
  const BuildingRow& kept = buildingRows_.emplace_back(row);
  // The count after the insertion serves as the id, so the first building gets 1 and 101. Ids that
  // a test sets in its record are overwritten.
  record.id = static_cast<int>(buildingRows_.size());
  record.PlayerBuildingId = 100 + record.id;
  record.buildingId = row.id;
  auto& building = avatar.GetGameObjectManager().CreateObject<CLogicBuilding>(
      avatar, false, kept, &armyRows_.emplace_back(body), std::make_shared<objData>(record));
  building.SetGridPosition(toPoint(tile), true);
  return building;
}

CLogicBuilding& TestField::house(GridCell tile, int hp, BuildingKind kind) {
  return build(houseRow(kind), {.hp = hp}, tile);
}

CLogicBuilding& TestField::wall(GridCell tile, int hp, int level) {
  return build({.type = BUILDING_TYPE_WALL,
                .sub_type = WALL_TYPE,
                .level = level,
                .width = 1,
                .height = 1,
                .place = BuildingPlace{0, 0, 1, 1}},
               {.hp = hp}, tile);
}

// Both ends are included, and first must not lie beyond last on either axis, or nothing is built.
void TestField::walls(GridCell first, GridCell last, int hp) {
  for (int y = first.y; y <= last.y; ++y) {
    for (int x = first.x; x <= last.x; ++x) wall({x, y}, hp);
  }
}

// The side follows from where the id is drawn: attackers' ids here, defenders' ids in the method
// below.
CLogicCharacter& TestField::drop(const ArmyRow& row, Point tile, std::vector<UnitEntry> bundle) {
  return avatar.spawner().spawnSoldier(avatar, armyRows_.emplace_back(row), {village().GenAtkSoldierId(), bundle},
                                       tile);
}

CLogicCharacter& TestField::defender(const ArmyRow& row, Point tile) {
  return avatar.spawner().spawnSoldier(avatar, armyRows_.emplace_back(row), {village().GenDefSoldierId()}, tile);
}

CLogicHero& TestField::hero(const ArmyRow& row, Point tile, bool isAttacker, std::vector<double> talent, tHero fields) {
  // Zero stands for full health, so a test sets hp just for a hero that starts out wounded.
  if (fields.hp == 0) fields.hp = row.hp;
  const int id = isAttacker ? village().GenAtkSoldierId() : village().GenDefSoldierId();
  const HeroRecord record{fields,
                          id,
                          isAttacker,
                          nullptr,
                          &armyRows_.emplace_back(row),
                          &talents_.emplace_back(TalentRow{.effect = talent})};
  CLogicHero& made = avatar.spawner().spawnHero(avatar, std::make_shared<HeroRecord>(record), tile);
  // The hero is entered in the tallies by hand, after the spawn, since the entry needs the
  // finished object.
  recorder().tallies().CalBattleHero(isAttacker, made);
  return made;
}

void TestField::ticks(int count) {
  CTickerManager& clock = avatar.GetTickMgr();
  // Goes by the clock and not by the number of frames, so a frame that leaves the clock unchanged
  // does not count. A count of zero does nothing.
  for (const int last = clock.GetPassedTime() + count; clock.GetPassedTime() < last;) avatar.StepFrame();
}

int TestField::ticksUntil(const std::function<bool()>& condition, int limit) {
  int count = 0;
  // The condition is tested before the first tick, so the answer is 0 if it already holds. At the
  // limit the loop stops, and the failed expectation lets the test go on.
  for (; !condition() && count < limit; ++count) ticks(1);
  EXPECT_TRUE(condition()) << "not within " << limit << " ticks";
  return count;
}

std::vector<int> TestField::ticksThatHit(const CLogicGameObject& object, int count) {
  std::vector<int> found;
  for (int tick = 1; tick <= count; ++tick) {
    const double before = object.GetHp();
    ticks(1);
    // Compares the values before and after the tick, so healing counts as well, but changes that
    // cancel out within one tick do not show.
    if (object.GetHp() != before) found.push_back(tick);
  }
  return found;
}

std::vector<replayAction> TestField::logged(PacketId type) {
  std::vector<replayAction> actions = recorder().log().report();
  std::erase_if(actions, [type](const replayAction& action) { return action.type != type; });
  return actions;
}

// A negative damage heals. The message goes straight to the target, with no skill, flight or
// wind-up in between, so the effect does not wait for a tick.
void hit(CLogicGameObject& target, double damage, CLogicGameObject* caster) {
  target.SendSyncMessage(LogicMessage::CastDamage{.caster = caster, .damage = damage});
}

// Far more than the hit points of any row made here, so one hit is enough.
void kill(CLogicGameObject& target) { hit(target, 1e6); }

}  // namespace stockade
