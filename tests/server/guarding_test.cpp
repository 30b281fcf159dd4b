// What one connection does, idling, guessing or hoarding, does not lock the others out.
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <thread>

#include "foundation/time/clock.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "server/game/attempts.h"
#include "server/local_server.h"
#include "tests/server/raw_client.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;

constexpr int kQuarterHour = 15 * 60;

class Guarding : public testing::Test {
 protected:
  void start(const std::function<void(ServerOptions&)>& change = [](ServerOptions&) {}) {
    ServerOptions options = ServerOptions::quick(home.path());
    change(options);
    server.emplace(options);
    server->addAccount("annabel", "secret", Preset::kStarter, "Ann");
  }
  RawClient connect() {
    return RawClient(server->port(), [this] { server->poll(); });
  }
  // The result of a login on a connection of its own, or on the one given.
  int logIn(const std::string& password, std::optional<RawClient>&& on = {}) {
    RawClient& client = on ? *on : on.emplace(connect());
    client.send(LoginRequest{"annabel", password});
    return client.await<LoginReply>().value_or(LoginReply{-1}).result;
  }
  void pollFor(
      std::chrono::milliseconds time, const std::function<void()>& meanwhile = [] {}) {
    for (const auto end = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < end;) {
      if (meanwhile) meanwhile();
      server->poll(5);
    }
  }

  // For the windows of a connection: a clock that the test turns, a step at a time after the server has read what came.
  void onTurnedClock(ServerOptions& options) {
    options.netClock = [this] { return netNow; };
  }
  void turn(std::chrono::milliseconds time, const std::function<void()>& meanwhile) {
    for (auto left = time; left > 0ms; left -= 50ms) {
      meanwhile();
      server->poll(5);
      netNow += 50ms;
    }
    server->poll(5);
  }
  // Logs in on a connection of its own and stays there.
  RawClient loggedIn(const std::string& account) {
    RawClient client = connect();
    client.send(LoginRequest{account, "secret"});
    EXPECT_EQ(client.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC) << account;
    return client;
  }
  RawClient entered(const std::string& account) {
    RawClient client = connect();
    client.enter(account);
    EXPECT_EQ(client.await<EnterReply>().value_or(EnterReply{-1}).result, FLAG_ENTER_SUCC) << account;
    return client;
  }
  static bool isServed(RawClient& client) {
    client.send(GetRoleRequest{});
    return client.await<GetRoleReply>().has_value();
  }
  int linesWith(std::string_view words) const {
    return static_cast<int>(std::ranges::count_if(
        log.lines, [&](const std::string& line) { return line.find(words) != std::string::npos; }));
  }

  std::chrono::steady_clock::time_point netNow;
  CapturedLog log;
  VirtualClock clock;
  TempFolder home;
  std::optional<LocalServer> server;
};

TEST_F(Guarding, AConnectionMustLogInSoonAndThenKeepBeating) {
  // The windows go by a clock that the test turns, a step at a time after the server has read what came.
  std::chrono::steady_clock::time_point now;
  start([&](ServerOptions& options) {
    options.loginWithin = 250ms;
    options.silenceAllowed = 600ms;
    options.netClock = [&] { return now; };
  });
  const auto pass = [&](std::chrono::milliseconds time, const std::function<void()>& meanwhile) {
    for (auto left = time; left > 0ms; left -= 50ms) {
      if (meanwhile) meanwhile();
      server->poll(5);
      now += 50ms;
    }
    server->poll(5);
  };
  RawClient idle = connect();
  RawClient beating = connect();
  RawClient early = connect();
  beating.send(LoginRequest{"annabel", "secret"});
  ASSERT_EQ(beating.await<LoginReply>()->result, FLAG_LOGIN_SUCC);
  // Before a login the heartbeat keeps nothing open.
  pass(800ms, [&] {
    beating.send(HeartRequest{});
    early.send(HeartRequest{});
  });
  EXPECT_TRUE(idle.isClosed());
  EXPECT_TRUE(early.isClosed());
  beating.send(GetRoleRequest{});
  ASSERT_EQ(beating.await<GetRoleReply>().value_or(GetRoleReply{}).result, FLAG_GET_ROLE_SUCC);
  pass(550ms, {});
  beating.send(GetRoleRequest{});
  ASSERT_TRUE(beating.await<GetRoleReply>());
  pass(650ms, {});
  EXPECT_TRUE(beating.isClosed());
}

TEST_F(Guarding, IdleConnectionsLeaveRoomForAPlayer) {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = descriptors.rlim_max;  // Both ends of each connection are in this process.
  setrlimit(RLIMIT_NOFILE, &descriptors);
  start();
  std::vector<RawClient> idle;
  for (int count = 0; count < 600; ++count) idle.push_back(connect());
  pollFor(50ms);
  EXPECT_EQ(logIn("secret"), FLAG_LOGIN_SUCC);
}

// So that logins without an entry cannot hold the places: a login takes over the account's older connection, and one
// that has not entered within the client's own limit is ended.
TEST_F(Guarding, AnAccountHoldsOneConnectionWhichMustEnterSoonAfterItsLogin) {
  start([&](ServerOptions& options) {
    options.enterWithin = 300ms;
    onTurnedClock(options);
  });
  server->addAccount("bobby", "secret", Preset::kStarter, "Bob");
  RawClient first = loggedIn("annabel");
  RawClient guesser = connect();
  guesser.send(LoginRequest{"annabel", "wrong"});
  ASSERT_EQ(guesser.await<LoginReply>()->result, FLAG_LOGIN_FAIL);
  EXPECT_TRUE(isServed(first));  // A wrong password takes nothing over.

  RawClient second = loggedIn("annabel");
  EXPECT_EQ(first.await<KickoutPush>().value_or(KickoutPush{}).flag, FLAG_RELOGIN);
  EXPECT_TRUE(first.isClosed());

  RawClient bob = entered("bobby");
  turn(400ms, [&] {
    second.send(HeartRequest{});
    bob.send(HeartRequest{});
  });
  EXPECT_TRUE(second.isClosed());
  EXPECT_TRUE(isServed(bob));
}

TEST_F(Guarding, WhenAllPlacesAreTakenTheOldestLoginOutsideTheGameMakesWay) {
  start([&](ServerOptions& options) {
    options.mostConnections = 3;
    onTurnedClock(options);
  });
  for (const std::string account : {"carol", "dave", "erin"}) {
    server->addAccount(account, "secret", Preset::kStarter, account);
  }
  RawClient playing = entered("dave");
  RawClient older = loggedIn("carol");
  netNow += 1s;
  RawClient newer = loggedIn("erin");
  EXPECT_EQ(logIn("secret"), FLAG_LOGIN_SUCC);
  EXPECT_TRUE(older.isClosed());
  EXPECT_TRUE(isServed(newer));
  EXPECT_TRUE(isServed(playing));
}

TEST_F(Guarding, WrongPasswordsAreLimitedByConnectionAndByAccountAndNothingIsHashedPastTheLimit) {
  start();
  std::optional<RawClient> guesser = connect();
  for (int guess = 0; guess < Limits::kWrongSecretsPerConnection; ++guess) {
    EXPECT_EQ(logIn("guess" + std::to_string(guess), std::move(guesser)), FLAG_LOGIN_FAIL);
    if (guess + 1 < Limits::kWrongSecretsPerConnection) guesser.emplace(connect());
  }
  // Above, each guess came on a new connection; on one connection the fifth ends it.
  std::optional<RawClient> one(connect());
  for (int guess = 0; guess < Limits::kWrongSecretsPerConnection; ++guess) {
    one->send(LoginRequest{"annabel", "wrong"});
    EXPECT_EQ(one->await<LoginReply>()->result, FLAG_LOGIN_FAIL);
  }
  EXPECT_TRUE(one->isClosed());
  // Ten wrong in a quarter of an hour, and the account takes not even its own password.
  EXPECT_EQ(logIn("secret"), FLAG_LOGIN_FAIL);
  clock.advance(kQuarterHour + 1);
  EXPECT_EQ(logIn("secret"), FLAG_LOGIN_SUCC);
  EXPECT_THAT(server->takeRefusals(), testing::Contains(testing::HasSubstr("too many wrong passwords")));
}

TEST_F(Guarding, GuessesAtOnceCountBeforeTheyAreHashed) {
  start();
  std::vector<RawClient> guessers;
  for (int guess = 0; guess < 14; ++guess) guessers.emplace_back(connect()).send(LoginRequest{"annabel", "wrong"});
  for (RawClient& guesser : guessers) EXPECT_EQ(guesser.await<LoginReply>()->result, FLAG_LOGIN_FAIL);
  const std::vector<std::string> refusals = server->takeRefusals();
  EXPECT_EQ(std::ranges::count_if(refusals, [](const std::string& line) { return line.ends_with("or password"); }), 10);
}

TEST_F(Guarding, RequestsBehindAHashWaitForIt) {
  start([](ServerOptions& options) { options.passwordCost = 12; });
  RawClient client = connect();
  client.send(LoginRequest{"annabel", "secret"});
  client.send(GetRoleRequest{});
  const std::optional<GetRoleReply> role = client.await<GetRoleReply>();
  ASSERT_TRUE(role);
  EXPECT_EQ(role->result, FLAG_GET_ROLE_SUCC);  // Served after the login that it waited behind.
}

TEST_F(Guarding, WhatAllConnectionsHoldIsBoundedAndAPlayerStillGetsIn) {
  start();
  constexpr std::size_t kPart = 1024 * 1024;
  const WireBytes part(kPart, 0);
  std::vector<RawClient> hoarders;
  for (int count = 0; count < 96; ++count) {
    RawClient& hoarder = hoarders.emplace_back(connect());
    hoarder.write(WireBytes{0x00, 0x40, 0x00, 0x00});  // A frame of 4 MiB, of which a quarter comes.
    hoarder.write(part);
    server->poll();
    EXPECT_LE(server->bytesHeld(), LocalServer::kMostHeldByAll + kMaxFramePayload);
  }
  EXPECT_EQ(logIn("secret"), FLAG_LOGIN_SUCC);
}

// Frames that come in halves stop being read once all connections together hold the bound, rather than after.
TEST_F(Guarding, ReadingStopsAtTheBoundOfWhatAllConnectionsHold) {
  start();
  constexpr int kHoarders = 96;
  const WireBytes part(1024 * 1024, 0);
  std::vector<RawClient> hoarders;
  for (int count = 0; count < kHoarders; ++count) {
    RawClient& hoarder = hoarders.emplace_back(connect());
    hoarder.write(WireBytes{0x00, 0x40, 0x00, 0x00});
    hoarder.write(part);
  }
  server->poll();
  EXPECT_LE(server->mostBytesHeld(), LocalServer::kMostHeldByAll + kMaxFramePayload);
  EXPECT_EQ(logIn("secret"), FLAG_LOGIN_SUCC);
  EXPECT_LE(server->mostBytesHeld(), LocalServer::kMostHeldByAll + kMaxFramePayload);
}

// Answers pile up for connections that do not read. Past the bound, the one that holds most lets go of it all, once,
// and the server goes on serving the rest.
TEST_F(Guarding, ConnectionsThatDoNotReadLetGoOfTheirAnswersOnce) {
  start();
  constexpr int kDeaf = 6;
  constexpr int kPushes = 3;
  std::vector<RawClient> deaf;
  for (int count = 0; count < kDeaf; ++count) deaf.push_back(connect());
  server->poll();
  const Packet large{S2C_HEART, WireBytes(kMaxFramePayload - sizeof(PacketId))};
  for (int push = 0; push < kPushes; ++push) server->push(large);
  ASSERT_GT(server->bytesHeld(), LocalServer::kMostHeldByAll);
  server->poll();
  EXPECT_LE(server->bytesHeld(), LocalServer::kMostHeldByAll);
  const int lettingGo = linesWith("that all connections hold");
  EXPECT_GE(lettingGo, 1);
  EXPECT_LT(lettingGo, kDeaf);
  EXPECT_EQ(logIn("secret"), FLAG_LOGIN_SUCC);
  EXPECT_EQ(linesWith("that all connections hold"), lettingGo);
}

TEST_F(Guarding, QuickAccountsAreLimitedByConnectionAndByHour) {
  start();
  // So many tries on a new connection; the answer to the question ends the wait.
  const auto refusedOf = [&](int tries) {
    RawClient client = connect();
    for (int made = 0; made < tries; ++made) client.send(AutoRegisterRequest{});
    client.send(SendAskRequest{"annabel"});
    client.await<SendAskReply>();
    return std::ranges::count_if(server->takeRefusals(),
                                 [](const std::string& line) { return line.ends_with("too many quick accounts"); });
  };
  EXPECT_EQ(refusedOf(5), 2);
  for (int connection = 1; connection < 6; ++connection) EXPECT_EQ(refusedOf(3), 0);
  EXPECT_EQ(refusedOf(3), 1);  // Twenty in the hour.
  EXPECT_EQ(refusedOf(1), 1);
  clock.advance(3601);
  EXPECT_EQ(refusedOf(1), 0);
}

TEST_F(Guarding, WrongAnswersAreLimitedByAccount) {
  start();
  RawClient owner = connect();
  owner.send(SetAccInfoRequest{.account = "annabel", .password = "secret", .question = "Pet?", .answer = "Rex"});
  ASSERT_EQ(owner.await<SetAccInfoReply>()->result, 0);
  const auto answer = [&](const std::string& given) {
    RawClient client = connect();
    client.send(GetPwdRequest{"annabel", "Pet?", given});
    return client.await<GetPwdReply>()->result;
  };
  for (int guess = 0; guess < 5; ++guess) EXPECT_NE(answer("Max"), 0);
  EXPECT_NE(answer("Rex"), 0);
  clock.advance(3601);
  EXPECT_EQ(answer("Rex"), 0);
  server->takeRefusals();
}

}  // namespace
}  // namespace stockade::server
