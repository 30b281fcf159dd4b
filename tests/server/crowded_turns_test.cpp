// A player of a source within its share of the places, beside a crowd of a source past it: its requests wait behind
// none of the crowd's in the reading, and its connection behind no more of a flood's in the listening queue than a
// turn's share of time for newcomers takes.
#include <gmock/gmock.h>

#include <chrono>

#include <fmt/format.h>

#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "server/local_server.h"
#include "server/net/step_times.h"
#include "tests/support/server/reading_turns.h"
#include "tests/support/server/small_server.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kHonestHost = kLoopbackHost;  // 127.0.0.1
constexpr std::uint32_t kCrowdHost = 0x7F000101;      // 127.0.1.1, of a network of its own.
constexpr std::uint32_t kFloodNetworks = 0x7F020000;  // 127.2.0.0/16, whose networks count from 0.

class CrowdedTurns : public SmallServerTest {
 protected:
  static constexpr int kPlaces = 24;
  // From one address of their own network: 16 of 24 places, where two networks' share of an address is 12.
  static constexpr int kCrowd = 16;

  void SetUp() override {
    start(kPlaces, kCrowd, [this](ServerOptions& options) { readingClock.noteIn(options); });
  }
  void TearDown() override { server->takeRefusals(); }

  RawClient entered(std::uint32_t host, const std::string& account) {
    RawClient client = from(host);
    EXPECT_TRUE(enters(client, account)) << account;
    return client;
  }
  int turnsUntilRead(PacketId kind, int most) { return server::turnsUntilRead(*server, kind, most); }

  HandReadingClock readingClock;
};

// The crowd first keeps up, a request at a time, until that kind has had most of the reading's last second, and then
// sends backlogs that fill every turn: the share turns to the backlogs, and a player who keeps up would wait behind
// them for it to turn back, and then behind every one of the crowd's connections left unread longer than its own. Of a
// source within its share, it is read in the first turn that finds its request.
TEST_F(CrowdedTurns, APlayerWithinItsShareWaitsBehindNoneOfACrowdsBacklogsWhateverTheShare) {
  constexpr int kKeptUpBeats = 400;  // Read one at a time, a millisecond each: most of the reading's last second.
  constexpr int kBacklog = 300;      // Beats that each sends at once: more than the turns below read.
  constexpr int kMostTurns = 300;
  std::vector<RawClient> crowd;
  for (int member = 0; member < kCrowd; ++member)
    crowd.push_back(entered(kCrowdHost, fmt::format("crowd{:02}", member)));
  RawClient honest = entered(kHonestHost, "annabel");
  server->takeRequests();

  server->slowRequests(1ms);
  for (int beat = 0; beat < kKeptUpBeats; ++beat) {
    crowd[beat % kCrowd].send(HeartRequest{});
    while (std::ranges::count(server->takeRequests(), C2S_HEART) == 0) server->poll(1);
  }
  for (RawClient& member : crowd) {
    for (int beat = 0; beat < kBacklog; ++beat) member.send(HeartRequest{});
  }
  long lastTurnRead = 0;
  for (long read = 0; read < 2 * kCrowd;) {
    server->poll();
    lastTurnRead = std::ranges::count(server->takeRequests(), C2S_HEART);
    read += lastTurnRead;
  }
  ASSERT_LT(lastTurnRead, kCrowd);  // Each turn leaves members unread.

  // Each time, as the crowd's connections are left unread longer and its backlogs have more of the share.
  for (int request = 0; request < 3; ++request) {
    honest.send(GetRoleRequest{});
    EXPECT_LE(turnsUntilRead(C2S_GET_ROLE, kMostTurns), 1) << "request " << request;
    server->poll();  // Its answer, and a turn more of the crowd's.
    ASSERT_TRUE(honest.await<GetRoleReply>());
  }
  // The crowd is still read meanwhile, its backlogs not yet through.
  server->poll();
  EXPECT_GT(std::ranges::count(server->takeRequests(), C2S_HEART), 0);
  server->slowRequests(0ms);
}

// A crowd within its share, of another network than the player's, an address each, whose accounts were read longer
// ago than the player's, sends a request each at once, each a millisecond of the loop: the networks take turns among
// those that keep up, and the player's request, behind the crowd's in the order by when each account was last read,
// is read after one of theirs at most.
TEST_F(CrowdedTurns, APlayerWaitsForOneRequestAtMostOfACrowdOfAnotherNetworkWithinItsShare) {
  constexpr int kWithinShare = 10;  // Of another network's 12 places, one an address.
  std::vector<RawClient> crowd;
  for (int member = 0; member < kWithinShare; ++member) {
    crowd.push_back(entered(kCrowdHost + member, fmt::format("crowd{:02}", member)));
  }
  RawClient honest = entered(kHonestHost, "annabel");
  ASSERT_TRUE(isServed(honest));  // Its account read last of all.
  server->takeRequests();

  server->slowRequests(1ms);
  for (RawClient& member : crowd) member.send(GetRoleRequest{});
  honest.send(HeartRequest{});
  std::vector<PacketId> read;
  while (std::ranges::count(read, C2S_HEART) == 0) {
    server->poll(1);
    std::ranges::copy(server->takeRequests(), std::back_inserter(read));
  }
  EXPECT_LE(std::ranges::find(read, C2S_HEART) - read.begin(), 1);
  server->slowRequests(0ms);
}

// A flood of connections that close as soon as they are made, from many networks, fills the listening queue ahead of
// a player's login. After a long turn, the next takes newcomers for a quarter as long, up to its ceiling of 50 ms,
// past the least count of a turn: on a machine fast enough for it, the player's connection is taken with the flood's
// in that one turn, and on a slower one the turn stops short of it only once its share of time has run out. The
// flood's, closed before they were taken, hold no place meanwhile, which would leave the player none.
TEST_F(CrowdedTurns, ATurnTakesNewcomersForAShareOfTheTurnBeforeBesideAFloodThatClosesAtOnce) {
  constexpr int kFlood = 300;  // Over four times the least count of a turn.
  RawClient honest = entered(kHonestHost, "annabel");
  server->takeRequests();
  server->slowRequests(400ms);
  honest.send(GetRoleRequest{});
  ASSERT_EQ(turnsUntilRead(C2S_GET_ROLE, 100), 1);  // A turn of 400 ms at least, the one before the flood's.
  server->slowRequests(0ms);

  // Taken by the loop, or closed by the listener's own thread before the loop came to them.
  const auto takenOrClosed = [] {
    return stepTimes().of(Step::kQueued).count.load() + stepTimes().of(Step::kClosedUntaken).count.load();
  };
  const auto takenBefore = takenOrClosed();
  for (int flood = 0; flood < kFlood; ++flood) {
    RawClient(server->port(), {}, kFloodNetworks + (flood % 16) * 256 + 1 + flood / 16 % 8);
  }
  RawClient newcomer(
      server->port(), [this] { server->poll(); }, kHonestHost);
  newcomer.send(LoginRequest{"crowd00", "secret"});
  const auto turnBegan = std::chrono::steady_clock::now();
  server->poll();
  const auto turnTook = std::chrono::steady_clock::now() - turnBegan;
  const auto taken = static_cast<int>(takenOrClosed() - takenBefore);
  // Past the least count of a turn, for as long as its share lets.
  if (taken < kFlood + 1) {
    EXPECT_GE(turnTook, 50ms) << "the turn stopped taking after " << taken;
  }
  EXPECT_EQ(newcomer.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  ASSERT_TRUE(honest.await<GetRoleReply>());
  EXPECT_TRUE(honest.readArrived());
}

// A flood that has filled the listening queue past a quarter of its bound, faster than a turn's share of time takes,
// would soon have the system drop newcomers' handshakes: the turn takes on past its share until the queue is below
// that, so long at most.
TEST_F(CrowdedTurns, ATurnTakesOnPastItsShareWhileAFloodFillsTheListeningQueue) {
  constexpr int kFlood = 1'500;      // Of a bound of 4,096 at most, as the system holds.
  constexpr int kFillingUp = 1'024;  // A quarter of that bound.
  RawClient honest = entered(kHonestHost, "annabel");
  server->poll();  // A short turn, whose share is the floor's.
  // Taken by the loop, or closed by the listener's own thread before the loop came to them.
  const auto takenOrClosed = [] {
    return stepTimes().of(Step::kQueued).count.load() + stepTimes().of(Step::kClosedUntaken).count.load();
  };
  const auto takenBefore = takenOrClosed();
  for (int flood = 0; flood < kFlood; ++flood) {
    RawClient(server->port(), {}, kFloodNetworks + (flood % 16) * 256 + 1 + flood / 16 % 8);
  }
  server->poll();
  EXPECT_GE(takenOrClosed() - takenBefore, kFlood - kFillingUp);
  EXPECT_TRUE(isServed(honest));
}

}  // namespace
}  // namespace stockade::server
