// What one connection does, idling, guessing or hoarding, does not lock the others out.
#include <gmock/gmock.h>

#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "foundation/time/clock.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "platform/storage/files.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/chat/chat_packets.h"
#include "server/game/attempts.h"
#include "server/game/exchange.h"
#include "server/local_server.h"
#include "server/net/loopback_peers.h"
#include "server/net/reading_share.h"
#include "server/net/secret_workers.h"
#include "server/net/sources.h"
#include "server/store/known_devices.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/foundation/temp_folder.h"
#include "tests/support/server/taken_work.h"
#include "tools/harness/raw_client.h"
#include "tools/harness/raw_http.h"

namespace stockade::server {
namespace {

using namespace std::chrono_literals;

class Guarding : public testing::Test {
 protected:
  void TearDown() override { taken.open(); }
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
    return logIn(LoginRequest{"annabel", password}, std::move(on));
  }
  int logIn(const LoginRequest& request, std::optional<RawClient>&& on = {}) {
    RawClient& client = on ? *on : on.emplace(connect());
    client.send(request);
    return client.await<LoginReply>().value_or(LoginReply{-1}).result;
  }
  // The same on a connection of its own from the address.
  int logInAt(std::uint32_t from, const LoginRequest& request) {
    return logIn(request, RawClient(
                              server->port(), [this] { server->poll(); }, from));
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
  // Serves until the owner's login is answered: its answer, and how many of the crowd's logins were answered first.
  // Polls until the server has read so many requests of the kind.
  void pollUntilRead(PacketId kind, long requests) {
    for (long read = 0; read < requests;) {
      server->poll(1);
      read += std::ranges::count(server->takeRequests(), kind);
    }
  }
  // A login sent on a connection of its own from `host`, kept in `crowd`.
  void sendFrom(std::vector<RawClient>& crowd, std::uint32_t host, const LoginRequest& login) {
    crowd
        .emplace_back(
            server->port(), [this] { server->poll(); }, host)
        .send(login);
  }
  // Accounts "crowd00" and on, each logging in from an address of its own from `firstHost` on.
  void crowdLogsIn(std::vector<RawClient>& crowd, int members, std::uint32_t firstHost) {
    for (int member = 0; member < members; ++member) {
      sendFrom(crowd, firstHost + static_cast<std::uint32_t>(member),
               LoginRequest{fmt::format("crowd{:02}", member), "secret"});
    }
  }
  // The one's answer, and how many of the crowd's came before it.
  template <typename Reply = LoginReply>
  std::pair<std::optional<Reply>, int> answeredBefore(RawClient& one, std::vector<RawClient>& crowd) {
    int crowdAnswered = 0;
    while (true) {
      server->poll(1);
      for (RawClient& member : crowd) {
        member.readArrived();
        while (const std::optional<Packet> answer = member.nextArrived()) crowdAnswered += answer->id == Reply::kId;
      }
      if (!one.readArrived()) return {std::nullopt, crowdAnswered};
      if (const std::optional<Packet> answer = one.nextArrived()) return {decode<Reply>(answer->body), crowdAnswered};
    }
  }
  // The checks of passwords in the order in which the hashing threads take them, each named by the account whose secret
  // it checks or else by the first password that it hashes (`order`). While shut, each thread waits at the check that
  // it has taken, so that the checks under way stay so until it opens. Opened for one (`openFor`), a thread that takes
  // another's check after it opened waits there until that one's is taken, so that what a thread chose is counted
  // whatever the machine's load: a busy machine may else hold back the thread that took the one's for as long as
  // another hashes many.
  class TakenChecks {
   public:
    void noteIn(ServerOptions& options) {
      order.noteIn(options);
      options.onCheckTaken = [this](const SecretWork& work) {
        std::unique_lock lock(mutex_);
        const bool wasShut = isShut_;
        opened_.wait(lock, [this] { return !isShut_; });
        const std::string whose = !work.account.empty() ? work.account : work.hashes.empty() ? "" : work.hashes.front();
        if (awaited_ && whose == *awaited_) {
          awaited_.reset();
          opened_.notify_all();
        } else if (awaited_ && !wasShut) {
          opened_.wait_for(lock, std::chrono::seconds(10), [this] { return !awaited_; });
        }
      };
    }
    void openFor(const std::string& whose) {
      {
        const std::scoped_lock lock(mutex_);
        awaited_ = whose;
      }
      open();
    }
    void shut() {
      const std::scoped_lock lock(mutex_);
      isShut_ = true;
    }
    void open() {
      {
        const std::scoped_lock lock(mutex_);
        isShut_ = false;
      }
      opened_.notify_all();
    }
    TakenWorks order;  // As the threads chose them, beside what each was chosen with in view.

   private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool isShut_ = false;
    std::optional<std::string> awaited_;
  };
  // With the checks under way held, once the server has read the crowd's requests, `one` is sent on a connection of its
  // own: how many of the crowd's checks the threads chose while it waited, once they go on. A check that a thread had
  // chosen before it was posted counts for nothing, however late the thread tells of it.
  template <typename Reply>
  int takenBeforeOnesOwn(std::vector<RawClient>& crowd, const Packet& one, const std::string& ones, PacketId kind,
                         std::optional<PacketId> crowdsKind = {}) {
    taken.shut();
    pollUntilRead(crowdsKind.value_or(kind), static_cast<long>(crowd.size()));
    RawClient client = connect();
    client.send(one);
    pollUntilRead(kind, 1);
    taken.openFor(ones);
    const auto [answer, crowdAnswered] = answeredBefore<Reply>(client, crowd);
    EXPECT_TRUE(answer.has_value()) << ones;
    const int before = taken.order.takenBeforeOnesOwn(TakenWork::Pool::kChecks, ones);
    EXPECT_GE(before, 0) << ones << "'s check was never taken";
    return before;
  }
  // A newcomer's registration beside the crowd's.
  int takenBeforeANewcomersRegistration(std::vector<RawClient>& crowd) {
    return takenBeforeOnesOwn<RegisterReply>(crowd, encode(RegisterRequest{"newcomer", kNewcomersPassword}),
                                             kNewcomersPassword, C2S_REGISTER);
  }
  static constexpr const char* kNewcomersPassword = "newcomer12";
  // Each of so many networks of one place logs in to its own account, crowdNN, from a device of its own.
  static LoginRequest crowdsLogin(int network, std::string password) {
    return LoginRequest{.account = fmt::format("crowd{:02}", network),
                        .password = std::move(password),
                        .deviceId = fmt::format("crowd's device {}", network)};
  }
  std::vector<RawClient> crowdLogsIn(int networks, const std::string& password) {
    constexpr std::uint32_t kFirstNetwork = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
    std::vector<RawClient> crowd;
    for (int network = 0; network < networks; ++network) {
      crowd.emplace_back(
          server->port(), [this] { server->poll(); }, kFirstNetwork + (static_cast<std::uint32_t>(network) << 8));
      crowd.back().send(crowdsLogin(network, password));
    }
    return crowd;
  }
  // The owner's login beside the crowd's requests, logins or else.
  int takenBeforeTheOwner(std::vector<RawClient>& crowd, const LoginRequest& owners, PacketId crowdsKind = C2S_LOGIN) {
    return takenBeforeOnesOwn<LoginReply>(crowd, encode(owners), owners.account, C2S_LOGIN, crowdsKind);
  }
  int linesWith(std::string_view words) const {
    return static_cast<int>(std::ranges::count_if(
        log.lines, [&](const std::string& line) { return line.find(words) != std::string::npos; }));
  }

  std::chrono::steady_clock::time_point netNow;
  CapturedLog log;
  VirtualClock clock;
  TempFolder home;
  TakenChecks taken;  // Before the server, whose threads it may hold.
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

// Players in the game keep their places; of the others, one without a login goes first, however new, and then the
// oldest login.
TEST_F(Guarding, WhenAllPlacesAreTakenOneOutsideTheGameMakesWay) {
  start([&](ServerOptions& options) {
    options.mostConnections = 4;
    onTurnedClock(options);
  });
  for (const std::string account : {"carol1", "dave", "erin", "frank"}) {
    server->addAccount(account, "secret", Preset::kStarter, account);
  }
  RawClient playing = entered("dave");
  RawClient older = loggedIn("carol1");
  netNow += 1s;
  RawClient newer = loggedIn("erin");
  netNow += 1s;
  RawClient idle = connect();
  server->poll();

  RawClient player = loggedIn("annabel");
  EXPECT_TRUE(idle.isClosed());
  EXPECT_TRUE(isServed(older));
  RawClient late = loggedIn("frank");
  EXPECT_TRUE(older.isClosed());
  for (RawClient* served : {&playing, &newer, &player, &late}) EXPECT_TRUE(isServed(*served));
}

// Of the logins being checked, a stranger's makes way before the owner's side of an account, though the owner came
// first: a crowd that comes back as soon as it is ended cannot end an owner's login while its check is under way.
// Both have had their fair chance by then, as a check that waits behind a crowd's may take long.
TEST_F(Guarding, AnOwnersLoginBeingCheckedMakesWayAfterAStrangers) {
  start([&](ServerOptions& options) {
    options.mostConnections = 3;
    options.passwordCost = 15;  // Long enough that both checks are under way when the newcomer comes.
    onTurnedClock(options);
  });
  server->addAccount("bertram", "secret", Preset::kStarter, "Bert");
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's phone"};
  ASSERT_EQ(logIn(owners), FLAG_LOGIN_SUCC);
  RawClient playing = entered("carol1");
  server->takeRequests();
  RawClient owner = connect();
  owner.send(owners);
  RawClient stranger = connect();
  stranger.send(LoginRequest{"bertram", "secret"});
  for (long read = 0; read < 2;) {
    server->poll(1);
    read += std::ranges::count(server->takeRequests(), C2S_LOGIN);
  }
  netNow += 2s;
  RawClient newcomer = connect();
  server->poll(1);
  EXPECT_EQ(owner.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  EXPECT_TRUE(stranger.isClosed());
  EXPECT_TRUE(isServed(playing));
}

// An owner who has logged in on a device that the account knows, and is still to enter, is read first though its
// account has cost the loop more than the others: a veteran's next login waits behind none of a crowd's requests.
TEST_F(Guarding, AnOwnerStillToEnterIsReadFirstWhateverItsAccountHasCost) {
  start();
  constexpr int kOthers = 24;
  constexpr int kLines = 200;
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's phone"};
  {
    RawClient playing = connect();
    playing.send(owners);
    ASSERT_EQ(playing.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
    const int id =
        playing.ask<GetRoleReply>(GetRoleRequest{}, RawClient::Clock::now() + 5s).value_or(GetRoleReply{}).playerId;
    ASSERT_EQ(playing.ask<EnterReply>(EnterRequest{id}, RawClient::Clock::now() + 5s).value_or(EnterReply{-1}).result,
              FLAG_ENTER_SUCC);
    std::vector<RawClient> listeners;
    for (int other = 0; other < kOthers; ++other) listeners.push_back(entered(fmt::format("listener{}", other)));
    server->takeRequests();
    for (int line = 0; line < kLines; ++line) playing.send(ChatRequest{GLOBAL_CHAT, fmt::format("line {}", line)});
    for (long read = 0; read < kLines;) {
      server->poll(1);
      read += std::ranges::count(server->takeRequests(), C2S_CHAT);
    }
  }
  std::vector<RawClient> others;
  for (int other = 0; other < kOthers; ++other) others.push_back(entered(fmt::format("other{}", other)));
  RawClient owner = connect();
  owner.send(owners);
  ASSERT_EQ(owner.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  server->takeRequests();

  for (RawClient& other : others) other.send(ChatRequest{GLOBAL_CHAT, "hello"});
  owner.send(GetRoleRequest{});
  server->poll();
  const std::vector<PacketId> read = server->takeRequests();
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.front(), C2S_GET_ROLE);
}

// Of the connections logged in that have not entered, a stranger's makes way before one on a device that its account
// knows, though that logged in first: right after a start the owner's device is checked first, and a crowd that comes
// back as soon as it is ended would otherwise end the owner's connection before its entry has been read.
TEST_F(Guarding, AnOwnerLoggedInOnAKnownDeviceMakesWayAfterAStranger) {
  start([&](ServerOptions& options) {
    options.mostConnections = 3;
    onTurnedClock(options);
  });
  server->addAccount("bertram", "secret", Preset::kStarter, "Bert");
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's phone"};
  ASSERT_EQ(logIn(owners), FLAG_LOGIN_SUCC);  // Now the account knows the device.
  RawClient playing = entered("carol1");
  RawClient owner = connect();
  owner.send(owners);
  ASSERT_EQ(owner.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  RawClient stranger = loggedIn("bertram");
  netNow += 2s;
  RawClient newcomer = connect();
  server->poll(1);
  EXPECT_TRUE(stranger.isClosed());
  EXPECT_TRUE(isServed(owner));
  EXPECT_TRUE(isServed(playing));
}

// A crowd of one address at its share of the places, whose members come back as soon as they are turned away, ends
// none of its own whose login is under way: each comeback costs an accept and a close, and the log tells of them in
// one line, not one each. Once those have had their fair chance, one that logged in and never entered makes way for
// a newcomer behind the same address, and the players in the game keep their places.
TEST_F(Guarding, ACrowdComingBackAtOnceEndsNoLoginUnderWayOfItsOwnAddressButAStaleOneMakesWay) {
  constexpr std::uint32_t kCrowdsAddress = 0x7F000201;  // 127.0.2.1, of a network of its own.
  constexpr int kPlaces = 4;
  constexpr int kComebacks = 200;
  start([&](ServerOptions& options) {
    options.mostConnections = kPlaces;
    onTurnedClock(options);
  });
  const auto fromCrowd = [&] {
    return RawClient(
        server->port(), [this] { server->poll(); }, kCrowdsAddress);
  };
  std::vector<RawClient> members;
  for (int member = 0; member < kPlaces; ++member) {
    const std::string account = fmt::format("member{}", member);
    server->addAccount(account, "secret", Preset::kStarter, account);
    RawClient& client = members.emplace_back(fromCrowd());
    client.send(LoginRequest{account, "secret"});
    ASSERT_EQ(client.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC) << account;
  }
  int turnedAway = 0;
  for (int comeback = 0; comeback < kComebacks; ++comeback) {
    RawClient newcomer = fromCrowd();
    newcomer.send(LoginRequest{"annabel", "wrong"});
    turnedAway += newcomer.isClosed();
  }
  EXPECT_EQ(turnedAway, kComebacks);
  EXPECT_LE(linesWith("made way") + linesWith("makes way"), 1);
  // Each member's entry, sent after the storm, is still answered.
  for (int member = 0; member + 1 < kPlaces; ++member) {
    const int id = members[member]
                       .ask<GetRoleReply>(GetRoleRequest{}, RawClient::Clock::now() + 5s)
                       .value_or(GetRoleReply{})
                       .playerId;
    EXPECT_EQ(
        members[member].ask<EnterReply>(EnterRequest{id}, RawClient::Clock::now() + 5s).value_or(EnterReply{-1}).result,
        FLAG_ENTER_SUCC)
        << member;
  }

  netNow += 2s;
  RawClient honest = fromCrowd();
  EXPECT_EQ(logIn("secret", std::move(honest)), FLAG_LOGIN_SUCC);
  EXPECT_TRUE(members.back().isClosed());
  for (int member = 0; member + 1 < kPlaces; ++member) EXPECT_TRUE(isServed(members[member])) << member;
  server.reset();
  // However the log's ten seconds fell, each comeback is told of once.
  int toldTurnedAway = 0;
  for (const std::string& line : log.lines) {
    if (const auto at = line.find(" newcomers found no place"); at != std::string::npos) {
      toldTurnedAway += std::stoi(line.substr(line.rfind(' ', at - 1) + 1));
    }
  }
  EXPECT_EQ(toldTurnedAway, kComebacks);
}

TEST_F(Guarding, StrangersWaitLongerAfterEachWrongPasswordAndAConnectionEndsAtItsFifth) {
  start();
  // A stranger's guess on a connection of its own: answered wrong, told to wait, or let in.
  const auto guess = [&](const std::string& password) {
    const int result = logIn(password);
    const std::vector<std::string> refusals = server->takeRefusals();
    if (result == FLAG_LOGIN_SUCC) return std::string("in");
    return refusals.size() == 1 && refusals[0].ends_with("must wait") ? std::string("wait") : std::string("wrong");
  };
  // Seconds that the clock moves before each guess: a few come free, and then each wrong answer doubles the wait.
  const struct {
    double after;
    const char* outcome;
  } kGuesses[] = {{0, "wrong"}, {0, "wrong"}, {0, "wrong"}, {0, "wrong"}, {0, "wait"},  {1, "wrong"}, {1, "wait"},
                  {1, "wrong"}, {3, "wait"},  {1, "wrong"}, {8, "wrong"}, {15, "wait"}, {1, "wrong"}, {20, "wrong"}};
  for (const auto& [after, outcome] : kGuesses) {
    clock.advance(after);
    EXPECT_EQ(guess("guess"), outcome) << "after " << after;
  }
  EXPECT_EQ(guess("secret"), "wait");  // A stranger who knows it waits like the rest.
  clock.advance(PasswordGuard::kLongestWait);
  EXPECT_EQ(guess("secret"), "in");

  std::optional<RawClient> one(connect());
  for (int guess = 0; guess < Limits::kWrongSecretsPerConnection; ++guess) {
    clock.advance(PasswordGuard::kLongestWait);
    one->send(LoginRequest{.account = "annabel", .password = "wrong", .deviceId = "phone"});
    EXPECT_EQ(one->await<LoginReply>()->result, FLAG_LOGIN_FAIL);
  }
  EXPECT_TRUE(one->isClosed());
  server->takeRefusals();
}

// A stranger who must wait is told its place in line, never that its password is wrong, and the account's next check
// goes to the network that has answered it wrong the fewest times and then to the one that has waited longest: a
// player on a new device gets in beside guessers of other networks who ask without pause, and they get no more tries
// for it. A network that stops asking leaves the line.
TEST_F(Guarding, AStrangerWhoMustWaitIsToldItsPlaceAndTheNextCheckGoesToTheNetworkThatGuessedLeast) {
  constexpr std::uint32_t kFirstNetwork = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  constexpr int kGuessers = 0;
  constexpr int kOthers = 1;
  constexpr int kPlayer = 2;
  start();
  const auto connectFrom = [this](int network) {
    return RawClient(
        server->port(), [this] { server->poll(); }, kFirstNetwork + (static_cast<std::uint32_t>(network) << 8));
  };
  // The player asks again on its own connection, the guessers on a new one each time.
  RawClient players = connectFrom(kPlayer);
  const auto ask = [&](int network, const std::string& password) {
    std::optional<RawClient> guessers;
    RawClient& on = network == kPlayer ? players : guessers.emplace(connectFrom(network));
    on.send(LoginRequest{.account = "annabel", .password = password, .deviceId = fmt::format("device {}", network)});
    return on.await<LoginReply>().value_or(LoginReply{-1});
  };
  for (int guess = 0; guess <= PasswordGuard::kFreeWrongAnswers; ++guess) {
    EXPECT_EQ(ask(kGuessers, "wrong").result, FLAG_LOGIN_FAIL);
  }
  // The seconds that pass before each ask, who asks, and what it is told: its place is the networks ahead of it.
  const struct {
    double after;
    int network;
    const char* password;
    int result;
    int ahead = 0;
  } kAsks[] = {
      {0, kPlayer, "secret", FLAG_ACC_IN_QUEUE, 0},  // The account's first wait, of a second.
      {0, kGuessers, "wrong", FLAG_ACC_IN_QUEUE, 1},
      {0, kOthers, "wrong", FLAG_ACC_IN_QUEUE, 1},  // Ahead of the guessers, who have answered wrong four times.
      // Sooner than our client asks again: each costs the connection a try, and it is still told its place.
      {0, kPlayer, "secret", FLAG_ACC_IN_QUEUE, 0},
      {0, kPlayer, "secret", FLAG_ACC_IN_QUEUE, 0},
      {0, kPlayer, "secret", FLAG_ACC_IN_QUEUE, 0},
      {PasswordGuard::kFirstWait, kGuessers, "wrong", FLAG_ACC_IN_QUEUE, 2},  // Over, but the player came first.
      {0, kOthers, "wrong", FLAG_ACC_IN_QUEUE, 1},
      {0, kPlayer, "secret", FLAG_LOGIN_SUCC},
      {0, kGuessers, "wrong", FLAG_ACC_IN_QUEUE, 1},
      {0, kOthers, "wrong", FLAG_LOGIN_FAIL},         // Next in line; its wrong answer doubles the wait.
      {0, kGuessers, "wrong", FLAG_ACC_IN_QUEUE, 0},  // Its turn is next, once the wait is over.
      {0, kOthers, "wrong", FLAG_ACC_IN_QUEUE, 0},    // Unless a network that has answered wrong less often asks.
      {2 * PasswordGuard::kFirstWait, kGuessers, "wrong", FLAG_ACC_IN_QUEUE, 1},
      // The other network has not asked for so long that it has left the line.
      {PasswordGuard::kWaitingLasts, kGuessers, "wrong", FLAG_LOGIN_FAIL},
  };
  int step = 0;
  for (const auto& [after, network, password, result, ahead] : kAsks) {
    clock.advance(after);
    const LoginReply reply = ask(network, password);
    EXPECT_EQ(reply.result, result) << "ask " << step;
    if (result == FLAG_ACC_IN_QUEUE) {
      EXPECT_EQ(reply.playersAhead, ahead) << "ask " << step;
    }
    ++step;
  }
  server->takeRefusals();
}

// A new device at the owner's home, a network that a device known to the account last logged in from, keeps a pace of
// its own beside guessers of other networks: however many fresh networks wait in line, it waits for none of their
// turns, and they get no more checks for it. Guessers at the owner's home are held to that pace as the rest are.
TEST_F(Guarding, ANewDeviceAtTheOwnersHomeWaitsForNoneOfTheTurnsOfGuessersOfManyNetworks) {
  constexpr std::uint32_t kFirstNetwork = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  constexpr std::uint32_t kHome = kLoopbackHost + 5;   // 127.0.0.6, beside the owner's 127.0.0.1.
  constexpr int kNetworks = 12;
  constexpr double kDeviceComesAt =
      3 * PasswordGuard::kLongestWait;  // Once the longest wait runs, every network in line.
  constexpr double kClientAsksEvery = 5;
  start();
  ASSERT_EQ(logIn(LoginRequest{.account = "annabel", .password = "secret", .deviceId = "phone"}), FLAG_LOGIN_SUCC);
  const auto ask = [this](std::uint32_t from, const char* password, const char* device) {
    return logInAt(from, LoginRequest{.account = "annabel", .password = password, .deviceId = device});
  };
  int guessesChecked = 0;
  std::optional<double> deviceIn;
  for (double second = 0; second < kDeviceComesAt + kNetworks * PasswordGuard::kLongestWait && !deviceIn; ++second) {
    // Each network asks every second on a new connection, as a guesser that the guard has not checked yet.
    for (int network = 0; network < kNetworks; ++network) {
      guessesChecked +=
          ask(kFirstNetwork + (static_cast<std::uint32_t>(network) << 8), "wrong", "guesser") == FLAG_LOGIN_FAIL;
    }
    if (second >= kDeviceComesAt && std::fmod(second - kDeviceComesAt, kClientAsksEvery) == 0) {
      const int result = ask(kHome, "secret", "new tablet");
      ASSERT_TRUE(result == FLAG_LOGIN_SUCC || result == FLAG_ACC_IN_QUEUE) << result;
      if (result == FLAG_LOGIN_SUCC) deviceIn = second - kDeviceComesAt;
    }
    clock.advance(1);
  }
  ASSERT_TRUE(deviceIn.has_value()) << "the new device was kept waiting";
  EXPECT_EQ(*deviceIn, 0);
  // Three free, the doubling waits up to the longest, and then one a longest wait.
  EXPECT_LE(guessesChecked, PasswordGuard::kFreeWrongAnswers + 5 + static_cast<int>(kDeviceComesAt / 20) + 1);

  // A guesser at another address of the owner's home, where no known device last logged in: its address's few wrong
  // answers at the homes' pace, and then it waits with the rest.
  constexpr std::uint32_t kNeighbour = kHome + 1;
  for (int guess = 0; guess < PasswordGuard::kWrongBeforeAwayFromHome; ++guess) {
    EXPECT_EQ(ask(kNeighbour, "wrong", "home guesser"), FLAG_LOGIN_FAIL) << guess;
  }
  EXPECT_EQ(ask(kNeighbour, "secret", "another tablet"), FLAG_ACC_IN_QUEUE);
  server->takeRefusals();
}

// Neighbours who guess from the owner's own home network, each from an address of its own and asking without pause,
// beside guessers of other networks: past its few wrong answers each neighbour waits in the other networks' line and
// at their pace, so that the owner's new device at another address of the home is checked at its first ask, and all of
// them together are checked no more often than the two paces allow.
TEST_F(Guarding, ANewDeviceAtHomeGetsInBesideNeighboursWhoGuessFromTheHomeNetwork) {
  constexpr std::uint32_t kFirstNeighbour = kLoopbackHost + 49;  // 127.0.0.50, beside the owner's 127.0.0.1.
  constexpr std::uint32_t kTablet = kLoopbackHost + 5;           // 127.0.0.6.
  constexpr std::uint32_t kFirstNetwork = 0x7F010001;            // 127.1.0.1, then 127.1.1.1 and on.
  constexpr double kNeighboursAskEvery = 0.25;                   // Seconds.
  constexpr double kTabletComesAt = 3 * PasswordGuard::kLongestWait;
  constexpr double kClientAsksEvery = 5;
  constexpr double kLongestTried = kTabletComesAt + 4 * PasswordGuard::kLongestWait;
  // Free wrong answers and the doubling waits before the longest, of one pace.
  constexpr int kBeforeTheLongest = PasswordGuard::kFreeWrongAnswers + 5;
  const struct {
    const char* account;
    int neighbours;
    int networks;
  } kShapes[] = {{"alone", 1, 0}, {"beside", 1, 4}, {"several", 3, 4}};
  start();
  for (const auto& [account, neighbours, networks] : kShapes) {
    server->addAccount(account, "secret", Preset::kStarter, "");
    const auto ask = [&](std::uint32_t from, const char* password, const char* device) {
      return logInAt(from, LoginRequest{.account = account, .password = password, .deviceId = device});
    };
    ASSERT_EQ(ask(kLoopbackHost, "secret", "phone"), FLAG_LOGIN_SUCC) << account;
    int checked = 0;
    int neighboursWaited = 0;
    std::optional<double> tabletIn;
    double second = 0;
    for (; second < kLongestTried && !tabletIn; second += kNeighboursAskEvery) {
      for (int neighbour = 0; neighbour < neighbours; ++neighbour) {
        const int result = ask(kFirstNeighbour + neighbour, "wrong", "neighbour's");
        checked += result == FLAG_LOGIN_FAIL;
        neighboursWaited += result == FLAG_ACC_IN_QUEUE;
      }
      if (std::fmod(second, 1) == 0) {
        for (int network = 0; network < networks; ++network) {
          checked +=
              ask(kFirstNetwork + (static_cast<std::uint32_t>(network) << 8), "wrong", "guesser's") == FLAG_LOGIN_FAIL;
        }
      }
      if (second >= kTabletComesAt && std::fmod(second - kTabletComesAt, kClientAsksEvery) == 0) {
        const int result = ask(kTablet, "secret", "new tablet");
        ASSERT_TRUE(result == FLAG_LOGIN_SUCC || result == FLAG_ACC_IN_QUEUE) << account << ": " << result;
        if (result == FLAG_LOGIN_SUCC) tabletIn = second - kTabletComesAt;
      }
      clock.advance(kNeighboursAskEvery);
    }
    ASSERT_TRUE(tabletIn.has_value()) << account << ": the new tablet was kept waiting";
    EXPECT_EQ(*tabletIn, 0) << account;
    EXPECT_GT(neighboursWaited, 0) << account;
    // Each neighbour's few at the homes' pace, and the other networks' pace, which the neighbours then share.
    const int most = neighbours * PasswordGuard::kWrongBeforeAwayFromHome + kBeforeTheLongest +
                     static_cast<int>(second / PasswordGuard::kLongestWait) + 1;
    EXPECT_LE(checked, most) << account;
  }
  server->takeRefusals();
}

// Neighbours on the owner's home network, each from an address of its own and asking every second, many of them still
// to answer wrong when the owner's new tablet comes from another address there while the homes' wait runs: the tablet
// waits for that wait and then for a turn of each neighbour that was already waiting as it came and had not answered
// wrong yet, and goes before every neighbour that has, and all of them together are checked no more often than the two
// paces allow.
TEST_F(Guarding, ANewDeviceAtHomeIsCheckedAtTheHomesNextTurnBesideNeighboursWhoHaveNotAnsweredWrongYet) {
  constexpr std::uint32_t kFirstNeighbour = kLoopbackHost + 49;  // 127.0.0.50, beside the owner's 127.0.0.1.
  constexpr std::uint32_t kTablet = kLoopbackHost + 5;           // 127.0.0.6.
  constexpr double kTabletComesAt = 10;                          // Seconds: within the homes' doubling waits.
  constexpr double kClientAsksEvery = 5;
  // Free wrong answers and the doubling waits before the longest, of one pace.
  constexpr int kBeforeTheLongest = PasswordGuard::kFreeWrongAnswers + 5;
  const struct {
    const char* account;
    int neighbours;
  } kShapes[] = {{"one", 1}, {"three", 3}, {"sixty", 60}};
  start();
  for (const auto& [account, neighbours] : kShapes) {
    server->addAccount(account, "secret", Preset::kStarter, "");
    const auto ask = [&](std::uint32_t from, const char* password, const char* device) {
      return logInAt(from, LoginRequest{.account = account, .password = password, .deviceId = device});
    };
    ASSERT_EQ(ask(kLoopbackHost, "secret", "phone"), FLAG_LOGIN_SUCC) << account;
    const double longestTried = kTabletComesAt + (neighbours + 6) * PasswordGuard::kLongestWait;
    int checked = 0;
    std::set<int> checkedBeforeTablet;
    std::optional<double> tabletIn;
    double second = 0;
    for (; second < longestTried && !tabletIn; ++second) {
      for (int neighbour = 0; neighbour < neighbours; ++neighbour) {
        const bool isChecked = ask(kFirstNeighbour + neighbour, "wrong", "neighbour's") == FLAG_LOGIN_FAIL;
        checked += isChecked;
        if (isChecked && second < kTabletComesAt) checkedBeforeTablet.insert(neighbour);
      }
      if (second >= kTabletComesAt && std::fmod(second - kTabletComesAt, kClientAsksEvery) == 0) {
        const int result = ask(kTablet, "secret", "new tablet");
        ASSERT_TRUE(result == FLAG_LOGIN_SUCC || result == FLAG_ACC_IN_QUEUE) << account << ": " << result;
        if (result == FLAG_LOGIN_SUCC) tabletIn = second - kTabletComesAt;
      }
      clock.advance(1);
    }
    ASSERT_TRUE(tabletIn.has_value()) << account << ": the new tablet was kept waiting";
    // The homes' wait at most, and a turn at its longest for each neighbour alike already waiting, as the client next
    // asks after them.
    const auto alikeAhead = static_cast<double>(neighbours - static_cast<int>(checkedBeforeTablet.size()));
    EXPECT_LE(*tabletIn, (alikeAhead + 1) * PasswordGuard::kLongestWait + kClientAsksEvery) << account;
    // The homes' pace, and the other networks' pace, which the neighbours share once they have answered wrong twice.
    const int most = 2 * (kBeforeTheLongest + static_cast<int>(second / PasswordGuard::kLongestWait) + 1);
    EXPECT_LE(checked, most) << account;
  }
  server->takeRefusals();
}

// Sixty neighbours on the owner's home network, each from an address of its own and asking every second, most of them
// still to answer wrong, and the wait that the others' wrong answers made running: the owner's new tablet, from the
// address itself that the owner's phone logged in from (one home behind one address), is checked at its first ask,
// however many neighbours wait, and so again at each later visit; a stranger there that answers wrong once waits in
// the homes' line from then on, so that the owner's address gains a guesser one try of the homes' at most, and all the
// neighbours together are checked no more often than the two paces allow. A store from before keeps no device's
// address, and each is known by its next login.
TEST_F(Guarding, ANewDeviceAtTheOwnersOwnAddressIsCheckedAtOnceBesideAHomeNetworkOfNeighbours) {
  constexpr std::uint32_t kFirstNeighbour = kLoopbackHost + 49;  // 127.0.0.50, beside the owner's 127.0.0.1.
  constexpr int kNeighbours = 60;
  constexpr double kVisitsEvery = 2 * PasswordGuard::kLongestWait;
  constexpr int kVisits = 4;
  constexpr int kBeforeTheLongest = PasswordGuard::kFreeWrongAnswers + 5;
  start();
  const auto ask = [this](std::uint32_t from, const char* password, const std::string& device) {
    return logInAt(from, LoginRequest{.account = "annabel", .password = password, .deviceId = device});
  };
  ASSERT_EQ(ask(kLoopbackHost, "secret", "phone"), FLAG_LOGIN_SUCC);
  int checked = 0;
  int visits = 0;
  double second = 0;
  for (; visits < kVisits; ++second) {
    for (int neighbour = 0; neighbour < kNeighbours; ++neighbour) {
      checked += ask(kFirstNeighbour + neighbour, "wrong", "neighbour's") == FLAG_LOGIN_FAIL;
    }
    if (second > 0 && std::fmod(second, kVisitsEvery) == 0) {
      EXPECT_EQ(ask(kLoopbackHost, "secret", fmt::format("new tablet {}", visits)), FLAG_LOGIN_SUCC)
          << "visit " << visits << " at " << second << " s, " << checked << " neighbours checked";
      ++visits;
    }
    clock.advance(1);
  }
  const int most = 2 * (kBeforeTheLongest + static_cast<int>(second / PasswordGuard::kLongestWait) + 1);
  EXPECT_LE(checked, most);
  // Another address of the home waits its turn behind the neighbours, as a new device there does.
  EXPECT_EQ(ask(kLoopbackHost + 5, "secret", "a friend's tablet"), FLAG_ACC_IN_QUEUE);
  // A guesser at the owner's own address, behind the same router, holds the owner's next new device back by that
  // address's own pace alone, never behind the neighbours' line: its free wrong answers first, and then one a wait,
  // each of them holding the neighbours back too.
  EXPECT_EQ(ask(kLoopbackHost, "wrong", "housemate's"), FLAG_LOGIN_FAIL);
  EXPECT_EQ(ask(kLoopbackHost, "secret", "new laptop"), FLAG_LOGIN_SUCC);
  for (int wrong = 1; wrong <= PasswordGuard::kFreeWrongAnswers; ++wrong) {
    EXPECT_EQ(ask(kLoopbackHost, "wrong", "housemate's"), FLAG_LOGIN_FAIL) << "wrong answer " << wrong + 1;
  }
  EXPECT_EQ(ask(kLoopbackHost, "wrong", "housemate's"), FLAG_ACC_IN_QUEUE);
  // The new device asks again on its connection, as our client does.
  RawClient watch(
      server->port(), [this] { server->poll(); }, kLoopbackHost);
  const LoginRequest watchs{.account = "annabel", .password = "secret", .deviceId = "new watch"};
  watch.send(watchs);
  EXPECT_EQ(watch.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_ACC_IN_QUEUE);
  clock.advance(PasswordGuard::kSoonestAskAgain);
  watch.send(watchs);
  EXPECT_EQ(watch.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  for (int neighbour = 0; neighbour < kNeighbours; ++neighbour) {
    EXPECT_EQ(ask(kFirstNeighbour + neighbour, "wrong", "neighbour's"), FLAG_ACC_IN_QUEUE) << "neighbour " << neighbour;
  }

  // The owner's address is kept in the store with the device's seals, for after a start.
  std::vector<KnownDevice> kept;
  server->editWorld([&kept](Exchange& exchange) { kept = KnownDevices::of(exchange.store().database(), "annabel"); });
  ASSERT_FALSE(kept.empty());
  for (const KnownDevice& device : kept) EXPECT_EQ(device.address.size(), KnownDevice::kAddressDigits);
  server->takeRefusals();

  // A neighbour's check under way, as it waits for a thread behind other sources' hashes, keeps the owner's address
  // waiting for none; one of the owner's address's own does.
  PasswordGuard guard;
  guard.begin(PasswordGuard::homeKey("annabel"));
  EXPECT_TRUE(guard.mayCheck("annabel", "127.0.0.1", 0, true, true));
  EXPECT_FALSE(guard.mayCheck("annabel", "127.0.0.6", 0, true, false));
  guard.begin(PasswordGuard::ownersAddressKey("annabel"));
  EXPECT_FALSE(guard.mayCheck("annabel", "127.0.0.1", 0, true, true));
}

// Behind the owner's own address a guesser and the owner's new device look alike but for their answers and their
// pace: a guesser that asks again and again, each time on a new connection, goes behind a device that came before it
// and asks at its client's pace, and one that keeps its connection goes behind it once it has been checked; the
// address's pace still holds what the guesser tries.
TEST_F(Guarding, AGuesserBehindTheOwnersOwnAddressTakesNoTurnOfANewDeviceThatCameBeforeIt) {
  constexpr double kClientAsksAgainAfter = 5;
  start();
  const auto login = [](const char* password, const std::string& device) {
    return LoginRequest{.account = "annabel", .password = password, .deviceId = device};
  };
  const auto guess = [&] { return logInAt(kLoopbackHost, login("wrong", "housemate's")); };
  ASSERT_EQ(logInAt(kLoopbackHost, login("secret", "phone")), FLAG_LOGIN_SUCC);
  int checked = 0;
  while (guess() == FLAG_LOGIN_FAIL) ++checked;
  EXPECT_EQ(checked, PasswordGuard::kFreeWrongAnswers + 1);

  // Asking without pause while the address's wait runs out and after, the guesser is checked no more.
  RawClient waiting = connect();
  waiting.send(login("secret", "new tablet"));
  EXPECT_EQ(waiting.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_ACC_IN_QUEUE);
  for (double waited = 0; waited < kClientAsksAgainAfter; waited += 0.25) {
    clock.advance(0.25);
    EXPECT_EQ(guess(), FLAG_ACC_IN_QUEUE) << waited;
  }
  waiting.send(login("secret", "new tablet"));
  EXPECT_EQ(waiting.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  // Its next try is its turn again, and then it waits the address's doubled wait.
  EXPECT_EQ(guess(), FLAG_LOGIN_FAIL);
  EXPECT_EQ(guess(), FLAG_ACC_IN_QUEUE);

  // A guesser that keeps its connection, waiting before a new device came, is checked first, and then goes behind it.
  RawClient kept = connect();
  kept.send(login("wrong", "housemate's"));
  EXPECT_EQ(kept.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_ACC_IN_QUEUE);
  RawClient laptop = connect();
  laptop.send(login("secret", "new laptop"));
  EXPECT_EQ(laptop.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_ACC_IN_QUEUE);
  clock.advance(kClientAsksAgainAfter);
  kept.send(login("wrong", "housemate's"));
  EXPECT_EQ(kept.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_FAIL);
  clock.advance(kClientAsksAgainAfter);
  kept.send(login("wrong", "housemate's"));
  EXPECT_EQ(kept.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_ACC_IN_QUEUE);
  EXPECT_EQ(guess(), FLAG_ACC_IN_QUEUE);
  laptop.send(login("secret", "new laptop"));
  EXPECT_EQ(laptop.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
}

// Behind the owner's own address the line goes by who came first, finer than the clock's seconds, and a connection that
// has asked sooner than our client does goes behind one that has not.
TEST_F(Guarding, BehindTheOwnersOwnAddressAGuesserOfTheSameSecondOrOneThatAskedTooSoonGoesBehindANewDevice) {
  constexpr double kClientAsksAgainAfter = 5;
  start();
  const auto login = [](const char* password, const std::string& device) {
    return LoginRequest{.account = "annabel", .password = password, .deviceId = device};
  };
  const auto asks = [&](RawClient& client, const char* password, const std::string& device) {
    client.send(login(password, device));
    return client.await<LoginReply>().value_or(LoginReply{-1}).result;
  };
  const auto guess = [&] { return logInAt(kLoopbackHost, login("wrong", "housemate's")); };
  ASSERT_EQ(logInAt(kLoopbackHost, login("secret", "phone")), FLAG_LOGIN_SUCC);
  while (guess() == FLAG_LOGIN_FAIL) {
  }

  // A guesser that comes a moment after the tablet, within the same second, waits behind it.
  RawClient tablet = connect();
  EXPECT_EQ(asks(tablet, "secret", "new tablet"), FLAG_ACC_IN_QUEUE);
  RawClient sameSecond = connect();
  EXPECT_EQ(asks(sameSecond, "wrong", "housemate's"), FLAG_ACC_IN_QUEUE);
  clock.advance(kClientAsksAgainAfter);
  EXPECT_EQ(asks(sameSecond, "wrong", "housemate's"), FLAG_ACC_IN_QUEUE);
  EXPECT_EQ(asks(tablet, "secret", "new tablet"), FLAG_LOGIN_SUCC);

  // One that asked again at once, before the laptop came, has lost its place to it.
  EXPECT_EQ(asks(sameSecond, "wrong", "housemate's"), FLAG_LOGIN_FAIL);
  RawClient hasty = connect();
  EXPECT_EQ(asks(hasty, "wrong", "housemate's"), FLAG_ACC_IN_QUEUE);
  EXPECT_EQ(asks(hasty, "wrong", "housemate's"), FLAG_ACC_IN_QUEUE);
  clock.advance(1);
  RawClient laptop = connect();
  EXPECT_EQ(asks(laptop, "secret", "new laptop"), FLAG_ACC_IN_QUEUE);
  clock.advance(kClientAsksAgainAfter);
  EXPECT_EQ(asks(hasty, "wrong", "housemate's"), FLAG_ACC_IN_QUEUE);
  EXPECT_EQ(asks(laptop, "secret", "new laptop"), FLAG_LOGIN_SUCC);
}

// The owner's device, once it has logged in, is checked at once and first, however many strangers guess; none of
// them is hashed but the one whose turn it is.
TEST_F(Guarding, TheOwnersDeviceGetsInWhileACrowdGuessesAtOnce) {
  constexpr int kGuessers = 150;
  start();
  const auto ownersLogin = [&] {
    RawClient owner = connect();
    owner.send(LoginRequest{.account = "annabel", .password = "secret", .deviceId = "ann's phone"});
    return owner.await<LoginReply>().value_or(LoginReply{-1}).result;
  };
  ASSERT_EQ(ownersLogin(), FLAG_LOGIN_SUCC);
  // Each round checks one guess at least, until those that come free are spent and the wait begins: the guessers are
  // at the owner's own address, whose pace gives them its free ones and one more.
  constexpr long kChecked = PasswordGuard::kFreeWrongAnswers + 1;
  long checked = 0;
  for (int round = 0; round <= kChecked; ++round) {
    // Once the last round's guessers have gone, which the server has seen by the time it answers a login sent after.
    if (round > 0) {
      ASSERT_EQ(ownersLogin(), FLAG_LOGIN_SUCC);
    }
    std::vector<RawClient> guessers;
    for (int guess = 0; guess < kGuessers; ++guess) {
      guessers.emplace_back(connect()).send(
          LoginRequest{.account = "annabel", .password = "wrong", .deviceId = std::to_string(guess)});
    }
    EXPECT_EQ(ownersLogin(), FLAG_LOGIN_SUCC) << round;
    for (RawClient& guesser : guessers) {
      EXPECT_THAT(guesser.await<LoginReply>()->result, testing::AnyOf(FLAG_LOGIN_FAIL, FLAG_ACC_IN_QUEUE));
    }
    const std::vector<std::string> refusals = server->takeRefusals();
    checked += std::ranges::count_if(refusals, [](const std::string& line) { return line.ends_with("or password"); });
    EXPECT_EQ(refusals.size(), kGuessers);
  }
  EXPECT_EQ(checked, kChecked);
}

// The owner's side is checked at once, but a storm of it on one account takes turns with every other account: another
// owner's login waits for a few of the storm's checks, not for all of them. A check whose connection has ended is never
// worked out.
TEST_F(Guarding, AStormOfLoginsToOnesOwnAccountHoldsUpNobodyElsesAndEndsWithItsConnections) {
  constexpr int kStorm = 32;
  constexpr int kMostHashing = 4;  // Threads.
  // Hashes long enough that the storm's are seen waiting.
  start([](ServerOptions& options) { options.passwordCost = 15; });
  server->addAccount("bertram", "secret", Preset::kStarter, "Bert");
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's phone"};
  ASSERT_EQ(logIn(owners), FLAG_LOGIN_SUCC);
  server->takeRequests();
  std::vector<RawClient> storm;
  for (int login = 0; login < kStorm; ++login) storm.emplace_back(connect()).send(owners);
  pollUntilRead(C2S_LOGIN, kStorm);
  RawClient other = connect();
  other.send(LoginRequest{"bertram", "secret"});
  pollUntilRead(C2S_LOGIN, 1);

  int stormAnswered = 0;
  const auto hearStorm = [&] {
    for (RawClient& client : storm) {
      client.readArrived();
      while (const std::optional<Packet> answer = client.nextArrived()) stormAnswered += answer->id == LoginReply::kId;
    }
  };
  std::optional<LoginReply> othersReply;
  while (!othersReply) {
    server->poll(1);
    hearStorm();
    if (!other.readArrived()) break;
    if (const std::optional<Packet> answer = other.nextArrived()) othersReply = decode<LoginReply>(answer->body);
  }
  ASSERT_TRUE(othersReply);
  EXPECT_EQ(othersReply->result, FLAG_LOGIN_SUCC);
  // Those under way when it came, and those that the other threads took while its own was worked out.
  EXPECT_LT(stormAnswered, kStorm / 2);

  // The rest of the storm goes at once: the turn that tells of the first close tells of all, and their checks are
  // dropped but for those that threads have taken.
  ASSERT_GT(server->secretsPending(), 2 * kMostHashing);
  const std::size_t before = server->connections();
  storm.clear();
  while (server->connections() == before) server->poll(1);
  server->poll();
  EXPECT_LE(server->secretsPending(), kMostHashing);
  while (server->secretsPending() > 0) server->poll(1);
  EXPECT_EQ(server->connections(), 1);
  server->takeRefusals();
}

// Right after a start nobody's checks have cost anything yet, and a crowd of accounts that all log in again at once,
// from devices that their accounts do not know, would take the threads in the order that they came: the owner's
// device, known from the store, goes ahead of them, and its login waits for the checks under way, not for the crowd's.
TEST_F(Guarding, AfterARestartTheOwnersDeviceGoesAheadOfACrowdOfAccountsThatCameFirst) {
  constexpr int kCrowd = 32;
  const auto withLongHashes = [](ServerOptions& options) { options.passwordCost = 15; };
  start(withLongHashes);
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's phone"};
  ASSERT_EQ(logIn(owners), FLAG_LOGIN_SUCC);
  for (int member = 0; member < kCrowd; ++member) {
    server->addAccount(fmt::format("crowd{:02}", member), "secret", Preset::kStarter, fmt::format("Crowd{}", member));
  }
  server.reset();
  ServerOptions options = ServerOptions::quick(home.path());
  withLongHashes(options);
  server.emplace(options);

  std::vector<RawClient> crowd;
  for (int member = 0; member < kCrowd; ++member) {
    crowd.emplace_back(connect()).send(LoginRequest{fmt::format("crowd{:02}", member), "secret"});
  }
  pollUntilRead(C2S_LOGIN, kCrowd);
  RawClient owner = connect();
  owner.send(owners);
  pollUntilRead(C2S_LOGIN, 1);

  const auto [ownersReply, crowdAnswered] = answeredBefore(owner, crowd);
  ASSERT_TRUE(ownersReply);
  EXPECT_EQ(ownersReply->result, FLAG_LOGIN_SUCC);
  // Those under way when it came, and those that the other threads took while its own was worked out.
  EXPECT_LT(crowdAnswered, kCrowd / 2);
}

// The checks go in turns by source: an owner's seventh login within a minute, which no longer goes before the rest,
// waits behind its own source's checks and one at most of a crowd of another source whose accounts each log in for
// the first time in the minute, not behind all of theirs.
// The owner's password was hashed at a low cost, before the cost was raised, so that its check takes so little that
// the kept thread finishes none of the crowd's while it is worked out, however the machine's busy cores share their
// time between the two: what is answered before it is what its turn put before it.
TEST_F(Guarding, AnOwnersSeventhLoginOfTheMinuteWaitsForItsSourcesTurnBesideACrowdOfAnother) {
  constexpr int kCrowd = 24;
  constexpr std::uint32_t kCrowdHost = 0x7F000201;  // 127.0.2.1
  start();
  server.reset();
  ServerOptions options = ServerOptions::quick(home.path());
  options.passwordCost = 15;
  server.emplace(options);
  for (int member = 0; member < kCrowd; ++member) {
    server->addAccount(fmt::format("crowd{:02}", member), "secret", Preset::kStarter, "");
  }
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's phone"};
  for (std::size_t login = 0; login < ChecksByAccount::kAMinute; ++login) ASSERT_EQ(logIn(owners), FLAG_LOGIN_SUCC);
  server->takeRequests();
  std::vector<RawClient> crowd;
  for (int member = 0; member < kCrowd; ++member) {
    RawClient& client = crowd.emplace_back(
        server->port(), [this] { server->poll(); }, kCrowdHost);
    client.send(LoginRequest{fmt::format("crowd{:02}", member), "secret"});
  }
  pollUntilRead(C2S_LOGIN, kCrowd);
  RawClient owner = connect();
  owner.send(owners);
  pollUntilRead(C2S_LOGIN, 1);

  const auto [ownersReply, crowdAnswered] = answeredBefore(owner, crowd);
  ASSERT_TRUE(ownersReply);
  EXPECT_EQ(ownersReply->result, FLAG_LOGIN_SUCC);
  // Those under way when it came, and one at most of the crowd's before its turn.
  EXPECT_LT(crowdAnswered, kCrowd / 4);
}

// A guesser's check of an account from another network, which waits behind a crowd's checks, keeps the owner's new
// device at the owner's own address waiting behind none of them: the guard checks the two apart, and the threads take
// them apart too, each by its own rank.
TEST_F(Guarding, AGuessersCheckWaitingBehindACrowdKeepsTheOwnersNewDeviceAtHomeWaitingForNone) {
  constexpr int kCrowd = 24;
  constexpr std::uint32_t kGuesserHost = 0x7F000201;     // 127.0.2.1
  constexpr std::uint32_t kFirstCrowdHost = 0x7F000210;  // 127.0.2.16, then .17 and on: an address each.
  start([](ServerOptions& options) { options.passwordCost = 15; });
  for (int member = 0; member < kCrowd; ++member) {
    server->addAccount(fmt::format("crowd{:02}", member), "secret", Preset::kStarter, "");
  }
  ASSERT_EQ(logIn(LoginRequest{.account = "annabel", .password = "secret", .deviceId = "ann's phone"}),
            FLAG_LOGIN_SUCC);
  server->takeRequests();
  std::vector<RawClient> crowd;
  const auto fromTheCrowd = [&](std::uint32_t host, const LoginRequest& login) { sendFrom(crowd, host, login); };
  crowdLogsIn(crowd, kCrowd, kFirstCrowdHost);
  // The first guess at the account, urgent as nobody has guessed at it yet, from an address that holds more places
  // than a player's few, so that it ranks behind every check of the crowd's.
  std::vector<RawClient> guessersIdle;
  for (int idle = 0; idle < 2 * SecretWorkers::kAPlayersFew; ++idle) {
    guessersIdle.emplace_back(
        server->port(), [this] { server->poll(); }, kGuesserHost);
  }
  fromTheCrowd(kGuesserHost, LoginRequest{"annabel", "a guess"});
  pollUntilRead(C2S_LOGIN, kCrowd + 1);
  RawClient tablet = connect();
  tablet.send(LoginRequest{.account = "annabel", .password = "secret", .deviceId = "ann's new tablet"});
  pollUntilRead(C2S_LOGIN, 1);

  const auto [tabletsReply, crowdAnswered] = answeredBefore(tablet, crowd);
  ASSERT_TRUE(tabletsReply);
  EXPECT_EQ(tabletsReply->result, FLAG_LOGIN_SUCC);
  // The two under way on the hashing threads when it came, and one at most that the other thread took while its own
  // was worked out; behind the guess, it waited for the crowd's turns as the guess did.
  EXPECT_LE(crowdAnswered, 3);
  server->takeRefusals();
}

// A stranger's guess at an account, from one address of a crowd's network, keeps the owner's own login waiting behind
// none of that crowd: the guess waits for its address's turn among the crowd's, the owner's check, which no longer
// goes ahead within its minute, for its own.
TEST_F(Guarding, AStrangersGuessFromACrowdKeepsTheOwnerWaitingBehindNoneOfTheCrowd) {
  constexpr int kCrowd = 24;
  constexpr std::uint32_t kGuesserHost = 0x7F000201;     // 127.0.2.1
  constexpr std::uint32_t kFirstCrowdHost = 0x7F000210;  // 127.0.2.16, then .17 and on: an address each.
  start([](ServerOptions& options) { options.passwordCost = 15; });
  for (int member = 0; member < kCrowd; ++member) {
    server->addAccount(fmt::format("crowd{:02}", member), "secret", Preset::kStarter, "");
  }
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's phone"};
  // Past the checks that go ahead within the minute, as a player's who comes and goes often are.
  for (std::size_t login = 0; login < ChecksByAccount::kAMinute; ++login) ASSERT_EQ(logIn(owners), FLAG_LOGIN_SUCC);
  server->takeRequests();
  std::vector<RawClient> crowd;
  const auto fromTheCrowd = [&](std::uint32_t host, const LoginRequest& login) { sendFrom(crowd, host, login); };
  crowdLogsIn(crowd, kCrowd, kFirstCrowdHost);
  fromTheCrowd(kGuesserHost, LoginRequest{"annabel", "a guess"});
  pollUntilRead(C2S_LOGIN, kCrowd + 1);
  RawClient owner = connect();
  owner.send(owners);
  pollUntilRead(C2S_LOGIN, 1);

  const auto [ownersReply, crowdAnswered] = answeredBefore(owner, crowd);
  ASSERT_TRUE(ownersReply);
  EXPECT_EQ(ownersReply->result, FLAG_LOGIN_SUCC);
  // Those under way when it came, and those that the other threads took while its own was worked out.
  EXPECT_LT(crowdAnswered, kCrowd / 2);
  server->takeRefusals();
}

// A crowd spread over many networks, none of which has anybody in the game, registers from all of them at once: a
// player in the game who registers beside it waits for the checks under way and one of the crowd's at most, not for one
// of each of its networks, as the sources' turns alone would have it. Counted in the order in which the threads take
// the checks, which the time that each thread takes to work one out on a busy machine leaves as it is.
TEST_F(Guarding, APlayersRegistrationWaitsForNoneOfEachOfACrowdsManyNetworks) {
  constexpr int kNetworks = 32;
  constexpr std::uint32_t kFirstNetwork = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  start([this](ServerOptions& options) {
    options.passwordCost = 15;
    taken.noteIn(options);
  });
  RawClient player = entered("annabel");
  server->takeRequests();
  std::vector<RawClient> crowd;
  for (int network = 0; network < kNetworks; ++network) {
    RawClient& client = crowd.emplace_back(
        server->port(), [this] { server->poll(); }, kFirstNetwork + (static_cast<std::uint32_t>(network) << 8));
    client.send(RegisterRequest{fmt::format("spread{:02}", network), "secret12"});
  }
  // One that the shared thread took while the other worked out the check under way.
  EXPECT_LE(takenBeforeANewcomersRegistration(crowd), 1);
}

// A registration that its own rules refuse, its password among them, or that names an account that exists, is answered
// without a hash: a crowd of them, each with texts as long as a frame takes, would else each hold a thread, and its
// whole request while it waits.
TEST_F(Guarding, ARegistrationThatCannotMakeItsAccountIsAnsweredWithoutAHash) {
  std::atomic<int> hashed = 0;
  start([&hashed](ServerOptions& options) {
    options.onCheckTaken = [&hashed](const SecretWork& work) { hashed += static_cast<int>(work.hashes.size()); };
  });
  server->addAccount("bertram", "secret", Preset::kStarter, "Bert");
  const std::string tooLong(60'000, 'w');  // No account may hold such a password.
  for (const auto& [name, password, answer] :
       {std::tuple{"\x01no", "secret12", FLAG_ACC_CREATE_FAIL}, std::tuple{"bertram", "secret12", FLAG_ACC_IS_EXISTED},
        std::tuple{"longpassword", tooLong.c_str(), FLAG_ACC_CREATE_FAIL},
        std::tuple{"newcomer", "secret12", FLAG_ACC_CREATE_SUCC}}) {
    RawClient client = connect();
    client.send(RegisterRequest{name, password});
    EXPECT_EQ(client.await<RegisterReply>().value_or(RegisterReply{-1}).result, answer) << name;
  }
  EXPECT_EQ(hashed, 1) << "only the newcomer's registration is hashed";
}

// A crowd on one address that fills the player's own network is told from the player beside it: the player's
// registration ranks by the places of its home's addresses of a player's few, and so goes before those of a crowd
// spread over networks that play, each of whose addresses holds a few places more than the player's home.
TEST_F(Guarding, APlayerBesideACrowdOfItsOwnNetworkWaitsForNoneOfEachOfAnotherCrowdsNetworks) {
  constexpr int kNetworks = 16;
  constexpr int kBesideItsOwn = 40;
  constexpr std::uint32_t kCrowdBeside = 0x7F000002;   // 127.0.0.2, of the player's network.
  constexpr std::uint32_t kFirstNetwork = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  start([this](ServerOptions& options) {
    options.passwordCost = 15;
    taken.noteIn(options);
  });
  RawClient player = entered("annabel");
  const auto from = [this](std::uint32_t address) {
    return RawClient(
        server->port(), [this] { server->poll(); }, address);
  };
  std::vector<RawClient> beside;
  for (int place = 0; place < kBesideItsOwn; ++place) {
    beside.push_back(from(kCrowdBeside));
  }
  // Each of the other crowd's networks has a player in the game and holds four places at one address.
  std::vector<RawClient> idle;
  std::vector<RawClient> crowd;
  for (int network = 0; network < kNetworks; ++network) {
    const std::uint32_t address = kFirstNetwork + (static_cast<std::uint32_t>(network) << 8);
    RawClient& inGame = idle.emplace_back(from(address));
    inGame.enter(fmt::format("player{:02}", network));
    ASSERT_EQ(inGame.await<EnterReply>().value_or(EnterReply{-1}).result, FLAG_ENTER_SUCC) << network;
    for (int more = 0; more < 2; ++more) {
      idle.push_back(from(address));
    }
    crowd.push_back(from(address));
  }
  pollFor(50ms);  // Every place taken.
  server->takeRequests();
  for (int network = 0; network < kNetworks; ++network)
    crowd[network].send(RegisterRequest{fmt::format("spread{:02}", network), "secret12"});
  // One that the shared thread took while the other worked out the check under way.
  EXPECT_LE(takenBeforeANewcomersRegistration(crowd), 1);
}

// A crowd of the owner's own network, each of its addresses holding as few places as the owner's home, has made many
// accounts this hour and registers more all at once beside a player in the game there: the owner's login from its
// known device, a moment after its last, waits for none of the crowd's registrations, which make accounts that nobody
// has played yet, though the network's places rose by the owner's own connection after they came.
TEST_F(Guarding, AnOwnersLoginGoesBeforeTheRegistrationsOfACrowdOfItsOwnNetwork) {
  constexpr int kCrowd = 16;
  static constexpr int kCrowdsAccounts = 40;             // Made this hour: more than a home makes.
  constexpr std::uint32_t kFirstNeighbour = 0x7F000002;  // 127.0.0.2, then .3 and on.
  start([this](ServerOptions& options) {
    options.passwordCost = 15;
    taken.noteIn(options);
  });
  RawClient inGame = entered("bertram");
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's phone"};
  ASSERT_EQ(logIn(owners), FLAG_LOGIN_SUCC);
  server->editWorld([](Exchange& world) {
    for (int made = 0; made < kCrowdsAccounts; ++made)
      world.limits().newAccounts.count(sourceOf(*socketEnd("127.0.0.2", 1)), world.now());
  });
  std::vector<RawClient> crowd;
  for (int member = 0; member < kCrowd; ++member) {
    crowd.emplace_back(
        server->port(), [this] { server->poll(); }, kFirstNeighbour + static_cast<std::uint32_t>(member));
  }
  pollFor(50ms);  // Every place taken before the crowd asks.
  server->takeRequests();
  for (int member = 0; member < kCrowd; ++member)
    crowd[member].send(RegisterRequest{fmt::format("neighbour{:02}", member), "secret12"});
  // One that the shared thread took while the other worked out the check under way.
  EXPECT_LE(takenBeforeTheOwner(crowd, owners, C2S_REGISTER), 1);
}

// A newcomer from a home that has made no account this hour registers beside a crowd of networks that have each made
// more than a home makes: the newcomer waits for none of each of them, though its home was served last.
TEST_F(Guarding, ANewcomersRegistrationGoesBeforeThoseOfNetworksThatHaveMadeManyAccountsThisHour) {
  constexpr int kNetworks = 16;
  constexpr int kMadeEach = 40;                        // This hour.
  constexpr std::uint32_t kFirstNetwork = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  start([this](ServerOptions& options) {
    options.passwordCost = 15;
    taken.noteIn(options);
  });
  std::vector<RawClient> crowd;
  for (int network = 0; network < kNetworks; ++network) {
    server->editWorld([network](Exchange& world) {
      const Source source = sourceOf(*socketEnd(fmt::format("127.1.{}.1", network), 1));
      for (int made = 0; made < kMadeEach; ++made) world.limits().newAccounts.count(source, world.now());
    });
    crowd.emplace_back(
        server->port(), [this] { server->poll(); }, kFirstNetwork + (static_cast<std::uint32_t>(network) << 8));
  }
  // The newcomer's home was served after every network of the crowd, so that their turns come before its own.
  EXPECT_EQ(logIn("secret"), FLAG_LOGIN_SUCC);
  pollFor(50ms);
  server->takeRequests();
  for (int network = 0; network < kNetworks; ++network)
    crowd[network].send(RegisterRequest{fmt::format("spread{:02}", network), "secret12"});
  // One that the shared thread took while the other worked out the check under way.
  EXPECT_LE(takenBeforeANewcomersRegistration(crowd), 1);
}

// A crowd of networks of one place each, as homes are, each logging in to its own account from a device that the
// account knows as soon as it is answered, and all of them at once when the server starts again: the owner who comes
// back after a while waits for the checks under way and one of the crowd's at most, not for one of each network, as
// the store keeps when each device last logged in.
TEST_F(Guarding, AnOwnerComingBackWaitsForNoneOfEachOfACrowdThatLogsInAgainAndAgainFromManyNetworks) {
  constexpr int kNetworks = 16;
  ServerOptions options = ServerOptions::quick(home.path());
  options.passwordCost = 15;
  taken.noteIn(options);
  server.emplace(options);
  server->addAccount("annabel", "secret", Preset::kStarter, "Ann");
  server->addAccount("bella", "secret", Preset::kStarter, "Bel");
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's own phone"};
  EXPECT_EQ(logIn(owners), FLAG_LOGIN_SUCC);
  clock.advance(120);
  for (int network = 0; network < kNetworks; ++network)
    server->addAccount(crowdsLogin(network, "").account, "secret12", Preset::kStarter);
  for (RawClient& member : crowdLogsIn(kNetworks, "secret12"))
    ASSERT_EQ(member.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  // Killed and started again: nothing of the last run's logins is left but what the store keeps.
  server.reset();
  clock.advance(3);
  server.emplace(options);
  // Another of the owner's home logs in first, so that the home's turn among the sources has just been served.
  EXPECT_EQ(logIn(LoginRequest{.account = "bella", .password = "secret", .deviceId = "bel's tablet"}), FLAG_LOGIN_SUCC);
  std::vector<RawClient> crowd = crowdLogsIn(kNetworks, "secret12");
  // One that the shared thread took while the other worked out the check under way.
  EXPECT_LE(takenBeforeTheOwner(crowd, owners), 1);
}

// The same crowd, its devices known from days ago, sending wrong passwords from them again and again: each is checked
// on the owner's side, and counts as its account's last login, so that the owner who comes back after as long a while
// waits for none of each network either.
TEST_F(Guarding, AnOwnerComingBackWaitsForNoneOfEachOfACrowdThatGuessesFromTheDevicesItsAccountsKnow) {
  constexpr int kNetworks = 16;
  ServerOptions options = ServerOptions::quick(home.path());
  options.passwordCost = 15;
  taken.noteIn(options);
  server.emplace(options);
  server->addAccount("annabel", "secret", Preset::kStarter, "Ann");
  server->addAccount("bella", "secret", Preset::kStarter, "Bel");
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's own phone"};
  for (int network = 0; network < kNetworks; ++network)
    server->addAccount(crowdsLogin(network, "").account, "secret12", Preset::kStarter);
  EXPECT_EQ(logIn(owners), FLAG_LOGIN_SUCC);
  for (RawClient& member : crowdLogsIn(kNetworks, "secret12"))
    ASSERT_EQ(member.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  clock.advance(2 * 24 * 3600);
  for (RawClient& member : crowdLogsIn(kNetworks, "guessed1"))
    ASSERT_EQ(member.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_FAIL);
  // Another of the owner's home logs in first, so that the home's turn among the sources has just been served.
  EXPECT_EQ(logIn(LoginRequest{.account = "bella", .password = "secret", .deviceId = "bel's tablet"}), FLAG_LOGIN_SUCC);
  std::vector<RawClient> crowd = crowdLogsIn(kNetworks, "guessed2");
  // One that the shared thread took while the other worked out the check under way.
  EXPECT_LE(takenBeforeTheOwner(crowd, owners), 1);
}

// A crowd of dormant accounts, each from a network of its own with a device that its account knows, logs in once each
// and on: each has been away longer than the owner, who logged in an hour ago, but only those that came before the
// owner's check go before it, as any player's would; those that come after it wait, however long they were away.
TEST_F(Guarding, AnOwnerWaitsForNoneOfADormantCrowdThatComesAfterIt) {
  constexpr int kNetworks = 16;
  constexpr std::uint32_t kFirstNetwork = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  start([this](ServerOptions& options) {
    options.passwordCost = 15;
    taken.noteIn(options);
  });
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's own phone"};
  const auto dormant = [](int member) {
    return LoginRequest{.account = fmt::format("dormant{:02}", member),
                        .password = "secret12",
                        .deviceId = fmt::format("dormant device {}", member)};
  };
  std::vector<RawClient> crowd;
  const auto logInFrom = [&](int first, int last) {
    for (int member = first; member < last; ++member) {
      crowd
          .emplace_back(
              server->port(), [this] { server->poll(); }, kFirstNetwork + (static_cast<std::uint32_t>(member) << 8))
          .send(dormant(member));
    }
  };
  for (int member = 0; member < 2 * kNetworks; ++member)
    server->addAccount(dormant(member).account, "secret12", Preset::kStarter);
  logInFrom(0, 2 * kNetworks);
  for (RawClient& member : crowd)
    ASSERT_EQ(member.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  crowd.clear();
  clock.advance(2 * 24 * 3600);
  EXPECT_EQ(logIn(owners), FLAG_LOGIN_SUCC);
  clock.advance(3600);
  server->takeRequests();

  taken.shut();
  logInFrom(0, kNetworks);
  pollUntilRead(C2S_LOGIN, kNetworks);
  RawClient owner = connect();
  owner.send(owners);
  pollUntilRead(C2S_LOGIN, 1);
  logInFrom(kNetworks, 2 * kNetworks);
  pollUntilRead(C2S_LOGIN, kNetworks);
  taken.open();
  const auto [ownersReply, crowdAnswered] = answeredBefore<LoginReply>(owner, crowd);
  ASSERT_TRUE(ownersReply);
  EXPECT_EQ(ownersReply->result, FLAG_LOGIN_SUCC);
  // Those that came before it, and one that the shared thread took while the other worked out the check under way.
  EXPECT_LE(taken.order.takenBeforeOnesOwn(TakenWork::Pool::kChecks, owners.account), kNetworks + 1);
}

// The server starts again at every run of the game: the owner's device is still known, though the store keeps no
// device's id.
TEST_F(Guarding, TheOwnersDeviceIsKnownAfterARestart) {
  start();
  const LoginRequest owners{.account = "annabel", .password = "secret", .deviceId = "ann's own phone"};
  EXPECT_EQ(logIn(owners), FLAG_LOGIN_SUCC);
  server.reset();
  server.emplace(ServerOptions::quick(home.path()));
  // Enough wrong guesses from the owner's own address that a stranger there must wait: as many as make its pace wait.
  constexpr int kGuesses = PasswordGuard::kFreeWrongAnswers + 1;
  for (int guess = 0; guess < kGuesses; ++guess) EXPECT_EQ(logIn("wrong"), FLAG_LOGIN_FAIL);
  EXPECT_EQ(logIn(LoginRequest{.account = "annabel", .password = "secret", .deviceId = "a new phone"}),
            FLAG_ACC_IN_QUEUE);
  EXPECT_EQ(logIn(owners), FLAG_LOGIN_SUCC);
  server->takeRefusals();
  server.reset();
  const std::optional<std::string> stored = readWholeFile(home.path() / "server.db");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->find("own phone"), std::string::npos);
}

// The shared reset password stands for the account's own only in the change that follows the reset: soon, once, and
// from the connection that answered while it lasts. Nobody logs in with it.
TEST_F(Guarding, AResetPasswordOnlyFinishesItsOwnReset) {
  start();
  const std::string reset = loadSettings().RESET_PASSWORD;
  RawClient owner = connect();
  owner.send(SetAccInfoRequest{.account = "annabel", .password = "secret", .question = "Pet", .answer = "Rex"});
  ASSERT_EQ(owner.await<SetAccInfoReply>()->result, 0);
  const auto change = [&](RawClient& client, const std::string& old, const std::string& fresh) {
    client.send(ModifyPwdRequest{"annabel", old, fresh});
    return client.await<ModifyPwdReply>()->result;
  };
  const auto resetOn = [&](RawClient& client) {
    client.send(GetPwdRequest{"annabel", "Pet", "Rex"});
    return client.await<GetPwdReply>()->result;
  };

  ASSERT_EQ(resetOn(owner), 0);
  EXPECT_EQ(logIn(reset), FLAG_LOGIN_FAIL);
  RawClient stranger = connect();
  EXPECT_NE(change(stranger, reset, "stolen"), 0);
  EXPECT_EQ(change(owner, reset, "fresh1"), 0);
  EXPECT_NE(change(owner, reset, "again1"), 0);
  EXPECT_EQ(logIn("fresh1"), FLAG_LOGIN_SUCC);

  ASSERT_EQ(resetOn(owner), 0);
  clock.advance(PendingReset::kResetLasts);
  EXPECT_NE(change(owner, reset, "late12"), 0);

  // A player who typed slowly comes back on a new connection once the first has ended.
  std::optional<RawClient> asker(connect());
  ASSERT_EQ(resetOn(*asker), 0);
  asker.reset();
  pollFor(std::chrono::milliseconds(50));
  RawClient back = connect();
  EXPECT_EQ(change(back, reset, "slow12"), 0);
  clock.advance(PasswordGuard::kLongestWait);
  EXPECT_EQ(logIn("slow12"), FLAG_LOGIN_SUCC);
  server->takeRefusals();
}

// Clients that send a byte now and then, and so hold every thread of the services, let go of them soon.
TEST_F(Guarding, SlowHttpClientsLetGoOfTheServicesSoon) {
  start([](ServerOptions& options) { options.httpRequestWithin = 1s; });
  const int port = portOf(server->servicesUrl());
  std::vector<RawHttp> slow;
  for (int count = 0; count < 3; ++count) slow.emplace_back(port).write("G");
  std::atomic<bool> isDone = false;
  std::jthread drip([&] {
    for (int byte = 0; byte < 40 && !isDone; ++byte) {
      std::this_thread::sleep_for(250ms);
      for (RawHttp& client : slow) client.write("E");
    }
  });
  const Settings shared = loadSettings();
  RawHttp honest(port);
  honest.write(fmt::format("GET /servers?time=5&sig={} HTTP/1.1\r\nHost: here\r\n\r\n",
                           versionServiceSignature(shared.VERSION_CHECK_GAMEID, 5, shared.VERSION_CHECK_KEY)));
  EXPECT_EQ(honest.status(6s), 200);
  isDone = true;
}

// A crowd of them waits for its headings without holding the threads, and so does not queue an honest client.
TEST_F(Guarding, ACrowdOfSlowHttpClientsDoesNotQueueTheRest) {
  constexpr int kSlow = 60;
  start([](ServerOptions& options) { options.httpRequestWithin = 30s; });
  const int port = portOf(server->servicesUrl());
  std::vector<RawHttp> slow;
  for (int count = 0; count < kSlow; ++count) slow.emplace_back(port).write("G");
  const Settings shared = loadSettings();
  const std::string servers =
      fmt::format("GET /servers?time=5&sig={} HTTP/1.1\r\nHost: here\r\n\r\n",
                  versionServiceSignature(shared.VERSION_CHECK_GAMEID, 5, shared.VERSION_CHECK_KEY));
  RawHttp honest(port);
  honest.write(servers);
  EXPECT_EQ(honest.status(1s), 200);
  // A slow one that brings its whole request in time is served.
  slow[0].write(servers.substr(1));
  EXPECT_EQ(slow[0].status(1s), 200);
}

// Uploads that declare the largest body and send a byte of it now and then are read without holding a thread, each
// within its time from its arrival, so that the small answers do not wait behind them.
TEST_F(Guarding, SlowBodiesHoldNoThreadAndEndInTimeFromTheirArrival) {
  constexpr int kSlow = 20;
  constexpr auto kRequestWithin = 2s;
  constexpr auto kLeeway = 750ms;
  start([&](ServerOptions& options) { options.httpRequestWithin = kRequestWithin; });
  const int port = portOf(server->servicesUrl());
  const auto arrived = std::chrono::steady_clock::now();
  std::vector<RawHttp> slow;
  for (int count = 0; count < kSlow; ++count) {
    slow.emplace_back(port).write(
        "POST /1/photo/upload?time=0&key=0 HTTP/1.1\r\nHost: here\r\nContent-Length: 8388608\r\n\r\n");
  }
  RawHttp whole(port);  // Brings its body in time, in pieces.
  whole.write("POST /1/photo/upload?time=0&key=0 HTTP/1.1\r\nHost: here\r\nContent-Length: 10\r\n\r\nhalf ");
  std::jthread drip([&](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      std::this_thread::sleep_for(250ms);
      for (RawHttp& client : slow) client.write("p");
    }
  });
  const Settings shared = loadSettings();
  RawHttp honest(port);
  honest.write(fmt::format("GET /servers?time=5&sig={} HTTP/1.1\r\nHost: here\r\n\r\n",
                           versionServiceSignature(shared.VERSION_CHECK_GAMEID, 5, shared.VERSION_CHECK_KEY)));
  EXPECT_EQ(honest.status(1s), 200);
  whole.write("whole");
  EXPECT_EQ(whole.status(1s), 403);  // Its key is none.

  for (RawHttp& client : slow) client.answer(kRequestWithin + kLeeway);
  EXPECT_LT(std::chrono::steady_clock::now() - arrived, kRequestWithin + kLeeway);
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

// The opening of a check's frame of 4 MiB: none but a player in the game sends so long a frame, and that only of a log.
const WireBytes kLongLogHead{0x00, 0x40, 0x00, 0x00, C2S_BATTLE_CHECK >> 8, C2S_BATTLE_CHECK & 0xFF};

TEST_F(Guarding, WhatAllConnectionsHoldIsBoundedAndAPlayerStillGetsIn) {
  start();
  constexpr std::size_t kPart = 1024 * 1024;
  const WireBytes part(kPart, 0);
  std::vector<RawClient> hoarders;
  for (int count = 0; count < 96; ++count) {
    RawClient& hoarder = hoarders.emplace_back(entered(fmt::format("hoarder{:02}", count)));
    hoarder.write(kLongLogHead);  // A frame of 4 MiB, of which a quarter comes.
    hoarder.write(part);
    server->poll();
    EXPECT_LE(server->bytesHeld(), LocalServer::kMostHeldByAll + kMaxFramePayload);
  }
  EXPECT_EQ(logIn("secret"), FLAG_LOGIN_SUCC);
}

// Frames that come in halves stop being read once all connections together hold the bound, rather than after: the room
// that a half-read frame takes counts, not only its bytes.
TEST_F(Guarding, ReadingStopsAtTheBoundOfWhatAllConnectionsHold) {
  start();
  constexpr int kHoarders = 96;
  const WireBytes part(1024 * 1024, 0);
  std::vector<RawClient> hoarders;
  for (int count = 0; count < kHoarders; ++count) hoarders.push_back(entered(fmt::format("hoarder{:02}", count)));
  for (RawClient& hoarder : hoarders) {
    hoarder.write(kLongLogHead);
    hoarder.write(part);
  }
  // A turn reads for so long at most, and those that it left go on in the next.
  for (int turn = 0; turn < 100 && server->mostBytesHeld() < LocalServer::kMostHeldByFrames / 8 * 7; ++turn) {
    server->poll();
    EXPECT_LE(server->mostBytesHeld(), LocalServer::kMostHeldByFrames);
  }
  // The hoarders send more than the bound, so what is counted reaches it.
  EXPECT_GE(server->mostBytesHeld(), LocalServer::kMostHeldByFrames / 8 * 7);
  EXPECT_LE(server->mostBytesHeld(), LocalServer::kMostHeldByFrames);
  EXPECT_EQ(logIn("secret"), FLAG_LOGIN_SUCC);
  EXPECT_LE(server->mostBytesHeld(), LocalServer::kMostHeldByFrames);
}

// A turn reads first the connections of the accounts whose requests have taken the loop least time within the last
// minute: a crowd that has the loop tell everybody what it says, again and again, keeps a player who asks little
// waiting behind none of its requests, though the player spoke last. The player's own entry costs the loop too, and on
// a busy machine may cost it more than some of the crowd's lines: the crowd talks until each of them has cost the loop
// more than the player by more than the least difference that orders them.
TEST_F(Guarding, ATurnReadsFirstThoseWhoseAccountsHaveCostTheLoopLeast) {
  start();
  constexpr int kTalkers = 24;
  constexpr int kMostLines = 2'000;           // Tens of microseconds each.
  constexpr std::size_t kCostsApart = 2'000;  // Microseconds: accounts a millisecond apart have not cost as much.
  std::vector<RawClient> talkers;
  for (int talker = 0; talker < kTalkers; ++talker) talkers.push_back(entered(fmt::format("talker{}", talker)));
  RawClient quiet = entered("quiet1");
  // The player's entry, read in a burst, counts for those that do not keep up within the reading's share; where the
  // crowd's talk takes the loop less than the entry did, the crowd would go first by its share, whatever it costs.
  std::this_thread::sleep_for(ReadingShare::kMemory + 100ms);
  const auto served = [&](PacketId id, long count) {
    for (long read = 0; read < count;) {
      server->poll(1);
      read += std::ranges::count(server->takeRequests(), id);
    }
  };
  const auto costsLeast = [&] {
    const std::size_t quietCost = server->loopCostOf("quiet1");
    for (int talker = 0; talker < kTalkers; ++talker) {
      if (server->loopCostOf(fmt::format("talker{}", talker)) < quietCost + kCostsApart) return false;
    }
    return true;
  };
  server->takeRequests();
  for (int line = 0; line < kMostLines && !costsLeast(); ++line) {
    for (RawClient& talker : talkers) talker.send(ChatRequest{GLOBAL_CHAT, fmt::format("line {}", line)});
    served(C2S_CHAT, kTalkers);
  }
  ASSERT_TRUE(costsLeast());
  // On a busy machine a turn reads only some of the crowd before its time is up, so talkers read again before their
  // next line come to send faster than they are read: the last second's reading then went partly to them keeping up,
  // and the share would put the player, who keeps up, after their backlogs, whatever they cost. The crowd's talk is let
  // pass out of the share's memory, as the entry was, so that the order of the turn is the one this test is about.
  std::this_thread::sleep_for(ReadingShare::kMemory + 100ms);

  for (RawClient& talker : talkers) talker.send(ChatRequest{GLOBAL_CHAT, "once more"});
  quiet.send(HeartRequest{});
  server->poll();
  const std::vector<PacketId> read = server->takeRequests();
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.front(), C2S_HEART);
  served(C2S_CHAT, kTalkers - std::ranges::count(read, C2S_CHAT));
}

// A connection that keeps up, each of whose requests comes after the one before has been read, is read before the
// backlogs of those that send faster than they are read, whatever its account has cost: a crowd of cheap talkers whose
// backlogs fill every turn keeps a player who asks seldom, and whose requests have cost the loop more than each of
// theirs, waiting for a turn or two, not until a second has gone by with it unread.
TEST_F(Guarding, ASeldomAskerIsReadWithinATurnOrTwoBesideACrowdWhoseBacklogsFillEveryTurn) {
  start();
  constexpr int kTalkers = 24;
  constexpr int kBacklog = 100;               // Lines that each talker sends at once: more than the turns below read.
  constexpr int kMostLines = 4'000;           // Of the quiet player's own, tens of microseconds each.
  constexpr std::size_t kCostsApart = 2'000;  // Microseconds, as in the test above.
  constexpr long kFillingLines = 3L * kTalkers * 4;  // Thrice the lines of each read while it still kept up.
  constexpr int kMostTurns = 100;                    // Over a second, at a millisecond a request.
  std::vector<RawClient> talkers;
  for (int talker = 0; talker < kTalkers; ++talker) talkers.push_back(entered(fmt::format("talker{}", talker)));
  RawClient quiet = entered("quiet1");
  const auto costsMost = [&](std::size_t apart) {
    const std::size_t quietCost = server->loopCostOf("quiet1");
    for (int talker = 0; talker < kTalkers; ++talker) {
      if (server->loopCostOf(fmt::format("talker{}", talker)) + apart > quietCost) return false;
    }
    return true;
  };
  // The quiet player has cost the loop more than the talkers will have, one line at a time, with room for the lines
  // of theirs to come.
  for (int line = 0; line < kMostLines && !costsMost(10 * kCostsApart); ++line) {
    quiet.send(ChatRequest{GLOBAL_CHAT, fmt::format("line {}", line)});
    while (std::ranges::count(server->takeRequests(), C2S_CHAT) == 0) server->poll(1);
  }
  server->poll();
  // Its lines were read as those of a connection that keeps up; on a slow build they fill the reading's last second,
  // which would leave that kind its share already had. They pass out of it first.
  std::this_thread::sleep_for(ReadingShare::kMemory);

  server->slowRequests(1ms);
  for (RawClient& talker : talkers) {
    for (int line = 0; line < kBacklog; ++line) talker.send(ChatRequest{GLOBAL_CHAT, "x"});
  }
  // Until the talkers' backlogs have had more of the reading than their first lines, read as those of connections
  // that keep up, and every turn leaves talkers unread.
  long lastTurnRead = 0;
  for (long read = 0; read < kFillingLines;) {
    server->poll();
    lastTurnRead = std::ranges::count(server->takeRequests(), C2S_CHAT);
    read += lastTurnRead;
  }
  ASSERT_GT(lastTurnRead, 0);
  ASSERT_LT(lastTurnRead, kTalkers);  // Each turn leaves talkers unread.
  ASSERT_TRUE(costsMost(kCostsApart));

  quiet.send(HeartRequest{});
  int turns = 0;
  for (bool isRead = false; !isRead && turns < kMostTurns; ++turns) {
    server->poll();
    isRead = std::ranges::count(server->takeRequests(), C2S_HEART) > 0;
  }
  EXPECT_LE(turns, 2);
  server->slowRequests(0ms);
}

// Among the connections that keep up, the account read longest ago goes first: a crowd each of whose connections keeps
// one request in flight, asking again as soon as it is answered, and which together ask more than a turn reads, keeps
// a player who asks more seldom than each of them waiting for a turn or two, not for a round of the whole crowd; and
// the player's next login, whose account has just been read, still enters within a turn or two.
TEST_F(Guarding, ASeldomAskerAndItsNextEntryAreReadWithinATurnOrTwoBesideACrowdThatEachKeepsARequestInFlight) {
  start();
  constexpr int kAskers = 64;  // Their requests take eight turns' reading at a millisecond each.
  constexpr int kRounds = 3;   // Of the whole crowd's requests, before the quiet player asks.
  constexpr int kMostTurns = 200;
  std::vector<RawClient> askers;
  for (int asker = 0; asker < kAskers; ++asker) askers.push_back(entered(fmt::format("asker{:02}", asker)));
  server->addAccount("quiet1", "secret", Preset::kStarter, "Quiet");
  const LoginRequest owners{.account = "quiet1", .password = "secret", .deviceId = "quiet's phone"};
  ASSERT_EQ(logIn(owners), FLAG_LOGIN_SUCC);  // Now the account knows the device.
  RawClient quiet = entered("quiet1");
  server->takeRequests();

  server->slowRequests(1ms);
  for (RawClient& asker : askers) asker.send(GetRoleRequest{});
  // Each asks again once its answer has come.
  const auto turn = [&] {
    server->poll();
    for (RawClient& asker : askers) {
      ASSERT_TRUE(asker.readArrived());
      while (const std::optional<Packet> arrived = asker.nextArrived()) {
        if (arrived->id == GetRoleReply::kId) asker.send(GetRoleRequest{});
      }
    }
  };
  long lastTurnRead = 0;
  for (long read = 0; read < kRounds * kAskers && !HasFailure();) {
    turn();
    lastTurnRead = std::ranges::count(server->takeRequests(), C2S_GET_ROLE);
    read += lastTurnRead;
  }
  ASSERT_GT(lastTurnRead, 0);
  ASSERT_LT(lastTurnRead, kAskers / 2);  // Each turn leaves most of them unread.

  // The crowd's first reads kept up, and those that keep up may have had more of the reading's last second than the
  // crowd's connections that have fallen behind since, which would then go first until the share turns. What is
  // measured is the order among those that keep up, so the share passes first, with the last part of the second
  // that it keeps whole; the request comes meanwhile, and the turns count from the first that can read it.
  constexpr auto kShareForgotten = ReadingShare::kMemory + 100ms;
  quiet.send(HeartRequest{});
  std::this_thread::sleep_for(kShareForgotten);
  int turns = 0;
  for (bool isRead = false; !isRead && turns < kMostTurns && !HasFailure(); ++turns) {
    turn();
    isRead = std::ranges::count(server->takeRequests(), C2S_HEART) > 0;
  }
  EXPECT_LE(turns, 2);

  RawClient again(server->port(), [&] {
    turn();
    server->takeRequests();
  });
  const auto deadline = RawClient::Clock::now() + 20s;
  ASSERT_EQ(again.ask<LoginReply>(owners, deadline).value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  // Turns until the role asked for is answered.
  const auto turnsForRole = [&] {
    int taken = 0;
    for (bool isAnswered = false; !isAnswered && taken < kMostTurns && !HasFailure(); ++taken) {
      turn();
      server->takeRequests();
      EXPECT_TRUE(again.readArrived());
      while (const std::optional<Packet> arrived = again.nextArrived()) isAnswered |= arrived->id == GetRoleReply::kId;
    }
    return taken;
  };
  again.send(GetRoleRequest{});
  EXPECT_LE(turnsForRole(), 2);  // Whatever the share: see the test below.
  // Now its account has been read later than most of those that keep up, and still its next request goes first
  // among them, in the first turn, with the share passed as above.
  again.send(GetRoleRequest{});
  std::this_thread::sleep_for(kShareForgotten);
  EXPECT_EQ(turnsForRole(), 1);
  server->slowRequests(0ms);
}

// The few requests of an owner's next login, still to enter, are read within a turn or two even while those that keep
// up have had more of the reading's last second than the backlogs beside them and wait behind those backlogs for the
// share to turn; any that it sends after those wait for the share as the rest do, so that accounts that log in and
// never enter cannot take the backlogs' half of the reading.
TEST_F(Guarding, AnOwnersNextLoginIsReadWithinATurnOrTwoWhileThoseThatKeepUpHaveHadMoreThanTheirShare) {
  start();
  constexpr int kTalkers = 12;
  constexpr int kKeptUpBeats = 400;  // Read one at a time, a millisecond each: most of the reading's last second.
  constexpr int kBacklog = 300;      // Beats that each talker sends at once: more than the turns below read.
  constexpr int kMostTurns = 300;
  std::vector<RawClient> talkers;
  for (int talker = 0; talker < kTalkers; ++talker) talkers.push_back(entered(fmt::format("talker{}", talker)));
  server->addAccount("quiet1", "secret", Preset::kStarter, "Quiet");
  const LoginRequest owners{.account = "quiet1", .password = "secret", .deviceId = "quiet's phone"};
  ASSERT_EQ(logIn(owners), FLAG_LOGIN_SUCC);  // Now the account knows the device.
  RawClient again = connect();
  again.send(owners);
  ASSERT_EQ(again.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  server->takeRequests();

  server->slowRequests(1ms);
  for (int beat = 0; beat < kKeptUpBeats; ++beat) {
    talkers[beat % kTalkers].send(HeartRequest{});
    while (std::ranges::count(server->takeRequests(), C2S_HEART) == 0) server->poll(1);
  }
  for (RawClient& talker : talkers) {
    for (int beat = 0; beat < kBacklog; ++beat) talker.send(HeartRequest{});
  }
  long lastTurnRead = 0;
  for (long read = 0; read < 2 * kTalkers;) {
    server->poll();
    lastTurnRead = std::ranges::count(server->takeRequests(), C2S_HEART);
    read += lastTurnRead;
  }
  ASSERT_LT(lastTurnRead, kTalkers);  // Each turn leaves talkers unread.

  // Turns until the role asked for now is answered.
  const auto turnsForRole = [&] {
    again.send(GetRoleRequest{});
    int turns = 0;
    for (bool isAnswered = false; !isAnswered && turns < kMostTurns && !HasFailure(); ++turns) {
      server->poll();
      server->takeRequests();
      EXPECT_TRUE(again.readArrived());
      while (const std::optional<Packet> arrived = again.nextArrived()) isAnswered |= arrived->id == GetRoleReply::kId;
    }
    return turns;
  };
  for (int request = 1; request <= 4; ++request) EXPECT_LE(turnsForRole(), 2) << "request " << request;
  const int fifth = turnsForRole();
  EXPECT_GT(fifth, 2);
  EXPECT_LT(fifth, kMostTurns);  // Once the share turns.
  server->slowRequests(0ms);
}

// Those that keep up are read in the order in which they asked, and while they have had more of the reading than
// the backlogs beside them they wait for their share, not behind the backlogs of accounts that have cost less: owners
// still to enter, each of whom sends a backlog of cheap requests, beside talkers whose backlogs fill every turn, keep a
// player who asks seldom, and whose account has cost more than any of theirs, waiting for a few turns, not until a
// second has gone by with it unread.
TEST_F(Guarding, ASeldomAskerIsReadWithinTurnsBesideOwnersStillToEnterWhoSendBacklogs) {
  start();
  constexpr int kTalkers = 12;
  constexpr int kOwners = 8;                  // Their requests take a turn's reading at a millisecond each.
  constexpr int kBacklog = 300;               // Requests that each sends at once: more than the turns below read.
  constexpr int kMostLines = 4'000;           // Of the quiet player's own, tens of microseconds each.
  constexpr std::size_t kCostsApart = 2'000;  // Microseconds, as in the tests above.
  constexpr long kFillingRequests = 3L * (kTalkers + kOwners) * 4;
  constexpr int kMostTurns = 200;  // Over a second, at a millisecond a request.
  std::vector<RawClient> talkers;
  for (int talker = 0; talker < kTalkers; ++talker) talkers.push_back(entered(fmt::format("talker{}", talker)));
  RawClient quiet = entered("quiet1");
  for (int talker = 0; talker < kTalkers && !HasFailure(); ++talker) {
    for (int line = 0; line < kMostLines; ++line) {
      if (server->loopCostOf(fmt::format("talker{}", talker)) + 10 * kCostsApart <= server->loopCostOf("quiet1")) break;
      quiet.send(ChatRequest{GLOBAL_CHAT, fmt::format("line {}", line)});
      while (std::ranges::count(server->takeRequests(), C2S_CHAT) == 0) server->poll(1);
    }
  }
  std::vector<RawClient> owners;
  for (int owner = 0; owner < kOwners; ++owner) {
    const std::string account = fmt::format("owner{}", owner);
    server->addAccount(account, "secret", Preset::kStarter, "");
    const LoginRequest login{.account = account, .password = "secret", .deviceId = account + "'s phone"};
    ASSERT_EQ(logIn(login), FLAG_LOGIN_SUCC);  // Now the account knows the device.
    RawClient& side = owners.emplace_back(connect());
    side.send(login);
    ASSERT_EQ(side.await<LoginReply>().value_or(LoginReply{-1}).result, FLAG_LOGIN_SUCC);
  }
  server->poll();
  // The quiet player's lines pass out of the reading's last second.
  std::this_thread::sleep_for(ReadingShare::kMemory);
  server->takeRequests();

  server->slowRequests(1ms);
  for (int request = 0; request < kBacklog; ++request) {
    for (RawClient& owner : owners) owner.send(GetRoleRequest{});
    for (RawClient& talker : talkers) talker.send(ChatRequest{GLOBAL_CHAT, "x"});
  }
  for (long read = 0; read < kFillingRequests;) {
    server->poll();
    read += static_cast<long>(server->takeRequests().size());
  }
  for (int talker = 0; talker < kTalkers; ++talker) {
    ASSERT_LT(server->loopCostOf(fmt::format("talker{}", talker)) + kCostsApart, server->loopCostOf("quiet1"));
  }

  quiet.send(HeartRequest{});
  int turns = 0;
  for (bool isRead = false; !isRead && turns < kMostTurns; ++turns) {
    server->poll();
    isRead = std::ranges::count(server->takeRequests(), C2S_HEART) > 0;
  }
  EXPECT_LE(turns, 6);
  server->slowRequests(0ms);
}

// A turn reads only the connections that the system says have something to read, so that idle ones cost nothing;
// and what all hold is counted as each changes, and comes back to nothing once they have gone.
TEST_F(Guarding, IdleConnectionsAreNotReadAndWhatAllHoldIsCountedAsItChanges) {
  start();
  constexpr std::size_t kIdle = 300;
  constexpr int kHoarders = 8;
  constexpr int kBeats = 50;
  std::vector<Descriptor> idle;
  for (std::size_t count = 0; count < kIdle; ++count) idle.push_back(connectToLoopback(server->port()));
  std::optional<RawClient> speaker = connect();
  std::vector<RawClient> hoarders;
  for (int count = 0; count < kHoarders; ++count) {
    RawClient& hoarder = hoarders.emplace_back(connect());
    hoarder.write(WireBytes{0x00, 0x01, 0x80, 0x00});  // A frame of 96 KiB, of which a part comes.
    hoarder.write(WireBytes(64 * 1024, 0));
  }
  for (int turn = 0; turn < 1000 && server->connections() < kIdle + 1 + kHoarders; ++turn) server->poll(1);
  ASSERT_EQ(server->connections(), kIdle + 1 + kHoarders);
  EXPECT_GE(server->bytesHeld(), kHoarders * 64 * 1024);

  const std::uint64_t readsBefore = server->connectionReads();
  for (int beat = 0; beat < kBeats; ++beat) {
    const int passed = server->packetsPassed();
    speaker->send(HeartRequest{});
    for (int turn = 0; turn < 1000 && server->packetsPassed() == passed; ++turn) server->poll(1);
  }
  EXPECT_LE(server->connectionReads() - readsBefore, 3u * kBeats);

  idle.clear();
  hoarders.clear();
  speaker.reset();
  for (int turn = 0; turn < 1000 && (server->connections() > 0 || server->bytesHeld() > 0); ++turn) server->poll(1);
  EXPECT_EQ(server->connections(), 0u);
  EXPECT_EQ(server->bytesHeld(), 0u);
}

// A connection whose answers the system takes no more of is written to again once it is ready for more, not at every
// turn, so that those that do not read cost the others nothing.
TEST_F(Guarding, ConnectionsThatTakeNothingAreNotWrittenToUntilTheyDo) {
  start();
  constexpr int kDeaf = 4;
  constexpr int kBeats = 50;
  std::vector<RawClient> deaf;
  for (int count = 0; count < kDeaf; ++count) deaf.push_back(connect());
  for (int turn = 0; turn < 1000 && server->connections() < kDeaf; ++turn) server->poll(1);
  const Packet large{S2C_HEART, WireBytes(kMaxFramePayload - sizeof(PacketId))};
  for (int push = 0; push < 2; ++push) server->push(large);
  server->poll();
  ASSERT_GT(server->bytesHeld(), kMaxFramePayload);  // What the system would not take yet.

  const std::uint64_t writesBefore = server->connectionWrites();
  RawClient beating = connect();
  for (int beat = 0; beat < kBeats; ++beat) {
    const int passed = server->packetsPassed();
    beating.send(HeartRequest{});
    for (int turn = 0; turn < 1000 && server->packetsPassed() == passed; ++turn) server->poll(1);
  }
  EXPECT_LE(server->connectionWrites() - writesBefore, 2u * kBeats);
  EXPECT_EQ(server->connections(), kDeaf + 1u);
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

// Every player of this server comes from the same address, so new accounts are limited by connection, and by hour
// for all together only as far as a flood reaches.
TEST_F(Guarding, NewAccountsAreLimitedByConnectionAndAFloodByHour) {
  start();
  int named = 0;
  // So many tries of each kind on a new connection; the answer to the question ends the wait.
  const auto refusedOf = [&](int quick, int registered) {
    RawClient client = connect();
    for (int made = 0; made < quick; ++made) client.send(AutoRegisterRequest{});
    for (int made = 0; made < registered; ++made)
      client.send(RegisterRequest{fmt::format("user{:04}", named++), "secret"});
    client.send(SendAskRequest{"annabel"});
    client.await<SendAskReply>();
    return std::ranges::count_if(server->takeRefusals(), [](const std::string& line) {
      return line.ends_with("too many quick accounts") || line.ends_with("too many new accounts");
    });
  };
  EXPECT_EQ(refusedOf(5, 0), 2);
  EXPECT_EQ(refusedOf(0, 5), 2);
  for (int connection = 0; connection < 8; ++connection) EXPECT_EQ(refusedOf(3, 0), 0);
  EXPECT_EQ(refusedOf(1, 0), 0);  // A newcomer after 24 more.

  int flooded = 0;
  for (int connection = 0; connection < 70; ++connection) flooded += refusedOf(3, 3);
  EXPECT_EQ(flooded, 70 * 6 - (200 - 31));
  EXPECT_EQ(refusedOf(1, 1), 2);
  clock.advance(3601);
  EXPECT_EQ(refusedOf(1, 1), 0);
}

// A channel login that makes an account counts among the new accounts, of the connection and of its source; one to an
// account that exists makes none, and is still taken past the limits. A channel's name for its player is clean text.
TEST_F(Guarding, ChannelAccountsAreCountedAndCleanlyNamed) {
  start();
  const auto channel = [](const std::string& name) {
    return LoginRequest{.account = name, .platform = 1, .session = "token of " + name};
  };
  ASSERT_EQ(logIn(channel("honest")), FLAG_LOGIN_SUCC);
  int named = 0;
  // So many channel logins and then registrations on a new connection; the answer to the question ends the wait.
  const auto refusedOf = [&](int channels, int registered) {
    RawClient client = connect();
    for (int made = 0; made < channels; ++made) client.send(channel(fmt::format("chan{:04}", named++)));
    for (int made = 0; made < registered; ++made)
      client.send(RegisterRequest{fmt::format("user{:04}", named++), "secret"});
    client.send(SendAskRequest{"annabel"});
    client.await<SendAskReply>();
    return std::ranges::count_if(server->takeRefusals(),
                                 [](const std::string& line) { return line.ends_with("too many new accounts"); });
  };
  EXPECT_EQ(refusedOf(5, 0), 2);
  for (const std::string bad : {"x\xFF\xFE", "evil\u202Etxt", "bad\xC0\xAF", "line\nbreak"}) {
    RawClient client = connect();
    client.send(channel(bad));
    client.send(SendAskRequest{"annabel"});
    client.await<SendAskReply>();
    const std::vector<std::string> refusals = server->takeRefusals();
    ASSERT_EQ(refusals.size(), 1u) << bad;
    EXPECT_TRUE(refusals.front().ends_with("a channel's name for its player that is not clean text")) << bad;
  }
  // The honest one and the three above: 196 more fill the address's hour.
  int flooded = 0;
  for (int connection = 0; connection < 70; ++connection) flooded += refusedOf(3, 0);
  EXPECT_EQ(flooded, 70 * 3 - (200 - 4));
  EXPECT_EQ(refusedOf(1, 1), 2);
  EXPECT_EQ(logIn(channel("honest")), FLAG_LOGIN_SUCC);
  EXPECT_EQ(logIn(channel("chan0000")), FLAG_LOGIN_SUCC);
  clock.advance(3601);
  EXPECT_EQ(refusedOf(1, 1), 0);
}

// Wrong answers of strangers are limited by account, but do not lock out the owner's known device.
TEST_F(Guarding, WrongAnswersAreLimitedByAccountButNotForTheOwnersDevice) {
  start();
  RawClient owner = connect();
  owner.send(SetAccInfoRequest{.account = "annabel", .password = "secret", .question = "Pet", .answer = "Rex"});
  ASSERT_EQ(owner.await<SetAccInfoReply>()->result, 0);
  const auto answer = [&](const std::string& given) {
    RawClient client = connect();
    client.send(GetPwdRequest{"annabel", "Pet", given});
    return client.await<GetPwdReply>()->result;
  };
  const LoginRequest ownersDevice{.account = "annabel", .password = "forgotten", .deviceId = "ann's own phone"};
  ASSERT_EQ(logIn(LoginRequest{.account = "annabel", .password = "secret", .deviceId = "ann's own phone"}),
            FLAG_LOGIN_SUCC);
  for (int guess = 0; guess < 5; ++guess) EXPECT_NE(answer("Max"), 0);
  EXPECT_NE(answer("Rex"), 0);
  // A stranger who names a device that the account does not know is still a stranger.
  std::optional<RawClient> stranger(connect());
  logIn(LoginRequest{.account = "annabel", .password = "forgotten", .deviceId = "a new phone"}, std::move(stranger));
  stranger->send(GetPwdRequest{"annabel", "Pet", "Rex"});
  EXPECT_NE(stranger->await<GetPwdReply>()->result, 0);
  // The owner, whose login on the connection named a device that the account knows, is checked all the same.
  std::optional<RawClient> back(connect());
  RawClient& ann = *back;
  EXPECT_EQ(logIn(ownersDevice, std::move(back)), FLAG_LOGIN_FAIL);
  ann.send(GetPwdRequest{"annabel", "Pet", "Rex"});
  EXPECT_EQ(ann.await<GetPwdReply>()->result, 0);
  clock.advance(3601);
  EXPECT_EQ(answer("Rex"), 0);
  server->takeRefusals();
}

// A stranger told to wait that asks again no sooner than the soonest (4 s, where the loading screen asks every 5 s) is
// told its place each time however long the wait, and gets in at its turn; one that asks sooner, from any network, has
// each such ask counted as a wrong password and its connection ended within its tries.
TEST_F(Guarding, AStrangerToldToWaitWhoAsksSoonerThanOurClientLosesItsConnectionAndOneAtItsPaceGetsIn) {
  constexpr std::uint32_t kFirstNetwork = 0x7F010001;  // 127.1.0.1, then 127.1.1.1 and on.
  constexpr int kGuessers = 9;
  start();
  const auto connectFrom = [this](int network, std::uint32_t address = 0) {
    return RawClient(
        server->port(), [this] { server->poll(); },
        kFirstNetwork + (static_cast<std::uint32_t>(network) << 8) + address);
  };
  // Guesses of one network, each as the last wait ends, until a stranger waits the longest.
  std::uint32_t guessers = 0;
  for (const double after : {0, 0, 0, 0, 1, 2, 4, 8, 16}) {
    clock.advance(after);
    EXPECT_EQ(logIn(LoginRequest{"annabel", "wrong"}, connectFrom(kGuessers, guessers++)), FLAG_LOGIN_FAIL) << after;
  }
  // Each on a connection of its own network, asking again every so many seconds or at once; the player first.
  struct Asker {
    double every;
    const char* password;
    std::optional<RawClient> on;
    int told = 0;
    int result = 0;  // Of its last ask: -1 once its connection has ended.
  };
  std::vector<Asker> askers;
  askers.push_back({PasswordGuard::kSoonestAskAgain, "secret"});
  for (const double every : {0.0, 0.0, 1.0, PasswordGuard::kSoonestAskAgain / 2}) askers.push_back({every, "wrong"});
  for (std::size_t network = 0; network < askers.size(); ++network) {
    askers[network].on.emplace(connectFrom(static_cast<int>(network)));
  }
  const auto ask = [](Asker& asker) {
    asker.on->send(LoginRequest{.account = "annabel", .password = asker.password, .deviceId = "new"});
    asker.result = asker.on->await<LoginReply>().value_or(LoginReply{-1}).result;
    asker.told += asker.result == FLAG_ACC_IN_QUEUE;
  };
  for (double second = 0; second <= PasswordGuard::kLongestWait; ++second) {
    for (Asker& asker : askers) {
      const bool isDue = asker.every == 0 || std::fmod(second, asker.every) == 0;
      for (int again = 0; isDue && asker.result != -1 && again < (asker.every == 0 ? 10 : 1); ++again) ask(asker);
    }
    if (second < PasswordGuard::kLongestWait) clock.advance(1);
  }
  // Five asks at its pace and told to wait each time: had they counted, the fifth would have ended its connection.
  EXPECT_EQ(askers[0].told, static_cast<int>(PasswordGuard::kLongestWait / PasswordGuard::kSoonestAskAgain));
  EXPECT_EQ(askers[0].result, FLAG_LOGIN_SUCC);
  EXPECT_TRUE(isServed(*askers[0].on));
  for (std::size_t network = 1; network < askers.size(); ++network) {
    const Asker& rogue = askers[network];
    EXPECT_EQ(rogue.result, -1) << "every " << rogue.every << " s";
    // Told its place at its first ask, at each at the client's pace, and at the tries that its sooner asks cost.
    EXPECT_LE(rogue.told, 2 * Limits::kWrongSecretsPerConnection) << "every " << rogue.every << " s";
  }
  server->takeRefusals();
}

}  // namespace
}  // namespace stockade::server
