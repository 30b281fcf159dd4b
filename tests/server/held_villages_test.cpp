// No attacker keeps a village from its owner, or from other attackers, for longer than its raid can last: rogue
// clients on raw sockets, on a server without the developers' switch.
#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "foundation/constants/units.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/report_sink.h"
#include "logic/battle/unpack_battle.h"
#include "platform/device/digest.h"
#include "platform/settings.h"
#include "protocol/account/login_packets.h"
#include "protocol/arena/arena_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "server/features/settlement.h"
#include "server/game/exchange.h"
#include "server/player/records.h"
#include "server/world/presets.h"
#include "tests/server/served_game.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using testing::Contains;
using testing::HasSubstr;

// In seconds: a raid's scouting with the way, and its scouting, fight and way, as the client has them.
constexpr int kScoutingAndWay = 45;
constexpr int kLongestRaid = 240;

// A barbarian's drop: what a rogue reports to hold a village, whether or not it has one.
const replayAction kFirstDrop{.type = C2S_SEND_ARMY, .id = 1, .armyType = ARMY_BARBARIAN, .armyLevel = 1};

// The drop of a troop that the battle handed out, with no fight after it: a battle keeps only the drops of what it
// handed out of a log that no fight of them logs, and those hold the village.
replayAction handedOutDropOf(const OpponentBattle& battle) {
  const battleData unpacked = unpackOpponentBattle(battle, BATTLE_MODE_PVP);
  const auto& [type, troops] = *unpacked.army.begin();
  return {.type = C2S_SEND_ARMY, .id = 1, .armyType = type, .armyLevel = troops.lv};
}

// An interim report is fought as it comes, and the requests after it wait for that fight: once one of them is
// answered, the report has been served.
void awaitServed(RawClient& client) {
  client.send(GetRoleRequest{});
  ASSERT_TRUE(client.await<GetRoleReply>());
}

class HeldVillages : public ServedGame {
 protected:
  HeldVillages() {
    ServerOptions options = ServerOptions::quick(home.path());
    options.raidsByName = false;
    server.emplace(options);
  }

  std::unique_ptr<RawClient> connect() {
    return std::make_unique<RawClient>(server->port(), [this] { server->poll(); });
  }

  // A player who had an account: the result of the entry.
  int enter(RawClient& client, const std::string& account, int playerId) {
    client.send(LoginRequest{account, "secret"});
    client.send(EnterRequest{playerId});
    return client.await<EnterReply>().value().result;
  }

  bool isOnline(int playerId) {
    bool online = false;
    server->editWorld([&](Exchange& exchange) { online = exchange.isOnline(playerId); });
    return online;
  }

  void waitUntilGone(int playerId) {
    while (isOnline(playerId)) server->poll(1);
  }

  // A search that must find the victim, and its raid fought to the end as the client fights it, every troop dropped:
  // what the client would report, the battle's sign and what the raid took.
  struct FoughtRaid {
    std::string sign;
    KeptReports reports;
    BattleOutcome outcome;
  };

  // A starter's village, and an attacker with six giants who has entered, searched and fought a raid on it.
  struct RaidOnAStarter {
    int victimId = 0;
    int attackerId = 0;
    std::unique_ptr<RawClient> attacker;
    FoughtRaid raid;
  };
  RaidOnAStarter raidAStarter(const std::string& attacker) {
    RaidOnAStarter raid;
    raid.victimId = server->addAccount("victim01", "secret", Preset::kStarter, "Victim");
    raid.attackerId = server->addAccount(attacker, "secret", Preset::kLate, "Attacker");
    server->edit(attacker, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
    raid.attacker = connect();
    EXPECT_EQ(enter(*raid.attacker, attacker, raid.attackerId), FLAG_ENTER_SUCC);
    raid.raid = searchAndFight(*raid.attacker, raid.victimId);
    return raid;
  }
  FoughtRaid searchAndFight(RawClient& raider, int victimId) {
    raider.send(MultiBattleRequest{});
    FoughtRaid raid{.sign = raider.await<BattleSignPush>().value().sign};
    const OpponentBattle found = raider.await<MultiBattleReply>().value().battle;
    EXPECT_EQ(found.playerId, victimId);
    const battleData battle = unpackOpponentBattle(found, BATTLE_MODE_PVP);
    std::vector<RaidDrop> drops;
    for (const auto& [type, entry] : battle.army) {
      for (int i = 0; i < entry.count; ++i) drops.push_back({3 * static_cast<int>(drops.size()), type, {22, 0.5}});
    }
    raid.outcome = HeadlessRaid(battle, drops, &raid.reports).run();
    EXPECT_GT(raid.outcome.loot.gold, 0);
    return raid;
  }

  // A search, whose opponent is returned, and a result with three stars and a log without a drop, which is refused.
  int searchAndForge(RawClient& rogue) {
    rogue.send(MultiBattleRequest{});
    const std::string sign = rogue.await<BattleSignPush>().value().sign;
    const int opponent = rogue.await<MultiBattleReply>().value().battle.playerId;
    const BattleSigner signer = signerOf(sign);
    rogue.send(signer.result({.isWin = true, .percent = 100, .stars = 3}));
    rogue.send(BattleCheckRequest{});
    EXPECT_EQ(rogue.await<BattleResultReply>().value().result, FLAG_CHECK_BATTLE_FAIL);
    return opponent;
  }
};

// A rogue raids by name, holds a raid found by a search with heartbeats, and comes back to raid again. The owner
// enters whenever it comes, which ends a raid that has dropped nothing; such a raid holds the village from other
// attackers only through its scouting, and its attacker is not given the village again for some minutes.
TEST_F(HeldVillages, ARaidThatDropsNothingEndsWithItsScoutingOrTheOwnersEntryAndIsNotGivenAgain) {
  const int victimId = server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  auto rogue = connect();
  const int rogueId = rogue->enter("rogue1");
  ASSERT_EQ(rogue->await<EnterReply>().value().result, FLAG_ENTER_SUCC);
  auto other = connect();
  other->enter("other1");

  rogue->send(TestBattleRequest{"Victim"});
  EXPECT_EQ(rogue->await<TestBattleReply>().value().result, FLAG_REQUEST_BATTLE_FAIL);
  EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("raids by name are for developers' servers")));

  rogue->send(MultiBattleRequest{});
  ASSERT_EQ(rogue->await<MultiBattleReply>().value().battle.playerId, victimId);
  game.clock.advance(kScoutingAndWay - 1);
  rogue->send(HeartRequest{});
  other->send(MultiBattleRequest{});
  EXPECT_TRUE(isRobot(other->await<MultiBattleReply>().value().battle.playerId));
  game.clock.advance(1);
  other->send(MultiBattleRequest{});
  EXPECT_EQ(other->await<MultiBattleReply>().value().battle.playerId, victimId);
  {
    auto owner = connect();
    EXPECT_EQ(enter(*owner, "victim01", victimId), FLAG_ENTER_SUCC);
    // Both raids are over, so what they report now comes too late.
    server->editWorld([&](Exchange& exchange) {
      EXPECT_FALSE(exchange.store().raidOf(rogueId));
      EXPECT_TRUE(exchange.store().raidsOn(victimId, 0).empty());
    });
  }
  waitUntilGone(victimId);

  for (int minutes = 0; minutes * 60 < kRaidedAgainAfter; minutes += 3) {
    rogue = connect();
    ASSERT_EQ(enter(*rogue, "rogue1", rogueId), FLAG_ENTER_SUCC);
    rogue->send(MultiBattleRequest{});
    EXPECT_TRUE(isRobot(rogue->await<MultiBattleReply>().value().battle.playerId));
    game.clock.advance(3 * 60);
  }
  rogue = connect();
  ASSERT_EQ(enter(*rogue, "rogue1", rogueId), FLAG_ENTER_SUCC);
  rogue->send(MultiBattleRequest{});
  EXPECT_EQ(rogue->await<MultiBattleReply>().value().battle.playerId, victimId);
}

// A raid whose first drop has been reported holds the village, from its owner too, for as long as a raid can last.
TEST_F(HeldVillages, ARaidThatHasDroppedHoldsTheVillageUntilItCannotLastLonger) {
  const int victimId = server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  auto rogue = connect();
  rogue->enter("rogue1");
  rogue->send(MultiBattleRequest{});
  const std::string sign = rogue->await<BattleSignPush>().value().sign;
  const auto found = rogue->await<MultiBattleReply>().value();
  ASSERT_EQ(found.battle.playerId, victimId);
  const BattleSigner signer = signerOf(sign);
  rogue->send(signer.interim({}, {handedOutDropOf(found.battle), replayAction{.type = C2S_BATTLE_END}}));
  awaitServed(*rogue);
  const auto ownerEnters = [&] {
    rogue->send(HeartRequest{});
    auto owner = connect();
    return enter(*owner, "victim01", victimId);
  };
  game.clock.advance(kScoutingAndWay);
  EXPECT_EQ(ownerEnters(), FLAG_ENTER_IN_BATTLE);
  game.clock.advance(kLongestRaid - kScoutingAndWay);
  EXPECT_EQ(ownerEnters(), FLAG_ENTER_SUCC);
  server->takeRefusals();
}

// Three rogues take turns on the one village that a search can find, each holding it with a drop for as long as a
// raid can last and each coming back once its ten minutes are over. An owner that has been turned away is the next to
// have its village: no new raid is given on it meanwhile, so its client, which tries again every three minutes, enters
// once the raid that held it is over.
TEST_F(HeldVillages, AnOwnerTurnedAwayIsTheNextToHaveItsVillage) {
  constexpr int kClientWaits = 180;
  const int victimId = server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  struct Rogue {
    int id = 0;
    std::unique_ptr<RawClient> client;
    int holdsUntil = 0;
  };
  std::vector<Rogue> rogues;
  for (int i = 0; i < 3; ++i) {
    const std::string name = fmt::format("rogue{}", i);
    rogues.push_back({server->addAccount(name, "secret", Preset::kLate, name)});
  }
  const int start = game.clock.now();
  const auto now = [&] { return static_cast<int>(game.clock.now()) - start; };
  std::optional<int> turnedAway;
  std::optional<int> entered;
  int raidsGiven = 0;
  while (!entered && now() < 3 * kRaidedAgainAfter) {
    for (Rogue& rogue : rogues) {
      if (rogue.holdsUntil > now()) {
        rogue.client->send(HeartRequest{});
        continue;
      }
      rogue.client = connect();
      ASSERT_EQ(enter(*rogue.client, fmt::format("rogue{}", &rogue - rogues.data()), rogue.id), FLAG_ENTER_SUCC);
      rogue.client->send(MultiBattleRequest{});
      const std::string sign = rogue.client->await<BattleSignPush>().value().sign;
      const OpponentBattle found = rogue.client->await<MultiBattleReply>().value().battle;
      if (found.playerId != victimId) continue;
      ++raidsGiven;
      const BattleSigner signer = signerOf(sign);
      rogue.client->send(signer.interim({}, {handedOutDropOf(found)}));
      awaitServed(*rogue.client);
      rogue.client->send(HeartRequest{});
      rogue.holdsUntil = now() + kLongestRaid;
    }
    if (raidsGiven > 0 && (!turnedAway || (now() - *turnedAway) % kClientWaits == 0)) {
      auto owner = connect();
      if (enter(*owner, "victim01", victimId) == FLAG_ENTER_SUCC) {
        entered = now();
      } else if (!turnedAway) {
        turnedAway = now();
      }
    }
    game.clock.advance(10);
  }
  ASSERT_TRUE(turnedAway);
  ASSERT_TRUE(entered) << raidsGiven << " raids were given on the village";
  EXPECT_LE(*entered - *turnedAway, kLongestRaid + kClientWaits);
  server->takeRefusals();
}

// A challenge on the ladder fights a copy of the rival's village: it keeps the rival from neither its village nor
// the raiders, even when a drop has been reported, and the rival's coming back does not end it.
TEST_F(HeldVillages, AnArenaChallengeHoldsNotTheRivalsVillage) {
  const int victimId = server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  {
    auto victim = connect();
    ASSERT_EQ(enter(*victim, "victim01", victimId), FLAG_ENTER_SUCC);
    victim->send(FinishNpcChallengeRequest{});
  }
  waitUntilGone(victimId);
  auto rogue = connect();
  const int rogueId = rogue->enter("rogue1");
  rogue->send(FinishNpcChallengeRequest{});
  rogue->send(ArenaInfoRequest{});
  const auto rivals = rogue->await<ArenaInfoReply>().value().rivals;
  const auto rival = std::ranges::find(rivals, victimId, &ArenaRival::playerId);
  ASSERT_NE(rival, rivals.end());
  rogue->send(ArenaBattleRequest{victimId, rival->rank});
  const std::string sign = rogue->await<BattleSignPush>().value().sign;
  ASSERT_EQ(rogue->await<ArenaBattleReply>().value().result, FLAG_REQUEST_BATTLE_SUCC);
  const BattleSigner signer = signerOf(sign);
  rogue->send(signer.interim({}, {kFirstDrop}));
  rogue->send(HeartRequest{});

  auto searcher = connect();
  searcher->enter("searcher");
  searcher->send(MultiBattleRequest{});
  EXPECT_EQ(searcher->await<MultiBattleReply>().value().battle.playerId, victimId);
  {
    auto owner = connect();
    EXPECT_EQ(enter(*owner, "victim01", victimId), FLAG_ENTER_SUCC);
  }
  server->editWorld([&](Exchange& exchange) { EXPECT_TRUE(exchange.store().raidOf(rogueId)); });
  server->takeRefusals();
}

// A rogue fights its raid to the end but reports it only once, as a raid still under way, and then sends nothing but
// heartbeats. Once the raid cannot be going on any longer, no other attacker is given the village while it is not
// settled, and the owner enters, and the raid is settled by the server's fight of that log before the owner is given
// its village: what its client is shown is what the server holds, and the rogue's going later books nothing more.
TEST_F(HeldVillages, ARaidThatOutlivesTheLongestARaidLastsIsSettledBeforeItsOwnerEnters) {
  RaidOnAStarter raided = raidAStarter("rogue1");
  ASSERT_FALSE(HasFailure());
  const int victimId = raided.victimId;
  const int rogueId = raided.attackerId;
  std::unique_ptr<RawClient>& rogue = raided.attacker;
  const KeptReports& fought = raided.raid.reports;
  const BattleSigner signer = signerOf(raided.raid.sign);
  rogue->send(signer.interim(fought.result, fought.log));
  awaitServed(*rogue);
  const Player before = server->player("victim01");

  for (int second = 0; second <= kLongestRaid; second += 10) {
    rogue->send(HeartRequest{});
    game.clock.advance(10);
  }
  // Until it is settled, no other attacker is given the storages that it has robbed.
  {
    auto next = connect();
    next->enter("nextup");
    next->send(MultiBattleRequest{});
    EXPECT_NE(next->await<MultiBattleReply>().value().battle.playerId, victimId);
  }
  {
    auto owner = connect();
    ASSERT_EQ(enter(*owner, "victim01", victimId), FLAG_ENTER_SUCC);
    const BuildingsDataReply shown = owner->await<BuildingsDataReply>().value();
    const Player entered = server->player("victim01");
    EXPECT_EQ(encode(shown).body, encode(BuildingsDataReply{villageOf(entered)}).body);
    EXPECT_LT(entered.purse.at(COST_GOLD), before.purse.at(COST_GOLD));
    server->editWorld([&](Exchange& exchange) {
      EXPECT_FALSE(exchange.store().raidOf(rogueId));
      EXPECT_THAT(exchange.store().log(victimId, LogKind::kDefence), testing::SizeIs(1));
    });

    rogue.reset();
    waitUntilGone(rogueId);
    EXPECT_EQ(server->player("victim01").purse, entered.purse);
    server->editWorld([&](Exchange& exchange) {
      EXPECT_THAT(exchange.store().log(victimId, LogKind::kDefence), testing::SizeIs(1));
      EXPECT_THAT(exchange.store().log(rogueId, LogKind::kAttack), testing::SizeIs(1));
    });
  }
  server->takeRefusals();
}

// A raider reports its result and its log and no interim report, as a client whose first drop came after the scouting
// and whose raid ended before a building fell, and logs in and enters on another connection while that log is fought.
// The entry waits for the fight, though the raid has no log of its own to fight for it, and the raid is settled by the
// fight, not lost for what it cost.
TEST_F(HeldVillages, AnEntryElsewhereWaitsForTheFightOfAResultThatCameWithoutAnInterimLog) {
  RaidOnAStarter raided = raidAStarter("raider");
  ASSERT_FALSE(HasFailure());
  const int raiderId = raided.attackerId;
  std::unique_ptr<RawClient>& raider = raided.attacker;
  const std::string& sign = raided.raid.sign;
  const KeptReports& fought = raided.raid.reports;
  const BattleOutcome& outcome = raided.raid.outcome;
  const int goldBefore = server->player("raider").purse.at(COST_GOLD);

  server->holdFights();
  raider->send(signerOf(sign).result(fought.result));
  raider->send(BattleCheckRequest{fought.log});
  for (int turn = 0; turn < 200 && server->fightsFought() == 0; ++turn) server->poll(1);
  ASSERT_EQ(server->fightsFought(), 1);
  auto again = connect();
  again->send(LoginRequest{"raider", "secret"});
  again->send(EnterRequest{raiderId});
  for (int turn = 0; turn < 50; ++turn) server->poll(1);
  server->holdFights(false);
  ASSERT_EQ(again->await<EnterReply>().value().result, FLAG_ENTER_SUCC);
  EXPECT_EQ(server->player("raider").purse.at(COST_GOLD), goldBefore + outcome.loot.gold);
  EXPECT_EQ(server->fightsFought(), 1);
  EXPECT_THAT(server->takeRefusals(), testing::IsEmpty());
}

// The battle of a refused log is over at once, lost: its village is neither robbed nor held, and the next searcher
// may have it.
TEST_F(HeldVillages, ARefusedLogEndsItsBattleAtOnceAndFreesTheVillage) {
  const int victimId = server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  const Player before = server->player("victim01");
  auto rogue = connect();
  rogue->enter("rogue1");
  ASSERT_EQ(searchAndForge(*rogue), victimId);
  EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("the log does not give the result")));

  {
    auto owner = connect();
    EXPECT_EQ(enter(*owner, "victim01", victimId), FLAG_ENTER_SUCC);
  }
  EXPECT_EQ(server->player("victim01").purse, before.purse);
  waitUntilGone(victimId);
  auto next = connect();
  next->enter("nextup");
  EXPECT_EQ(searchAndForge(*next), victimId);
  server->takeRefusals();
}

// The same for a raid that has reported a drop, which would hold the village for as long as a raid can last: its
// forged result is refused by the server's fight of its log, which settles it then and there, once.
TEST_F(HeldVillages, ARefusedLogOfARaidThatHasDroppedFreesTheVillageAtOnce) {
  const int victimId = server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  auto rogue = connect();
  const int rogueId = rogue->enter("rogue1");
  rogue->send(MultiBattleRequest{});
  const std::string sign = rogue->await<BattleSignPush>().value().sign;
  ASSERT_EQ(rogue->await<MultiBattleReply>().value().battle.playerId, victimId);
  const BattleSigner signer = signerOf(sign);
  const std::vector<replayAction> log{kFirstDrop, replayAction{.type = C2S_BATTLE_END}};
  rogue->send(signer.interim({}, log));
  rogue->send(signer.result({.isWin = true, .percent = 100, .stars = 3}));
  rogue->send(BattleCheckRequest{log});
  EXPECT_EQ(rogue->await<BattleResultReply>().value().result, FLAG_CHECK_BATTLE_FAIL);
  EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("the log does not give the result")));

  {
    auto owner = connect();
    EXPECT_EQ(enter(*owner, "victim01", victimId), FLAG_ENTER_SUCC);
  }
  rogue.reset();
  waitUntilGone(rogueId);
  server->editWorld([&](Exchange& exchange) {
    EXPECT_THAT(exchange.store().log(rogueId, LogKind::kAttack), testing::SizeIs(1));
    EXPECT_THAT(exchange.store().log(victimId, LogKind::kDefence), testing::SizeIs(1));
  });
  server->takeRefusals();
}

// A raider whose first drop came after the scouting has reported none when the owner comes home, which ends its raid,
// while the log that its result awaits is being fought. The result did not stand, and the raider is told so.
TEST_F(HeldVillages, AResultWhoseRaidTheOwnerEndedWhileItsLogWasFoughtIsToldThatItDidNotStand) {
  const int victimId = server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  auto raider = connect();
  raider->enter("raider");
  raider->send(MultiBattleRequest{});
  const std::string sign = raider->await<BattleSignPush>().value().sign;
  ASSERT_EQ(raider->await<MultiBattleReply>().value().battle.playerId, victimId);
  game.clock.advance(kScoutingAndWay + 15);
  const BattleSigner signer = signerOf(sign);
  raider->send(signer.result({.isWin = true, .percent = 50, .stars = 1}));
  server->holdFights();
  raider->send(BattleCheckRequest{{kFirstDrop, replayAction{.type = C2S_BATTLE_END}}});
  // The log is being fought before the owner comes: a turn may read the owner's entry before the raider's log.
  for (int turn = 0; turn < 200 && server->fightsFought() == 0; ++turn) server->poll(1);
  ASSERT_EQ(server->fightsFought(), 1);
  {
    auto owner = connect();
    ASSERT_EQ(enter(*owner, "victim01", victimId), FLAG_ENTER_SUCC);
  }
  ASSERT_EQ(server->fightsFought(), 1);
  server->holdFights(false);
  const auto told = raider->awaitUntil<BattleResultReply>(RawClient::Clock::now() + std::chrono::seconds(2));
  ASSERT_TRUE(told);
  EXPECT_EQ(told->result, FLAG_CHECK_BATTLE_FAIL);
  EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("the player is in no battle")));
}

// A rogue that goes on after its forged log was refused, on the same connection, gets none of its next logs fought:
// each is refused unfought and ends its battle as lost.
TEST_F(HeldVillages, AConnectionWhoseLogWasRefusedGetsNoMoreLogsFought) {
  server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  auto rogue = connect();
  rogue->enter("rogue1");
  for (int raid = 0; raid < 3; ++raid) {
    SCOPED_TRACE(raid);
    rogue->send(MultiBattleRequest{});
    const BattleSigner signer = signerOf(rogue->await<BattleSignPush>().value().sign);
    rogue->await<MultiBattleReply>().value();
    rogue->send(signer.result({.isWin = true, .percent = 100, .stars = 3}));
    rogue->send(BattleCheckRequest{{kFirstDrop, replayAction{.type = C2S_BATTLE_END}}});
    EXPECT_EQ(rogue->await<BattleResultReply>().value().result, FLAG_CHECK_BATTLE_FAIL);
    EXPECT_EQ(server->fightsFought(), 1);
  }
  EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("the log has not been fought")));
}

// Twenty rogues on sockets of their own search and forge their logs one after another: they are spread over the
// villages that fit, seeded, and every owner enters at once afterwards.
TEST_F(HeldVillages, SearchersAreSpreadOverTheVillagesThatFit) {
  constexpr int kVillages = 5;
  constexpr int kRogues = 20;
  std::vector<int> villages;
  for (int i = 0; i < kVillages; ++i) {
    villages.push_back(
        server->addAccount(fmt::format("victim{:02}", i), "secret", Preset::kLate, fmt::format("Victim {}", i)));
  }
  std::vector<std::unique_ptr<RawClient>> rogues;
  for (int i = 0; i < kRogues; ++i) {
    rogues.push_back(connect());
    rogues.back()->enter(fmt::format("rogue{:02}", i));
  }
  std::map<int, int> offered;  // Searches by village.
  for (auto& rogue : rogues) ++offered[searchAndForge(*rogue)];
  server->takeRefusals();

  ASSERT_EQ(std::ssize(offered), kVillages);
  for (const auto& [village, searches] : offered) {
    SCOPED_TRACE(village);
    EXPECT_LE(searches, kRogues / 2);
  }
  for (int i = 0; i < kVillages; ++i) {
    auto owner = connect();
    EXPECT_EQ(enter(*owner, fmt::format("victim{:02}", i), villages[i]), FLAG_ENTER_SUCC);
  }
}

}  // namespace
}  // namespace stockade::server
