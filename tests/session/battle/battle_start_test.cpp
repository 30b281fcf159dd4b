/*
 * Follows a battle from the server's reply to the opened scene. The reply's levels and types are
 * resolved against the config tables, the result goes to FakeScenes, which records the "close" and
 * "open" steps with the data it was given, and the globals about the current opponent are updated.
 * Refused or unusable replies must open nothing. The later tests cover the neighbouring flows of
 * revenge, battle logs and replays, which share the same scenes and globals.
 */
#include <gmock/gmock.h>

#include <map>
#include <optional>
#include <string>

#include "config/tables/army.h"
#include "config/tables/heroes.h"
#include "config/text.h"
#include "foundation/constants/units.h"
#include "foundation/random.h"
#include "foundation/time/clock.h"
#include "platform/device/bridge.h"
#include "protocol/battle/battle_result_packets.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_start.h"
#include "session/battle/battle_state.h"
#include "session/village/home.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Robbable and stored amounts differ on purpose, so a test can tell which of them ended up in a
// field. The castle must stay last, because one test alters it through back().
const BattleVillage kVillage{
    {.level = 1, .gold = 50},
    {{.subType = GOLDMINE_TYPE, .level = 1, .robbable = 10, .stored = 99},
     {.subType = GOLDSTROAGE_TYPE, .level = 1, .robbable = 20, .stored = 200, .state = STATE_UPGRADING},
     {.subType = ALLIANCE_CASTLE_TYPE, .level = 1}}};

// GoogleTest builds a new fixture for each test, so changes to the opponent don't carry over.
class Battles : public testing::Test {
 protected:
  // Puts the session where it stands after an attack was requested: the lock is held and the kind
  // of entry is remembered. A refusal has to undo both.
  Battles() {
    game.logIn();
    global::g_request_battle_lock = true;
    global::sendRequestTypeCache = ENTER_TYPE_STAMINA;
  }

  TestSession game;
  FakeScenes scenes;
  OpponentBattle opponent{.playerId = 9, .name = "Bob", .clanIcon = 15, .village = kVillage};
};

TEST_F(Battles, AnOpponentsVillageIsResolvedAgainstTheTables) {
  const int archers = config::getArmyConfigID(ARMY_ARCHER, 2);
  const int giants = config::getArmyConfigID(ARMY_GIANT, 1);
  const HeroRow& heroRow = config::hero_config().front();
  const int fullHealth = config::army_config().at(heroRow.army_id).hp;
  opponent.castleTroops = {{ARMY_ARCHER, 2, 4}};
  // The two counts of an entry are troops of the army itself and troops in its castle. The ten
  // archers become an entry of their own, while the three giants end up inside the
  // ARMY_ALLIANCE_CASTLE entry. An unknown id with no troops is skipped without an error.
  opponent.army = {{archers, 10, 0}, {giants, 0, 3}, {-1, 0, 0}};
  // One point below full health is enough to leave an own hero out, while a called hero joins with
  // a single point.
  opponent.attackingHeroes = {{"hurt", HERO_SELF, heroRow.id, 0, fullHealth - 1},
                              {"fit", HERO_SELF, heroRow.id, 0, fullHealth},
                              {"called", HERO_CALL, heroRow.id, 0, 1}};
  game.receive(MultiBattleReply{FLAG_REQUEST_BATTLE_SUCC, opponent});

  EXPECT_THAT(scenes.steps, ElementsAre("open"));
  const battleData& battle = scenes.battle();
  const auto& buildings = battle.buildingsData;
  // Three buildings were sent; the hall is the fourth and is put in front, with instance id 0 and
  // the village's 50 gold.
  ASSERT_EQ(buildings.size(), 4u);
  EXPECT_EQ(*buildings[0],
            (objData{.buildingId = 10001, .is_building = std::nullopt, .gold_stored = 50, .PlayerBuildingId = 0}));
  EXPECT_EQ(buildings[1]->producted_resource, 10);
  // The storage keeps both its 200 stored and 20 robbable, and its upgrading state turns into
  // is_building 2. The mine above shows only its robbable 10.
  EXPECT_EQ(std::tie(buildings[2]->gold_stored, buildings[2]->robbe_resource, buildings[2]->is_building),
            std::tuple(200, 20, 2));
  EXPECT_THAT(buildings[3]->unit, ElementsAre(UnitEntry{archers, 4}));
  EXPECT_EQ(battle.army,
            (std::map<int, ArmyEntry>{{ARMY_ARCHER, {ARMY_ARCHER, 2, 10}},
                                      {ARMY_ALLIANCE_CASTLE, {ARMY_ALLIANCE_CASTLE, 2, 1, {{giants, 3}}}}}));
  EXPECT_THAT(battle.attHero, ElementsAre(opponent.attackingHeroes[1], opponent.attackingHeroes[2]));
  EXPECT_EQ(battle.targetClanIcon, 10);
  // The giants are missing here: troops that came only through the castle don't count towards the
  // army levels.
  EXPECT_EQ(global::homeData.armyLevel, (std::map<int, int>{{ARMY_ARCHER, 2}}));
  EXPECT_TRUE(global::homeData.isOther);
  EXPECT_FALSE(global::toOwnHome || global::g_isRobotObj);
}

TEST_F(Battles, ARobotGetsANameAndTheSeedDoesNotDependOnIt) {
  opponent.name = "";
  opponent.defendingHeroes.resize(1);
  game.receive(TestBattleReply{FLAG_REQUEST_BATTLE_SUCC, opponent});
  EXPECT_TRUE(global::g_isRobotObj);
  EXPECT_NE(scenes.battle().targetPlayerName, "");
  EXPECT_EQ(scenes.battle().tHeros[0].Name, scenes.battle().targetPlayerName);
  // The next draw must be the first one of a fresh generator with the battle's seed. Choosing the
  // robot's name from the shared generator after seeding would shift every later draw of the
  // battle.
  EXPECT_EQ(sharedRandom().next(), Random(654321).next());
}

TEST_F(Battles, ACampaignBattleNeitherReseedsNorMarksTheVillageAsAnothers) {
  global::attackTargetName_ = "The Ford";
  // Any reseeding or extra draw while the reply is handled would make the last check differ from a
  // fresh Random(5).
  sharedRandom().seed(5);
  game.receive(SingleBattleReply{FLAG_REQUEST_BATTLE_SUCC, kVillage});
  EXPECT_EQ(scenes.battle().targetPlayerName, "The Ford");
  EXPECT_EQ(scenes.battle().buildingsData[0]->buildingId, buildingRowId(GOBLIN_MAIN_BUILDING_TYPE, 1));
  EXPECT_FALSE(global::homeData.isOther || global::toOwnHome);
  EXPECT_EQ(sharedRandom().next(), Random(5).next());
}

// Each copy spoils one thing only, so every error has a known cause. All checks must come before
// the scene is touched, or a step would be recorded.
TEST_F(Battles, BadDataOpensNothingAndClosesNoCurtain) {
  OpponentBattle unknownArmy = opponent;
  // The same unknown id passes with no troops, but one troop makes the whole battle unusable.
  unknownArmy.army = {{-1, 1, 0}};
  OpponentBattle richCastle = opponent;
  richCastle.village.buildings.back().stored = 1;
  OpponentBattle unknownLevel = opponent;
  unknownLevel.village.hall.level = 99;
  for (const OpponentBattle& battle : {unknownArmy, richCastle, unknownLevel}) {
    game.receive(RevengeReply{FLAG_REQUEST_BATTLE_SUCC, battle});
    EXPECT_EQ(game.takeErrors().size(), 1u);
  }
  EXPECT_THAT(scenes.steps, IsEmpty());
  EXPECT_TRUE(global::toOwnHome);
}

TEST_F(Battles, ARefusalBehindTheCurtainLeadsHome) {
  for (const Packet& refusal :
       {encode(SingleBattleReply{FLAG_REQUEST_BATTLE_FAIL}), encode(MultiBattleReply{FLAG_REQUEST_BATTLE_FAIL})}) {
    // Cleared in every round, so the later check sees this refusal set it again.
    global::toOwnHome = false;
    game.receive(refusal);
    EXPECT_EQ(game.takeTips().size(), 1u);
    EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_BUILDINGS_VISIT));
    EXPECT_TRUE(global::toOwnHome);
    EXPECT_FALSE(global::g_request_battle_lock);
    EXPECT_EQ(global::sendRequestTypeCache, ENTER_TYPE_FREE);
  }
}

// A refused opponent leaves the shared generator seeded with the clock, as a record does before its battle's seed; a
// refused campaign leaves it alone.
TEST_F(Battles, AnOpponentsReplySeedsTheGeneratorFromTheClockEvenWhenRefused) {
  const struct {
    Packet reply;
    bool fromClock;
  } cases[] = {
      {encode(MultiBattleReply{FLAG_REQUEST_BATTLE_FAIL}), true},
      {encode(TestBattleReply{FLAG_REQUEST_BATTLE_FAIL}), true},
      {encode(RevengeReply{FLAG_REQUEST_REVENGE_FAIL}), true},
      {encode(ArenaBattleReply{FLAG_NO_TIMES}), true},
      {encode(SingleBattleReply{FLAG_REQUEST_BATTLE_FAIL}), false},
  };
  for (const auto& [reply, fromClock] : cases) {
    SCOPED_TRACE(static_cast<int>(reply.id));
    // Seeding again for each case keeps one reply's seed from showing up in the next check.
    sharedRandom().seed(5);
    game.receive(reply);
    // The clock is read after the reply was handled, so it must not move in between.
    EXPECT_EQ(sharedRandom().next(), Random(fromClock ? gameClock().now() : 5).next());
  }
  EXPECT_THAT(scenes.steps, IsEmpty());
}

// A revenge adds the "close" step, which the other opponent's reply above does without. A reply
// for the cached player 9 keeps log index 3; one for player 10 replaces the cache and has no
// index. A refusal clears the cache and stays put with a tip, without the request for the home
// village. All three replies are counted as events.
TEST_F(Battles, ARevengeClosesTheCurtainItselfAndKeepsTrackOfItsLogEntry) {
  global::curRevengeCache = {9, 3};
  game.receive(RevengeReply{FLAG_REQUEST_BATTLE_SUCC, opponent});
  EXPECT_THAT(scenes.steps, ElementsAre("close", "open"));
  EXPECT_TRUE(scenes.battle().isRevenge);
  EXPECT_EQ(global::curRevengeCache->index, 3);

  opponent.playerId = 10;
  game.receive(RevengeReply{FLAG_REQUEST_BATTLE_SUCC, opponent});
  EXPECT_EQ(std::tie(global::curRevengeCache->playerId, global::curRevengeCache->index),
            std::tuple(10, std::optional<int>()));

  game.receive(RevengeReply{FLAG_REQUEST_REVENGE_ENEMY_ONLINE});
  EXPECT_THAT(game.takeTips(), ElementsAre(text("request_revenge_enemy_online")));
  EXPECT_THAT(game.takeSent(), IsEmpty());
  EXPECT_FALSE(global::curRevengeCache);
  EXPECT_EQ(bridge().callsOf("stat_send_custom_event").size(), 3u);
}

// A revenge keeps the time of its record.
TEST_F(Battles, ARevengeFindsItsRecordByTime) {
  const battleRecord raid{.playerId = 9, .time = 500};
  // Both entries are of player 9, so a search by player would stop at index 0. Only the time 500
  // leads to index 1.
  global::battlelog = {{.playerId = 9, .time = 100}, raid};
  battle_logs::sendRevenge(raid);
  EXPECT_EQ(std::tie(global::curRevengeCache->index, global::curRevengeCache->time),
            std::tuple(std::optional(1), std::optional(500)));
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_REQUEST_REVENGE));
}

// Whichever screen asks, the replay ends at its own battle's damage, not at the one watched before.
TEST_F(Battles, AReplayIsToldTheDamageOfItsOwnBattle) {
  // Stands for the value left by a replay watched earlier, which the request must overwrite with
  // its own 40.
  global::damagePercent = 100;
  battle_logs::sendReplay({.playerId = 9, .time = 500, .damagePercent = 40});
  EXPECT_EQ(std::tie(global::damagePercent, global::replayDefId), std::tuple(40, 9));
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_REQUEST_BATTLE_REPORT));
}

TEST_F(Battles, EachLogIsReplacedWholeOrNotAtAll) {
  const battleRecord entry{.sendArmies = {{ARMY_ARCHER, 2, 4}}, .msginfo = "gg"};
  game.receive(DefenceLogPush{{entry, {}}});
  game.receive(BattleRecordsReply{{{}, entry}});
  game.receive(AttackLogPush{});
  // An archer of level 99 can't be resolved, so this log is dropped with one error and battlelog
  // keeps its two entries. They stand in the order of the BattleRecordsReply, the one with the
  // message last, and the empty attack log hasn't touched them either.
  game.receive(DefenceLogPush{{{.sendArmies = {{ARMY_ARCHER, 99, 1}}}}});
  EXPECT_EQ(game.takeErrors().size(), 1u);

  ASSERT_EQ(global::battlelog.size(), 2u);
  EXPECT_FALSE(global::battlelog[0].msginfo);
  EXPECT_EQ(global::battlelog[1].msginfo, "gg");
  EXPECT_EQ(global::battlelog[1].sendArmies[0].armyID, config::getArmyConfigID(ARMY_ARCHER, 2));
}

TEST_F(Battles, AnArenaReplayHasNoLootAndTakesItsNamesFromTheArenasLog) {
  const StoredBattle stored{.village = kVillage,
                            .actions = {{.type = C2S_SEND_ARMY, .armyType = ARMY_ARCHER, .armyLevel = 2}}};
  // Plays the part of the arena's log: it's asked with the index from the reply, so 6 must come
  // back as "challenger 6".
  const auto fighters = [](int index) { return gamesvr::ArenaFighters{"challenger " + std::to_string(index)}; };
  // A report without a stored battle returns false and shows a tip. It leaves no steps either, as
  // the list at the end holds just the two replays that opened.
  EXPECT_FALSE(gamesvr::onArenaBattleReport({FLAG_REQUEST_BATTLE_REPORT_SUCC, 40, false}, fighters));
  EXPECT_THAT(game.takeTips(), ElementsAre(text("battle_report_error_tips")));
  EXPECT_TRUE(gamesvr::onArenaBattleReport({FLAG_REQUEST_BATTLE_REPORT_SUCC, 40, true, 6, stored}, fighters));
  EXPECT_EQ(scenes.replay().attacker.name, "challenger 6");
  EXPECT_FALSE(scenes.replay().RobGold);
  EXPECT_TRUE(global::isReopenArenaLayer);

  game.receive(BattleReportReply{FLAG_REQUEST_BATTLE_REPORT_SUCC, 0, 5, stored});
  // Here the loot is a known zero, unlike the arena replay, where it has no value at all.
  EXPECT_EQ(scenes.replay().RobGold, 0);
  EXPECT_EQ(scenes.replay().actionsData[0].armyID, config::getArmyConfigID(ARMY_ARCHER, 2));
  EXPECT_THAT(scenes.steps, ElementsAre("close", "open", "close", "open"));
}

// A confirmed result passes without a dialog. A failed check shows one and closes the socket, so
// the session can't go on with a result the server rejected.
TEST_F(Battles, ARefusedResultEndsTheConnection) {
  game.receive(BattleResultReply{FLAG_CHECK_BATTLE_SUCC});
  EXPECT_THAT(game.takeDialogs(), IsEmpty());
  game.receive(BattleCheckReply{FLAG_CHECK_BATTLE_FAIL});
  EXPECT_EQ(game.takeDialogs().size(), 1u);
  EXPECT_FALSE(game.socket().open);
}

}  // namespace
}  // namespace stockade
