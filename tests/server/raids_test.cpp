// Battles from the request to the replay, fought by the real simulation and reported by the real session.
#include "config/tables/battle.h"
#include "config/text.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/recorder.h"
#include "logic/battle/spoils.h"
#include "logic/battle/unpack_battle.h"
#include "platform/device/digest.h"
#include "protocol/battle/campaign_packets.h"
#include "protocol/village/repair_packets.h"
#include "protocol/vip/privilege_packets.h"
#include "server/features/settlement.h"
#include "server/game/exchange.h"
#include "server/player/army.h"
#include "server/player/heroes.h"
#include "server/player/purse.h"
#include "server/player/raid.h"
#include "server/player/village.h"
#include "server/store/clan_store.h"
#include "server/world/campaign_villages.h"
#include "server/world/presets.h"
#include "session/account/account.h"
#include "session/account/own_account.h"
#include "session/account/profile.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_start.h"
#include "session/battle/battle_state.h"
#include "session/battle/campaign.h"
#include "session/battle/client_simulation.h"
#include "session/friends/friend_messages.h"
#include "session/village/building_requests.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "session/vip/vip.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using namespace gamesvr;
using global::g_mainPlayer;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr int kBarracks = 29;

// The whole army at one spot, the heroes first.
std::vector<RaidDrop> dropsOfAll(const battleData& battle, Point spot = {22, 0.5}) {
  // A hero's drop has 0 as its first value and the hero's index as its last; a troop's drop leaves
  // that last field empty, which lets a test sort the two apart. A troop's first value is twice
  // the number of drops already listed: one hero and three barbarians give 0, 2, 4, 6, so no two
  // troops share a value.
  std::vector<RaidDrop> drops;
  for (int i = 0; i < std::ssize(battle.attHero); ++i) drops.push_back({0, 0, spot, i});
  for (const auto& [type, entry] : battle.army) {
    for (int i = 0; i < entry.count; ++i) drops.push_back({2 * static_cast<int>(drops.size()), type, spot});
  }
  return drops;
}

// A test asks for a battle with send(), which fills scenes.battle(), and only then fights it: the
// helpers below read the battle that is current when they are called.
class Raids : public ServedGame {
 protected:
  // Hands back a raid not yet run, for tests that step it, stop it midway or look into it
  // afterwards. Its reports go out through the session's own services, so the server hears of the
  // fight as it would from a player.
  HeadlessRaid startFight() { return {scenes.battle(), dropsOfAll(scenes.battle()), clientServices(nullptr).reports}; }
  // Runs the raid to its end, then lets the server work through the reports, so that a check made
  // right after fight() sees the settled battle.
  BattleOutcome fight() {
    const BattleOutcome outcome = startFight().run();
    settle();
    return outcome;
  }
  int gold() { return amountOf(ann(), COST_GOLD); }
};

TEST_F(Raids, ANewcomerBuildsTrainsAndRaidsAndAllOfItOutlastsARestart) {
  // The account registered here is not the fixture's usual one, so the fixture must be told its
  // name before gold() and ann() can read it.
  annsAccount = "annlee";
  send(packAccountGsRegister("annlee", "secret", ""));
  logIn("annlee");
  send(packGsGiveName("Ann", 2));
  // The id that the next building will get, worked out before the purchase: with 40 as the highest
  // id, the new one is 41. The id still finds the building after the restart.
  const int treasury = global::homeData.maxBuildingId + 1;
  send(packShoppingData(204, 14, 17));
  send(packTrainTroops(kBarracks, ARMY_BARBARIAN, 15));
  game.clock.advance(75);
  // Read after the purchase and the training, so that what follows changes it by the searches and
  // the loot alone.
  const int before = gold();

  // Three requests go out, yet two steps of the scenes follow, and the gold checked after the
  // restart is short of two searches' cost.
  send(packRequestMultiBattle(ENTER_TYPE_FREE));
  send(packRequestMultiBattle(ENTER_TYPE_GOLD));
  send(packRequestNext());
  EXPECT_THAT(scenes.steps, SizeIs(2));
  // A copy, because the name, the stakes and the buildings are compared again after the restart,
  // when the scenes have moved on.
  const battleData battle = scenes.battle();
  ASSERT_TRUE(battle.targetPlayerId);
  ASSERT_TRUE(isRobot(*battle.targetPlayerId));
  // A made-up player comes with the name that the log keeps.
  EXPECT_FALSE(global::g_isRobotObj);
  EXPECT_EQ(battle.targetPlayerName, robotWithId(*battle.targetPlayerId)->profile.name);
  // Fifteen were trained above, so five came with the new account. The count also shows that the
  // 75 seconds were enough to finish the training.
  EXPECT_EQ(battle.army.at(ARMY_BARBARIAN).count, 20);
  const BattleOutcome outcome = fight();
  // Without a star and some gold, the sums after the restart would hold even if the server had
  // never paid the raid out.
  ASSERT_GT(outcome.stars, 0);
  ASSERT_GT(outcome.loot.gold, 0);

  restartServer();
  logIn("annlee");
  EXPECT_EQ(shown(treasury).is_building, STATE_NORMAL);
  EXPECT_EQ(shownAmount(COST_GOLD), before - 2 * config::attack_cost().at(1).cost + outcome.loot.gold);
  EXPECT_EQ(shownAmount(COST_ELIXIR), 1500 + outcome.loot.elixir);
  // The expected value has no starting amount in it: a newcomer has no trophies, so its total is
  // what this one battle brought.
  EXPECT_EQ(g_mainPlayer.playerCups_, cupsOfBattle(*battle.stakes, outcome.stars, outcome.damagePercent));
  // Either is enough, since experience that completes a level may leave the count within the new
  // level at zero.
  EXPECT_TRUE(g_mainPlayer.playerLv_ > 1 || g_mainPlayer.playerCurExp_ > 0);
  EXPECT_EQ(shownOfType(ARMYCAMP_TYPE).space_used, 0);

  ASSERT_THAT(global::g_tAttacklog, SizeIs(1));
  EXPECT_EQ(global::g_tAttacklog[0].playerName, battle.targetPlayerName);
  send(packRequestBattleReport(global::g_tAttacklog[0].time));
  const replayData& replay = scenes.replay();
  EXPECT_TRUE(replay.isOnline) << "the attacker asks for it";
  EXPECT_EQ(replay.RobGold, outcome.loot.gold);
  EXPECT_EQ(replay.buildingsData.size(), battle.buildingsData.size());
  // One action for each of the twenty barbarians dropped; the replay is what the server kept of
  // the fight, read back after the restart.
  EXPECT_EQ(std::ranges::count(replay.actionsData, C2S_SEND_ARMY, &replayAction::type), 20);
  EXPECT_EQ(replay.actionsData.back().type, C2S_BATTLE_END);
  EXPECT_THAT(game.takeDialogs(), IsEmpty());
}

// A veteran comes back to a clan that it leads, raids by made-up players, help from its clan mates and the question
// on its account; a made-up raider is avenged on as any.
TEST_F(Raids, AVeteranFindsItsClanItsRaidersAndItsHelpAndAvengesARaid) {
  begin(Preset::kVeteran);
  std::optional<ClanRecord> clan;
  std::vector<int> members;
  // Takes the clan from the server's own store, so that the id shown to the client has something
  // to be compared with. The results are carried out of the lambda and asserted afterwards,
  // because a failed ASSERT inside it would leave the lambda and not the test.
  server->editWorld([&](Exchange& exchange) {
    ClanStore clans(exchange.store().database());
    clan = clans.clanOfMember(exchange.store().account("ann").value().playerId);
    if (clan) members = clans.members(clan->id);
  });
  ASSERT_TRUE(clan);
  EXPECT_EQ(clan->leaderId, ann().id);
  EXPECT_THAT(members, SizeIs(7));
  EXPECT_EQ(g_mainPlayer.clanId_, clan->id);
  EXPECT_THAT(global::g_FriendHelpMsgList, SizeIs(3));
  send(packSendAskToAcc("ann"));
  EXPECT_FALSE(resmng::g_ask.empty());

  ASSERT_THAT(global::battlelog, SizeIs(3));
  // A copy, because the later login fills the log anew while the entry's time, player and trophies
  // are still needed.
  const battleRecord entry = global::battlelog.at(0);
  EXPECT_TRUE(isRobot(entry.playerId));
  EXPECT_EQ(entry.isRevenge, REVENGE_OPEN);
  // The time and the player together name the log entry to be avenged. The same pair is sent again
  // after the fight and refused: an entry gives one revenge.
  send(packageRevenge(entry.time, entry.playerId, ENTER_TYPE_FREE));
  ASSERT_TRUE(scenes.battle().isRevenge);
  EXPECT_EQ(scenes.battle().targetPlayerName, entry.playerName);
  const BattleOutcome outcome = fight();
  comeHome();
  expectRefused(packageRevenge(entry.time, entry.playerId, ENTER_TYPE_FREE));
  // The attack log names the raider's trophies as the revenge left them.
  logIn("ann");
  ASSERT_THAT(global::g_tAttacklog, SizeIs(1));
  const battleRecord& revenge = global::g_tAttacklog[0];
  ASSERT_GT(outcome.stars, 0);
  // A raider logged with 900 trophies who loses 20 to the revenge must stand at 880 in the attack
  // log. The star asserted above makes sure that the raider is the one who lost them.
  EXPECT_EQ(revenge.opponentCup, entry.opponentCup - revenge.gainLossCup);
}

// Follows one raid from both sides: Ann raids Bob, Bob finds what it did and avenges it, and Ann
// finds the revenge. Just one of them is logged in at a time, so each login replaces the other's
// globals.
TEST_F(Raids, ARaidedPlayerFindsRuinsALogEntryAndAReplayAndCanTakeRevenge) {
  const int bobId = server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  server->edit("bob", [](Player& bob) {
    bob.cups = 50;
    for (const int x : {21, 22})
      addBuilding(bob, config::getBuildingConfig(MINE_TYPE, 1), x, 1).recoversItself = x == 21;
  });
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
  global::toOwnHome = false;
  send(packBuildingsVisit(bobId));
  // A visit puts the host into g_mainPlayer, so Ann has to come home before her own values can be
  // read from it again.
  EXPECT_EQ(g_mainPlayer.playerName_, "Bob");
  comeHome();

  const int before = gold();
  send(packRequestMultiBattle(ENTER_TYPE_FREE));
  EXPECT_EQ(scenes.battle().targetPlayerName, "Bob");
  const BattleOutcome outcome = fight();
  ASSERT_EQ(outcome.stars, 3);
  // Read before the request that spends it, as the answer may bring a new price.
  const int price = g_mainPlayer.LastDoubleCostGem;
  send(ResourceDoubleRequest{});
  expectRefused(ResourceDoubleRequest{});
  EXPECT_EQ(g_mainPlayer.gem_, 50'000 - price);
  // The rate applies to the whole loot and takes the place of the plain amount: 1000 looted at a
  // rate of 1.5 adds 1500, not 2500. The 750 went on the search.
  EXPECT_EQ(gold(), before - 750 + std::ceil(outcome.loot.gold * ann().vip().res_add_rate));
  global::battleMsg = "Thanks!";
  send(packBattleMsg());
  EXPECT_TRUE(std::ranges::none_of(forcesOf(ann()), [](const auto& units) { return units.second > 0; }));

  game.clock.advance(3600);
  logIn("bob");
  ASSERT_THAT(global::battlelog, SizeIs(1));
  // A copy, since the fight and the logins below refill the log that it comes from.
  const battleRecord entry = global::battlelog[0];
  EXPECT_EQ(entry.playerName, "Ann");
  EXPECT_EQ(entry.msginfo, "Thanks!");
  EXPECT_EQ(entry.gold, outcome.loot.gold);
  // gainLossCup is a positive number on the loser's side too, so the defender's loss is
  // subtracted: 50 less 12 would leave 38.
  EXPECT_EQ(g_mainPlayer.playerCups_, 50 - entry.gainLossCup);
  EXPECT_EQ(entry.opponentCup, ann().cups) << "Ann's trophies as her raid left them";
  EXPECT_EQ(shownAmount(COST_GOLD), 2500 - 500 - global::battlRecoverBuilding.gold);
  EXPECT_THAT(global::battlRecoverBuilding.buildingList, SizeIs(1));
  EXPECT_THAT(global::g_repairBuildingData, SizeIs(8));
  send(RepairNowRequest{});
  EXPECT_TRUE(global::g_repairBuildIsFinish);
  EXPECT_EQ(g_mainPlayer.gem_, 503);
  send(packRequestBattleReport(entry.time));
  EXPECT_EQ(scenes.replay().attacker.name, "Ann");
  EXPECT_FALSE(scenes.replay().isOnline) << "Ann has left";

  send(packageRevenge(entry.time, entry.playerId, ENTER_TYPE_FREE));
  ASSERT_TRUE(scenes.battle().isRevenge);
  // The starter's troops win no star against the late village. The refusal that follows shows that
  // a failed revenge uses up the entry just as a won one does.
  EXPECT_EQ(fight().stars, 0);
  comeHome();
  expectRefused(packageRevenge(entry.time, entry.playerId, ENTER_TYPE_FREE));
  logIn("ann");
  // Seen from the defender's log, a raid without a star is a victory.
  EXPECT_EQ(global::battlelog.at(0).isVictory, 1);
  EXPECT_GT(countOfType(ann(), TOMBSTONE_TYPE), 0);
}

// Walks through one paid attack of each kind, then through the reasons for refusal. A refused
// attack must cost nothing and must not count towards the day's number, on which the price
// depends.
TEST_F(Raids, AChosenPlayerIsAttackedWithACardOrForGemsThatRiseEachTime) {
  constexpr int kCard = 133;
  const int bobId = server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  begin(Preset::kLate, [](Player& player) {
    player.vipLevel = 2;
    player.shieldLeft = 3600;
    player.troops = {{ARMY_GIANT, 6}};
  });
  const FakeVillage village;  // The reply is read only over a village.
  const int gems = g_mainPlayer.gem_;
  const int cards = countInBag(ann(), kCard);
  ASSERT_GT(cards, 0);

  send(packSpecifyAttack(bobId, SPECIFY_ATTACK_BY_CARD));
  EXPECT_EQ(scenes.battle().targetPlayerName, "Bob");
  EXPECT_EQ(countInBag(ann(), kCard), cards - 1);
  // Attacking ends the attacker's own shield, here with an hour left on it.
  EXPECT_EQ(ann().shieldLeft, 0);
  fight();
  comeHome();
  // The ordinary shield would bring the same tip as the one expected next, so it is taken away to
  // leave the protection against this attacker as the sole cause.
  server->edit("bob", [](Player& bob) { bob.shieldLeft = 0; });
  // Bob is shielded from the attacker that had him, for some minutes.
  game.takeTips();
  send(packSpecifyAttack(bobId, SPECIFY_ATTACK_BY_GEMS));
  EXPECT_THAT(game.takeTips(), ElementsAre(text("flag_s2c_specify_attack_enemy_in_shield")));
  EXPECT_EQ(amountOf(ann(), COST_GEMS), gems);
  game.clock.advance(kRaidedAgainAfter);

  // The second of the day costs 10, and the first extra attack 2 more.
  send(packSpecifyAttack(bobId, SPECIFY_ATTACK_BY_GEMS));
  EXPECT_EQ(scenes.battle().targetPlayerName, "Bob");
  EXPECT_EQ(amountOf(ann(), COST_GEMS), gems - 12);
  // Both the card and the gems count as an attack of the day, and the refused try between them
  // does not; gemPayments counts the paid one alone.
  EXPECT_EQ(ann().today.chosenAttacks, 2);
  EXPECT_EQ(ann().today.gemPayments, 1);
  fight();
  comeHome();
  game.takeTips();
  game.clock.advance(kRaidedAgainAfter);
  // With the wait over and the shield gone, an attack on Bob would go through again, so each case
  // below fails for the one thing that it changes.
  server->edit("bob", [](Player& bob) { bob.shieldLeft = 0; });

  const auto nothing = [](Player&) {};
  struct Case {
    const char* what;
    std::function<void(Player&)> changeAnn;
    std::function<void(Player&)> changeBob;
    int target;
    int costType;
    const char* tip;
  };
  // Ann comes in with VIP 2, cards and gems to spare. The 13 gems of the third case would have
  // covered the last attack at 12, but the price has risen since.
  const Case cases[] = {
      {"below level 10", [](Player& ann) { ann.level = 9; }, nothing, bobId, SPECIFY_ATTACK_BY_GEMS,
       "flag_s2c_specify_attack_lv_limit"},
      {"VIP 1 for gems", [](Player& ann) { ann.vipLevel = 1; }, nothing, bobId, SPECIFY_ATTACK_BY_GEMS,
       "flag_s2c_specify_attack_not_vip"},
      {"too few gems", [](Player& ann) { ann.purse[COST_GEMS] = 13; }, nothing, bobId, SPECIFY_ATTACK_BY_GEMS,
       "flag_s2c_specify_attack_gem_limit"},
      {"no card left",
       [](Player& ann) {
         // Counted when the edit runs, so the bag is emptied of however many cards the attacks
         // above have left.
         takeFromBag(ann, {kCard, countInBag(ann, kCard)});
       },
       nothing, bobId, SPECIFY_ATTACK_BY_CARD, "flag_s2c_specify_attack_fail"},
      {"a shielded target", nothing, [](Player& bob) { bob.shieldLeft = 60; }, bobId, SPECIFY_ATTACK_BY_GEMS,
       "flag_s2c_specify_attack_enemy_in_shield"},
      {"nobody", nothing, nothing, 424242, SPECIFY_ATTACK_BY_GEMS, "flag_s2c_specify_attack_enemy_nobody"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Whole records are kept and put back at the end of the pass, so no case sees another's change
    // and their order does not matter.
    const Player annBefore = ann();
    const Player bobBefore = server->player("bob");
    server->edit("ann", c.changeAnn);
    server->edit("bob", c.changeBob);
    // Read after the edits, because one case sets the gems itself.
    const int gemsBefore = amountOf(ann(), COST_GEMS);
    send(packSpecifyAttack(c.target, c.costType));
    EXPECT_THAT(game.takeTips(), ElementsAre(text(c.tip)));
    EXPECT_EQ(amountOf(ann(), COST_GEMS), gemsBefore);
    EXPECT_EQ(ann().today.chosenAttacks, 2);
    server->edit("ann", [&](Player& ann) { ann = annBefore; });
    server->edit("bob", [&](Player& bob) { bob = bobBefore; });
  }
}

// Fought by giants enough to bring the hero down, and to raze its station, which the server's fight lists.
TEST_F(Raids, AHiredDefenderLeavesOnlyWhenItStayedDown) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  int station = 0;
  server->edit("bob", [&station](Player& bob) {
    // The id is carried out because the fight lists fallen buildings by id, and because the hero
    // is bound to its station by it.
    station = addBuilding(bob, config::getBuildingConfig(HERO_STATION, 0), 14, 16).id;
    bob.heroes.emplace_back(makeHero(2, kHeroChoiceLevel, 1, station)).belonging = HERO_GOODS;
  });
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 12}}; });
  send(packRequestTestBattle("Bob"));
  // Kept in a variable instead of calling fight(), since the recorder inside the raid is read once
  // it has run.
  HeadlessRaid raid = startFight();
  raid.run();
  settle();
  const BattleSummary fought = raid.avatar().GetBattleRecorder().tallies().summary();
  const bool stayedDown = std::ranges::count(fought.removedBuildings, station) > 0;
  // If the station still stood, the number of heroes checked next would say nothing about a
  // defender that stayed down.
  ASSERT_TRUE(stayedDown);
  EXPECT_EQ(server->player("bob").heroes.size(), 1u);
}

// A raid without a result is settled by the fight of the log of its last interim report when its attacker goes; when
// the server starts again, which fights nothing before it serves, it is lost with the troops that the log dropped.
TEST_F(Raids, ARaidWithoutAResultIsSettledOnceByTheFightOfItsLastInterimReportOrLostAtARestart) {
  for (const bool restarts : {false, true}) {
    SCOPED_TRACE(restarts ? "the server starts again" : "the line goes");
    // Each pass has an account of its own, so the single log entry expected below cannot be mixed
    // up with the other pass's battle.
    const std::string account = restarts ? "ann" : "amy";
    server->addAccount(account, "secret", Preset::kStarter, "A" + account);
    server->edit(account, [](Player& player) {
      player.troops = {{ARMY_BARBARIAN, 20}};
      player.cups = 500;
    });
    logIn(account);
    send(packRequestMultiBattle(ENTER_TYPE_FREE));
    // Empties the list of requests, so that the loop counts the reports of this raid alone.
    server->takeRequests();
    HeadlessRaid raid = startFight();
    // Steps until three interim reports have gone out, then leaves the raid unfinished, so no
    // result is ever sent. Taking the requests also clears them, which keeps a report from being
    // counted twice; settle() runs after every step.
    for (int reports = 0; reports < 3 && raid.step(); settle()) {
      reports += std::ranges::count(server->takeRequests(), C2S_BATTLE_TEMP_DATA);
    }
    if (restarts) {
      restartServer();
    } else {
      // The server settles the raid once it notices that the line is gone, and settle() gives it
      // the time to do so before the next login.
      server->drop();
      settle();
    }
    // The second login must find the same gold and still one entry: the raid was settled once, not
    // again at each return.
    for (int login = 0; login < 2; ++login) {
      logIn(account);
      ASSERT_THAT(global::g_tAttacklog, SizeIs(1));
      const battleRecord& entry = global::g_tAttacklog[0];
      EXPECT_EQ(entry.damagePercent > 0, !restarts);
      EXPECT_EQ(shownAmount(COST_GOLD), 2500 - 10 + entry.gold);
      EXPECT_EQ(shownOfType(ARMYCAMP_TYPE).space_used, 0);
      // A restart always costs trophies. After a dropped line it depends on the fight: no star
      // falls below 500, while one star or more does not.
      EXPECT_EQ(server->player(account).cups < 500, restarts || entry.star == 0);
    }
  }
}

TEST_F(Raids, ARaidThatTookNothingHasNoLootToMultiply) {
  begin(Preset::kStarter, [](Player& player) { player.troops = {{ARMY_BARBARIAN, 1}}; });
  send(packRequestMultiBattle(ENTER_TYPE_FREE));
  // Built by hand instead of with startFight(), so that one barbarian lands in the corner and no
  // hero joins it.
  const BattleOutcome outcome =
      HeadlessRaid{scenes.battle(), {{0, ARMY_BARBARIAN, {0.5, 0.5}}}, clientServices(nullptr).reports}.run();
  settle();
  ASSERT_EQ(outcome.loot, BattleLoot{});
  server->takeRefusals();
  expectRefused(ResourceDoubleRequest{});
}

// The opposite of a raid in which everything was dropped: what never left the camp must still be
// there after the restart, although the battle itself is lost.
TEST_F(Raids, ARaidCutAfterItsFirstDropSpendsWhatTheLogShowsDropped) {
  begin(Preset::kStarter, [](Player& player) {
    player.troops = {{ARMY_BARBARIAN, 20}};
    player.cups = 500;
  });
  send(packRequestMultiBattle(ENTER_TYPE_FREE));
  server->takeRequests();
  std::vector<RaidDrop> drops = dropsOfAll(scenes.battle());
  std::erase_if(drops,
                [](const RaidDrop& drop) { return drop.hero.has_value(); });  // Troops alone, so one comes first.
  // Stepped until the first interim report goes out, since the server can know of a drop only from
  // the log in such a report.
  HeadlessRaid raid(scenes.battle(), drops, clientServices(nullptr).reports);
  while (raid.step() && !std::ranges::count(server->takeRequests(), C2S_BATTLE_TEMP_DATA)) settle();
  settle();
  restartServer();  // As when the client is killed before a building falls.
  logIn("ann");
  // One of the twenty is in the reported log, so 19 stay. The drops that were planned but never
  // reported cost nothing.
  EXPECT_EQ(ann().troops.at(ARMY_BARBARIAN), 19);
  EXPECT_EQ(shownOfType(ARMYCAMP_TYPE).space_used, 19);
  EXPECT_LT(ann().cups, 500);
}

TEST_F(Raids, AResultNeedsBothCodesAndALogThatGivesIt) {
  begin(Preset::kStarter);
  send(packRequestSingleBattle(1, ENTER_TYPE_STAMINA));
  // A check that arrives with no result before it must pass without a dialog.
  send(BattleCheckRequest{});
  EXPECT_THAT(game.takeDialogs(), IsEmpty());

  const int den = scenes.battle().buildingsData[0]->id;
  // Claims 999,999 gold from the same building twice and from one numbered 777, all at 10 percent
  // destroyed, which no log of this unfought battle can give.
  const BattleSummary greedy{.loot = {{den, 999'999, 0}, {den, 999'999, 0}, {777, 999'999, 0}}, .percent = 10};
  // The first two passes each change one of the two keys while the reports are packed. The third
  // changes neither, so its result gets as far as the comparison with the log; that is why the
  // last refusal is the one whose text is checked.
  for (const char* key : {"BATTLE_RESULT_VERIFY_KEY", "BATTLE_RESULT_EXTRA_CHECK_KEY", "g_hotfix"}) {
    logIn("ann");
    send(packRequestSingleBattle(1, ENTER_TYPE_STAMINA));
    const Settings right = std::exchange(game.platform->mutableSettings(), loadSettings({key + std::string("=true")}));
    clientServices(nullptr).reports->sendResult(greedy);
    clientServices(nullptr).reports->sendCheck({});
    // Put back before settle(), so that the changed settings cover the packing of the two reports
    // and not the server's judgement of them.
    game.platform->mutableSettings() = right;
    settle();
  }
  const std::vector<std::string> refusals = server->takeRefusals();
  EXPECT_THAT(refusals, SizeIs(3));
  EXPECT_THAT(refusals.back(), testing::HasSubstr("the log does not give the result"));
  EXPECT_THAT(game.takeDialogs(), SizeIs(3));
  logIn("ann");
  EXPECT_EQ(gold(), 2500);
}

TEST_F(Raids, TheStarterArmyWinsTheFirstStageWhichOpensTheSecond) {
  begin(Preset::kStarter);
  FakeHudListener hud;
  expectRefused(packRequestSingleBattle(2, ENTER_TYPE_STAMINA));
  send(packRequestSingleBattle(1, ENTER_TYPE_STAMINA));
  const BattleOutcome outcome = fight();
  EXPECT_EQ(outcome.stars, 3);
  comeHome();
  send(packRequestPVEBattleProgress());
  const auto& progress = global::playerPveProgress.data;
  ASSERT_THAT(progress, SizeIs(2));
  // A stage keeps what was not taken: 500 gold with 300 looted leaves 200 for the next attempt.
  EXPECT_EQ(progress.at(1).restGold, config::single_battle_config().at(1).init_gold - outcome.loot.gold);
  EXPECT_GT(progress.at(1).pveExp, 0);
  EXPECT_EQ(shownAmount(COST_GOLD), 2500 + outcome.loot.gold);
  EXPECT_EQ(g_mainPlayer.restCount_, 5);
}

// The 20 points used beforehand leave stamina for one levy, so the second is refused and the next
// two are paid with a ticket and with gems. That makes three paid levies, each bringing the gold
// of stage 24.
TEST_F(Raids, StaminaTicketsAndGemsPayForLeviesAndStaminaComesBack) {
  begin(Preset::kLate, [](Player& player) { player.staminaUsed = 20; });
  const int before = gold();
  send(packRequestLevy(ENTER_TYPE_STAMINA));
  expectRefused(packRequestLevy(ENTER_TYPE_STAMINA));
  send(packRequestLevy(ENTER_TYPE_ITEM));
  send(packRequestLevy(ENTER_TYPE_GEM));
  send(packBuyBattleCount());
  game.clock.advance(2500);
  comeHome();
  EXPECT_EQ(gold(), before + 3 * config::single_battle_config().at(24).init_gold);
  EXPECT_EQ(countInBag(ann(), 109), 4);
  EXPECT_EQ(g_mainPlayer.gem_, 50'000 - 2 - 4);
  EXPECT_EQ(g_mainPlayer.restCount_, 18);
  // Of the 2500 seconds, 2400 have turned into stamina; the other 100 carry over towards the next
  // point instead of being lost.
  EXPECT_EQ(g_mainPlayer.needSecondsUpdate_, game.clock.now() - 100);
}

TEST(Opponents, EveryStageHoldsItsWholeLootAndTheLateOnesAreBetterDefended) {
  std::vector<int> defences;
  for (const CampaignStageRow& stage : config::single_battle_config()) {
    const battleData battle =
        unpackCampaignBattle({.village = campaignVillage(stage.id, stage.init_gold, stage.init_elixir)});
    // The first building of a campaign village holds the stage's main store, which must fit within
    // what its type can hold.
    const objData& den = *battle.buildingsData[0];
    EXPECT_LE(den.gold_stored, config::buildings().at(den.buildingId).max_stored.gold);
    int loot = den.gold_stored + den.elixir_stored;
    // A reference to the new zero at the end of the list, into which the loop adds. It is good
    // until the next stage appends its own.
    int& hitPoints = defences.emplace_back();
    for (const ObjDataPtr& building : battle.buildingsData) {
      const BuildingRow& row = config::buildings().at(building->buildingId);
      // Buildings with nothing to rob have no value here and add zero, so the sum is the den's
      // store plus what lies elsewhere.
      loot += building->robbe_resource.value_or(0);
      if (row.type == BUILDING_TYPE_DEFENSE) hitPoints += config::army_config().at(row.army_id).hp;
    }
    EXPECT_EQ(loot, stage.init_gold + stage.init_elixir) << stage.id;
  }
  // Compared with the stage six places earlier and not with its neighbour, so a single stage may
  // be weaker than the one before it.
  for (std::size_t i = 6; i < defences.size(); ++i) EXPECT_GT(defences[i], defences[i - 6]) << i;
  for (int level = 1; level <= 9; ++level) EXPECT_EQ(townHallLevel(robotWithId(robotId(level, 99)).value()), level);
}

// A ladder's page tells of robots without laying out their villages: what it tells is what the robot's village says.
TEST(Opponents, ARobotsNameplateIsThatOfItsVillage) {
  for (const auto& [level, index] : {std::pair{1, 0}, {4, 37}, {9, 99}}) {
    const int id = robotId(level, index);
    const Player robot = robotWithId(id).value();
    const RobotNameplate plate = robotNameplate(id).value();
    EXPECT_EQ(plate.hallLevel, townHallLevel(robot)) << id;
    EXPECT_EQ(plate.level, robot.level) << id;
    EXPECT_EQ(plate.name, robot.profile.name) << id;
    EXPECT_EQ(plate.photoName, robot.profile.photoName) << id;
  }
  // The number just below the robot of level 1 and index 0 belongs to no robot, and the answer is
  // empty.
  EXPECT_FALSE(robotNameplate(robotId(1, 0) - 1));
}

TEST(Opponents, ARaidKeptBeforeTheArenaIndexStillReads) {
  Raid raid;
  raid.startTime = 1234;
  raid.sign = "signed";
  // Set to something other than zero, so that the zero read back can only be the default and not
  // the value written. The cut below relies on this being the last field that layout() writes: a
  // field added after it changes how many bytes must go.
  raid.arenaIndex = 7;
  WireWriter wire;
  raid.layout(wire);
  WireBytes bytes = std::move(wire).finish();
  bytes.resize(bytes.size() - 4 - 2);  // As a build before the arena wrote it.

  const std::optional<Raid> read = decode<Raid>(bytes);
  // A record that ends early must still be read, with the fields before the cut intact.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->startTime, 1234);
  EXPECT_EQ(read->sign, "signed");
  EXPECT_EQ(read->arenaIndex, 0);
}

}  // namespace
}  // namespace stockade::server
