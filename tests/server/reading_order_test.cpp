// Whom the loop reads first beside a crowd, and whom the bound of what all connections hold ends first, on raw
// sockets: a player who keeps up is not kept behind a crowd's backlogs by what a vouched crowd has read, and one caught
// in the middle of a short frame of its own is not ended for a crowd that holds far more of others' lines unread.
#include <gmock/gmock.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "logic/battle/headless_raid.h"
#include "logic/battle/unpack_battle.h"
#include "platform/net/frames.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "protocol/friends/friend_packets.h"
#include "server/local_server.h"
#include "server/net/reading_share.h"
#include "server/net/sockets.h"
#include "server/net/step_times.h"
#include "server/world/presets.h"
#include "tests/server/served_game.h"
#include "tests/support/server/reading_turns.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;

constexpr int kTroops = 2;

class ReadingOrder : public ServedGame {
 protected:
  ReadingOrder() {
    ServerOptions options = ServerOptions::quick(home.path());
    readingClock.noteIn(options);
    server.emplace(options);
  }

  std::unique_ptr<RawClient> connect() {
    return std::make_unique<RawClient>(server->port(), [this] { server->poll(); });
  }
  // An account of the late game's village with a few troops, logged in and entered.
  std::unique_ptr<RawClient> entered(const std::string& account) {
    server->addAccount(account, "secret", Preset::kLate, "");
    server->edit(account, [](Player& player) { player.troops = {{ARMY_BARBARIAN, 10 * kTroops}}; });
    auto client = connect();
    EXPECT_NE(client->enterExisting(account, "secret", RawClient::Clock::now() + 20s), 0) << account;
    return client;
  }
  // Searches, and plays the battle found with a few troops as the client would, answering its result and its log.
  static std::pair<BattleResultRequest, BattleCheckRequest> raid(RawClient& raider) {
    raider.send(MultiBattleRequest{});
    const std::string sign = raider.await<BattleSignPush>().value().sign;
    const battleData battle = unpackOpponentBattle(raider.await<MultiBattleReply>().value().battle, BATTLE_MODE_PVP);
    std::vector<RaidDrop> drops;
    for (int drop = 0; drop < kTroops; ++drop) drops.push_back({drop, ARMY_BARBARIAN, {0.5 + drop, 0.5}});
    KeptReports reports;
    HeadlessRaid(battle, drops, &reports).run();
    return {signerOf(sign).result(reports.result), BattleCheckRequest{reports.log}};
  }
  // Entered, with a raid of its own upheld, which vouches for its account.
  std::unique_ptr<RawClient> vouchedFor(const std::string& account) {
    auto client = entered(account);
    const auto [result, check] = raid(*client);
    client->send(result);
    client->send(check);
    EXPECT_EQ(client->await<BattleResultReply>().value().result, FLAG_CHECK_BATTLE_SUCC) << account;
    return client;
  }
  // Reads all that has come, and says whether the connection is still open.
  static bool drained(RawClient& client) {
    const bool isOpen = client.readArrived();
    while (client.nextArrived()) {
    }
    return isOpen;
  }
  // Each of the crowd asks for its role, a round at a time, each round read before the next is sent: a crowd that keeps
  // up, until that kind has had most of the reading's last second.
  void keepUp(std::vector<std::unique_ptr<RawClient>>& crowd, int rounds) {
    for (int round = 0; round < rounds; ++round) {
      for (auto& member : crowd) member->send(GetRoleRequest{});
      for (long read = 0; read < static_cast<long>(crowd.size());) {
        server->poll(1);
        read += std::ranges::count(server->takeRequests(), C2S_GET_ROLE);
      }
    }
  }
  // Each of the crowd sends so many beats at once, and the server reads until each has had four read: the first kept
  // up, the rest are backlogs.
  void sendBacklogs(std::vector<std::unique_ptr<RawClient>>& crowd, int backlog) {
    for (auto& member : crowd) {
      for (int beat = 0; beat < backlog; ++beat) member->send(HeartRequest{});
    }
    for (long beats = 0; beats < 4 * static_cast<long>(crowd.size());) {
      server->poll();
      beats += std::ranges::count(server->takeRequests(), C2S_HEART);
    }
  }
  int turnsUntilRead(PacketId kind, int most) { return server::turnsUntilRead(*server, kind, most); }
  // So that what was read before, such as the entries, has left the reading's last second.
  void letTheSecondPass() { readingClock.pass(ReadingShare::kMemory + 100ms); }

  // A player beside a crowd of 24 that says nothing yet and 24 talkers each sending a backlog of 300 beats, what was
  // read of them gone from the reading's second.
  struct BesideCrowdAndBacklogs {
    std::unique_ptr<RawClient> player;
    std::vector<std::unique_ptr<RawClient>> crowd;
    std::vector<std::unique_ptr<RawClient>> talkers;
  };
  BesideCrowdAndBacklogs enteredBesideCrowdAndBacklogs() {
    BesideCrowdAndBacklogs scene{entered("player"), {}, {}};
    for (int member = 0; member < 24; ++member) scene.crowd.push_back(entered(fmt::format("crowd{:02}", member)));
    for (int talker = 0; talker < 24; ++talker) scene.talkers.push_back(entered(fmt::format("talker{:02}", talker)));
    server->takeRequests();
    sendBacklogs(scene.talkers, 300);
    letTheSecondPass();
    return scene;
  }
  // Each of the crowd has one request read that costs 10 ms, as a claim that the loop reads itself.
  void crowdsCostlyRequestsRead(std::vector<std::unique_ptr<RawClient>>& crowd) {
    server->slowRequests(10ms);
    for (auto& member : crowd) member->send(FriendListRequest{});
    for (long read = 0; read < static_cast<long>(crowd.size());) {
      server->poll(1);
      read += std::ranges::count(server->takeRequests(), C2S_GET_FRIEND_LIST);
    }
  }

  HandReadingClock readingClock;
};

// A vouched crowd, each of whose accounts won a battle, reads within a share of its own: what it has read, request
// after request as each came, is no reading of those that keep up, and when a crowd of backlogs comes behind it, a
// player who keeps up and whom nothing has vouched for yet is read in the first turn that finds its request, not
// behind every backlog until the reading's last second has turned.
TEST_F(ReadingOrder, WhatAVouchedCrowdHasReadLeavesAPlayerWhoKeepsUpAheadOfACrowdsBacklogs) {
  constexpr int kVouched = 8;
  constexpr int kRounds = 40;  // Of a request each, a millisecond each: most of the reading's last second.
  constexpr int kTalkers = 8;
  constexpr int kBacklog = 300;  // Beats that each talker sends at once: more than the turns below read.
  auto raider = entered("raider");
  std::vector<std::unique_ptr<RawClient>> vouched;
  for (int rogue = 0; rogue < kVouched; ++rogue) vouched.push_back(vouchedFor(fmt::format("rogue{:02}", rogue)));
  std::vector<std::unique_ptr<RawClient>> talkers;
  for (int talker = 0; talker < kTalkers; ++talker) talkers.push_back(entered(fmt::format("talker{:02}", talker)));
  server->takeRequests();
  letTheSecondPass();

  server->slowRequests(1ms);
  keepUp(vouched, kRounds);
  sendBacklogs(talkers, kBacklog);
  raider->send(GetRoleRequest{});
  EXPECT_LE(turnsUntilRead(C2S_GET_ROLE, 200), 1);
  server->slowRequests(0ms);
  for (auto& rogue : vouched) drained(*rogue);
}

// The machine holds the loop off its cores for longer than each request takes to read, as a loaded one does, while a
// vouched crowd and a player vouched for as much each send a request at once beside backlogs that fill the others'
// share: a turn reads its share of those vouched for by the loop's own time on a core, four requests of a millisecond
// each, and the player, wherever its place among them, is read within the turns that the crowd's requests fill, where
// shares counted on the clock read one of them a turn and left the player a turn behind each one ahead of it.
TEST_F(ReadingOrder, AVouchedPlayerWaitsForNoMoreTurnsOfACrowdsRequestsWhereTheMachineHoldsTheLoopOffItsCores) {
  constexpr int kVouched = 12;
  constexpr int kTalkers = 8;
  constexpr int kBacklog = 300;
  std::vector<std::unique_ptr<RawClient>> vouched;
  for (int member = 0; member <= kVouched; ++member) {
    vouched.push_back(vouchedFor(member == kVouched ? "player" : fmt::format("rogue{:02}", member)));
  }
  std::vector<std::unique_ptr<RawClient>> talkers;
  for (int talker = 0; talker < kTalkers; ++talker) talkers.push_back(entered(fmt::format("talker{:02}", talker)));
  server->takeRequests();
  letTheSecondPass();

  server->slowRequests(1ms);
  readingClock.holdOffCores(3ms);
  sendBacklogs(talkers, kBacklog);
  for (auto& member : vouched) member->send(GetRoleRequest{});
  int turns = 0;
  for (long read = 0; read < static_cast<long>(vouched.size()) && turns < 200; ++turns) {
    server->poll();
    read += std::ranges::count(server->takeRequests(), C2S_GET_ROLE);
  }
  // Four a turn, and a turn more for a read that the first turn's backlogs took of the share.
  EXPECT_LE(turns, (kVouched + 1) / 4 + 2);
  readingClock.holdOffCores(0ms);
  server->slowRequests(0ms);
  for (auto& member : vouched) drained(*member);
  for (auto& talker : talkers) drained(*talker);
}

// A crowd of the player's own source first keeps up, a request at a time, until that kind has had most of the reading's
// last second, and then sends backlogs that fill every turn: the share turns to the backlogs, each of which is read
// turn after turn, and a player who keeps up, read longer ago than any of them, is read in the first turn that finds
// its request, not once the share has turned back; and so are its next ones, read more lately than some of the
// backlogs but fewer times within the second, which waited behind every backlog for the share to turn back (57 turns).
TEST_F(ReadingOrder, APlayerWhoKeepsUpGoesBeforeBacklogsReadSinceWhateverTheShare) {
  constexpr int kCrowd = 12;  // At a millisecond a request, more than a turn reads: some are read longer ago.
  constexpr int kRounds = 40;
  constexpr int kBacklog = 300;
  auto player = entered("player");
  std::vector<std::unique_ptr<RawClient>> crowd;
  for (int member = 0; member < kCrowd; ++member) crowd.push_back(entered(fmt::format("crowd{:02}", member)));
  server->takeRequests();
  letTheSecondPass();

  server->slowRequests(1ms);
  keepUp(crowd, kRounds);
  sendBacklogs(crowd, kBacklog);
  for (int request = 0; request < 3; ++request) {
    player->send(GetRoleRequest{});
    EXPECT_EQ(turnsUntilRead(C2S_GET_ROLE, 200), 1) << "request " << request;
    ASSERT_TRUE(player->await<GetRoleReply>());
  }
  server->slowRequests(0ms);
  for (auto& member : crowd) drained(*member);
}

// A crowd of the player's own source keeps up, each of its accounts asking more often than the player, a request at a
// time and each read before the next: the player's request, sent just after its last was read, as a raid's result
// after its search, goes before all of theirs, though each of theirs was read before its last; by when each was last
// read, it waited for the whole crowd, a turn and more.
TEST_F(ReadingOrder, APlayerWhoAsksLessOftenThanACrowdThatKeepsUpGoesFirstThoughItWasReadLast) {
  constexpr int kCrowd = 12;  // At a millisecond each, more than a turn reads.
  constexpr int kRounds = 5;
  auto player = entered("player");
  std::vector<std::unique_ptr<RawClient>> crowd;
  for (int member = 0; member < kCrowd; ++member) crowd.push_back(entered(fmt::format("crowd{:02}", member)));
  server->takeRequests();
  letTheSecondPass();

  server->slowRequests(1ms);
  keepUp(crowd, kRounds);
  player->send(GetRoleRequest{});
  ASSERT_TRUE(player->await<GetRoleReply>());
  server->takeRequests();
  for (auto& member : crowd) member->send(GetRoleRequest{});
  player->send(HeartRequest{});
  server->poll();
  const std::vector<PacketId> read = server->takeRequests();
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.front(), C2S_HEART);
  server->slowRequests(0ms);
  for (auto& member : crowd) drained(*member);
}

// A crowd each of whose accounts has one costly request read, such as a claim that the loop reads itself, turns the
// share to the backlogs by their sum, and the turns that it takes, each of its accounts read longer ago than any
// backlog, leave some backlogs unread within the second: a player who keeps up, whose one cheap request of the second
// was read before some backlogs' last and as often as they, is read in the first turn that finds its next, not once the
// backlogs' reading has caught up with all of the crowd's (two turns).
TEST_F(ReadingOrder, APlayerWhoKeepsUpGoesBeforeBacklogsWhereACrowdsCostlyRequestsTurnedTheShare) {
  auto [player, crowd, talkers] = enteredBesideCrowdAndBacklogs();

  server->slowRequests(1ms);
  player->send(GetRoleRequest{});
  ASSERT_EQ(turnsUntilRead(C2S_GET_ROLE, 200), 1);
  ASSERT_TRUE(player->await<GetRoleReply>());
  crowdsCostlyRequestsRead(crowd);
  player->send(GetRoleRequest{});
  EXPECT_EQ(turnsUntilRead(C2S_GET_ROLE, 200), 1);
  server->slowRequests(0ms);
  for (auto& member : crowd) drained(*member);
  for (auto& talker : talkers) drained(*talker);
}

// As above, but the player's own request before was as costly as each of the crowd's, as a raid's search beside claims
// that the loop reads itself, and the backlogs' were cheap: the player, read as often as each of the crowd and more
// lately, its reading an equal share of the second's, is read in the first turn that finds its next, not once every
// backlog has been read since its search.
TEST_F(ReadingOrder, APlayerWhoseRequestCostAsMuchAsACrowdsGoesBeforeBacklogsWhereTheCrowdTurnedTheShare) {
  auto [player, crowd, talkers] = enteredBesideCrowdAndBacklogs();

  crowdsCostlyRequestsRead(crowd);
  player->send(FriendListRequest{});
  ASSERT_LE(turnsUntilRead(C2S_GET_FRIEND_LIST, 200), 2);
  server->slowRequests(1ms);
  player->send(GetRoleRequest{});
  EXPECT_EQ(turnsUntilRead(C2S_GET_ROLE, 200), 1);
  server->slowRequests(0ms);
  for (auto& member : crowd) drained(*member);
  for (auto& talker : talkers) drained(*talker);
  drained(*player);
}

// A player who keeps up sends a request and one straight behind it, as a raid's result and its log, beside a crowd of
// backlogs that fills every turn's reading: both are read in the first turn that finds them, not the second a turn
// later for a round of the crowd's that came between them.
TEST_F(ReadingOrder, APlayersRequestAndTheOneBehindItAreReadInOneTurnBesideBacklogsThatFillIt) {
  constexpr int kTalkers = 8;
  constexpr int kBacklog = 300;
  auto player = entered("player");
  std::vector<std::unique_ptr<RawClient>> talkers;
  for (int talker = 0; talker < kTalkers; ++talker) talkers.push_back(entered(fmt::format("talker{:02}", talker)));
  server->takeRequests();
  letTheSecondPass();

  server->slowRequests(1ms);
  sendBacklogs(talkers, kBacklog);
  for (int pair = 0; pair < 3; ++pair) {
    player->send(GetRoleRequest{});
    player->send(GetRoleRequest{});
    server->poll();
    const std::vector<PacketId> read = server->takeRequests();
    EXPECT_EQ(std::ranges::count(read, C2S_GET_ROLE), 2) << "pair " << pair;
    EXPECT_GT(std::ranges::count(read, C2S_HEART), 0) << "the crowd was not read beside it";
    for (int answers = 0; answers < 2; ++answers) ASSERT_TRUE(player->await<GetRoleReply>());
  }
  server->slowRequests(0ms);
}

// A raider caught in the middle of its check, of which a part has come, beside players that read nothing of what the
// server sends them: once the lines they hold unread fill the bound of what all connections hold, those that hold most
// of them are ended, not the raider for the little of its own that it holds; the rest of its check comes, and it is
// fought and upheld.
TEST_F(ReadingOrder, APlayerMidCheckIsNotEndedForLinesThatACrowdHoldsUnread) {
  constexpr int kDeaf = 12;
  constexpr int kMostPushes = 40;
  const Packet line{S2C_HEART, WireBytes(1024 * 1024)};
  auto raider = entered("raider");
  std::vector<std::unique_ptr<RawClient>> deaf;
  for (int count = 0; count < kDeaf; ++count) deaf.push_back(entered(fmt::format("deaf{:02}", count)));
  const auto [result, check] = raid(*raider);
  WireBytes frame;
  appendFrame(frame, toPayload(encode(check)));
  const std::size_t half = frame.size() / 2;
  raider->send(result);
  write(*raider, WireView(frame).first(half));
  for (int turn = 0; turn < 20; ++turn) server->poll(1);

  // The deaf never read: the server's own count tells when some of them have been ended.
  const auto someEnded = [&] { return server->connections() < kDeaf + 1; };
  bool isOpen = true;
  for (int push = 0; push < kMostPushes && isOpen && !someEnded(); ++push) {
    server->push(line);
    for (int turn = 0; turn < 20 && isOpen; ++turn) {
      server->poll(1);
      isOpen = drained(*raider);
    }
  }
  ASSERT_TRUE(someEnded()) << "the lines held unread never reached the bound";
  // What the system took for it before an end would still come first.
  for (int turn = 0; turn < 200 && isOpen; ++turn) {
    server->poll(1);
    isOpen = drained(*raider);
  }
  ASSERT_TRUE(isOpen) << "the raider was ended for the part of its check that it had sent";
  write(*raider, WireView(frame).subspan(half));
  EXPECT_EQ(raider->await<BattleResultReply>().value_or(BattleResultReply{-1}).result, FLAG_CHECK_BATTLE_SUCC);
}

// A raider ended at the bound in the middle of its short check, beside players that read nothing either, spends
// nothing of what its account's logs may this minute: on its next login its check of the same kind is fought and
// upheld, not refused as past the minute's allowance.
TEST_F(ReadingOrder, APlayerEndedMidItsShortCheckKeepsWhatItsLogsMay) {
  constexpr int kDeaf = 4;  // Together they pass the bound before any passes what one connection may hold unsent.
  constexpr int kMostPushes = 80;
  const Packet line{S2C_HEART, WireBytes(1024 * 1024)};
  auto raider = entered("raider");
  std::vector<std::unique_ptr<RawClient>> deaf;
  for (int count = 0; count < kDeaf; ++count) deaf.push_back(entered(fmt::format("deaf{:02}", count)));
  const int raiderId = server->player("raider").id;
  const auto [result, check] = raid(*raider);
  WireBytes frame;
  appendFrame(frame, toPayload(encode(check)));
  ASSERT_LT(frame.size(), Connection::kReadPiece);
  raider->send(result);
  write(*raider, WireView(frame).first(frame.size() / 2));
  const std::string endedAtTheBound = fmt::format("player {} holds", raiderId);
  for (int push = 0; push < kMostPushes && log.text().find(endedAtTheBound) == std::string::npos; ++push) {
    server->push(line);
    for (int turn = 0; turn < 5; ++turn) server->poll(1);
  }
  ASSERT_THAT(log.text(), testing::HasSubstr(endedAtTheBound));

  raider = connect();
  ASSERT_EQ(raider->enterExisting("raider", "secret", RawClient::Clock::now() + 20s), raiderId);
  const auto [again, itsCheck] = raid(*raider);
  raider->send(again);
  raider->send(itsCheck);
  EXPECT_EQ(raider->await<BattleResultReply>().value_or(BattleResultReply{-1}).result, FLAG_CHECK_BATTLE_SUCC);
}

// The marked account's waits for a turn to read it are told by the place that the order gave it as each turn passed it
// over: a player that keeps up and then sends a backlog beside others' has the turns that it waited as a backlog
// counted to the backlogs' place, those before to the place of those that keep up, and to no other place; and the
// parts of each wait, once it is read, come to the whole of it.
TEST_F(ReadingOrder, TheMarkedAccountsWaitsForATurnAreToldByThePlaceThatItHeld) {
  constexpr int kTalkers = 8;
  constexpr int kBacklog = 300;
  constexpr std::array kByPlace{Step::kMarkedPassedOverVouched,   Step::kMarkedPassedOverKeepingUp,
                                Step::kMarkedPassedOverLong,      Step::kMarkedPassedOverBacklog,
                                Step::kMarkedPassedOverPastShare, Step::kMarkedPassedOverRefuted};
  auto player = entered("player");
  std::vector<std::unique_ptr<RawClient>> talkers;
  for (int talker = 0; talker < kTalkers; ++talker) talkers.push_back(entered(fmt::format("talker{:02}", talker)));
  server->takeRequests();
  letTheSecondPass();
  const auto micros = [](Step step) { return stepTimes().of(step).micros.load(); };
  const auto waits = [] { return stepTimes().of(Step::kMarkedPassedOver).count.load(); };
  const std::uint64_t waitedBefore = micros(Step::kMarkedPassedOver);
  const std::uint64_t waitsBefore = waits();
  std::array<std::uint64_t, kByPlace.size()> before{};
  for (std::size_t place = 0; place < kByPlace.size(); ++place) before[place] = micros(kByPlace[place]);
  markAccount(stepTimes(), "player");

  server->slowRequests(1ms);
  talkers.push_back(std::move(player));
  sendBacklogs(talkers, kBacklog);
  // Until it has waited as a backlog and been read, as one left unread a second is.
  for (int turn = 0; turn < 400 && waits() < waitsBefore + 2; ++turn) server->poll();
  server->slowRequests(0ms);
  markAccount(stepTimes(), "");

  ASSERT_GE(waits(), waitsBefore + 2) << "the player was not passed over and read twice";
  const std::uint64_t waited = micros(Step::kMarkedPassedOver) - waitedBefore;
  std::uint64_t byPlaces = 0;
  for (std::size_t place = 0; place < kByPlace.size(); ++place) {
    const std::uint64_t inPlace = micros(kByPlace[place]) - before[place];
    byPlaces += inPlace;
    const Step step = kByPlace[place];
    const bool isItsPlace = step == Step::kMarkedPassedOverKeepingUp || step == Step::kMarkedPassedOverBacklog;
    if (isItsPlace) {
      EXPECT_GT(inPlace, 0U) << kStepNames[static_cast<std::size_t>(step)];
    } else {
      EXPECT_EQ(inPlace, 0U) << kStepNames[static_cast<std::size_t>(step)];
    }
  }
  EXPECT_EQ(byPlaces, waited);
  for (auto& talker : talkers) drained(*talker);
}

}  // namespace
}  // namespace stockade::server
