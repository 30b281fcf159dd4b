/*
 * Checks what the battle recorder counts, when it reports, and how a logged raid is replayed. A
 * test lays out buildings, makes a first drop, which starts the count, and then kills targets or
 * stops the battle. TestField's reports keep what was sent, and their order string has a letter
 * for each report: i for interim, r for result, c for check. The later tests cover the tallies by
 * themselves, the encoded log, the signatures, and the frames at which a replay makes its drops.
 */
#include <gmock/gmock.h>

#include "logic/battle/battlefield.h"
#include "tests/logic/test_field.h"
#include "tests/support/foundation/captured_log.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

// The first is the town hall.
std::vector<CLogicBuilding*> buildVillage(TestField& field, int count) {
  std::vector<CLogicBuilding*> buildings;
  for (int i = 0; i < count; ++i) {
    // Ten buildings stand in a row, three tiles apart: number 12 goes to {10, 7}.
    buildings.push_back(
        &field.house({4 + i % 10 * 3, 4 + i / 10 * 3}, 100, i == 0 ? BUILDING_TYPE_TOWN_HALL : BUILDING_TYPE_ARMY));
  }
  return buildings;
}

TEST(Recorder, JudgesByShareTownHallAndMode) {
  // The percentage is cut, not rounded: 29 of 50 is 0.58, which times 100 comes to just under 58
  // as a double and gives 57. A first of 1 skips the town hall. The same single town hall wins in
  // PVE but not in the arena.
  const struct {
    int first, destroyed;
    BattleMode mode;
    int percent, stars;
    bool isWin;
  } cases[] = {{1, 29, BATTLE_MODE_PVP, 57, 1, true},   {1, 24, BATTLE_MODE_PVP, 48, 0, false},
               {0, 1, BATTLE_MODE_PVE, 2, 1, true},     {0, 1, BATTLE_MODE_ARENA, 2, 1, false},
               {0, 25, BATTLE_MODE_ARENA, 50, 2, true}, {0, 50, BATTLE_MODE_PVE, 100, 3, true}};
  for (const auto& each : cases) {
    TestField field;
    field.recorder().SetBattleMode(each.mode);
    const std::vector<CLogicBuilding*> buildings = buildVillage(field, 50);
    // Without a drop the battle has not begun and the kills would not be judged.
    field.drop(dummyRow(), {1, 1});
    for (int i = 0; i < each.destroyed; ++i) kill(*buildings[each.first + i]);
    field.avatar.StopCurrentBattle(true, false);
    const BattleSummary& result = field.reports.result;
    EXPECT_EQ(std::tuple(result.percent, result.stars, result.isWin), std::tuple(each.percent, each.stars, each.isWin));
    std::map<BuildingKind, int> byKind;
    if (each.first == 0) byKind[BUILDING_TYPE_TOWN_HALL] = 1;
    // With the hall among the fallen, one fewer is of the army kind. A kind with no losses must be
    // absent from the table, so no zero is entered.
    if (const int army = each.destroyed - (1 - each.first); army > 0) byKind[BUILDING_TYPE_ARMY] = army;
    EXPECT_EQ(field.recorder().GetDamageBuildingTable(), byKind);
    EXPECT_TRUE(field.recorder().IsBattleTimeout());
    EXPECT_FALSE(field.recorder().IsUserStopTheBattle());
  }
}

TEST(Recorder, ReportsAtTheFirstDropAtEachTenthAndOnceMoreAfterTheEnd) {
  TestField field;
  const std::vector<CLogicBuilding*> buildings = buildVillage(field, 25);
  CLogicBuilding& wall = field.wall({40, 40});
  // deployTroop rather than field.drop, as the result is expected to list the troop by type and
  // level.
  deployTroop(field.avatar, {ARMY_BARBARIAN, 1}, {1, 1});
  // The wall's fall sends no report and leaves the share alone, yet it is listed in the result: 25
  // buildings and the wall make 26.
  kill(wall);
  for (CLogicBuilding* building : buildings) kill(*building);

  std::vector<int> destroyed;
  // Each building is worth 4 percent. The added 1 makes up for a percentage cut to one less: 8 and
  // 7 both give 2.
  for (const auto& interim : field.reports.interims) destroyed.push_back((interim.summary.percent + 1) / 4);
  EXPECT_THAT(destroyed, ElementsAre(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 25));
  // Thirteen interims cover 0 to 24 fallen buildings in steps of two. The one for the 25th comes
  // after the result and the check.
  EXPECT_EQ(field.reports.order, std::string(13, 'i') + "rci");
  // The first interim leaves before the troop that caused it is tallied.
  EXPECT_TRUE(field.reports.interims[0].summary.attackerUnits.empty());
  EXPECT_THAT(field.reports.result.attackerUnits, ElementsAre(UnitTally{ARMY_BARBARIAN, 1, 1, 0}));
  EXPECT_EQ(field.reports.result.destroyedBuildings.size(), 26u);
  int fallen = 0;  // The same buildings, by sub type.
  for (const auto& [subType, count] : field.recorder().tallies().destroyedBySubType()) fallen += count;
  EXPECT_EQ(fallen, 26);

  // The last interim carries the log of the check with its closing entry once more.
  std::vector<replayAction> twoEnds = field.reports.check;
  twoEnds.push_back(twoEnds.back());
  EXPECT_EQ(field.reports.interims.back().actions, twoEnds);
}

// A fired trap is gone from the village and the server hears of it, but the settlement's table of destroyed buildings,
// which feeds the destroying achievements, leaves traps out.
TEST(Recorder, AFiredTrapIsReportedButNotCountedAsADestroyedBuilding) {
  TestField field;
  CLogicBuilding& trap = field.build({.type = BUILDING_TYPE_TRAPS, .sub_type = AIR_TRAP_TYPE, .width = 1, .height = 1},
                                     {.hp = 10}, {20, 20});
  CLogicBuilding& barracks = field.house({4, 4}, 100, BUILDING_TYPE_ARMY);
  field.drop(dummyRow(), {1, 1});
  kill(trap);
  // Nothing calls StopCurrentBattle here: this kill ends the battle, which fills the result read
  // below.
  kill(barracks);
  EXPECT_THAT(field.recorder().tallies().destroyedBySubType(), ElementsAre(Pair(BARRACKS_TYPE, 1)));
  EXPECT_EQ(field.reports.result.destroyedBuildings.size(), 2u);
}

TEST(Recorder, UnrevealedDefencesCountOnceNothingElseIsLeft) {
  TestField field;
  field.recorder().SetBattleMode(BATTLE_MODE_PVP);
  field.recorder().SetRevengeMode(true);
  BuildingRow hidden = houseRow(BUILDING_TYPE_DEFENSE, TESLA_TOWER_TYPE);
  // The tower never shows itself in this battle, so it must not keep the attacker from 100 percent
  // and three stars.
  hidden.hidden = true;
  field.build(hidden, {.hp = 100}, {30, 30});
  CLogicBuilding& hall =
      field.build(houseRow(BUILDING_TYPE_TOWN_HALL, TOWNHALL_TYPE), {.hp = 100, .destruction_xp = 7}, {10, 10});
  field.drop(dummyRow(), {1, 1});
  // The time that passes here goes into the value of the fast win achievement, so another number
  // of ticks would change it.
  field.ticks(105);
  kill(hall);

  EXPECT_EQ(field.recorder().outcome(), (BattleOutcome{100, 3, true}));
  EXPECT_EQ(field.recorder().getGainExp(), 7);
  EXPECT_THAT(field.reports.achievements,
              ElementsAre(Pair(ACHIEVEMENT_TYPE_FASTWIN, 169), Pair(ACHIEVEMENT_TYPE_REVENGE, 1)));
  EXPECT_EQ(field.reports.pvpWins, 1);
}

TEST(Recorder, AVillageWithNothingThatCountsHasAShareOfNothing) {
  TestField field;
  // Walls do not count towards the share, so the total is 0. The first drop ends the battle at
  // once, and the share of 0 in 0 must come out as no percent and no star.
  field.wall({10, 10});
  field.drop(dummyRow(), {1, 1});
  EXPECT_TRUE(field.avatar.IsBattleEnd());
  field.avatar.StopCurrentBattle();
  EXPECT_EQ(field.recorder().outcome(), BattleOutcome{});
}

// Until the first drop nothing has been counted, so nothing can have been destroyed either.
TEST(Recorder, AVillageOfHiddenDefencesOrNothingWaitsForTheFirstDrop) {
  for (const bool hasHiddenTower : {false, true}) {
    TestField field;
    field.recorder().SetBattleMode(BATTLE_MODE_PVP);
    BuildingRow hidden = houseRow(BUILDING_TYPE_DEFENSE, TESLA_TOWER_TYPE);
    hidden.hidden = true;
    if (hasHiddenTower) field.build(hidden, {.hp = 100}, {30, 30});
    field.wall({10, 10});
    field.ticks(30);
    EXPECT_FALSE(field.avatar.IsBattleEnd());
    EXPECT_EQ(field.reports.order, "");

    field.drop(dummyRow(), {1, 1});
    // The first drop's report already counts the hidden tower as fallen, as every later look does.
    ASSERT_EQ(field.reports.order, "i");
    // The tower alone gives 100 percent but only two stars, as there is no town hall to give the
    // third.
    EXPECT_EQ(field.reports.interims[0].summary.stars, hasHiddenTower ? 2 : 0);
    EXPECT_EQ(field.reports.interims[0].actions.back().destroyedRate, hasHiddenTower ? 100 : 0);
    EXPECT_TRUE(field.avatar.IsBattleEnd());
    field.avatar.StopCurrentBattle();
    EXPECT_EQ(field.recorder().outcome().damagePercent, hasHiddenTower ? 100 : 0);
  }
}

TEST(Recorder, GivingUpBeforeAnyDropSendsOnlyAnEmptyCheck) {
  TestField field;
  buildVillage(field, 3);
  field.avatar.StopCurrentBattle(false, true);
  // Stopping again must not send a second check, and the drop after it neither reopens the battle
  // nor enters the log.
  field.avatar.StopCurrentBattle(false, true);
  field.drop(dummyRow(), {1, 1});
  EXPECT_TRUE(field.avatar.IsBattleEnd());
  EXPECT_TRUE(field.recorder().IsUserStopTheBattle());
  EXPECT_FALSE(field.recorder().IsBattleTimeout());
  EXPECT_TRUE(field.recorder().GetDamageBuildingTable().empty());
  EXPECT_EQ(field.reports.order, "c");
  EXPECT_TRUE(field.recorder().log().entries().empty());
}

TEST(Recorder, ATutorialsRaidHandsOverItsStarsAndALateFirstDropSendsNothing) {
  TestField field(VILLAGEMODE_BATTLE, 1);
  std::vector<int> stars;
  // With sending switched off, the star count goes to this callback when the battle ends, and no
  // report is made.
  field.recorder().SetNotSendReport(true, [&](int count) { stars.push_back(count); });
  // The battle is marked as started before any troop is down, so the first drop does not send the
  // interim it otherwise would.
  field.recorder().SetBattleStarted();
  const std::vector<CLogicBuilding*> buildings = buildVillage(field, 20);
  CLogicCharacter& troop = field.drop(dummyRow(), {1, 1});
  kill(*buildings[0]);
  // The only troop's death ends the raid. The callback then gets the one star of the town hall, as
  // 1 building of 20 is far from half.
  kill(troop);
  EXPECT_THAT(stars, ElementsAre(1));
  EXPECT_EQ(field.reports.order, "");
}

TEST(Recorder, EndsWhenTheLastAttackerAndClanTroopHaveFallen) {
  const ArmyEntry troop{ARMY_ARCHER, 1, 1};
  // The bundle is a single drop that releases two archers, who are tallied apart from the player's
  // own.
  const ArmyEntry bundle{ARMY_ALLIANCE_CASTLE, 2, 1, {{config::getArmyConfigID(ARMY_ARCHER, 1), 2}}};
  const battleData battle{{.buildingsData = {std::make_shared<objData>(objData{1, buildingRowId(TOWNHALL_TYPE, 1)})}},
                          BATTLE_MODE_PVE,
                          false,
                          {{troop.type, troop}, {bundle.type, bundle}, {ARMY_SPELL_CURE, {ARMY_SPELL_CURE, 1, 1}}}};
  ReportList reports;
  CLogicAvatar avatar(&battle, VILLAGEMODE_BATTLE, {.reports = &reports});
  layOutBattle(avatar, battle);
  EXPECT_FALSE(avatar.IsBattleEnd());
  // The battle must go on after this death because the bundle is still undropped.
  kill(deployTroop(avatar, troop, {30.6, 30.4}));
  deployTroop(avatar, bundle, {40, 40});
  // Eight frames hold three logic ticks, enough for both clan archers to come out.
  for (int frame = 0; frame < 8; ++frame) avatar.GetTickMgr().TickWithTime();
  EXPECT_EQ(avatar.GetBattleRecorder().getChangedUnitList().size(), 2u);
  // Reading the list empties it, so a second read finds nothing new.
  EXPECT_TRUE(avatar.GetBattleRecorder().getChangedUnitList().empty());
  avatar.GetVillage().ForEach(ENEMY, [&](CLogicGameObject& unit) {
    // Checked before each kill: one clan archer left standing keeps the battle open. The unused
    // healing spell does not, as the battle ends once both are dead.
    EXPECT_FALSE(avatar.IsBattleEnd());
    kill(unit);
  });

  EXPECT_EQ(reports.order, "irc");
  // The last two numbers are the player's own archer and the two from the bundle.
  EXPECT_THAT(reports.result.attackerUnits, ElementsAre(UnitTally{ARMY_ARCHER, 1, 1, 2}));
  // Tombs go to the nearest tile: {30.6, 30.4} gives {31, 30}. The two clan archers share one.
  EXPECT_THAT(reports.result.tombs, ElementsAre(TombTally{31, 30, 1}, TombTally{40, 40, 2}));
}

TEST(Recorder, LootIsToldPerBuildingInGoldAndElixirOnly) {
  TestField field;
  CLogicBuilding& store = field.house({10, 10}, 100, BUILDING_TYPE_RESOURCE);
  {
    // What the report leaves out is said for every blow that takes it.
    CapturedLog log;
    field.recorder().tallies().CalRobBuildingRes(store, COST_DARKELIXIR, 30);
    field.recorder().tallies().CalRobBuildingRes(store, COST_DARKELIXIR, 4);
    EXPECT_THAT(log.lines, ElementsAre(HasSubstr("building 101 was robbed of 30 of resource 5"),
                                       HasSubstr("building 101 was robbed of 4 of resource 5")));
  }
  // The dark elixir still opens an entry for the building, with 0 for both gold and elixir.
  EXPECT_THAT(field.recorder().tallies().summary().loot, ElementsAre(LootTally{101, 0, 0}));

  field.recorder().tallies().CalRobBuildingRes(store, COST_GOLD, 5);
  field.recorder().tallies().CalRobBuildingRes(store, COST_ELIXIR, 7);
  field.recorder().tallies().CalRobBuildingRes(store, COST_GOLD, 2);
  // Gold adds up over the blows, 5 + 2, and stays in the building's one entry.
  EXPECT_THAT(field.recorder().tallies().summary().loot, ElementsAre(LootTally{101, 7, 7}));
}

TEST(Recorder, TombstonesPileUpOnceFiftyHaveBeenRepeated) {
  BattleTallies tallies;
  // These stand for tombs already in the village, which use up the room for new ones.
  for (int i = 0; i < 50; ++i) tallies.countStandingTomb();
  for (const GridCell tile : {GridCell{1, 1}, {2, 2}, {2, 2}, {3, 3}}) tallies.CalBattleTomb(tile);
  tallies.TidyBattleTomb();
  // Tidying takes out {3, 3} and adds its tomb to {1, 1}, so the total is still four.
  EXPECT_THAT(tallies.summary().tombs, ElementsAre(TombTally{1, 1, 2}, TombTally{2, 2, 2}));
}

TEST(Recorder, ADropTravelsInTenMillionthsOfATileAndTimeStartsWithIt) {
  TestField field;
  buildVillage(field, 2);
  field.ticks(7);
  // Logic ticks fall on every 2.5 frames.
  EXPECT_EQ(std::pair(field.recorder().dgetTime(), field.recorder().getTime()), std::pair(7, 18));
  field.drop(dummyRow(), {12.5, 7});
  field.avatar.StopCurrentBattle(false, true);
  const WireBytes body = encode(BattleCheckRequest{field.reports.check}).body;
  // Puts four bytes together with the highest first, the order in which the numbers travel.
  const auto int32At = [&](int i) { return body[i] << 24 | body[i + 1] << 16 | body[i + 2] << 8 | body[i + 3]; };
  // The drop's time is 0 although 18 frames had gone by: the log counts from the first drop.
  EXPECT_EQ(int32At(4), 0);
  EXPECT_EQ(int32At(13), 125000000);
  EXPECT_EQ(int32At(17), 70000000);
}

TEST(Recorder, ALogTooLongForItsCountLosesDamageButNoDrop) {
  TestField field;
  buildVillage(field, 2);
  field.drop(dummyRow(), {1, 1});
  // These take the log past kMostReported entries, so it has to be shortened to exactly that size.
  for (int i = 0; i < 33000; ++i) field.recorder().recordDemage(1, {});
  field.drop(dummyRow(), {1, 1});
  field.avatar.StopCurrentBattle(false, true);
  const std::vector<replayAction>& sent = field.reports.check;
  ASSERT_EQ(sent.size(), ActionLog::kMostReported);
  // The late drop and the end are kept even though the log was full long before them. Simply
  // cutting off the tail would lose both, and a replay would miss the troop.
  EXPECT_EQ(sent[sent.size() - 2].type, C2S_SEND_ARMY);
  EXPECT_EQ(sent.back().type, C2S_BATTLE_END);
}

TEST(Signer, ChainsTheExtraCodeOntoTheVerifyCode) {
  // In place of a hash, the function puts its text in brackets, so the expected strings show what
  // was hashed inside what.
  const BattleSigner signer{"sign", "KEY", "EXTRA", [](std::string_view text) { return fmt::format("<{}>", text); }};
  const BattleSummary summary{.destroyedBuildings = {1, 2}, .isWin = true, .percent = 57, .stars = 1};
  // The inner brackets are the verify code, made with the key. The outer ones hash that code again
  // with the extra key.
  EXPECT_EQ(signer.result(summary).extraCheckCode, "<sign1571<sign000020001571KEY>EXTRA>");
  EXPECT_EQ(signer.interim(summary, {}).verifyCode, "<sign1571KEY>");
}

TEST(Replay, PlaysDropsBeforeTheTicksOfTheirFramesAndEndsOnlyWithoutThem) {
  struct Scene final : BattleEventListener {
    void StartCountDown() override { ++countDowns; }
    int countDowns = 0;
  } scene;
  TestField field(VILLAGEMODE_REPLAY);
  buildVillage(field, 2);
  // A replay with no log loaded counts as ended.
  EXPECT_TRUE(field.avatar.IsBattleEnd());
  field.recorder().AddEventListener(scene);
  field.recorder().StartReplay(
      {{.type = C2S_SEND_ARMY, .id = 16385, .armyType = ARMY_GIANT, .armyLevel = 2, .played = true},
       {.type = C2S_SHOW_ONE, .id = 1},
       {.type = C2S_SEND_HERO, .time = 3, .id = -16383, .nBelongType = 1, .HeroConfigId = 1, .hp = 9}});
  EXPECT_EQ(field.ticksUntil([&] { return !field.village().GetEnemyMap().empty(); }), 1);
  // Frame 3 has a tick, which the hero meets.
  EXPECT_EQ(field.ticksUntil([&] { return field.village().GetMyHero() != nullptr; }), 1);
  EXPECT_TRUE(field.village().GetMyHero()->IsOnWar());
  // Two drops start the countdown once.
  EXPECT_EQ(scene.countDowns, 1);

  field.village().ForEach(ALL, kill);
  // In a replay, deaths do not end the battle. It goes on until it is stopped, and stopping it
  // sends nothing.
  EXPECT_FALSE(field.avatar.IsBattleEnd());
  field.avatar.StopCurrentBattle();
  EXPECT_EQ(field.reports.order, "");
}

// A blow logged two frames after the first drop puts that drop on the frame before a tick: the replay makes it there,
// between frames, each later drop the frames after it that the log says, and stops at the log's end.
TEST(Replay, PlaysEachDropAtItsFrameFromWhereTheTicksPutTheFirstAndStopsAtTheEnd) {
  TestField field(VILLAGEMODE_REPLAY);
  buildVillage(field, 2);
  field.recorder().StartReplay({{.type = C2S_SEND_ARMY, .id = 16385, .armyType = ARMY_GIANT, .armyLevel = 2},
                                {.type = C2S_SHOW_ONE, .time = 2, .id = 1},
                                {.type = C2S_SEND_ARMY, .time = 4, .id = 16386, .armyType = ARMY_GIANT, .armyLevel = 2},
                                {.type = C2S_BATTLE_END, .time = 30}});
  CTickerManager& clock = field.avatar.GetTickMgr();
  std::vector<int> dropFrames;
  // Sixty steps are more than the replay lasts, so the surplus ones must leave the clock where it
  // is.
  for (int frame = 0; frame < 60; ++frame) {
    const std::size_t before = field.village().GetEnemyMap().size();
    field.avatar.StepFrame();
    // The number is that of the frames already run: 1 means the drop came after one full frame.
    if (field.village().GetEnemyMap().size() > before) dropFrames.push_back(frame);
  }
  // Phase 1 and 3 put frame 2 on a tick; the first of them is taken.
  EXPECT_THAT(dropFrames, ElementsAre(1, 5));
  EXPECT_EQ(clock.GetTotalTime(), 1 + 30);
  EXPECT_TRUE(field.recorder().IsReplayOver());
}

}  // namespace
}  // namespace stockade
