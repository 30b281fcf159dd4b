// No attacker keeps a village from its owner, or from other attackers, for longer than a raid of its can last: rogue
// clients on raw sockets, on a server without the developers' switch.
#include <fmt/format.h>

#include <map>
#include <memory>
#include <vector>

#include "logic/battle/report_sink.h"
#include "platform/device/digest.h"
#include "platform/settings.h"
#include "protocol/account/login_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "server/battle/settlement.h"
#include "server/game/exchange.h"
#include "server/world/presets.h"
#include "tests/server/raw_client.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using testing::Contains;
using testing::HasSubstr;

// In seconds: a raid's scouting, and the way there and back, as the client has them.
constexpr int kScoutingAndWay = 45;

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

  // A search, whose opponent is returned, and a result with three stars and a log without a drop, which is refused.
  int searchAndForge(RawClient& rogue) {
    rogue.send(MultiBattleRequest{});
    const std::string sign = rogue.await<BattleSignPush>().value().sign;
    const int opponent = rogue.await<MultiBattleReply>().value().battle.playerId;
    const BattleSigner signer{sign, settings().BATTLE_RESULT_VERIFY_KEY, settings().BATTLE_RESULT_EXTRA_CHECK_KEY,
                              util::MD5String};
    rogue.send(signer.result({.isWin = true, .percent = 100, .stars = 3}));
    rogue.send(BattleCheckRequest{});
    EXPECT_EQ(rogue.await<BattleResultReply>().value().result, FLAG_CHECK_BATTLE_FAIL);
    return opponent;
  }
};

// One rogue raids by name, holds a raid found by a search with heartbeats, and comes back to raid again: its owner is
// kept out only through the scouting of the one raid, and the rogue is not given the village again.
TEST_F(HeldVillages, ARaidThatDropsNothingEndsWithItsScoutingAndTheVillageIsNotGivenAgainToItsAttacker) {
  const int victimId = server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  auto rogue = connect();
  const int rogueId = rogue->enter("rogue");
  ASSERT_EQ(rogue->await<EnterReply>().value().result, FLAG_ENTER_SUCC);

  rogue->send(TestBattleRequest{"Victim"});
  EXPECT_EQ(rogue->await<TestBattleReply>().value().result, FLAG_REQUEST_BATTLE_FAIL);
  EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("raids by name are for developers' servers")));
  {
    auto owner = connect();
    EXPECT_EQ(enter(*owner, "victim01", victimId), FLAG_ENTER_SUCC);
  }
  waitUntilGone(victimId);

  rogue->send(MultiBattleRequest{});
  ASSERT_EQ(rogue->await<MultiBattleReply>().value().battle.playerId, victimId);
  game.clock.advance(kScoutingAndWay - 10);
  rogue->send(HeartRequest{});
  {
    auto owner = connect();
    EXPECT_EQ(enter(*owner, "victim01", victimId), FLAG_ENTER_IN_BATTLE);
  }
  server->takeRefusals();
  game.clock.advance(10);
  rogue->send(HeartRequest{});
  {
    auto owner = connect();
    EXPECT_EQ(enter(*owner, "victim01", victimId), FLAG_ENTER_SUCC);
    // Entering ended the raid, so a drop reported now comes too late.
    server->editWorld([&](Exchange& exchange) { EXPECT_FALSE(exchange.store().raidOf(rogueId)); });
  }
  waitUntilGone(victimId);

  for (int minutes = 0; minutes * 60 < kRaidedAgainAfter; minutes += 3) {
    rogue = connect();
    ASSERT_EQ(enter(*rogue, "rogue", rogueId), FLAG_ENTER_SUCC);
    rogue->send(MultiBattleRequest{});
    EXPECT_TRUE(isRobot(rogue->await<MultiBattleReply>().value().battle.playerId));
    auto owner = connect();
    EXPECT_EQ(enter(*owner, "victim01", victimId), FLAG_ENTER_SUCC);
    owner.reset();
    waitUntilGone(victimId);
    game.clock.advance(3 * 60);
  }
  rogue = connect();
  ASSERT_EQ(enter(*rogue, "rogue", rogueId), FLAG_ENTER_SUCC);
  rogue->send(MultiBattleRequest{});
  EXPECT_EQ(rogue->await<MultiBattleReply>().value().battle.playerId, victimId);
}

// The battle of a refused log is over at once, lost: its village is neither robbed nor held, and the next searcher
// may have it.
TEST_F(HeldVillages, ARefusedLogEndsItsBattleAtOnceAndFreesTheVillage) {
  const int victimId = server->addAccount("victim01", "secret", Preset::kLate, "Victim");
  const Player before = server->player("victim01");
  auto rogue = connect();
  rogue->enter("rogue");
  ASSERT_EQ(searchAndForge(*rogue), victimId);
  EXPECT_THAT(server->takeRefusals(), Contains(HasSubstr("the log does not give the result")));

  {
    auto owner = connect();
    EXPECT_EQ(enter(*owner, "victim01", victimId), FLAG_ENTER_SUCC);
  }
  EXPECT_EQ(server->player("victim01").purse, before.purse);
  waitUntilGone(victimId);
  auto next = connect();
  next->enter("next");
  EXPECT_EQ(searchAndForge(*next), victimId);
  server->takeRefusals();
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
