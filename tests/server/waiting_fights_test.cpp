// What the fights that wait for a thread may hold, on raw sockets: a crowd's longest checks wait within their share of
// what the connections may hold, the rest kept aside with their connections, and a raider's short check goes beside
// them in the room kept for fights in good standing; all of it is given back as the fights come back.
#include <gmock/gmock.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "logic/battle/headless_raid.h"
#include "logic/battle/report_sink.h"
#include "logic/battle/unpack_battle.h"
#include "platform/device/digest.h"
#include "platform/net/frames.h"
#include "platform/settings.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "tests/server/served_game.h"
#include "tools/harness/longest_log.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;

class WaitingFights : public ServedGame {
 protected:
  std::unique_ptr<RawClient> reentered(const std::string& account) {
    auto client = std::make_unique<RawClient>(server->port(), [this] { server->poll(); });
    EXPECT_NE(client->enterExisting(account, "secret", RawClient::Clock::now() + 20s), 0) << account;
    return client;
  }
  static std::optional<BattleResultReply> verdictOf(RawClient& client) {
    client.readArrived();
    std::optional<BattleResultReply> verdict;
    while (const std::optional<Packet> packet = client.nextArrived()) {
      if (packet->id == S2C_BATTLE_RESULT) verdict = decode<BattleResultReply>(packet->body);
    }
    return verdict;
  }
};

// More rogues than the share holds each claim a battle and send the longest check, all of them whole in one turn,
// beside a raider's honest short one: the fights that wait never hold more than their share, those past it are kept
// aside and fought as room comes, every rogue is answered on its own connection, the raider's check goes in the room
// kept for fights in good standing before most of theirs, and once all are back nothing is held.
TEST_F(WaitingFights, HoldNoMoreThanTheirShareAndLeaveAShortHonestCheckItsRoom) {
  constexpr std::size_t kShare = LocalServer::kMostWaitingForFights;
  const WireBytes longest = longestCheckFrame();
  const int rogueCount = static_cast<int>(kShare / longest.size()) * 5 / 4;
  const int raiderId = server->addAccount("raider", "secret", Preset::kLate, "Raider");
  server->edit("raider", [](Player& player) { player.troops = {{ARMY_BARBARIAN, 20}}; });
  std::vector<std::unique_ptr<RawClient>> rogues;
  for (int rogue = 0; rogue < rogueCount; ++rogue) {
    const std::string name = fmt::format("rogue{:03}", rogue);
    server->addAccount(name, "secret", Preset::kLate, "");
    rogues.push_back(reentered(name));
    rogues.back()->send(MultiBattleRequest{});
    const std::string sign = rogues.back()->await<BattleSignPush>().value().sign;
    ASSERT_EQ(rogues.back()->await<MultiBattleReply>().value().result, FLAG_REQUEST_BATTLE_SUCC);
    rogues.back()->send(signerOf(sign).result({.isWin = true, .percent = 100, .stars = 3}));
  }
  auto raider = std::make_unique<RawClient>(server->port(), [this] { server->poll(); });
  ASSERT_EQ(raider->enterExisting("raider", "secret", RawClient::Clock::now() + 20s), raiderId);
  raider->send(MultiBattleRequest{});
  const std::string sign = raider->await<BattleSignPush>().value().sign;
  const battleData battle = unpackOpponentBattle(raider->await<MultiBattleReply>().value().battle, BATTLE_MODE_PVP);
  std::vector<RaidDrop> drops;
  for (int drop = 0; drop < 20; ++drop) drops.push_back({drop, ARMY_BARBARIAN, {0.5 + drop, 0.5}});
  KeptReports reports;
  HeadlessRaid(battle, drops, &reports).run();

  for (auto& rogue : rogues) write(*rogue, WireView(longest).first(longest.size() - 1));
  for (auto& rogue : rogues) ASSERT_EQ(::send(rogue->descriptor(), &longest.back(), 1, MSG_NOSIGNAL), 1);
  raider->send(signerOf(sign).result(reports.result));
  raider->send(BattleCheckRequest{reports.log});

  std::vector<std::optional<BattleResultReply>> answers(rogues.size());
  std::optional<BattleResultReply> verdict;
  std::ptrdiff_t answeredFirst = 0;
  const auto answered = [&] { return std::ranges::count_if(answers, [](const auto& one) { return one.has_value(); }); };
  for (int turn = 0; turn < 100'000 && (!verdict || answered() < std::ssize(rogues)); ++turn) {
    server->poll(1);
    for (std::size_t rogue = 0; rogue < rogues.size(); ++rogue) {
      if (!answers[rogue]) answers[rogue] = verdictOf(*rogues[rogue]);
    }
    if (!verdict && (verdict = verdictOf(*raider))) answeredFirst = answered();
  }
  ASSERT_TRUE(verdict);
  EXPECT_EQ(verdict->result, FLAG_CHECK_BATTLE_SUCC);
  EXPECT_LT(answeredFirst, std::ssize(rogues) / 2);
  EXPECT_EQ(answered(), std::ssize(rogues));
  for (const auto& answer : answers) EXPECT_EQ(answer.value_or(BattleResultReply{-1}).result, FLAG_CHECK_BATTLE_FAIL);
  // The share filled, and held no more than itself.
  EXPECT_GT(server->mostBytesWaitingForFights(), kShare / 2);
  EXPECT_LE(server->mostBytesWaitingForFights(), kShare);
  EXPECT_EQ(server->bytesWaitingForFights(), 0u);
  rogues.clear();
  raider.reset();
  for (int turn = 0; turn < 1000 && server->bytesHeld() > 0; ++turn) server->poll(1);
  EXPECT_EQ(server->bytesHeld(), 0u);
  server->takeRefusals();
}

}  // namespace
}  // namespace stockade::server
