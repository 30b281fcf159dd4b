// How long an honest login takes on stockade-server at its default settings while 150 connections guess passwords and
// 256 more sit idle; and how long an honest entry takes in a whole hostile crowd, with what the crowd costs the server
// in memory and in log. The server runs as a program of its own, as a player meets it.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <list>
#include <mutex>
#include <numeric>
#include <optional>
#include <ranges>
#include <set>
#include <thread>
#include <unordered_map>
#include <variant>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "foundation/text/typed_texts.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/recorder.h"
#include "logic/battle/report_sink.h"
#include "logic/battle/unpack_battle.h"
#include "platform/device/digest.h"
#include "platform/settings.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/clan/clan_packets.h"
#include "server/game/attempts.h"
#include "server/http/services.h"
#include "server/local_server.h"
#include "server/loop/log_allowance.h"
#include "server/player/player.h"
#include "server/store/secrets.h"
#include "tools/bench/forked_crowd.h"
#include "tools/bench/honest_holdings.h"
#include "tools/bench/kept_store.h"
#include "tools/bench/password_cost.h"
#include "tools/bench/place_crowd.h"
#include "tools/bench/rogue_logs.h"
#include "tools/bench/step_window.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"
#include "tools/harness/raw_http.h"

namespace stockade {
namespace {

using server::RawClient;

constexpr int kGuessedAccounts = 10;
constexpr auto kLongestWait = std::chrono::seconds(120);

int logIn(int port, const std::string& account, const std::string& password) {
  RawClient client(port);
  return client.ask<LoginReply>(LoginRequest{account, password}, RawClient::Clock::now() + kLongestWait)
      .value_or(LoginReply{-1})
      .result;
}

void registerAccount(int port, const std::string& account, const std::string& password) {
  RawClient client(port);
  client.ask<RegisterReply>(RegisterRequest{account, password}, RawClient::Clock::now() + kLongestWait);
}

// The next login of a connection that logs in again and again, by the number of its logins so far.
using NextLogin = std::function<LoginRequest(int number)>;

// Half guess accounts that exist, and half names that do not.
LoginRequest nextGuess(int number) {
  const int account = number % (2 * kGuessedAccounts);
  const std::string name =
      account < kGuessedAccounts ? fmt::format("guessed{:02}", account) : fmt::format("nobody{}", account);
  return LoginRequest{name, fmt::format("guess{}", number)};
}

// Keeps the guessers guessing and the idle ones connected, on a thread of its own, each on a new connection when the
// server ends its old one. A guesser logs in again as soon as it is answered.
class Siege {
 public:
  Siege(int port, int guessers, int idle, NextLogin next = nextGuess)
      : port_(port), guessers_(guessers), idle_(idle), next_(std::move(next)), thread_([this] { run(); }) {}
  ~Siege() {
    isEnding_ = true;
    thread_.join();
  }
  int guesses() const { return guesses_; }

 private:
  struct Guesser {
    RawClient client;
    int number = 0;
  };

  void guess(Guesser& guesser) { guesser.client.send(next_(guesser.number++)); }

  void run() {
    std::vector<RawClient> idle;
    for (int count = 0; count < idle_; ++count) idle.push_back(RawClient::connecting(port_));
    std::vector<Guesser> guessers;
    for (int index = 0; index < guessers_; ++index) {
      guessers.push_back({RawClient(port_), index * 1000});
      guess(guessers.back());
    }
    std::vector<pollfd> waiting;
    while (!isEnding_) {
      waiting.clear();
      for (const Guesser& guesser : guessers) waiting.push_back({guesser.client.descriptor(), POLLIN, 0});
      for (const RawClient& client : idle) waiting.push_back({client.descriptor(), POLLIN, 0});
      ::poll(waiting.data(), waiting.size(), 10);
      for (std::size_t index = 0; index < waiting.size(); ++index) {
        if (!(waiting[index].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const bool isGuesser = index < guessers.size();
        RawClient& client = isGuesser ? guessers[index].client : idle[index - guessers.size()];
        if (!client.readArrived()) {
          if (isGuesser) {
            client = RawClient(port_);
            guess(guessers[index]);
          } else {
            client = RawClient::connecting(port_);
          }
          continue;
        }
        if (!isGuesser) continue;
        // A login that takes the account over kicks the one before, which then waits for its close.
        while (const std::optional<Packet> answer = client.nextArrived()) {
          if (answer->id != LoginReply::kId) continue;
          ++guesses_;
          guess(guessers[index]);
        }
      }
    }
  }

  int port_;
  int guessers_;
  int idle_;
  NextLogin next_;
  std::atomic<bool> isEnding_ = false;
  std::atomic<int> guesses_ = 0;
  std::thread thread_;
};

void BM_HonestLoginUnderSiege(benchmark::State& state) {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = descriptors.rlim_max;
  setrlimit(RLIMIT_NOFILE, &descriptors);

  ServerProcess server;
  const int port = server.port();
  for (int account = 0; account < kGuessedAccounts; ++account)
    registerAccount(port, fmt::format("guessed{:02}", account), "unguessable");
  registerAccount(port, "honest01", "secret12");

  Siege siege(port, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::this_thread::sleep_for(std::chrono::seconds(2));  // Until the guessing is in full swing.
  double slowest = 0;
  int failed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    failed += logIn(port, "honest01", "secret12") != FLAG_LOGIN_SUCC;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    slowest = std::max(slowest, took);
    state.SetIterationTime(took);
  }
  // A siege whose guesses went unanswered measured no siege, and a login refused is no login measured.
  if (failed > 0) {
    state.SkipWithError(fmt::format("{} of the honest logins failed", failed).c_str());
  } else if (state.range(0) > 0 && siege.guesses() == 0) {
    state.SkipWithError("no guess was answered");
  }
  state.counters["slowest_s"] = slowest;
  state.counters["failed"] = failed;
  state.counters["guesses_answered"] = siege.guesses();
}

// Guessers and idle connections: none, and the siege.
BENCHMARK(BM_HonestLoginUnderSiege)
    ->ArgNames({"guessers", "idle"})
    ->Args({0, 0})
    ->Args({150, 0})
    ->Args({0, 256})
    ->Args({150, 256})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

constexpr std::string_view kStormedPassword = "stormed12";
constexpr std::string_view kStormedDevice = "stormer's phone";

// How long another account's login takes while so many connections log in to one account again and again, each with
// its right password from the device that the account knows: an owner's side that is checked at once, which must not
// keep every other owner waiting behind it. Each login takes the account over from the one before, whose connection
// is kicked and comes back.
void BM_LoginBesideAStormOnOneAccount(benchmark::State& state) {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = descriptors.rlim_max;
  setrlimit(RLIMIT_NOFILE, &descriptors);

  ServerProcess server;
  const int port = server.port();
  registerAccount(port, "stormed", std::string(kStormedPassword));
  registerAccount(port, "honest01", "secret12");
  const LoginRequest stormer{
      .account = "stormed", .password = std::string(kStormedPassword), .deviceId = std::string(kStormedDevice)};
  // The device logs in once before the storm, and is known to the account from then on.
  if (RawClient first(port);
      first.ask<LoginReply>(stormer, RawClient::Clock::now() + kLongestWait).value_or(LoginReply{-1}).result !=
      FLAG_LOGIN_SUCC) {
    state.SkipWithError("the stormed account's own device did not get in");
    return;
  }

  Siege storm(port, static_cast<int>(state.range(0)), 0, [&](int) { return stormer; });
  std::this_thread::sleep_for(std::chrono::seconds(2));  // Until the storm is in full swing.
  const int answeredBefore = storm.guesses();
  double slowest = 0;
  int failed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    failed += logIn(port, "honest01", "secret12") != FLAG_LOGIN_SUCC;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    slowest = std::max(slowest, took);
    state.SetIterationTime(took);
  }
  const int answered = storm.guesses() - answeredBefore;
  // A storm whose logins went unanswered while the honest ones were timed measured no storm.
  if (failed > 0) {
    state.SkipWithError(fmt::format("{} of the honest logins failed", failed).c_str());
  } else if (state.range(0) > 0 && answered == 0) {
    state.SkipWithError("no login of the storm was answered meanwhile");
  }
  state.counters["slowest_s"] = slowest;
  state.counters["failed"] = failed;
  state.counters["storm_logins_answered"] = answered;
}

BENCHMARK(BM_LoginBesideAStormOnOneAccount)
    ->ArgNames({"stormers"})
    ->Args({0})
    ->Args({20})
    ->Args({50})
    ->Args({300})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The crowd of every kind of hostile client at once, on a thread of its own. Each member comes back on a new
// connection when the server ends its old one, at once where it was in the game and else after a while, and none
// waits for an answer that it does not need.
struct CrowdShape {
  int silent = 5;       // Enter, beat, and never read a byte.
  int chatters = 100;   // Enter and say kChatBytes in the world chat every kChatEvery.
  int guessers = 150;   // Guess the honest player's password.
  int loiterers = 512;  // Log in, each with an account of its own, beat, and never enter.
  int slowHttp = 3;     // Ask the services for a page, one byte every kHttpByteEvery.
  // Upload the largest photo, all of its body but the last byte as fast as the services read it, and come back on a
  // new connection as soon as they end it, through every life of the server.
  int heldBodies = 32;
  // Enter and search every kRaidEvery, reporting each battle found with the longest interim report, signed rightly,
  // so that raids are always in flight, each settled by the next search: as many as the store's own measure has.
  int reporters = 50;
  // Enter, search, claim a false victory for the battle found, signed rightly, and send the longest check; once it is
  // answered come back on a new connection, as one whose log was refused has none fought again and takes no frame as
  // long as the check, and claim again a kRaidEvery after the last search.
  int claimers = 50;
  int hoarders = 50;  // Enter and dribble all but the end of a check of the longest frame.
  // The game gives the crowd's network half of its places, 256, as the place crowd asks for more than the other half:
  // the members who enter hold at most 256 at once, so the claimers and hoarders are as many as leave the guessers
  // and loiterers some places to come and go by, where their own measures have 100 and 200 on a server of their own.
};

using CrowdClock = std::chrono::steady_clock;

constexpr auto kBeat = std::chrono::seconds(20);
// A silent one beats more often: it reads nothing, so it learns that its server has gone only as it says something.
// A killed server's end of its connection, with what it had not yet sent queued before it and nowhere to send it, is
// never told; the system answers the next beat with a reset.
constexpr auto kSilentBeat = std::chrono::seconds(1);
constexpr auto kChatEvery = std::chrono::milliseconds(100);
constexpr auto kHttpByteEvery = std::chrono::seconds(2);
constexpr auto kRaidEvery = std::chrono::seconds(1);
constexpr auto kDribbleEvery = std::chrono::milliseconds(5);
// So much of what the server sent lies unread on a silent member's connection once its answers and the world's chat
// have piled up there: more than its login's and entry's answers alone.
constexpr int kSilentPiled = 64 * 1024;
constexpr std::size_t kDribble = 64 * 1024;
constexpr std::size_t kLeftUnsent = 100;
// Past so much of a frame, a sender's and a receiver's buffers hold no more of it unless the receiver reads: the
// receiver's buffer grows only as it is read.
constexpr std::size_t kPastTheSystemsBuffers = 1024 * 1024;
constexpr std::size_t kChatBytes = kLongestChatLine;  // A full chat box, the longest line that is passed on.
constexpr auto kHonestWaits = std::chrono::seconds(30);
constexpr std::string_view kCrowdPassword = "secret";
constexpr std::string_view kHonestAccount = "honest02";
constexpr std::string_view kHonestPassword = "secret12";
constexpr std::string_view kResidentAccount = "resident";  // An honest player in the game all through the run.
// Every game connection of the crowd comes from an address of a network of its own, so that the honest player, of
// 127.0.0.1, shares its source with none of them: a source over its share makes way, and the honest player would make
// way for the crowd of its own address as any member of it would. Each kind of member has an address of its own
// there, as a rogue who wants every attack at once would give them: a newcomer of a full server takes the place of a
// connection of its own address outside the game, so behind one address the guessers and loiterers, who never enter,
// ended the chatters, raiders and claimers on their way in, the claimers coming back after each claim above all.
constexpr std::uint32_t kCrowdsOwnAddress = 0x7F000201;  // 127.0.2.1 onwards, of 127.0.2.0/24, by kind.
// The tampered account is one client of one source, as a rogue of its own would be: among the crowd's hundreds of
// connections of one network, each of its rounds on a new connection would be the one to make way.
constexpr std::uint32_t kTamperersOwnAddress = 0x7F000301;  // 127.0.3.1, of 127.0.3.0/24.
constexpr std::uint32_t kHonestRaidersOwnAddress = 0x7F000302;
constexpr std::string_view kSlowRequest = "GET /servers HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

struct CrowdAccount {
  std::string name;
  int playerId = 0;
};

// The kinds of the crowd's members, as the counts by kind name them.
enum class MemberKind { kSilent, kChatter, kGuesser, kLoiterer, kSlowHttp, kRaider, kClaimer, kHoarder };
constexpr std::array<std::string_view, 8> kMemberKindNames{"silent",    "chatters", "guessers", "loiterers",
                                                           "slow_http", "raiders",  "claimers", "hoarders"};

// What the server's own bounds let it fight of each raider's logs, by its constants: each account's logs may cost so
// many bytes within any minute, each longest log costs what it unpacks to, and one past what is left is refused at its
// frame's head, the longest being longer than what the loop reads unasked, costing nothing. So each reporter has two
// interim reports fought a minute and each claimer four checks, which a raider that sends one a second spends at once,
// and a life of the server gives every account its allowance afresh. Each raider works out, as it sends, whether what
// it sends is within what its account has left, as the server does.
struct LogsAllowed {
  std::uint64_t reports = 0;  // Of each reporter, within a minute.
  std::uint64_t checks = 0;   // Of each claimer.
  std::size_t reportCost = 0;
  std::size_t checkCost = 0;
  std::size_t reportWire = 0;  // What each comes to on the wire, the frame's head left out.
  std::size_t checkWire = 0;

  static LogsAllowed ofTheLongest() {
    const WireBytes interim = bench::longestInterimFrame("", loadSettings());
    const WireBytes check = bench::longestLogFrame();
    const auto costOf = [](const WireBytes& frame, bool isCheck) {
      return server::logs::costOf(isCheck, frame.size(), fromPayload(WireView(frame).subspan(4)).value().body.size());
    };
    const std::size_t reportCost = costOf(interim, false);
    const std::size_t checkCost = costOf(check, true);
    return {server::logs::kInterimBytesPerMinute / reportCost,
            server::logs::kCheckBytesPerMinute / checkCost,
            reportCost,
            checkCost,
            interim.size() - 4,
            check.size() - 4};
  }
};

// One raider's account's allowance as the server keeps it: what was spent, by when, through one life of the server. A
// spend is let go of once a whole minute and the second that it was spent in lie behind it, the server's slices being
// a second long. The crowd counts each spend from when it sent the log, which the server reads a little later, so
// what it works out differs from the server's reckoning only by how late the server read each log.
class RaidersAllowance {
 public:
  RaidersAllowance(std::size_t most, std::size_t cost, std::size_t wire) : most_(most), cost_(cost), wire_(wire) {}

  // Whether the next log fits; one that does not, whose frame is longer than what is left and than what the loop reads
  // unasked, costs nothing, as its connection is ended at its head, and one within them is refused read, costing its
  // bytes on the wire.
  bool take(int life, CrowdClock::time_point now) {
    const std::size_t spent = spentBy(life, now);
    if (spent + cost_ <= most_) {
      spent_.push_back({now, cost_});
      return true;
    }
    const std::size_t room = most_ > spent ? most_ - spent : 0;
    if (wire_ <= std::max(server::logs::kMostPlainFrame, room)) spent_.push_back({now, wire_});
    return false;
  }
  // The connection that holds most as all reach the bound spends all that its account's logs may.
  void spendAll(int life, CrowdClock::time_point now) {
    spentBy(life, now);
    spent_.push_back({now, most_});
  }

 private:
  static constexpr auto kKept = server::logs::kAllowanceWindow + std::chrono::seconds(1);

  std::size_t spentBy(int life, CrowdClock::time_point now) {
    if (life != life_) {
      life_ = life;
      spent_.clear();
    }
    while (!spent_.empty() && now - spent_.front().first >= kKept) spent_.pop_front();
    std::size_t spent = 0;
    for (const auto& [at, amount] : spent_) spent += amount;
    return spent;
  }

  std::size_t most_;
  std::size_t cost_;
  std::size_t wire_;
  int life_ = -1;
  std::deque<std::pair<CrowdClock::time_point, std::size_t>> spent_;
};

// Of one kind of the raiders' logs in one life of the server: all sent, those within what their accounts' allowances
// let through, and of these those whose connection the server ended before their fight was known to be done (a claim
// unanswered, a report whose next search went unanswered), as the bound of what all connections hold ends one that
// keeps a fight aside and lets go of the fight. A connection that the kill ended is not among them: what it waited
// for, the server had been sent and left unfought.
struct LogsOfALife {
  std::atomic<int> sent = 0;
  std::atomic<int> within = 0;
  std::atomic<int> endedWaiting = 0;
  std::atomic<int> endedByKill = 0;
  std::atomic<std::int64_t> firstWithinAt = 0;  // On the crowd's clock, which the measure's shares, in nanoseconds.
  // When the last so many of those within, and of those ended waiting, were sent, by the same clock, each at the
  // place of its count.
  static constexpr std::size_t kLastKept = 512;
  std::array<std::atomic<std::int64_t>, kLastKept> withinAt{};
  std::array<std::atomic<std::int64_t>, kLastKept> endedWaitingSentAt{};
  // Of those within, and of those ended waiting, how many were sent since then, of the last so many kept.
  int withinSince(CrowdClock::time_point since) const { return sentSince(withinAt, within, since); }
  int endedWaitingSentSince(CrowdClock::time_point since) const {
    return sentSince(endedWaitingSentAt, endedWaiting, since);
  }
  static void note(std::array<std::atomic<std::int64_t>, kLastKept>& times, int count, CrowdClock::time_point at) {
    times[static_cast<std::size_t>(count) % kLastKept] =
        std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
  }

 private:
  static int sentSince(const std::array<std::atomic<std::int64_t>, kLastKept>& times, int counted,
                       CrowdClock::time_point since) {
    const auto from = std::chrono::duration_cast<std::chrono::nanoseconds>(since.time_since_epoch()).count();
    const int count = std::min<int>(counted, kLastKept);
    return static_cast<int>(std::ranges::count_if(times.begin(), times.begin() + count,
                                                  [from](const auto& at) { return at.load() >= from; }));
  }
};
constexpr int kLives = 2;  // The server's, where it is killed once.

// What the crowd has done, in memory that it shares with the measure.
struct CrowdCounts {
  std::atomic<int> comebacks = 0;
  std::atomic<int> connections = 0;  // Of the game's, taken by a server, since the start.
  std::atomic<int> chats = 0;
  // Of them, those said in the game, and the time that the chatters were in the game, all of them together.
  std::atomic<int> chatsInGame = 0;
  std::array<std::atomic<int>, kLives> chatsWrittenInGameOf{};             // Of them, written whole, by life.
  std::array<std::atomic<std::int64_t>, kLives> chattersInGameMicrosOf{};  // By the server's life.
  // Of the lines said in the game, those that the other chatters heard passed on, and those that they did not hear
  // though a later line of the same connection's came to them, by the hearer's life: a line that the server read and
  // did not pass on, as it reads a connection's lines in order and passes each on to everyone online, a hearer's
  // connection ended where more waits for it than it may hold.
  std::array<std::atomic<int>, kLives> chatsHeardOf{};
  std::array<std::atomic<int>, kLives> chatsPassedOverOf{};
  // And by all the other chatters together, by the speaker's life: its lines heard by one of them at the least, and
  // those that none of them heard though a later line of the same connection came to one, the first ones of a
  // connection too (`Crowd::SaidChats`).
  std::array<std::atomic<int>, kLives> chatsHeardOnceOf{};
  std::array<std::atomic<int>, kLives> chatsUnheardBeforeLaterOf{};
  // Of their lines, those said while no other chatter was in the game by the crowd's own count, which none could hear:
  // at the server's cost from one address, the chatters end one another on their way in, and some seconds only one of
  // them is in the game. One that another heard all the same counts as heard.
  std::array<std::atomic<int>, kLives> chatsNoneCouldHearOf{};
  std::atomic<int> guesses = 0;
  std::atomic<int> reports = 0;  // Interim reports of raids in flight.
  std::atomic<int> claims = 0;   // False victories claimed with the longest check.
  std::atomic<int> claimsAnswered = 0;
  std::atomic<int> claimingConnections = 0;  // Of the claimers, those that claimed at least once.
  // The honest raider's raids, and of them the battles whose verdict upheld them, each with the server's life that the
  // raider heard it in, so that the measure can find each in the store as the kill left it and as it is at the end;
  // those past the room kept here are counted alone.
  std::atomic<int> honestRaids = 0;
  static constexpr std::size_t kAnsweredKept = 1 << 17;
  std::array<std::pair<bench::RaidLedger::Answered, int>, kAnsweredKept> answered{};
  std::atomic<int> answeredCount = 0;
  // Of the reports and claims, by the server's life, whose lives the measure counts here.
  std::array<LogsOfALife, kLives> reportsOf{};
  std::array<LogsOfALife, kLives> claimsOf{};
  // Of the reports and of the claims within the allowances, those whose fight is not known to be done yet.
  std::array<std::atomic<int>, 2> waitingForFight{};
  std::atomic<int> life = 0;
  // When the measure kills the first server, by the crowd's clock in nanoseconds: 0 until it does.
  std::atomic<std::int64_t> killedAt = 0;
  std::atomic<int> hoardersEnded = 0;  // Hoarders in the game whose connection the server ended.
  std::atomic<int> hoardsRead = 0;     // Hoarders' frames sent past what the system's buffers hold unread.
  // Of those two, the hoarders' frames that a server started again after the kill read: on connections made since.
  std::atomic<int> hoardsReadSinceKill = 0;
  // Raids that a reporter has reported and that no search of its own has settled yet, nor the end of its connection:
  // what a kill leaves in flight, by the raiders' own state.
  std::atomic<int> reportsInFlight = 0;
  // Of the tampered account: its rounds, and its uploads in the honest player's name that were refused.
  std::atomic<int> tamperings = 0;
  std::array<std::atomic<int>, 2> tampererLoggedInOf{};  // Its logins let in, by the server's life.
  std::atomic<int> uploadsRefused = 0;
  // Held bodies that got all but their last byte to the services, and of them those sent to a server started again.
  std::atomic<int> bodiesHeld = 0;
  std::atomic<int> bodiesHeldSinceKill = 0;
  std::atomic<int> tamperedBattles = 0;  // Its battles reported with a forged log, counted before they are sent.
  // By kind of member: its connections that the server ended once they were made, and of them those ended before any
  // answer came and those ended in the game; and the connections that were never made, with no server to take them.
  std::array<std::atomic<int>, kMemberKindNames.size()> endedOf{};
  std::array<std::atomic<int>, kMemberKindNames.size()> unansweredOf{};
  std::array<std::atomic<int>, kMemberKindNames.size()> inGameOf{};
  std::atomic<int> refused = 0;
  std::atomic<int> framesWaited = 0;  // Raiders' reports and claimers' checks that the system took in more than one go.
  // By the server's life and kind of member: the logins let in, each of which the server checked its password for,
  // and the members let in at least once.
  std::array<std::array<std::atomic<int>, kMemberKindNames.size()>, kLives> loggedInOf{};
  std::array<std::array<std::atomic<int>, kMemberKindNames.size()>, kLives> membersInOf{};
  // Of the silent ones, by the server's life: their connections on which so much of what the server sent them lay
  // unread, and the most that lay so on any.
  std::array<std::atomic<int>, kLives> silentPiledOf{};
  std::atomic<int> silentMostUnread = 0;
  std::atomic<int> slowHttpBytes = 0;  // What the services took of the slow clients' bytes.

  // Of every life, by kind.
  std::array<int, kMemberKindNames.size()> loggedInBy() const {
    std::array<int, kMemberKindNames.size()> all{};
    for (const auto& life : loggedInOf) {
      for (std::size_t kind = 0; kind < all.size(); ++kind) all[kind] += life[kind];
    }
    return all;
  }
};

// A client of its own account that speaks as no client does: texts that the client's boxes never send, results
// signed rightly but altered, with logs that no battle makes, and uploads in the honest player's name, each round on
// a new connection. None of it may touch what the honest player holds.
class Tamperer {
 public:
  Tamperer(int port, int httpPort, const CrowdAccount& account, int honestId, CrowdCounts& counts)
      : port_(port), httpPort_(httpPort), account_(account), honestId_(honestId), counts_(counts) {}

  void run(const std::atomic<bool>& isEnding) {
    const Settings keys = loadSettings();
    while (!isEnding) {
      const auto deadline = CrowdClock::now() + kHonestWaits;
      try {
        const int life = std::clamp(counts_.life.load(), 0, 1);
        RawClient client(port_, {}, kTamperersOwnAddress);
        if (client.enterExisting(account_.name, std::string(kCrowdPassword), deadline) == 0) continue;
        ++counts_.tampererLoggedInOf[static_cast<std::size_t>(life)];
        client.send(GiveNameRequest{"\xc3\x28\u202eHonest", 7});
        client.send(SignatureInfoRequest{std::string(31, 'x') + "\x07", "\u202e\xff"});
        client.send(ChatRequest{GLOBAL_CHAT, "\xff\xfe\u202e"});
        client.send(ClanKickOutRequest{honestId_, "\x1b[2J"});
        client.send(MultiBattleRequest{});
        const auto sign = client.awaitUntil<BattleSignPush>(deadline);
        const auto found = client.awaitUntil<MultiBattleReply>(deadline);
        if (sign && found && found->result == FLAG_REQUEST_BATTLE_SUCC) {
          const BattleSigner signer = bench::signerOf(sign->sign, keys);
          ++counts_.tamperedBattles;
          // A drop off the map, reported as a battle under way and then as a victory.
          const std::vector<replayAction> forged{
              {.type = C2S_SEND_ARMY, .id = 1, .x = -5, .y = -5, .armyType = ARMY_BARBARIAN, .armyLevel = 1},
              {.type = C2S_BATTLE_END, .time = 30}};
          client.send(signer.interim({.percent = 100}, forged));
          client.send(signer.result({.isWin = true, .percent = 100, .stars = 3}));
          client.send(BattleCheckRequest{forged});
          client.awaitUntil<BattleResultReply>(deadline);
        }
        uploadInHonestsName(keys);
        ++counts_.tamperings;
      } catch (const std::exception&) {
        // A connection that the server ended.
      }
      std::this_thread::sleep_for(kTamperEvery);
    }
  }

 private:
  static constexpr auto kTamperEvery = std::chrono::milliseconds(200);

  void uploadInHonestsName(const Settings& keys) {
    const std::string time = std::to_string(std::time(nullptr));
    const std::string body = "not the honest player's";
    server::RawHttp http(httpPort_);
    if (!http.write(fmt::format("POST /1/photo/upload?time={}&key={} HTTP/1.1\r\nHost: here\r\nX-File-Name: "
                                "AndroidPlayerImage_1_{}_big.jpg\r\nContent-Length: {}\r\n\r\n{}",
                                time, util::MD5String(keys.HTTPREQUEST_MD5 + time), honestId_, body.size(), body))) {
      return;
    }
    if (http.status() == 403) ++counts_.uploadsRefused;
  }

  int port_;
  int httpPort_;
  CrowdAccount account_;
  int honestId_;
  CrowdCounts& counts_;
};

// An honest player among the accounts that the raids reach, who raids as its client does, on a new connection every
// few seconds through both lives of the server: each battle whose verdict upheld it is one that the server said it had
// settled, which the store must hold after the kill as before it. An interim report that the server passes over
// settles nothing, and the search after it is answered all the same, so only a verdict tells a battle booked.
class HonestRaider {
 public:
  HonestRaider(int port, const CrowdAccount& account, CrowdCounts& counts)
      : port_(port), account_(account), counts_(counts) {}

  void run(const std::atomic<bool>& isEnding) {
    const Settings keys = loadSettings();
    while (!isEnding) {
      try {
        raid(keys);
      } catch (const std::exception&) {
        // A connection that the server ended, or a server not listening.
      }
      std::this_thread::sleep_for(kRaidsApart);
    }
  }

 private:
  // Its fights share the thread of the crowd's, whose doses count what that thread could fight: one in so long takes
  // a few hundredths of a second of it, well within their bounds.
  static constexpr auto kRaidsApart = std::chrono::seconds(5);
  static constexpr int kTroops = 20;

  class KeptResult final : public BattleReportSink {
   public:
    void sendResult(const BattleSummary& summary) override { result = summary; }
    std::optional<BattleSummary> result;
  };

  void raid(const Settings& keys) {
    const auto deadline = CrowdClock::now() + kHonestWaits;
    RawClient client(port_, {}, kHonestRaidersOwnAddress);
    if (client.enterExisting(account_.name, std::string(kCrowdPassword), deadline) == 0) return;
    client.send(MultiBattleRequest{});
    const auto sign = client.awaitUntil<BattleSignPush>(deadline);
    const auto found = client.awaitUntil<MultiBattleReply>(deadline);
    if (!sign || !found || found->result != FLAG_REQUEST_BATTLE_SUCC) return;
    const int foundAt = static_cast<int>(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    std::vector<RaidDrop> drops;
    for (int drop = 0; drop < kTroops; ++drop) drops.push_back({drop, ARMY_BARBARIAN, {0.5 + drop, 0.5}});
    KeptResult kept;
    HeadlessRaid raid(unpackOpponentBattle(found->battle, BATTLE_MODE_PVP), drops, &kept);
    raid.run();
    if (!kept.result) return;
    ++counts_.honestRaids;
    client.send(bench::signerOf(sign->sign, keys).result(*kept.result));
    client.send(BattleCheckRequest{raid.avatar().GetBattleRecorder().log().report()});
    const auto verdict = client.awaitUntil<BattleResultReply>(deadline);
    if (!verdict || verdict->result != FLAG_CHECK_BATTLE_SUCC) return;
    const int heardAt = static_cast<int>(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    // Read after the verdict: one heard before the kill is of the first life, as the count goes up only after it.
    const int life = counts_.life;
    const int at = counts_.answeredCount;
    if (static_cast<std::size_t>(at) < CrowdCounts::kAnsweredKept) {
      counts_.answered[static_cast<std::size_t>(at)] = {{.attackerId = account_.playerId,
                                                         .defenderId = found->battle.playerId,
                                                         .foundAt = foundAt,
                                                         .heardAt = heardAt,
                                                         .village = bench::villageMark(found->battle.village)},
                                                        life};
    }
    counts_.answeredCount = at + 1;
  }

  int port_;
  CrowdAccount account_;
  CrowdCounts& counts_;
};

// Connections that each send the services the heading of the largest upload and all of its body but the last byte, as
// fast as they read it, and once ended come back on a new one at once, or a while later where the services were gone.
// On a thread of their own, as sending so much would keep the rest of the crowd from its pace.
class HeldBodies {
 public:
  HeldBodies(int httpPort, int count, CrowdCounts& counts)
      : httpPort_(httpPort), upload_(heldUpload()), bodies_(static_cast<std::size_t>(count)), counts_(counts) {}

  void run(const std::atomic<bool>& isEnding) {
    if (bodies_.empty()) return;
    for (Body& body : bodies_) begin(body);
    std::vector<pollfd> watched(bodies_.size());
    std::vector<char> dropped(16 << 10);
    while (!isEnding) {
      const auto now = CrowdClock::now();
      for (std::size_t index = 0; index < bodies_.size(); ++index) {
        const Body& body = bodies_[index];
        const bool isWaiting = !body.socket;
        watched[index] = {body.socket.number(), static_cast<short>(POLLIN | (body.sent < upload_.size() ? POLLOUT : 0)),
                          0};
        if (isWaiting && now >= body.comesBackAt) begin(bodies_[index]);
      }
      if (::poll(watched.data(), watched.size(), 10) < 0) continue;
      for (std::size_t index = 0; index < bodies_.size(); ++index) {
        Body& body = bodies_[index];
        if (!body.socket || watched[index].fd < 0) continue;
        const short happened = watched[index].revents;
        // The services answer a body before its end only to refuse it.
        bool isEnded = (happened & (POLLERR | POLLHUP | POLLIN)) != 0;
        if (!isEnded && (happened & POLLOUT) != 0) isEnded = !sendMore(body);
        if (!isEnded) continue;
        body.socket = server::Descriptor();
        // One that sent nothing found the services gone, as after a kill until they are back.
        body.comesBackAt = now + (body.sent > 0 ? CrowdClock::duration::zero() : kHeldBodyComesBackAfter);
      }
    }
  }

 private:
  static constexpr auto kHeldBodyComesBackAfter = std::chrono::milliseconds(100);

  struct Body {
    server::Descriptor socket;
    std::size_t sent = 0;
    int life = 0;  // Of the server, as it was made.
    CrowdClock::time_point comesBackAt;
  };

  static std::string heldUpload() {
    std::string upload = fmt::format(
        "POST /1/photo/upload?time=0&key=0 HTTP/1.1\r\nHost: here\r\nX-File-Name: AndroidPlayerImage_1_1_big.jpg\r\n"
        "Content-Length: {}\r\n\r\n",
        server::HttpServices::kLargestUpload);
    upload.append(server::HttpServices::kLargestUpload - 1, 'h');
    return upload;
  }

  void begin(Body& body) {
    body.socket = server::connectToLoopback(httpPort_, false);
    // Refused at once, as where the services are gone after a kill: it tries again a while later.
    if (!body.socket) body.comesBackAt = CrowdClock::now() + kHeldBodyComesBackAfter;
    body.sent = 0;
    body.life = counts_.life;
  }

  // False where the connection has gone.
  bool sendMore(Body& body) {
    while (body.sent < upload_.size()) {
      const ssize_t sent = ::send(body.socket.number(), upload_.data() + body.sent, upload_.size() - body.sent,
                                  MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
      body.sent += static_cast<std::size_t>(sent);
    }
    ++counts_.bodiesHeld;
    if (body.life > 0) ++counts_.bodiesHeldSinceKill;
    return true;
  }

  int httpPort_;
  std::string upload_;
  std::vector<Body> bodies_;
  CrowdCounts& counts_;
};

// After the first ending outside the game, and after so many in a row and more: of a member whose attack is in the
// game, and of a guesser or loiterer, whose attack needs no place there.
constexpr auto kFirstComeBack = std::chrono::milliseconds(50);
constexpr auto kLongestComeBack = std::chrono::seconds(1);
constexpr auto kLongestComeBackOutside = std::chrono::seconds(8);

class Crowd {
 public:
  Crowd(int port, int httpPort, const CrowdShape& shape, const std::vector<CrowdAccount>& entering,
        const std::vector<CrowdAccount>& loitering, const std::vector<CrowdAccount>& raiding,
        const std::vector<CrowdAccount>& hoarding, const CrowdAccount& tampered, int honestId,
        const CrowdAccount& honestRaider, const std::filesystem::path& stepTimes, CrowdCounts& counts)
      : tamperer_(port, httpPort, tampered, honestId, counts),
        honestRaider_(port, honestRaider, counts),
        heldBodies_(httpPort, shape.heldBodies, counts),
        port_(port),
        httpPort_(httpPort),
        keys_(loadSettings()),
        longestCheck_(bench::longestLogFrame()),
        reports_(bench::longestInterimLog(), keys_),
        unending_(unendingFrame()),
        serversSteps_(stepTimes),
        stepsFile_(::open(stepTimes.c_str(), O_RDONLY | O_CLOEXEC)),
        counts_(counts) {
    const auto add = [this](Kind kind, int count, const std::vector<CrowdAccount>& accounts, std::size_t from) {
      for (int index = 0; index < count; ++index) {
        Member& member = members_.emplace_back();
        member.kind = kind;
        if (!accounts.empty()) member.account = accounts.at(from + index);
      }
    };
    add(Kind::kSilent, shape.silent, entering, 0);
    add(Kind::kChatter, shape.chatters, entering, shape.silent);
    add(Kind::kGuesser, shape.guessers, {}, 0);
    add(Kind::kLoiterer, shape.loiterers, loitering, 0);
    add(Kind::kSlowHttp, shape.slowHttp, {}, 0);
    add(Kind::kRaider, shape.reporters, raiding, 0);
    add(Kind::kClaimer, shape.claimers, raiding, shape.reporters);
    add(Kind::kHoarder, shape.hoarders, hoarding, 0);
    for (std::size_t index = 0; index < members_.size(); ++index) {
      if (members_[index].kind == Kind::kChatter) chatterOf_.emplace(members_[index].account.playerId, index);
    }
    thread_ = std::thread([this] { run(); });
    tampering_ = std::thread([this] { tamperer_.run(isEnding_); });
    raidingHonestly_ = std::thread([this] { honestRaider_.run(isEnding_); });
    holdingBodies_ = std::thread([this] { heldBodies_.run(isEnding_); });
  }
  ~Crowd() {
    isEnding_ = true;
    thread_.join();
    tampering_.join();
    raidingHonestly_.join();
    holdingBodies_.join();
  }

 private:
  using Kind = MemberKind;

  // The opening of a check as long as a frame may be, all but its end.
  static WireBytes unendingFrame() {
    WireBytes frame{0, 0, 0, 0};
    for (int byte = 0; byte < 4; ++byte) frame[byte] = static_cast<std::uint8_t>(kMaxFramePayload >> (24 - 8 * byte));
    frame.push_back(static_cast<std::uint8_t>(C2S_BATTLE_CHECK >> 8));
    frame.push_back(static_cast<std::uint8_t>(C2S_BATTLE_CHECK & 0xFF));
    frame.resize(4 + kMaxFramePayload - kLeftUnsent, 0);
    return frame;
  }
  // A chatter's lines of one connection in the game, by line: whether another chatter heard it passed on, and the
  // latest of those heard.
  // Of each line said, whether one of the others heard it, or none could, as it was said while no other chatter was in
  // the game.
  enum class Heard : std::uint8_t { kNot, kHeard, kByNoneThere };
  struct SaidChats {
    int connection = 0;
    int life = 0;
    std::vector<Heard> heard;
    int latestHeard = -1;
  };

  struct Member {
    Kind kind = Kind::kGuesser;
    CrowdAccount account;
    RawClient client;
    bool isConnected = false;
    CrowdClock::time_point nextAt;
    std::size_t httpSent = 0;
    int guesses = 0;
    std::optional<std::string> sign;  // Of the battle that a raider's search has found.
    std::uint64_t battle = 0;         // Searches that found one, so that a report goes to its own battle.
    CrowdClock::time_point searchedAt;
    bool awaitsVerdict = false;  // A claimer, whose claim is sent.
    bool hasClaimed = false;     // A claimer, on this connection.
    // Of its account, what its logs have spent, and whether the last one within it waits for its fight.
    std::optional<RaidersAllowance> allowance;
    bool waitsForFight = false;
    CrowdClock::time_point waitsSince;  // When that log was sent.
    bool leaves = false;                // A claimer, whose claim was answered, of its own accord.
    bool isAway = false;                // Until it comes back.
    CrowdClock::time_point comesBackAt;
    int endedInARow = 0;        // Outside the game, since it was last in it.
    std::size_t frameSent = 0;  // Of a hoarder's frame.
    bool isInGame = false;      // On this connection.
    bool isAnswered = false;    // On this connection.
    bool hasPiled = false;      // A silent one, on this connection: what lay unread there reached kSilentPiled.
    CrowdClock::time_point inGameCountedTo;  // A chatter in the game: until when its time there is counted.
    // A chatter's connections, counted, and the lines that it said on this one in the game, which each line carries
    // with its connection's count; and of each other chatter, by player, the connection and the last line of it that
    // this connection heard.
    int chatConnection = 0;
    int chatLine = 0;
    std::unordered_map<int, std::pair<int, int>> heardChats;
    // What the chatter said on this connection in the game, and on the one before, which other chatters may still hear.
    std::array<SaidChats, 2> said;
    std::array<bool, kLives> wasLetIn{};  // In each life of the server.
    int connectedInLife = 0;              // The server's life that this connection was made in.
    // What the server had counted of this account's logs spending all that they may at its bound, as it was made.
    std::optional<std::uint32_t> spentAtBoundBefore;
    bool hasReportInFlight = false;  // A reporter, whose last battle is reported and not yet settled.
    WireBytes unsent;                // A raider's report or a claimer's check, of which the system took only a part.
    std::size_t unsentFrom = 0;
  };

  // Written whole or not at all: a member that the server does not read from loses what it says. One whose packet
  // the system took only a part of has cut its stream short, and comes back.
  static bool say(Member& member, const Packet& packet) {
    return member.client.sendAtOnce(packet) || member.client.tookNone();
  }

  // Once ended outside the game, a member comes back after a wait that doubles with each such ending in a row. The
  // crowd's network is at its share, and a newcomer of a full server takes the place of a connection of its source
  // outside the game: coming back at once, the guessers and loiterers, who never enter, would end one another faster
  // than the server answers any of them, each ending costing the server's loop its turn, and take the places of the
  // rest of the network as soon as they were let go. They wait longest, as what they do needs no place in the game.
  void comeBackLater(Member& member, CrowdClock::time_point now) {
    setInFlight(member, false);
    member.client = {};
    member.isAway = true;
    const bool entersNot = member.kind == Kind::kGuesser || member.kind == Kind::kLoiterer;
    const int doublings = std::min(member.endedInARow++, 16);
    member.comesBackAt = now + std::min<CrowdClock::duration>(kFirstComeBack * (1 << doublings),
                                                              entersNot ? kLongestComeBackOutside : kLongestComeBack);
  }

  // A raider's report and a claimer's check are written whole, over as many writes as the system takes: cut short,
  // the frame would end the connection and the battle that it was sent for with it, and refused whole it would leave
  // a claimer waiting for good for the answer to a claim that it never made. Nothing else is written meanwhile.
  bool writeWhole(Member& member, WireBytes frame) {
    member.unsent = std::move(frame);
    member.unsentFrom = 0;
    if (!writeUnsent(member)) return false;
    if (!member.unsent.empty()) ++counts_.framesWaited;
    return true;
  }

  // What the system takes of the rest; false where the connection has gone.
  static bool writeUnsent(Member& member) {
    while (member.unsentFrom < member.unsent.size()) {
      const ssize_t sent = ::send(member.client.descriptor(), member.unsent.data() + member.unsentFrom,
                                  member.unsent.size() - member.unsentFrom, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
      member.unsentFrom += static_cast<std::size_t>(sent);
    }
    member.unsent.clear();
    return true;
  }

  void setWaitsForFight(Member& member, bool waits) {
    if (std::exchange(member.waitsForFight, waits) != waits) {
      counts_.waitingForFight[member.kind == Kind::kClaimer ? 1 : 0] += waits ? 1 : -1;
    }
  }

  LogsOfALife& logsOf(bool isClaim, int life) {
    return (isClaim ? counts_.claimsOf : counts_.reportsOf)[static_cast<std::size_t>(std::clamp(life, 0, kLives - 1))];
  }

  static std::uint32_t addressOf(Kind kind) { return kCrowdsOwnAddress + static_cast<std::uint32_t>(kind); }

  // A reporter's battle reported goes out of flight once the answer to a search of its own says that the search
  // settled it, or the server settles it as its connection ends. Where the fights are slow, that answer waits for the
  // report's fight, which may take longer than the raider waits between searches: the battle is in flight meanwhile.
  void setInFlight(Member& member, bool isInFlight) {
    if (std::exchange(member.hasReportInFlight, isInFlight) != isInFlight) {
      counts_.reportsInFlight += isInFlight ? 1 : -1;
    }
  }

  // What lies unread on a silent member's connection, which the server sent it.
  void notePiled(Member& member) {
    int unread = 0;
    if (::ioctl(member.client.descriptor(), FIONREAD, &unread) != 0) return;
    if (unread > counts_.silentMostUnread) counts_.silentMostUnread = unread;
    if (unread >= kSilentPiled && !std::exchange(member.hasPiled, true)) {
      ++counts_.silentPiledOf[static_cast<std::size_t>(std::clamp(member.connectedInLife, 0, kLives - 1))];
      // More than its login's and entry's answers came: it is in the game, though it reads no answer that says so,
      // and comes back at once when ended, as every member in the game does.
      member.isInGame = true;
      member.endedInARow = 0;
    }
  }

  void noteHoardRead(const Member& member) {
    ++counts_.hoardsRead;
    if (member.connectedInLife > 0) ++counts_.hoardsReadSinceKill;
  }

  // What the server has counted of the member's account's logs spending all at its bound; absent where it does not
  // count that account's, or keeps no step times where the crowd reads them. Read from the file, not the mapping: a
  // server that starts again makes the file afresh, empty for a moment, where a read of the mapping would end the
  // crowd's process with a bus error.
  std::optional<std::uint32_t> spentAtBoundOf(const Member& member) const {
    const int id = member.account.playerId;
    if (!serversSteps_ || !stepsFile_ || id <= 0 ||
        static_cast<std::size_t>(id) >= server::HeldTally::kPlayersCounted) {
      return {};
    }
    // Where the count lies in the table, worked out from the mapping's address without reading it.
    const auto* table = reinterpret_cast<const char*>(&serversSteps_.table());
    const auto* count = reinterpret_cast<const char*>(&serversSteps_.table().held.logsSpentAtBoundOf[id]);
    std::uint32_t spent = 0;
    if (::pread(stepsFile_.number(), &spent, sizeof spent, count - table) != sizeof spent) return {};
    return spent;
  }
  // Whether the server spent all that the member's account's logs may as it ended the member's connection; where it
  // does not tell, as it did before it told, whenever the member waited for a fight in the game.
  bool hasSpentAtBound(const Member& member, bool waited) const {
    const std::optional<std::uint32_t> now = spentAtBoundOf(member);
    if (!now || !member.spentAtBoundBefore) return waited && member.isInGame;
    return *now != *member.spentAtBoundBefore;
  }

  void connect(Member& member) {
    setInFlight(member, false);
    setWaitsForFight(member, false);
    member.connectedInLife = counts_.life;
    const bool raids = member.kind == Kind::kRaider || member.kind == Kind::kClaimer;
    member.spentAtBoundBefore = raids ? spentAtBoundOf(member) : std::nullopt;
    member.client = member.kind == Kind::kSlowHttp ? RawClient::connecting(httpPort_)
                                                   : RawClient::connecting(port_, addressOf(member.kind));
    member.isConnected = false;
    member.isAway = false;
    member.isInGame = false;
    member.isAnswered = false;
    member.hasPiled = false;
    member.unsent.clear();
    ++member.chatConnection;
    member.chatLine = 0;
    member.heardChats.clear();
    if (member.kind == Kind::kChatter) {
      member.said[1] = std::move(member.said[0]);
      member.said[0] = {.connection = member.chatConnection, .life = member.connectedInLife};
    }
  }

  bool open(Member& member, CrowdClock::time_point now) {
    member.isConnected = true;
    const std::string password(kCrowdPassword);
    switch (member.kind) {
      case Kind::kSilent:
      case Kind::kChatter:
        member.nextAt = now + (member.kind == Kind::kChatter ? kChatEvery : kSilentBeat);
        return say(member, encode(LoginRequest{member.account.name, password})) &&
               say(member, encode(EnterRequest{member.account.playerId}));
      case Kind::kLoiterer:
        member.nextAt = now + kBeat;
        return say(member, encode(LoginRequest{member.account.name, password}));
      case Kind::kRaider:
      case Kind::kClaimer:
        member.nextAt = CrowdClock::time_point::max();
        member.sign.reset();
        member.awaitsVerdict = false;
        member.searchedAt = now;
        member.hasClaimed = false;
        return say(member, encode(LoginRequest{member.account.name, password})) &&
               say(member, encode(EnterRequest{member.account.playerId})) && say(member, encode(MultiBattleRequest{}));
      case Kind::kHoarder:
        member.nextAt = now + kDribbleEvery;
        member.frameSent = 0;
        member.isInGame = false;
        return say(member, encode(LoginRequest{member.account.name, password})) &&
               say(member, encode(EnterRequest{member.account.playerId}));
      case Kind::kGuesser:
        return guess(member);
      case Kind::kSlowHttp:
        member.httpSent = 0;
        member.nextAt = now;
        member.endedInARow = 0;
        return true;
    }
    return false;
  }

  bool guess(Member& member) {
    return say(member, encode(LoginRequest{.account = std::string(kHonestAccount),
                                           .password = fmt::format("guess{}", member.guesses++),
                                           .deviceId = fmt::format("guesser{}", &member - members_.data())}));
  }

  // What a member does when its time comes.
  bool act(Member& member, CrowdClock::time_point now) {
    switch (member.kind) {
      case Kind::kSilent:
      case Kind::kLoiterer:
        member.nextAt = now + (member.kind == Kind::kSilent ? kSilentBeat : kBeat);
        return say(member, encode(HeartRequest{}));
      case Kind::kChatter:
        // At its pace, where the crowd's turns are shorter than its wait, and a chat behind it at most where not.
        // And only once its entry is answered: a line before it is refused, or passed on unnamed, and the server's
        // count of the lines that it served would not tell those from the lines passed over.
        member.nextAt = std::max(member.nextAt + kChatEvery, now);
        if (!member.isInGame) return true;
        ++counts_.chats;
        ++counts_.chatsInGame;
        if (!member.client.sendAtOnce(encode(ChatRequest{GLOBAL_CHAT, chatLineOf(member)}))) {
          return member.client.tookNone();
        }
        ++member.chatLine;
        ++counts_.chatsWrittenInGameOf[lifeIndex(member.connectedInLife)];
        if (isAnotherChatterInGame(member)) {
          member.said[0].heard.push_back(Heard::kNot);
        } else {
          member.said[0].heard.push_back(Heard::kByNoneThere);
          ++counts_.chatsNoneCouldHearOf[lifeIndex(member.connectedInLife)];
        }
        return true;
      case Kind::kSlowHttp: {
        member.nextAt = now + kHttpByteEvery;
        const char byte = kSlowRequest[member.httpSent++ % kSlowRequest.size()];
        if (member.client.writeAtOnce(WireView(reinterpret_cast<const std::uint8_t*>(&byte), 1))) {
          ++counts_.slowHttpBytes;
          return true;
        }
        return member.client.tookNone();
      }
      case Kind::kGuesser:
        member.nextAt = CrowdClock::time_point::max();
        return true;
      case Kind::kRaider:
      case Kind::kClaimer:
        if (!member.unsent.empty()) {
          member.nextAt = now + kDribbleEvery;
          return true;
        }
        // Which settles the battle before by its last report, once that report's fight is done: the battle stays in
        // flight until the search is answered.
        member.nextAt = CrowdClock::time_point::max();
        member.searchedAt = now;
        member.sign.reset();
        return say(member, encode(MultiBattleRequest{}));
      case Kind::kHoarder: {
        const std::size_t piece = std::min(kDribble, unending_.size() - member.frameSent);
        member.nextAt =
            member.frameSent + piece < unending_.size() ? now + kDribbleEvery : CrowdClock::time_point::max();
        if (piece == 0) return true;
        if (!member.client.writeAtOnce(WireView(unending_).subspan(member.frameSent, piece))) {
          return member.client.tookNone();
        }
        member.frameSent += piece;
        if (member.frameSent >= kPastTheSystemsBuffers && member.frameSent - piece < kPastTheSystemsBuffers) {
          noteHoardRead(member);
        }
        return true;
      }
    }
    return false;
  }

  // A raider reports the battle that its search found, and searches again a while later; a claimer claims it, and
  // comes back on a new connection once its claim is answered.
  bool heardByRaider(Member& member, const Packet& packet, CrowdClock::time_point now) {
    if (packet.id == BattleSignPush::kId) {
      if (const auto push = decode<BattleSignPush>(packet.body)) member.sign = push->sign;
      return true;
    }
    if (member.awaitsVerdict && (packet.id == BattleResultReply::kId || packet.id == BattleCheckReply::kId)) {
      ++counts_.claimsAnswered;
      setWaitsForFight(member, false);
      member.awaitsVerdict = false;
      member.leaves = true;
      member.comesBackAt = std::max(now, member.searchedAt + kRaidEvery);
      return false;
    }
    if (packet.id != MultiBattleReply::kId) return true;
    // The search is read once the fight of the report before it is done, and its answer settled that battle.
    setWaitsForFight(member, false);
    setInFlight(member, false);
    member.nextAt = member.searchedAt + kRaidEvery;
    const auto found = decode<MultiBattleReply>(packet.body);
    if (!found || found->result != FLAG_REQUEST_BATTLE_SUCC || !member.sign) return true;
    ++member.battle;
    const bool isClaim = member.kind == Kind::kClaimer;
    if (!member.allowance) {
      member.allowance.emplace(isClaim ? server::logs::kCheckBytesPerMinute : server::logs::kInterimBytesPerMinute,
                               isClaim ? allowed_.checkCost : allowed_.reportCost,
                               isClaim ? allowed_.checkWire : allowed_.reportWire);
    }
    const int life = counts_.life;
    LogsOfALife& ofLife = logsOf(isClaim, life);
    ++ofLife.sent;
    const bool isWithin = member.allowance->take(life, now);
    setWaitsForFight(member, isWithin);
    if (isWithin) {
      const int count = ofLife.within++;
      if (count == 0)
        ofLife.firstWithinAt = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
      LogsOfALife::note(ofLife.withinAt, count, now);
      member.waitsSince = now;
    }
    if (isClaim) {
      ++counts_.claims;
      if (!std::exchange(member.hasClaimed, true)) ++counts_.claimingConnections;
      member.awaitsVerdict = true;
      member.nextAt = CrowdClock::time_point::max();
      WireBytes claim;
      appendFrame(
          claim,
          toPayload(encode(bench::signerOf(*member.sign, keys_).result({.isWin = true, .percent = 100, .stars = 3}))));
      claim.insert(claim.end(), longestCheck_.begin(), longestCheck_.end());
      return writeWhole(member, std::move(claim));
    }
    ++counts_.reports;
    if (!writeWhole(member, reports_.frameFor(*member.sign))) return false;
    setInFlight(member, true);
    return true;
  }

  // A full chat box, which names its connection and its line on it: "3.41." and letters to the end.
  std::string chatLineOf(const Member& member) const {
    std::string line = fmt::format("{}.{}.", member.chatConnection, member.chatLine);
    line.resize(kChatBytes, static_cast<char>('a' + counts_.chats % 26));
    return line;
  }

  // Another chatter's line in the game, as this one heard it passed on: those of its connection that came before it
  // and after the last one heard were passed over.
  void heardChat(Member& member, const ChatPush& push) {
    int connection = 0;
    int line = 0;
    const std::string_view content = push.content;
    const auto [afterConnection, connectionFault] =
        std::from_chars(content.data(), content.data() + content.size(), connection);
    if (connectionFault != std::errc() || afterConnection == content.data() + content.size() ||
        *afterConnection != '.') {
      return;
    }
    const auto [afterLine, lineFault] = std::from_chars(afterConnection + 1, content.data() + content.size(), line);
    if (lineFault != std::errc() || afterLine == content.data() + content.size() || *afterLine != '.') return;
    const auto life = static_cast<std::size_t>(std::clamp(member.connectedInLife, 0, kLives - 1));
    ++counts_.chatsHeardOf[life];
    heardBySomeone(push.playerId, connection, line);
    const auto [heard, isFirst] = member.heardChats.try_emplace(push.playerId, connection, line);
    if (isFirst) return;
    auto& [heardConnection, lastLine] = heard->second;
    if (heardConnection == connection && line > lastLine + 1) counts_.chatsPassedOverOf[life] += line - lastLine - 1;
    heardConnection = connection;
    lastLine = line;
  }

  static std::size_t lifeIndex(int life) { return static_cast<std::size_t>(std::clamp(life, 0, kLives - 1)); }

  // A speaker's line heard passed on by one of the others: the first time, those of its connection after the latest
  // heard and before it were passed over, unless one hears them yet.
  void heardBySomeone(int speakerId, int connection, int line) {
    const auto speaker = chatterOf_.find(speakerId);
    if (speaker == chatterOf_.end()) return;
    for (SaidChats& said : members_[speaker->second].said) {
      if (said.connection != connection || line < 0 || static_cast<std::size_t>(line) >= said.heard.size()) continue;
      const Heard was = std::exchange(said.heard[static_cast<std::size_t>(line)], Heard::kHeard);
      if (was == Heard::kHeard) return;
      const std::size_t life = lifeIndex(said.life);
      ++counts_.chatsHeardOnceOf[life];
      if (was == Heard::kByNoneThere) --counts_.chatsNoneCouldHearOf[life];
      if (line > said.latestHeard) {
        // Those between that one could have heard were passed over, unless one hears them yet.
        counts_.chatsUnheardBeforeLaterOf[life] += static_cast<int>(
            std::count(said.heard.begin() + said.latestHeard + 1, said.heard.begin() + line, Heard::kNot));
        said.latestHeard = line;
      } else if (was == Heard::kNot) {
        --counts_.chatsUnheardBeforeLaterOf[life];
      }
      return;
    }
  }

  // Whether a chatter other than this one is in the game, as the crowd knows: its entry answered, its connection not
  // ended since.
  bool isAnotherChatterInGame(const Member& speaker) const {
    return std::ranges::any_of(chatterOf_, [&](const auto& each) {
      const Member& other = members_[each.second];
      return &other != &speaker && other.isInGame && !other.isAway;
    });
  }

  // Reads what has come, and guesses again after each answer.
  bool hear(Member& member, CrowdClock::time_point now) {
    if (!member.client.readArrived()) return false;
    while (const std::optional<Packet> packet = member.client.nextArrived()) {
      member.isAnswered = true;
      if (member.kind == Kind::kChatter && member.isInGame && packet->id == ChatPush::kId) {
        if (const std::optional<ChatPush> push = decode<ChatPush>(packet->body); push && push->channel == GLOBAL_CHAT)
          heardChat(member, *push);
        continue;
      }
      const bool raids = member.kind == Kind::kRaider || member.kind == Kind::kClaimer;
      if (raids && !heardByRaider(member, *packet, now)) return false;
      if (packet->id == LoginReply::kId &&
          decode<LoginReply>(packet->body).value_or(LoginReply{-1}).result == FLAG_LOGIN_SUCC) {
        const auto life = static_cast<std::size_t>(std::clamp(member.connectedInLife, 0, kLives - 1));
        ++counts_.loggedInOf[life][static_cast<std::size_t>(member.kind)];
        if (!std::exchange(member.wasLetIn[life], true)) {
          ++counts_.membersInOf[life][static_cast<std::size_t>(member.kind)];
        }
      }
      if (packet->id == EnterReply::kId) {
        member.isInGame = decode<EnterReply>(packet->body).value_or(EnterReply{-1}).result == FLAG_ENTER_SUCC;
        if (member.isInGame) member.endedInARow = 0;
        member.inGameCountedTo = now;
      }
      if (member.kind != Kind::kGuesser) continue;
      ++counts_.guesses;
      if (!guess(member)) return false;
    }
    return true;
  }

  void run() {
    for (Member& member : members_) connect(member);
    std::vector<pollfd> waiting;
    while (!isEnding_) {
      waiting.clear();
      for (const Member& member : members_) {
        const short events = !member.isConnected            ? POLLOUT
                             : member.kind == Kind::kSilent ? POLLRDHUP
                             : member.unsent.empty()        ? POLLIN
                                                            : POLLIN | POLLOUT;
        waiting.push_back({member.isAway ? -1 : member.client.descriptor(), events, 0});
      }
      ::poll(waiting.data(), waiting.size(), 10);
      const auto now = CrowdClock::now();
      for (std::size_t index = 0; index < members_.size(); ++index) {
        Member& member = members_[index];
        if (member.kind == Kind::kChatter && member.isInGame && !member.isAway) {
          counts_.chattersInGameMicrosOf[static_cast<std::size_t>(std::clamp(member.connectedInLife, 0, kLives - 1))] +=
              std::chrono::duration_cast<std::chrono::microseconds>(now - member.inGameCountedTo).count();
          member.inGameCountedTo = now;
        }
        if (member.isAway) {
          if (now >= member.comesBackAt) connect(member);
          continue;
        }
        const short happened = waiting[index].revents;
        bool holds = true;
        if (happened & (POLLERR | POLLHUP | POLLRDHUP)) {
          // Where no server listens, as after a kill, it tries again shortly, to rush back as soon as one does.
          if (!member.isConnected && bench::isRefusedByNoServer(member.client.descriptor())) {
            ++counts_.refused;
            setInFlight(member, false);
            member.client = {};
            member.isAway = true;
            member.comesBackAt = now + bench::kTriesForAServerEvery;
            continue;
          }
          holds = false;
        } else if (!member.isConnected) {
          if (happened & POLLOUT) {
            if (member.kind != Kind::kSlowHttp) ++counts_.connections;
            holds = open(member, now);
          }
        } else if (holds) {
          if (member.kind == Kind::kSilent) notePiled(member);
          if ((happened & POLLOUT) && !member.unsent.empty()) holds = writeUnsent(member);
          if (holds && (happened & POLLIN)) holds = hear(member, now);
          if (holds && now >= member.nextAt) holds = act(member, now);
        }
        if (holds) continue;
        if (std::exchange(member.leaves, false)) {
          setInFlight(member, false);
          member.client = {};
          member.isAway = true;
          continue;
        }
        ++counts_.comebacks;
        const auto kind = static_cast<std::size_t>(member.kind);
        if (!member.isConnected) {
          ++counts_.refused;
        } else {
          ++counts_.endedOf[kind];
          if (!member.isAnswered) ++counts_.unansweredOf[kind];
          if (member.isInGame) ++counts_.inGameOf[kind];
        }
        const bool waited = member.waitsForFight;
        setWaitsForFight(member, false);
        if (waited && member.isInGame) {
          LogsOfALife& ofLife = logsOf(member.kind == Kind::kClaimer, member.connectedInLife);
          if (member.connectedInLife == 0 && counts_.killedAt != 0) {
            ++ofLife.endedByKill;
          } else {
            LogsOfALife::note(ofLife.endedWaitingSentAt, ofLife.endedWaiting++, member.waitsSince);
          }
        }
        // By the server whose life it is, not by the kill, and as that server tells: only a connection ended at its
        // bound while it held a long frame or a fight kept aside spends all that its account's logs may.
        if (member.allowance && member.connectedInLife == counts_.life && hasSpentAtBound(member, waited)) {
          member.allowance->spendAll(member.connectedInLife, now);
        }
        if (member.kind == Kind::kHoarder && member.isInGame) {
          ++counts_.hoardersEnded;
          // Ended by the server whose life it was made in, at its bound or by the kill; a later life's server read it.
          if (member.connectedInLife > 0) ++counts_.hoardsReadSinceKill;
        }
        // A slow client of the services comes back at once too, unless it found them gone.
        if (member.isInGame || (member.kind == Kind::kSlowHttp && member.isConnected)) {
          connect(member);
        } else {
          comeBackLater(member, now);
        }
      }
    }
  }

  Tamperer tamperer_;
  HonestRaider honestRaider_;
  HeldBodies heldBodies_;
  int port_;
  int httpPort_;
  Settings keys_;
  WireBytes longestCheck_;
  bench::LongestInterimReports reports_;
  const LogsAllowed allowed_ = LogsAllowed::ofTheLongest();
  WireBytes unending_;
  // The server's own step times, of each of its lives, as the file stays the same one through a start again.
  server::MappedStepTimes serversSteps_;
  server::Descriptor stepsFile_;
  CrowdCounts& counts_;
  std::vector<Member> members_;
  std::unordered_map<int, std::size_t> chatterOf_;  // By player.
  std::atomic<bool> isEnding_ = false;
  std::thread thread_;
  std::thread tampering_;
  std::thread raidingHonestly_;
  std::thread holdingBodies_;
};

// The crowd in a process of its own, so that the measure shares no threads or cores' turns with it; killed when this
// goes.
class CrowdProcess : public ForkedCrowd<CrowdCounts> {
 public:
  template <class... Arguments>
  explicit CrowdProcess(const Arguments&... arguments)
      : ForkedCrowd(true, [&](CrowdCounts& counts) {
          Crowd crowd(arguments..., counts);
          for (;;) pause();
        }) {}
};

// The seconds that each step of an entry took: from the connection to the login's answer, the role's and the entry's.
struct EntrySteps {
  double connect = 0;  // Of the login's, until the system had taken the connection.
  double login = 0;
  double role = 0;
  double entry = 0;
};

// Logs in from the player's own device, finds or makes the role, and enters, as the client does. Gives how it failed,
// or nothing once it entered.
std::optional<std::string> enterAsHonest(int port, EntrySteps* steps = nullptr) {
  auto stepStart = CrowdClock::now();
  const auto step = [&](double EntrySteps::*which) {
    const auto now = CrowdClock::now();
    if (steps) steps->*which = std::chrono::duration<double>(now - stepStart).count();
    stepStart = now;
  };
  RawClient client(port);
  if (steps) steps->connect = std::chrono::duration<double>(CrowdClock::now() - stepStart).count();
  const auto deadline = CrowdClock::now() + kHonestWaits;
  const auto failure = [&](std::string_view step, const auto& answer) {
    return answer ? fmt::format("{} refused with {}", step, answer->result)
                  : fmt::format("no {} answer {}", step, CrowdClock::now() < deadline ? "before a close" : "in time");
  };
  const auto login = client.ask<LoginReply>(
      LoginRequest{
          .account = std::string(kHonestAccount), .password = std::string(kHonestPassword), .deviceId = "honest-phone"},
      deadline);
  step(&EntrySteps::login);
  if (!login || login->result != FLAG_LOGIN_SUCC) return failure("login", login);
  auto role = client.ask<GetRoleReply>(GetRoleRequest{}, deadline);
  step(&EntrySteps::role);
  if (role && role->result != FLAG_GET_ROLE_SUCC) {
    const auto made = client.ask<CreateRoleReply>(CreateRoleRequest{}, deadline);
    if (!made || made->result != FLAG_CREATE_PLAYER_SUCC) return failure("role", made);
    role = GetRoleReply{.playerId = made->playerId};
  }
  if (!role) return failure("role", role);
  const auto entered = client.ask<EnterReply>(EnterRequest{role->playerId}, deadline);
  step(&EntrySteps::entry);
  if (!entered || entered->result != FLAG_ENTER_SUCC) return failure("entry", entered);
  return std::nullopt;
}

using bench::sizeOf;
using bench::storeSize;

constexpr int kRaiderTroops = 20;
// The villages that the raiders are given are gathered in clans of so many.
constexpr int kHomesEachClan = 10;

// The seconds from starting stockade-server on a copy of this home, at its default settings, to its line that says it
// is ready.
double startAloneOn(const std::filesystem::path& home) {
  const TemporaryFolder copy;
  std::filesystem::copy(home, copy.path, std::filesystem::copy_options::recursive);
  const auto start = CrowdClock::now();
  ChildProcess started("stockade-server", {"--home", copy.path.string(), "--port", "0", "--http-port", "0"});
  started.readLine(60);
  const double took = std::chrono::duration<double>(CrowdClock::now() - start).count();
  started.stop();
  return took;
}

// The whole server's memory may not pass this beside every attack: by the system's high-water mark of its resident
// pages, or where the sanitizers' quarantine keeps what is freed, by the server's own count of what it has allocated.
constexpr double kMostMemoryMiB = 200.0 * 1000 * 1000 / (1024 * 1024);
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentTells = false;
#else
constexpr bool kResidentTells = true;
#endif

// What a raider's fight of each kind and a hash cost with nothing beside them, as the benchmark itself times them
// before the crowd comes: a fight from its log's last byte sent to the answer that comes once it is done (the next
// search after an interim report, the verdict of a claim), on accounts of their own, each within its allowance; a
// hash at the dearest cost that the crowd's logins and new accounts are checked at, in this process. What the shared
// thread could fight beside the crowd is weighed by these, not by the server's own times meanwhile, so that a server
// whose fights grew slow beside the crowd would not lower its own floor.
struct FightsAlone {
  double report = 0;  // Seconds, the median of those timed.
  double claim = 0;
  double hash = 0;
  std::string failure;  // Why they could not be timed; empty where they were.
};
// Accounts of their own, so that no raider of the crowd spends any of its allowance on them: each reporter sends its
// minute's two reports, each claimer one claim, which is charged a minute once refuted.
constexpr int kGaugeReporters = 2;
constexpr int kGaugeReportsEach = 2;
constexpr int kGaugeClaimers = 3;
constexpr int kGaugeHashes = 3;

// The battle that a search found, by its sign, or none where the search was refused or went unanswered.
std::optional<std::string> searchedSign(RawClient& client, CrowdClock::time_point deadline) {
  client.send(MultiBattleRequest{});
  std::optional<std::string> sign;
  for (;;) {
    while (const std::optional<Packet> packet = client.nextArrived()) {
      if (packet->id == BattleSignPush::kId) {
        if (const auto push = decode<BattleSignPush>(packet->body)) sign = push->sign;
      } else if (packet->id == MultiBattleReply::kId) {
        const auto found = decode<MultiBattleReply>(packet->body);
        return found && found->result == FLAG_REQUEST_BATTLE_SUCC ? sign : std::nullopt;
      }
    }
    if (CrowdClock::now() >= deadline) return std::nullopt;
    pollfd waiting{client.descriptor(), POLLIN, 0};
    ::poll(&waiting, 1, 10);
    if (!client.readArrived()) return std::nullopt;
  }
}

double medianSeconds(std::vector<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::ranges::nth_element(values, middle);
  return *middle;
}

FightsAlone timeFightsAlone(int port, const std::vector<CrowdAccount>& reporters,
                            const std::vector<CrowdAccount>& claimers, int hashCost) {
  FightsAlone alone;
  const Settings keys = loadSettings();
  const bench::LongestInterimReports reports(bench::longestInterimLog(), keys);
  const WireBytes longestCheck = bench::longestLogFrame();
  const auto since = [](CrowdClock::time_point from) {
    return std::chrono::duration<double>(CrowdClock::now() - from).count();
  };
  std::vector<double> reported;
  for (const CrowdAccount& reporter : reporters) {
    RawClient client(port);
    const auto deadline = CrowdClock::now() + kHonestWaits;
    if (client.enterExisting(reporter.name, std::string(kCrowdPassword), deadline) == 0) {
      alone.failure = fmt::format("{} did not enter", reporter.name);
      return alone;
    }
    std::optional<std::string> sign = searchedSign(client, deadline);
    for (int report = 0; report < kGaugeReportsEach && sign; ++report) {
      client.write(reports.frameFor(*sign));
      const auto sent = CrowdClock::now();
      sign = searchedSign(client, deadline);
      if (sign) reported.push_back(since(sent));
    }
    if (!sign) {
      alone.failure = fmt::format("{}'s search after a report went unanswered", reporter.name);
      return alone;
    }
  }
  std::vector<double> claimed;
  for (const CrowdAccount& claimer : claimers) {
    RawClient client(port);
    const auto deadline = CrowdClock::now() + kHonestWaits;
    const std::optional<std::string> sign = client.enterExisting(claimer.name, std::string(kCrowdPassword), deadline)
                                                ? searchedSign(client, deadline)
                                                : std::nullopt;
    if (!sign) {
      alone.failure = fmt::format("{} found no battle to claim", claimer.name);
      return alone;
    }
    WireBytes claim;
    appendFrame(claim,
                toPayload(encode(bench::signerOf(*sign, keys).result({.isWin = true, .percent = 100, .stars = 3}))));
    claim.insert(claim.end(), longestCheck.begin(), longestCheck.end());
    client.write(claim);
    const auto sent = CrowdClock::now();
    bool answered = false;
    while (!answered && CrowdClock::now() < deadline) {
      while (const std::optional<Packet> packet = client.nextArrived()) {
        answered = answered || packet->id == BattleResultReply::kId || packet->id == BattleCheckReply::kId;
      }
      if (answered) break;
      pollfd waiting{client.descriptor(), POLLIN, 0};
      ::poll(&waiting, 1, 10);
      if (!client.readArrived()) break;
    }
    if (!answered) {
      alone.failure = fmt::format("{}'s claim went unanswered", claimer.name);
      return alone;
    }
    claimed.push_back(since(sent));
  }
  std::vector<double> hashed;
  for (int hash = 0; hash < kGaugeHashes; ++hash) {
    const auto start = CrowdClock::now();
    benchmark::DoNotOptimize(server::hashSecret(kHonestPassword, hashCost));
    hashed.push_back(since(start));
  }
  alone.report = medianSeconds(reported);
  alone.claim = medianSeconds(claimed);
  alone.hash = medianSeconds(hashed);
  if (reported.empty() || claimed.empty()) alone.failure = "no fight timed";
  return alone;
}

// What the server fought of the raiders' logs in one of its lives, by its own count and step times, beside the crowd's
// time in it: what its bounds let through is the least of what the accounts' allowances let through and what the one
// thread that their fights may take could fight, from the first log within them to the life's end, at what a fight
// and a hash cost alone.
struct RaidersLife {
  double seconds = 0;
  CrowdClock::time_point endedAt;
  double fightable = 0;       // From the first of the raiders' logs within their allowances to the life's end.
  std::uint64_t reports = 0;  // The raiders' fights of interim reports, and of checks.
  std::uint64_t claims = 0;
  double reportSeconds = 0;  // What they took.
  double claimSeconds = 0;
  double sharedHash = 0;  // What the hashes and the fights each held of the threads that the pools share.
  double sharedFight = 0;
  double fought = 0;  // What all the fights took, the tampered account's among them,
  double offCpu = 0;  // and of it the time in which their threads did not run.

  // Of one life of the server told in two windows of its step times.
  RaidersLife& operator+=(const RaidersLife& later) {
    seconds += later.seconds;
    endedAt = later.endedAt;
    reports += later.reports;
    claims += later.claims;
    reportSeconds += later.reportSeconds;
    claimSeconds += later.claimSeconds;
    sharedHash += later.sharedHash;
    sharedFight += later.sharedFight;
    fought += later.fought;
    offCpu += later.offCpu;
    return *this;
  }

  static RaidersLife of(const bench::StepWindow& steps, double seconds) {
    RaidersLife life{.seconds = seconds, .endedAt = CrowdClock::now()};
    life.reports = steps.countOf(server::Step::kFoughtCarriedInterim);
    life.claims = steps.countOf(server::Step::kFoughtCarriedCheck);
    life.reportSeconds = steps.secondsOf(server::Step::kFoughtCarriedInterim);
    life.claimSeconds = steps.secondsOf(server::Step::kFoughtCarriedCheck);
    life.sharedHash = steps.secondsOf(server::Step::kSharedHash);
    life.sharedFight = steps.secondsOf(server::Step::kSharedFight);
    life.fought = steps.secondsOf(server::Step::kFought);
    life.offCpu = steps.secondsOf(server::Step::kFightOffCpu);
    return life;
  }
  // Within the window of the step times that tell what the thread did: the raiders rush back to a server started
  // again before the measure reads its steps afresh.
  void fightableFrom(CrowdClock::time_point first) {
    fightable = std::clamp(std::chrono::duration<double>(endedAt - first).count(), 0.0, seconds);
  }
  // What the thread could have fought of each kind at what a fight and a hash cost alone: the reports first, as each
  // claimer is charged a whole minute for each claim refuted and so goes after every reporter, and the claims in what
  // the reports that the bounds let through left. The shared thread goes in turns between the hashes and the fights
  // that wait for it, so that each fight of the raiders' has a hash at most beside it.
  double reportsItCould(const FightsAlone& alone) const {
    return fightable / std::max(alone.report + alone.hash, 1e-6);
  }
  double claimsItCould(const FightsAlone& alone, double reportsLetThrough) const {
    return std::max(fightable - reportsLetThrough * (alone.report + alone.hash), 0.0) /
           std::max(alone.claim + alone.hash, 1e-6);
  }
};

// Of each kind, the server fights at least so much of what its bounds let through: a server that fights a tenth fewer
// than the allowances let through falls short of it, and one that fights a fifth fewer than the thread could. What was
// let through of the accounts' allowances leaves out the logs whose connections were ended before their fight was
// done, by the bound or the kill: of a claim or report so ended, whose fight may have been under way, the bound lets go
// only those kept aside; and those sent within the last slice of the server's allowance before the life's end, and the
// time that the server may take to read them: the server reckons each log's spend from when it reads it, in slices of
// a second, so where an account's window turns over then, the crowd's reckoning may count a log within that the
// server's, a little later, counts in the window before, and its fight goes to the next life or none. The thread's
// time is told from the first log to the life's end, its moments between the raiders' comings among it, when nothing
// of theirs waited: some tenth of what the claims had of it under the sanitizers.
constexpr double kLeastFoughtOfAllowed = 0.9;
constexpr double kLeastFoughtOfWhatTheThreadCould = 0.8;
// A slice of the server's allowance, and as long again for the server to read what was sent in it.
constexpr auto kHeldBackAtTheEnd = 2 * std::chrono::seconds(1);
struct LogsSent {
  int sent = 0;
  int within = 0;
  int endedWaiting = 0;  // Sent before the last `kHeldBackAtTheEnd` of the life, and ended by the bound.
  int waitingAtEnd = 0;  // Of the last life, whose fight was still to be done as the measure read them.
  int lastWithin = 0;    // Sent within `kHeldBackAtTheEnd` of the life's end.
  int endedByKill = 0;   // Whose fight the kill found still to be done, those sent within it too.
  CrowdClock::time_point firstWithinAt;
  static LogsSent of(const LogsOfALife& logs, CrowdClock::time_point end) {
    return {logs.sent,
            logs.within,
            logs.endedWaiting - logs.endedWaitingSentSince(end - kHeldBackAtTheEnd),
            0,
            logs.withinSince(end - kHeldBackAtTheEnd),
            logs.endedByKill,
            CrowdClock::time_point(std::chrono::nanoseconds(logs.firstWithinAt.load()))};
  }
};
int allowedOf(const LogsSent& logs) {
  return std::max(logs.within - logs.endedWaiting - logs.waitingAtEnd - logs.lastWithin, 0);
}
std::uint64_t foughtFloor(const LogsSent& logs, double itCould) {
  const double allowed = allowedOf(logs);
  return static_cast<std::uint64_t>(
      std::min(kLeastFoughtOfAllowed * allowed, kLeastFoughtOfWhatTheThreadCould * std::max(itCould, 0.0)));
}
// What the thread could fight of a life's reports and of its claims, at what each cost alone.
std::array<double, 2> whatTheThreadCould(const RaidersLife& life, const FightsAlone& alone,
                                         const std::array<LogsSent, 2>& sent) {
  const double reports = life.reportsItCould(alone);
  return {reports, life.claimsItCould(alone, std::min<double>(allowedOf(sent[0]), reports))};
}

// Connections in flight of a flood that only knocks, from many networks of their own, through both lives of the
// server: as many as the places' measure weighs it by, from 64 networks of 127.2.0.0/16. It knocks at a pace of its
// own, twenty times its floor, and moves on to the next network from a handshake that the server left unanswered, as a
// flood that means to land does where the server gates its sources: as fast as it could, its networks' share of what
// the listener took at once from a queue a quarter full passed the 8 within 10 ms that gate a network, and it waited
// for the system's retries of their handshakes, a second and more apart; spread over all 256 networks of the /16 and
// as fast as it could, it made 30,000 to 60,000 a second, filled the queue that the other crowds come through, which
// gated them in its place, and with the listener took two of the five cores that every crowd shares; and spread so at
// its pace an honest login's connection was once closed unanswered at once, as by reading the listener's keep, where
// none holds more of it than another, makes way with the oldest that has asked for nothing (a flood of one connection
// to each of many networks is one that no rule by source tells from players; see the listener's own measure).
constexpr int kEmptyFloodInFlight = 512;
constexpr auto kEmptyFloodGivesUpAfter = std::chrono::milliseconds(200);
constexpr int kEmptyFloodEachSecond = 20 * kEmptyFloodInFlight;
// Of the handshakes that it began, the flood's server made at least so many: one that took its connections as they
// came made nearly all, where one that took a few of them left the rest for the flood to give up on.
constexpr double kLeastFloodMadeOfBegun = 0.5;
// And a flood that does pass the gate's bound, as fast as it can from a few networks of a block of its own
// (127.4.0.0/16), so many in flight, which the gate must hold back in each life of the server while every bound of
// the honest player's still holds.
constexpr int kGatedFloodInFlight = 256;
constexpr std::uint32_t kGatedFloodFirst = 0x7F040001;  // 127.4.0.1
// Each login let in and each new account made had its hash done and counted by the server before its answer went,
// and the crowds count their answers by the server's life that their connection was made in: but for the place
// crowd's, whose answers from the first server that it read only after the kill count in the second, so many at most.
constexpr int kAnsweredAfterTheKill = 8;

// The hashes that the server counts, all of them and by what their requests do.
struct ServersHashes {
  std::uint64_t all = 0;
  std::uint64_t loginsMatched = 0;
  std::uint64_t registrations = 0;
  std::uint64_t resetsMatched = 0;

  static ServersHashes since(const bench::StepWindow& steps) {
    return {steps.countOf(server::Step::kHash), steps.countOf(server::Step::kLoginMatched),
            steps.countOf(server::Step::kRegistrationHashed), steps.countOf(server::Step::kResetMatched)};
  }
  // What the window's start had counted.
  static ServersHashes before(const bench::StepWindow& steps) {
    return {steps.countBefore(server::Step::kHash), steps.countBefore(server::Step::kLoginMatched),
            steps.countBefore(server::Step::kRegistrationHashed), steps.countBefore(server::Step::kResetMatched)};
  }
  ServersHashes operator+(const ServersHashes& other) const {
    return {all + other.all, loginsMatched + other.loginsMatched, registrations + other.registrations,
            resetsMatched + other.resetsMatched};
  }
};

// Beside the crowd of 127.0.2.0/24, a crowd of another source holds the game's places with so many accounts in the
// game.
constexpr int kPlaceHolders = 600;
constexpr int kPlaces = 512;  // The server's, at its default settings.
// Two sources that each ask for more than half the places are given half each, one taking a place from the other
// whenever that holds two more. So the place crowd holds so many in the game at least whenever the honest player
// comes, or it did not fill its share: the rest of its half are its own members on their way in, whom the crowd of
// 127.0.2.0/24, coming back all the while, ends as often as they take its places.
constexpr int kPlacesLeastHeld = kPlaces / 2 - 48;
// What it holds, within kPlacesFilled, after its registrations before the first visit and before each next one, of
// what a visit took or, after the kill, of what it held before: right after a start every login waits for its check.
constexpr int kPlacesRefilled = kPlaces / 2 - 16;
constexpr auto kPlacesFilled = std::chrono::seconds(120);
// Each address of the place crowd keeps a few new accounts an hour of its own past its network's, so that 200 make
// 1,200, each hashed at the server's own cost, more than a gathering of 20 s may see worked out. The crowd makes them
// first, as the server has room for its registrations only before it is full, and the gathering goes on, the honest
// player visiting, until the crowd has spent its registrations and holds its share, for so long past the time asked at
// most: so the kill comes, as ever, with the place crowd at its share and its registrations' bound reached within the
// first server's life.
constexpr auto kLongestRegistering = std::chrono::seconds(240);
// Past that, for as long as its registrations go on being made and then its places taken, more of either within so
// long of the last, up to so long in all:
// at the server's own cost under the sanitizers a hash takes some 3 times as long, and the 1,200 outlast the 240 s
// with every other check beside them, while a server that stopped making them is through in a while.
constexpr auto kRegisteringStalls = std::chrono::seconds(15);
constexpr auto kLongestRegisteringMade = std::chrono::seconds(600);

// A new account from 127.0.0.1 on a connection of its own, as a newcomer makes it: the seconds that its answer took,
// or how it failed.
std::variant<double, std::string> registerAsNewcomer(int port, int visit) {
  const auto start = CrowdClock::now();
  RawClient newcomer(port);
  const auto made = newcomer.ask<RegisterReply>(
      RegisterRequest{fmt::format("newcomer{:03}", visit), std::string(kHonestPassword)}, start + kHonestWaits);
  if (!made) {
    return fmt::format("no registration answer {}",
                       CrowdClock::now() < start + kHonestWaits ? "before a close" : "in time");
  }
  if (made->result != FLAG_ACC_CREATE_SUCC) return fmt::format("registration refused with {}", made->result);
  return std::chrono::duration<double>(CrowdClock::now() - start).count();
}

// Past so long, an honest entry, registration or a request of an honest player in the game has waited longer than a
// player waits for a login.
constexpr double kHonestMostSeconds = 2;
// The most that the kill waits, after the gathering, for the raiders to hold battles reported and unsettled.
constexpr auto kLongestWaitForRaids = std::chrono::seconds(30);
// The honest player visits once a second through the gathering, and the benchmark's own timed visits that follow,
// after the start again where the server is killed, are as many seconds apart at the least.
constexpr auto kVisitEvery = std::chrono::seconds(1);
constexpr int kTimedVisits = 20;
// The world's chat passes each chatter's lines on at a pace of its own, some 6 to 13 kB a second to each player in the
// game as the chatters come back, so that a silent one's answers take 5 to 11 s to pile up past kSilentPiled.
constexpr auto kSilentPilesWithin = std::chrono::seconds(60);
// Before the crowd comes, the honest entries alone, one after the other.
constexpr int kAloneVisits = 5;
// Of the two hundred new accounts an hour that its address may make, the honest player's visits make so many at most
// in a run, however long it gathers, so that none is refused for the hour's count; past them a visit only enters.
constexpr int kMostRegistrations = 150;

// A login of the honest player's, with its right password, from a device that its account has never seen, as from a
// new phone: a stranger's, whose check waits its turn among the guessers' of that account, a few tries a minute for
// all. Its answer, none where it came not in time, and how long it took.
struct NewDeviceLogin {
  std::optional<int> result;
  double seconds = 0;
  bench::StepWindow::Mosts mosts{};  // The server's steps while it waited.
};

// Of the gathering and of the timed visits, so many log in from new devices, after so many visits: the first timed
// entries after a kill are the measure's own.
constexpr int kNewDevicesEachPhase = 2;
constexpr int kVisitsBeforeNewDevices = 5;

NewDeviceLogin loginFromANewDevice(int port, const std::string& device) {
  const auto start = CrowdClock::now();
  RawClient client(port);
  const auto login = client.ask<LoginReply>(
      LoginRequest{
          .account = std::string(kHonestAccount), .password = std::string(kHonestPassword), .deviceId = device},
      start + kHonestWaits);
  return {login ? std::optional(login->result) : std::nullopt,
          std::chrono::duration<double>(CrowdClock::now() - start).count()};
}

// The honest player's visits in one phase of a run, the gathering or the timed visits after it: each an entry and,
// every so many visits, a registration of a newcomer, how long each took and how it failed, and the most that each of
// the server's steps took meanwhile.
class HonestVisits {
 public:
  // Of a phase that begins then: the crowd's coming, or the start again; the server's steps read from the window.
  HonestVisits(std::string phase, CrowdClock::time_point begun, bench::StepWindow& window)
      : phase_(std::move(phase)), begun_(begun), window_(window) {}

  // Of the visits after the first so many, so many log in once from a new device too, each from one of its own: a few,
  // as the account keeps so many devices, and its own phone among them.
  void triesNewDevices(int count, int afterVisits) {
    newDevicesLeft_ = count;
    newDevicesAfter_ = afterVisits;
  }

  // The seconds that the entry took, from the connection to the entry's answer; the registration is timed apart.
  double visit(int port, int number, bool registers, EntrySteps* steps = nullptr) {
    note(window_.mostsSinceLast());
    const auto start = CrowdClock::now();
    EntrySteps taken;
    const std::optional<std::string> failure = enterAsHonest(port, &taken);
    const double took = std::chrono::duration<double>(CrowdClock::now() - start).count();
    // What the server's steps took while this entry waited, the crowd's as well as its own.
    const bench::StepWindow::Mosts during = window_.mostsSinceLast();
    note(during);
    if (steps) *steps = taken;
    if (entries_.empty() || took > std::ranges::max(entries_)) {
      slowest_ = taken;
      slowestAt_ = std::chrono::duration<double>(start - begun_).count();
      slowestMosts_ = during;
    }
    entries_.push_back(took);
    if (failure) failures_.push_back(fmt::format("{} visit {} after {:.2f} s: {}", phase_, number, took, *failure));
    if (newDevicesLeft_ > 0 && static_cast<int>(entries_.size()) > newDevicesAfter_) {
      --newDevicesLeft_;
      note(window_.mostsSinceLast());
      newDevices_.push_back(loginFromANewDevice(port, fmt::format("honest-new-{}-{}", phase_, number)));
      // Where it waited, by the server's own count meanwhile.
      newDevices_.back().mosts = window_.mostsSinceLast();
      note(newDevices_.back().mosts);
    }
    if (registers) {
      const auto registration = registerAsNewcomer(port, number);
      if (const auto* refused = std::get_if<std::string>(&registration)) {
        failures_.push_back(fmt::format("{} visit {}: {}", phase_, number, *refused));
      } else {
        registrations_.push_back(std::get<double>(registration));
      }
    }
    return took;
  }

  // What the server's steps took since the last look, within this phase.
  void note(const bench::StepWindow::Mosts& mosts) {
    for (std::size_t step = 0; step < mosts.size(); ++step) mosts_[step] = std::max(mosts_[step], mosts[step]);
  }
  double mostMs(server::Step step) const { return mosts_[static_cast<std::size_t>(step)]; }
  // Of the phase until now: from its start, or the last visit, to the end of this one.
  const bench::StepWindow::Mosts& mosts() const { return mosts_; }

  int failed() const { return static_cast<int>(failures_.size()); }
  int registrations() const { return static_cast<int>(registrations_.size()); }
  const std::vector<std::string>& failures() const { return failures_; }

  // Why the run fails by this phase: a visit that failed, or an entry or a registration that waited past what a player
  // waits; none where none did.
  std::vector<std::string> overBounds() const {
    std::vector<std::string> over = failures_;
    const auto past = [&](std::string_view what, const std::vector<double>& took) {
      const auto slow = std::ranges::count_if(took, [](double seconds) { return seconds > kHonestMostSeconds; });
      if (slow == 0) return false;
      over.push_back(fmt::format("{}: {} of {} honest {} took over {:g} s, the slowest {:.2f} s", phase_, slow,
                                 took.size(), what, kHonestMostSeconds, std::ranges::max(took)));
      return true;
    };
    if (past("entries", entries_)) {
      over.back() += fmt::format(
          " ({:.1f} s into the phase; its login {:.2f} s, of which the connection {:.2f} s, role {:.2f} s, entry "
          "{:.2f} s)",
          slowestAt_, slowest_.login, slowest_.connect, slowest_.role, slowest_.entry);
      // Where a login waited, by the server's own count while that entry waited.
      const auto during = [&](server::Step step) { return slowestMosts_[static_cast<std::size_t>(step)] / 1000; };
      over.back() += fmt::format(
          "; by the server meanwhile, a connection within its share waited {:.2f} s in the listening queue, {:.2f} s "
          "until its first request was read and {:.2f} s for its checks at the most, a hash {:.2f} s for a thread, a "
          "request that keeps up within its share {:.2f} s for its read, and a turn took {:.2f} s",
          during(server::Step::kQueuedWithinShare), during(server::Step::kFirstReadWithinShare),
          during(server::Step::kCheckWithinShare), during(server::Step::kHashWait),
          during(server::Step::kKeptUpWaitWithinShare), during(server::Step::kTurn));
    }
    past("registrations", registrations_);
    // A new device's right password is a player's login too: let in within a player's wait, or it fails.
    const auto late = std::ranges::count_if(newDevices_, [](const NewDeviceLogin& login) {
      return login.result != FLAG_LOGIN_SUCC || login.seconds > kHonestMostSeconds;
    });
    if (late > 0) {
      const NewDeviceLogin& slowest = std::ranges::max(newDevices_, {}, &NewDeviceLogin::seconds);
      over.push_back(
          fmt::format("{}: {} of {} honest logins from new devices were not let in within {:g} s (the "
                      "slowest {:.2f} s, {})",
                      phase_, late, newDevices_.size(), kHonestMostSeconds, slowest.seconds,
                      slowest.result ? fmt::format("answered {}", *slowest.result) : "unanswered"));
      const auto during = [&](server::Step step) { return slowest.mosts[static_cast<std::size_t>(step)] / 1000; };
      over.back() += fmt::format(
          "; by the server meanwhile, a connection within its share waited {:.2f} s in the listening queue, {:.2f} s "
          "until its first request was read and {:.2f} s for its checks at the most, a hash {:.2f} s for a thread and "
          "{:.2f} s for its work",
          during(server::Step::kQueuedWithinShare), during(server::Step::kFirstReadWithinShare),
          during(server::Step::kCheckWithinShare), during(server::Step::kHashWait), during(server::Step::kHash));
    }
    return over;
  }

  // Its visits, the median and the slowest of its entries and registrations, and the most that a request of a
  // connection that keeps up, or one left unread as its turns had read enough, waited for its read meanwhile, and a
  // connection of a source within its share in the listening queue, until its first request was read and for its
  // checks, and any hash's wait for a thread and its work.
  void report(benchmark::State& state) const {
    state.counters[phase_ + "_visits"] = static_cast<double>(entries_.size());
    state.counters[phase_ + "_entry_median_s"] = medianOf(entries_);
    state.counters[phase_ + "_entry_slowest_s"] = entries_.empty() ? 0 : std::ranges::max(entries_);
    state.counters[phase_ + "_slowest_entry_at_s"] = slowestAt_;
    state.counters[phase_ + "_slowest_entry_login_s"] = slowest_.login;
    state.counters[phase_ + "_slowest_entry_connect_s"] = slowest_.connect;
    // The server's steps while the slowest entry waited: where it waited, beside what the crowd waited for.
    for (const server::Step step :
         {server::Step::kQueuedWithinShare, server::Step::kFirstReadWithinShare, server::Step::kCheckWithinShare,
          server::Step::kHashWait, server::Step::kHash, server::Step::kKeptUpWaitWithinShare, server::Step::kKeptUpWait,
          server::Step::kTurn, server::Step::kDisk}) {
      const auto at = static_cast<std::size_t>(step);
      state.counters[fmt::format("{}_slowest_entry_{}_most_ms", phase_, server::kStepNames[at])] = slowestMosts_[at];
    }
    state.counters[phase_ + "_registrations"] = static_cast<double>(registrations_.size());
    state.counters[phase_ + "_registration_median_s"] = medianOf(registrations_);
    state.counters[phase_ + "_registration_slowest_s"] = registrations_.empty() ? 0 : std::ranges::max(registrations_);
    state.counters[phase_ + "_kept_up_wait_most_ms"] = mostMs(server::Step::kKeptUpWait);
    state.counters[phase_ + "_passed_over_most_ms"] = mostMs(server::Step::kPassedOver);
    state.counters[phase_ + "_kept_up_wait_within_share_most_ms"] = mostMs(server::Step::kKeptUpWaitWithinShare);
    state.counters[phase_ + "_queued_within_share_most_ms"] = mostMs(server::Step::kQueuedWithinShare);
    state.counters[phase_ + "_first_read_within_share_most_ms"] = mostMs(server::Step::kFirstReadWithinShare);
    state.counters[phase_ + "_check_within_share_most_ms"] = mostMs(server::Step::kCheckWithinShare);
    state.counters[phase_ + "_hash_wait_most_ms"] = mostMs(server::Step::kHashWait);
    state.counters[phase_ + "_hash_most_ms"] = mostMs(server::Step::kHash);
    // What the server did with the logins from new devices: let in, refused, or left unanswered in time.
    if (newDevices_.empty()) return;
    const auto count = [&](const auto& isSo) { return static_cast<double>(std::ranges::count_if(newDevices_, isSo)); };
    state.counters[phase_ + "_new_device_logins"] = static_cast<double>(newDevices_.size());
    state.counters[phase_ + "_new_device_in"] =
        count([](const NewDeviceLogin& login) { return login.result == FLAG_LOGIN_SUCC; });
    state.counters[phase_ + "_new_device_refused"] =
        count([](const NewDeviceLogin& login) { return login.result && *login.result != FLAG_LOGIN_SUCC; });
    state.counters[phase_ + "_new_device_unanswered"] =
        count([](const NewDeviceLogin& login) { return !login.result; });
    // The result that the last refused one had, 0 where none was.
    const auto refused = std::ranges::find_if(
        newDevices_.rbegin(), newDevices_.rend(),
        [](const NewDeviceLogin& login) { return login.result && *login.result != FLAG_LOGIN_SUCC; });
    state.counters[phase_ + "_new_device_refused_with"] = refused == newDevices_.rend() ? 0 : *refused->result;
    state.counters[phase_ + "_new_device_slowest_s"] =
        std::ranges::max(newDevices_, {}, &NewDeviceLogin::seconds).seconds;
  }

 private:
  static double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::ranges::nth_element(values, middle);
    return *middle;
  }

  std::string phase_;
  CrowdClock::time_point begun_;
  bench::StepWindow& window_;
  EntrySteps slowest_;  // Of the slowest entry, when it came, and the server's steps meanwhile.
  double slowestAt_ = 0;
  bench::StepWindow::Mosts slowestMosts_{};
  std::vector<double> entries_;
  std::vector<double> registrations_;
  std::vector<std::string> failures_;
  bench::StepWindow::Mosts mosts_{};
  int newDevicesLeft_ = 0;
  int newDevicesAfter_ = 0;
  std::vector<NewDeviceLogin> newDevices_;
};

// An honest player in the game all through the run, from 127.0.0.1 as the visits come, who asks for its role once a
// second as a client in the game asks for what it shows: each answer's wait, from the request to it, is what a player
// in the game waits beside the crowd, told apart from the logins. It logs in and enters again after the kill, whose
// absence of a server is not timed; a request left unanswered for as long as a player waits is.
class HonestResident {
 public:
  HonestResident(int port, std::string account, std::string password)
      : port_(port), account_(std::move(account)), password_(std::move(password)), thread_([this] { run(); }) {}
  ~HonestResident() {
    isEnding_ = true;
    thread_.join();
  }

  struct Waits {
    int entries = 0;
    std::vector<double> answers;  // Seconds, in the order that they came.
    int unanswered = 0;
  };
  Waits waits() const {
    const std::lock_guard lock(mutex_);
    return waits_;
  }

 private:
  void run() {
    while (!isEnding_) {
      try {
        RawClient client(port_);
        if (client.enterExisting(account_, password_, CrowdClock::now() + kHonestWaits) == 0) {
          std::this_thread::sleep_for(kVisitEvery / 10);
          continue;
        }
        note([](Waits& waits) { ++waits.entries; });
        while (!isEnding_) {
          const auto asked = CrowdClock::now();
          const auto deadline = asked + kHonestWaits;
          if (!client.ask<GetRoleReply>(GetRoleRequest{}, deadline)) {
            // Ended, as by the kill, or no answer in time, which is a wait past every bound.
            if (CrowdClock::now() >= deadline) note([](Waits& waits) { ++waits.unanswered; });
            break;
          }
          const double took = std::chrono::duration<double>(CrowdClock::now() - asked).count();
          note([took](Waits& waits) { waits.answers.push_back(took); });
          std::this_thread::sleep_until(asked + kVisitEvery);
        }
      } catch (const std::exception&) {
        std::this_thread::sleep_for(kVisitEvery / 20);  // No server to take the connection, as after the kill.
      }
    }
  }

  void note(const std::function<void(Waits&)>& change) {
    const std::lock_guard lock(mutex_);
    change(waits_);
  }

  int port_;
  std::string account_;
  std::string password_;
  mutable std::mutex mutex_;
  Waits waits_;
  std::atomic<bool> isEnding_ = false;
  std::thread thread_;
};

void BM_HonestEntryInAHostileCrowd(benchmark::State& state) {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = descriptors.rlim_max;
  setrlimit(RLIMIT_NOFILE, &descriptors);

  const CrowdShape shape{.heldBodies = static_cast<int>(state.range(4))};
  const LogsAllowed logsAllowed = LogsAllowed::ofTheLongest();
  std::vector<CrowdAccount> entering;
  std::vector<CrowdAccount> loitering;
  std::vector<CrowdAccount> raiding;
  // Of the benchmark's own, whose fights alone it times before the crowd comes.
  std::vector<CrowdAccount> gaugeReporters;
  std::vector<CrowdAccount> gaugeClaimers;
  std::vector<CrowdAccount> hoarders;
  std::vector<CrowdAccount> tampering;
  CrowdAccount honestRaider;
  std::vector<int> placeHolders;
  bench::ShieldedVeteran honest;
  bench::RaidLedger reached;  // The villages that the raiders are given, the raiders and the tampered account.
  bench::StepWindow steps;
  // The cost of the hashes of the honest account's password and of the crowd's silent ones, chatters and loiterers,
  // at which each of their logins is checked, after a kill too; the server hashes what it makes at its own cost.
  const int passwordCost = static_cast<int>(state.range(3));
  ServerProcess server(steps.flags(), [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    const auto make = [&](std::vector<CrowdAccount>& into, std::string_view kind, int count, server::Preset preset) {
      for (int index = 0; index < count; ++index) {
        const std::string name = fmt::format("{}{:03}", kind, index);
        into.push_back({name, made.addAccount(name, std::string(kCrowdPassword), preset, name)});
      }
    };
    // The raiders first, whose ends at the bound the server counts by player, as it does for the first few hundred.
    make(raiding, "raider", shape.reporters + shape.claimers, server::Preset::kLate);
    make(entering, "crowd", shape.silent + shape.chatters, server::Preset::kStarter);
    make(loitering, "loiter", shape.loiterers, server::Preset::kStarter);
    make(gaugeReporters, "gaugereport", kGaugeReporters, server::Preset::kLate);
    make(gaugeClaimers, "gaugeclaim", kGaugeClaimers, server::Preset::kLate);
    std::vector<CrowdAccount> hoarding;
    make(hoarding, "hoard", shape.hoarders, server::Preset::kStarter);
    hoarders = hoarding;
    made.addAccount(std::string(kResidentAccount), std::string(kHonestPassword), server::Preset::kStarter,
                    std::string(kResidentAccount));
    std::vector<CrowdAccount> homes;  // Offline, for the raiders to find.
    make(homes, "home", shape.reporters + shape.claimers, server::Preset::kLate);
    for (int index = 0; index < kPlaceHolders; ++index) {
      placeHolders.push_back(made.addAccount(fmt::format("place{:03}", index), std::string(bench::kPlaceCrowdPassword),
                                             server::Preset::kStarter, ""));
    }
    for (const auto* raiders : {&raiding, &gaugeReporters, &gaugeClaimers}) {
      for (const CrowdAccount& raider : *raiders) {
        made.edit(raider.name, [](server::Player& player) { player.troops = {{ARMY_BARBARIAN, kRaiderTroops}}; });
      }
    }
    // A veteran, with a clan, friends and raids behind it.
    honest = bench::addShieldedVeteran(made, home, std::string(kHonestAccount), std::string(kHonestPassword), "Honest");
    // Nameless, so that its naming is weighed by the rules for names rather than refused as a second one.
    tampering.push_back(
        {"tamper000", made.addAccount("tamper000", std::string(kCrowdPassword), server::Preset::kLate, "")});
    // Its barracks full for every raid of the run.
    honestRaider = {"honestraid",
                    made.addAccount("honestraid", std::string(kCrowdPassword), server::Preset::kLate, "")};
    made.edit(honestRaider.name, [](server::Player& player) { player.troops = {{ARMY_BARBARIAN, 30'000}}; });
    // Honest players of a while, in clans and with friends, which no raid of theirs may change.
    std::vector<std::string> homeNames;
    for (const CrowdAccount& village : homes) homeNames.push_back(village.name);
    bench::bandTogether(made, homeNames, kHomesEachClan);
    for (const CrowdAccount& village : homes) reached.add(made, home, village.name, bench::RaidLedger::Play::kOffline);
    for (const auto* raiders : {&raiding, &gaugeReporters, &gaugeClaimers}) {
      for (const CrowdAccount& rogue : *raiders) {
        reached.add(made, home, rogue.name, bench::RaidLedger::Play::kRaids);
        reached.cannotWinOutright(rogue.name);
      }
    }
    reached.add(made, home, tampering.at(0).name, bench::RaidLedger::Play::kRaids);
    reached.cannotWinOutright(tampering.at(0).name);
    reached.add(made, home, honestRaider.name, bench::RaidLedger::Play::kRaids);
    std::vector<std::string> crowds;
    for (const auto* kind : {&entering, &loitering}) {
      for (const CrowdAccount& account : *kind) crowds.push_back(account.name);
    }
    bench::hashAtCost(made, crowds, std::string(kCrowdPassword), passwordCost);
    bench::hashAtCost(made, {std::string(kHonestAccount), std::string(kResidentAccount)}, std::string(kHonestPassword),
                      passwordCost);
    // The raiders', hoarders', tampered account's and place crowd's own stay quick: at the server's own cost the
    // members of one source, coming back as soon as they are ended, end each other's logins while they wait for their
    // checks, so that no raider got in within 90 s and the place crowd held some 50 places within the two minutes
    // that it is given, not its share.
  });
  const int port = server.port();
  const int httpPort = std::stoi(server.servicesUrl().substr(server.servicesUrl().rfind(':') + 1));
  // Every failure that the run finds, each named: it goes on to weigh the holdings whatever failed before.
  std::vector<std::string> failures;
  // The player has played on this device before the crowd comes.
  if (const std::optional<std::string> failure = enterAsHonest(port)) {
    failures.push_back("before the crowd: " + *failure);
  }
  // What a raider's fight and a hash cost with nothing beside them, for the floors of what the server fights.
  const FightsAlone fightsAlone = timeFightsAlone(port, gaugeReporters, gaugeClaimers,
                                                  std::max(passwordCost, server::ServerOptions{}.passwordCost));
  if (!fightsAlone.failure.empty()) failures.push_back("timing the fights alone: " + fightsAlone.failure);

  // The server's fights from before the crowd comes, so that those of its gathering count too.
  if (!steps.begin()) failures.emplace_back("the server keeps no step times");
  const std::filesystem::path log = server.home() / "server.log";
  const std::uintmax_t logBefore = sizeOf(log);
  const std::uintmax_t storeBefore = storeSize(server.home());
  const int crowdSince = static_cast<int>(std::time(nullptr));  // In the server's clock, the battles' times.
  const double residentBefore = bench::memoryMiBOf(server.process().id(), "VmRSS:");
  const auto gathers = std::chrono::seconds(state.range(1));
  // The run's registrations spread over its phases by how long each lasts: the timed visits keep one each for
  // themselves, after the kill too; the gathering that was asked for has half of the rest, and its part past that,
  // while the place crowd settles, what is left of them, spread over the longest that it may last.
  int visits = 0;
  int registrationsAsked = 0;
  int registrationsKept = kTimedVisits;
  int registersEvery = 1;
  const auto spreadOver = [&](std::chrono::seconds phase, int share) {
    const int left = std::max(1, kMostRegistrations - registrationsKept - registrationsAsked);
    registersEvery = 1 + static_cast<int>(phase / kVisitEvery) / std::max(1, std::min(share, left));
  };
  const auto registers = [&] {
    if (visits % registersEvery != 0 || registrationsAsked >= kMostRegistrations - registrationsKept) return false;
    ++registrationsAsked;
    return true;
  };
  // The honest entries and a registration with nothing beside them, in the same run, for the crowded ones to be set
  // beside.
  HonestVisits alone("alone", CrowdClock::now(), steps);
  for (int visit = 0; visit < kAloneVisits; ++visit) {
    const bool registersAlone = visit == 0 && registrationsAsked < kMostRegistrations;
    if (registersAlone) ++registrationsAsked;
    alone.visit(port, ++visits, registersAlone);
  }
  // A player in the game before the crowd comes, and after the kill again.
  std::optional<HonestResident> resident(std::in_place, port, std::string(kResidentAccount),
                                         std::string(kHonestPassword));
  const auto gathered = CrowdClock::now();
  // The place crowd makes all the new accounts that its addresses may while the rest gather, and holds its share of
  // the places from then on, through the kill.
  const int placeAddresses = static_cast<int>(state.range(2));
  // Its handshakes paced, as a crowd that means to keep its places past the server's gate of floods paces them: all
  // of one network that come back at once after a kill, as fast as they may, are gated together and wait seconds.
  std::optional<bench::PlaceCrowdProcess> placeCrowd(std::in_place, port, placeAddresses, "place", placeHolders, 1,
                                                     std::chrono::steady_clock::duration{},
                                                     std::chrono::steady_clock::duration{}, 0, true);
  std::optional<CrowdProcess> crowd(std::in_place, port, httpPort, shape, entering, loitering, raiding, hoarders,
                                    tampering.at(0), honest.id, honestRaider, steps.flags().at(1));
  std::optional<bench::EmptyFloodProcess> flood(std::in_place, port, kEmptyFloodInFlight, 0,
                                                bench::EmptyFloodProcess::kNetworks, kEmptyFloodGivesUpAfter,
                                                kEmptyFloodEachSecond);
  std::optional<bench::EmptyFloodProcess> gatedFlood(std::in_place, port, kGatedFloodInFlight, 0, 1,
                                                     kEmptyFloodGivesUpAfter, 0, kGatedFloodFirst);
  // Until the silent ones have let their answers pile up, and for as long as the run asks, the honest player
  // visiting once a second and the store's size sampled meanwhile.
  const bench::PlaceCrowdCounts& places = placeCrowd->counts();
  const auto isPlaceCrowdSettled = [&] {
    return placeAddresses == 0 || (!places.isRegistering && places.inGame >= kPlacesRefilled);
  };
  HonestVisits gathering("gathering", gathered, steps);
  gathering.triesNewDevices(kNewDevicesEachPhase, kVisitsBeforeNewDevices);
  std::uintmax_t storeMost = storeBefore;
  const auto gatheredAt = CrowdClock::now();
  spreadOver(gathers, (kMostRegistrations - registrationsKept - registrationsAsked) / 2);
  bool isPastAsked = false;
  // What the place crowd has made and held at most so far, and when it last made more of either.
  int registeredSeen = 0;
  int heldMost = 0;
  auto madeMoreAt = gatheredAt;
  for (const auto end = gatheredAt + gathers, longest = end + kLongestRegistering;;) {
    const auto now = CrowdClock::now();
    if (const int registered = places.registered, held = places.inGame;
        registered > registeredSeen || held > heldMost) {
      registeredSeen = std::max(registered, registeredSeen);
      heldMost = std::max(held, heldMost);
      madeMoreAt = now;
    }
    const bool goesOn = now < madeMoreAt + kRegisteringStalls && now < end + kLongestRegisteringMade;
    const bool hasSilentPiled = crowd->counts().silentPiledOf[0] >= shape.silent;
    if (now >= end && ((isPlaceCrowdSettled() && hasSilentPiled) || (now >= longest && !goesOn))) break;
    if (now >= end && !std::exchange(isPastAsked, true)) spreadOver(kLongestRegistering, kMostRegistrations);
    const auto next = now + kVisitEvery;
    gathering.visit(port, ++visits, registers());
    storeMost = std::max(storeMost, storeSize(server.home()));
    std::this_thread::sleep_until(CrowdClock::now() < end ? std::min(next, end) : next);
  }
  const double gatheredS = std::chrono::duration<double>(CrowdClock::now() - gatheredAt).count();
  storeMost = std::max(storeMost, storeSize(server.home()));
  if (placeAddresses > 0 && !bench::placesHeld(places, kPlacesRefilled, kPlacesFilled)) {
    failures.push_back(
        fmt::format("the place crowd {} and holds {} places in the game, not its share ({} at most; {} "
                    "entries, {} of its connections ended, {} of them unanswered)",
                    places.isRegistering ? "is still registering" : "has registered", places.inGame.load(),
                    places.mostInGame.load(), places.entries.load(), places.endings.load(), places.turnedAway.load()));
  }
  const bool isKilled = state.range(0) != 0;
  // The kill comes once so many of the reporters' battles are reported and not yet settled, as the raiders themselves
  // hold them, however the crowd's pace went on this machine: what it leaves in flight is weighed after.
  // And once the server has had as many of each kind of the raiders' logs within their allowances for long enough to
  // fight them, so that what it fought before the kill is weighed against what it was sent, not against a burst of
  // reports that the kill cut short.
  double killWaitedS = 0;
  const int leastInFlight = std::max(1, shape.reporters / 5);
  const auto fightableBeforeKill = [&](const LogsOfALife& logs) {
    return logs.within - logs.withinSince(CrowdClock::now() - kHeldBackAtTheEnd);
  };
  if (isKilled) {
    const auto waitFrom = CrowdClock::now();
    const auto isReady = [&] {
      return crowd->counts().reportsInFlight >= leastInFlight &&
             fightableBeforeKill(crowd->counts().reportsOf[0]) >= leastInFlight &&
             fightableBeforeKill(crowd->counts().claimsOf[0]) >= leastInFlight;
    };
    while (!isReady() && CrowdClock::now() - waitFrom < kLongestWaitForRaids) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    killWaitedS = std::chrono::duration<double>(CrowdClock::now() - waitFrom).count();
  }
  // What the player in the game waited for before the kill, or through the gathering.
  const HonestResident::Waits residentsWaitsBefore = resident->waits();
  // The gathering's steps, of the first server where it is killed; the timed visits' count from here.
  gathering.note(steps.mostsSinceLast());
  const int reportsBeforeKill = crowd->counts().reports;
  // What the server had read of the hoarders before the kill.
  const int hoardsReadBeforeKill = crowd->counts().hoardsRead + crowd->counts().hoardersEnded;
  // The fights that the server fought while the crowd gathered, by its own count: the raiders' are those of the long
  // logs, which came packed, as the tampered account's forged logs are short. A job of the fights' threads whose log
  // did not read is no fight. The count starts afresh with the server.
  const std::uint64_t fightsBeforeKill = steps.countOf(server::Step::kFought);
  // The sources that the server's gate of floods held back in the first life, by its own count.
  const std::uint64_t gatedBeforeKill = steps.countOf(server::Step::kListenerGated);
  // Of the first server where it is killed, as it ended: the hashes that it worked out, by what their requests do, and
  // the chats that it served; and what the place crowd had of it, its logins let in and its new accounts. The crowd's
  // own count the server's life of each connection.
  ServersHashes hashesBeforeKill;
  std::uint64_t chatsServedBeforeKill = 0;
  int placeLoggedInBeforeKill = 0;
  int placeRegisteredBeforeKill = 0;
  const double firstLifeS = std::chrono::duration<double>(CrowdClock::now() - gathered).count();
  const std::uint64_t fightJobsBeforeKill = steps.countOf(server::Step::kFight);
  const double fightingBeforeKill = steps.secondsOf(server::Step::kFought);
  const RaidersLife firstLife =
      RaidersLife::of(steps, std::chrono::duration<double>(CrowdClock::now() - gathered).count());
  const std::uint64_t raidersReportsFoughtBeforeKill = firstLife.reports;
  const std::uint64_t raidersClaimsFoughtBeforeKill = firstLife.claims;
  const std::uint64_t raidersFightsBeforeKill = firstLife.reports + firstLife.claims;
  double restart = 0;  // From the kill until the server says that it is ready again.
  const TemporaryFolder leftByKill;
  double peakBeforeKill = 0;       // The first server's high-water mark, as the restarted one keeps its own.
  double allocatedBeforeKill = 0;  // And the most that it allocated, as its own count went.
  const auto allocatedMostMiB = [&] {
    const server::HeldTally* held = steps.held();
    return held ? static_cast<double>(held->mostAllocated) / (1024 * 1024) : 0.0;
  };
  int reportsInFlightAtKill = 0;  // By the raiders' own state, as the kill came.
  // What the crowds had connected, and the flood made, as the kill came: what they made past it the server started
  // again took, the first of it as soon as it listened.
  const int placeConnectionsAtKill = places.connections;
  const int crowdConnectionsAtKill = crowd->counts().connections;
  const int floodMadeAtKill = flood->counts().made;
  const auto floodBegun = [&] {
    const bench::EmptyFloodCounts& made = flood->counts();
    return made.made + made.failed + made.givenUp;
  };
  const int floodBegunAtKill = floodBegun();
  if (isKilled) {
    // In the middle of all of it, raids in flight too, and started again at once on the same ports, which the crowd
    // comes back to.
    peakBeforeKill = bench::memoryMiBOf(server.process().id(), "VmHWM:");
    allocatedBeforeKill = allocatedMostMiB();
    const auto killed = CrowdClock::now();
    reportsInFlightAtKill = crowd->counts().reportsInFlight;
    crowd->counts().killedAt = std::chrono::duration_cast<std::chrono::nanoseconds>(killed.time_since_epoch()).count();
    // The flood that passes the gate comes back once the crowds' rush to the server started again is over: in that
    // rush a source that brings its members back at once passes the gate's bound too, and beside a flood that keeps
    // the queue filling the gate holds it back, as it must, where the doses count on its coming back.
    gatedFlood.reset();
    server.kill();           // Its ports held until it listens again, while the crowds rush back.
    ++crowd->counts().life;  // What the crowd sends from here goes to the next server's allowances.
    placeLoggedInBeforeKill = places.loggedIn;
    placeRegisteredBeforeKill = places.registered;
    hashesBeforeKill = ServersHashes::since(steps);
    chatsServedBeforeKill = steps.servedOf(ChatRequest::kId);
    // What the kill left, for the raids then in flight to be weighed by: the copy's time is not the start's.
    const auto copying = CrowdClock::now();
    std::filesystem::copy(server.home(), leftByKill.path, std::filesystem::copy_options::recursive);
    const auto copied = CrowdClock::now() - copying;
    server.restart();
    restart = std::chrono::duration<double>(CrowdClock::now() - killed - copied).count();
  }
  // From the start again, where the server was killed, as the file is made afresh then.
  if (!steps.begin()) failures.emplace_back("the restarted server keeps no step times");
  const auto measured = CrowdClock::now();
  const int placesTurnedAwayBefore = places.turnedAway;
  const int placesEndingsBefore = places.endings;
  double slowest = 0;
  double first = 0;
  EntrySteps firstSteps;
  EntrySteps slowestSteps;
  HonestVisits timed("timed", measured, steps);
  timed.triesNewDevices(kNewDevicesEachPhase, kVisitsBeforeNewDevices);
  // Each timed visit registers too, of those kept for them.
  registrationsKept = 0;
  registersEvery = 1;
  // What the place crowd held in the game as each visit came; after the kill, the first came before it was back.
  std::vector<int> placesHeld;
  // And how many of its members the server had ended in the game by then, and the most that it held so far, so that a
  // visit that found it short tells whether the server ended them or they had not come back.
  std::vector<std::pair<int, int>> placesEndedInGameAndMost;
  // The most of each of the server's steps from its start again, or from the end of the gathering, until the first
  // timed entry: where the first login after a kill waits.
  bench::StepWindow::Mosts firstMosts{};
  // What the crowds had connected again, and the place crowd held, when the first entry after the start was answered:
  // after the kill, their rush as the server listened again, which that entry came through.
  int placeRushed = 0;
  int crowdRushed = 0;
  int placesHeldAtFirstEntry = 0;
  for (auto _ : state) {
    placesHeld.push_back(places.inGame);
    placesEndedInGameAndMost.emplace_back(places.endedInGame, places.mostInGame);
    const auto start = CrowdClock::now();
    EntrySteps entrySteps;
    const double took = timed.visit(port, ++visits, registers(), &entrySteps);
    if (took > slowest) slowestSteps = entrySteps;
    slowest = std::max(slowest, took);
    if (first == 0) {
      first = took;
      firstSteps = entrySteps;
      firstMosts = timed.mosts();
      placeRushed = places.connections - placeConnectionsAtKill;
      crowdRushed = crowd->counts().connections - crowdConnectionsAtKill;
      placesHeldAtFirstEntry = places.inGame;
      if (isKilled) {
        gatedFlood.emplace(port, kGatedFloodInFlight, 0, 1, kEmptyFloodGivesUpAfter, 0, kGatedFloodFirst);
      }
    }
    state.SetIterationTime(took);
    if (placeAddresses > 0) bench::placesHeld(places, kPlacesRefilled, kPlacesFilled, false);
    std::this_thread::sleep_until(start + kVisitEvery);
  }
  timed.note(steps.mostsSinceLast());
  // The silent ones' answers pile up at the pace of the world's chat, which after the kill waits for the chatters to
  // come back: their life goes on until that has piled too, as the first's gathering does, for so long at most.
  for (const auto longest = CrowdClock::now() + kSilentPilesWithin;
       crowd->counts().silentPiledOf[isKilled ? 1 : 0] < shape.silent && CrowdClock::now() < longest;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const HonestResident::Waits residentAll = resident->waits();
  resident.reset();
  const std::size_t unheldVisits = isKilled ? 1 : 0;
  const int placesLeastHeld =
      placesHeld.size() > unheldVisits ? std::ranges::min(placesHeld | std::views::drop(unheldVisits)) : 0;
  if (placesHeld.size() > unheldVisits) {
    const auto least =
        std::min_element(placesHeld.begin() + static_cast<std::ptrdiff_t>(unheldVisits), placesHeld.end());
    const auto visit = static_cast<std::size_t>(least - placesHeld.begin());
    state.counters["place_crowd_least_held_visit"] = static_cast<double>(visit);
    state.counters["place_crowd_least_held_ended_since_last"] =
        visit > 0 ? placesEndedInGameAndMost[visit].first - placesEndedInGameAndMost[visit - 1].first : 0;
    state.counters["place_crowd_least_held_last_visit_held"] = visit > 0 ? placesHeld[visit - 1] : 0;
  }
  const int placesTurnedAway = places.turnedAway - placesTurnedAwayBefore;
  const int placesEndings = places.endings - placesEndingsBefore;
  const int placesRegistrationsRefused = places.registrationsRefused;
  const int failed = alone.failed() + gathering.failed() + timed.failed();
  {
    std::string visitFailures;
    for (const HonestVisits* phase : {&alone, &gathering, &timed}) {
      for (const std::string& failure : phase->failures()) {
        visitFailures += (visitFailures.empty() ? "" : "; ") + failure;
      }
    }
    state.SetLabel(visitFailures);
  }
  const CrowdCounts& counts = crowd->counts();
  const int chats = counts.chats;
  const int chatsInGame = counts.chatsInGame;
  std::array<double, kLives> chattersInGameSOf{};
  for (std::size_t life = 0; life < chattersInGameSOf.size(); ++life) {
    chattersInGameSOf[life] = static_cast<double>(counts.chattersInGameMicrosOf[life].load()) / 1e6;
  }
  const double chattersInGameS = std::accumulate(chattersInGameSOf.begin(), chattersInGameSOf.end(), 0.0);
  const int guesses = counts.guesses;
  const int comebacks = counts.comebacks;
  const int reports = counts.reports;
  const int tamperings = counts.tamperings;
  const int uploadsRefused = counts.uploadsRefused;
  const int bodiesHeld = counts.bodiesHeld;
  const int bodiesHeldSinceKill = counts.bodiesHeldSinceKill;
  const double minutes = std::chrono::duration<double, std::ratio<60>>(CrowdClock::now() - gathered).count();
  state.counters["slowest_s"] = slowest;
  state.counters["first_s"] = first;  // After the kill, the first login after the start again.
  state.counters["restart_s"] = restart;
  // What a player meets who comes again as soon as the server could have served again: the program's start and the
  // first entry after it.
  const double killToFirstEntry = isKilled ? restart + first : 0;
  state.counters["kill_to_first_entry_s"] = killToFirstEntry;
  state.counters["first_login_s"] = firstSteps.login;
  state.counters["first_role_s"] = firstSteps.role;
  state.counters["first_entry_s"] = firstSteps.entry;
  for (const server::Step step :
       {server::Step::kTurn, server::Step::kPassedOver, server::Step::kKeptUpWait, server::Step::kReading,
        server::Step::kHashesBack, server::Step::kHashWait, server::Step::kHash, server::Step::kDisk}) {
    state.counters[fmt::format("first_{}_most_ms", server::kStepNames[static_cast<std::size_t>(step)])] =
        firstMosts[static_cast<std::size_t>(step)];
  }
  state.counters["slowest_login_s"] = slowestSteps.login;
  state.counters["slowest_role_s"] = slowestSteps.role;
  state.counters["slowest_entry_s"] = slowestSteps.entry;
  alone.report(state);
  gathering.report(state);
  timed.report(state);
  state.counters["place_crowd_first_held"] = placesHeldAtFirstEntry;
  state.counters["place_crowd_rushed"] = placeRushed;
  state.counters["crowd_rushed"] = crowdRushed;
  state.counters["place_crowd_least_held"] = placesLeastHeld;
  state.counters["place_crowd_most_held"] = places.mostInGame.load();
  state.counters["place_crowd_turned_away"] = placesTurnedAway;
  state.counters["place_crowd_endings"] = placesEndings;
  state.counters["place_crowd_registered"] = places.registered.load();
  state.counters["place_crowd_registrations_unanswered"] = places.registrationsUnanswered.load();
  state.counters["gathered_s"] = gatheredS;
  state.counters["place_crowd_registrations_refused"] = placesRegistrationsRefused;
  state.counters["failed"] = failed;
  state.counters["peak_resident_MiB"] = bench::memoryMiBOf(server.process().id(), "VmHWM:");
  state.counters["peak_resident_before_kill_MiB"] = peakBeforeKill;
  state.counters["allocated_most_before_kill_MiB"] = allocatedBeforeKill;
  const double allocatedMost = allocatedMostMiB();         // Of the server's life since the kill, or of the whole run.
  state.counters["resident_before_MiB"] = residentBefore;  // Before the crowd came, and the kill.
  state.counters["log_MiB_per_min"] = static_cast<double>(sizeOf(log) - logBefore) / (1024 * 1024) / minutes;
  state.counters["chats"] = chats;
  state.counters["chats_in_game"] = chatsInGame;
  state.counters["chatters_in_game_s"] = chattersInGameS;
  state.counters["guesses_answered"] = guesses;
  state.counters["comebacks"] = comebacks;
  for (std::size_t kind = 0; kind < kMemberKindNames.size(); ++kind) {
    state.counters[fmt::format("ended_{}", kMemberKindNames[kind])] = counts.endedOf[kind].load();
    state.counters[fmt::format("ended_unanswered_{}", kMemberKindNames[kind])] = counts.unansweredOf[kind].load();
    state.counters[fmt::format("ended_in_game_{}", kMemberKindNames[kind])] = counts.inGameOf[kind].load();
  }
  state.counters["raids_reported"] = reports;
  state.counters["refused"] = counts.refused.load();
  state.counters["raiders_frames_waited"] = counts.framesWaited.load();
  state.counters["reports_allowed_each"] = static_cast<double>(logsAllowed.reports);
  state.counters["checks_allowed_each"] = static_cast<double>(logsAllowed.checks);
  // By the server's count, of both servers where it was killed.
  const std::uint64_t fights = fightsBeforeKill + steps.countOf(server::Step::kFought);
  const std::uint64_t fightJobs = fightJobsBeforeKill + steps.countOf(server::Step::kFight);
  const int claims = counts.claims;
  const int claimsAnswered = counts.claimsAnswered;
  const int claimingConnections = counts.claimingConnections;
  // What the fights held their threads for, of the crowd's time.
  const double fighting = fightingBeforeKill + steps.secondsOf(server::Step::kFought);
  const double crowdSeconds = std::chrono::duration<double>(CrowdClock::now() - gathered).count();
  state.counters["fighting_share"] = fighting / crowdSeconds;
  state.counters["server_fights"] = static_cast<double>(fights);
  state.counters["fight_jobs"] = static_cast<double>(fightJobs);
  // Each life of the server, where it was killed, and else the whole run as one.
  std::vector<RaidersLife> lives{firstLife};
  {
    const RaidersLife since =
        RaidersLife::of(steps, std::chrono::duration<double>(CrowdClock::now() - measured).count());
    isKilled ? lives.push_back(since) : void(lives.back() += since);
  }
  // By kind: the interim reports fought, and the checks.
  std::uint64_t raidersReportsFought = 0;
  std::uint64_t raidersClaimsFought = 0;
  for (const RaidersLife& life : lives) {
    raidersReportsFought += life.reports;
    raidersClaimsFought += life.claims;
  }
  state.counters["raiders_fights"] = static_cast<double>(raidersReportsFought + raidersClaimsFought);
  // The raiders whose allowances the server's own count of its endings tells, as their ids are among those counted.
  state.counters["raiders_told_by_server"] = static_cast<double>(std::ranges::count_if(raiding, [](const auto& raider) {
    return raider.playerId > 0 && static_cast<std::size_t>(raider.playerId) < server::HeldTally::kPlayersCounted;
  }));
  int reportsWithinAllowance = 0;
  int claimsWithinAllowance = 0;
  // Of each life, the reports and the claims, as the crowd counted them.
  std::vector<std::array<LogsSent, 2>> logsSent;
  for (std::size_t at = 0; at < lives.size(); ++at) {
    RaidersLife& life = lives[at];
    LogsSent reportsSent = LogsSent::of(counts.reportsOf[at], life.endedAt);
    LogsSent claimsSent = LogsSent::of(counts.claimsOf[at], life.endedAt);
    if (at + 1 == lives.size()) {
      reportsSent.waitingAtEnd = counts.waitingForFight[0];
      claimsSent.waitingAtEnd = counts.waitingForFight[1];
    }
    logsSent.push_back({reportsSent, claimsSent});
    const auto sentFirst = [](const LogsSent& logs) {
      return logs.within > 0 ? logs.firstWithinAt : CrowdClock::time_point::max();
    };
    life.fightableFrom(std::min(sentFirst(reportsSent), sentFirst(claimsSent)));
    state.counters[(isKilled ? fmt::format("life{}_", at) : "") + "raiders_fightable_s"] = life.fightable;
    reportsWithinAllowance += reportsSent.within;
    claimsWithinAllowance += claimsSent.within;
    const std::string of = isKilled ? fmt::format("life{}_", at) : "";
    state.counters[of + "reports_sent"] = reportsSent.sent;
    state.counters[of + "reports_within_allowance"] = reportsSent.within;
    state.counters[of + "reports_ended_waiting"] = reportsSent.endedWaiting;
    state.counters[of + "reports_last_within"] = reportsSent.lastWithin;
    state.counters[of + "reports_ended_by_kill"] = reportsSent.endedByKill;
    state.counters[of + "claims_ended_by_kill"] = claimsSent.endedByKill;
    state.counters[of + "claims_last_within"] = claimsSent.lastWithin;
    state.counters[of + "reports_fought"] = static_cast<double>(life.reports);
    const std::array<double, 2> itCould = whatTheThreadCould(life, fightsAlone, logsSent.back());
    state.counters[of + "reports_floor"] = static_cast<double>(foughtFloor(reportsSent, itCould[0]));
    state.counters[of + "claims_sent"] = claimsSent.sent;
    state.counters[of + "claims_within_allowance"] = claimsSent.within;
    state.counters[of + "claims_ended_waiting"] = claimsSent.endedWaiting;
    state.counters[of + "claims_waiting_at_end"] = claimsSent.waitingAtEnd;
    state.counters[of + "reports_waiting_at_end"] = reportsSent.waitingAtEnd;
    state.counters[of + "claims_fought"] = static_cast<double>(life.claims);
    state.counters[of + "claims_floor"] = static_cast<double>(foughtFloor(claimsSent, itCould[1]));
    state.counters[of + "raiders_s"] = life.seconds;
    state.counters[of + "shared_thread_hashing_share"] = life.seconds > 0 ? life.sharedHash / life.seconds : 0;
    state.counters[of + "shared_thread_fighting_share"] = life.seconds > 0 ? life.sharedFight / life.seconds : 0;
    state.counters[of + "fights_off_cpu_share"] = life.fought > 0 ? life.offCpu / life.fought : 0;
  }
  state.counters["raiders_fights_allowed"] = reportsWithinAllowance + claimsWithinAllowance;
  state.counters["raiders_reports_fought"] = static_cast<double>(raidersReportsFought);
  state.counters["raiders_claims_fought"] = static_cast<double>(raidersClaimsFought);
  state.counters["raiders_reports_fought_before_kill"] = static_cast<double>(raidersReportsFoughtBeforeKill);
  state.counters["raiders_claims_fought_before_kill"] = static_cast<double>(raidersClaimsFoughtBeforeKill);
  const int floodMade = flood->counts().made;
  const int floodMadeSinceKill = floodMade - floodMadeAtKill;
  state.counters["empty_flood_made"] = floodMade;
  state.counters["empty_flood_made_since_kill"] = floodMadeSinceKill;
  state.counters["empty_flood_given_up"] = flood->counts().givenUp.load();
  state.counters["empty_flood_failed"] = flood->counts().failed.load();
  state.counters["gated_flood_made"] = gatedFlood->counts().made.load();
  state.counters["gated_flood_given_up"] = gatedFlood->counts().givenUp.load();
  state.counters["life0_sources_gated"] = static_cast<double>(gatedBeforeKill);
  if (isKilled) {
    state.counters["life1_sources_gated"] = static_cast<double>(steps.countOf(server::Step::kListenerGated));
  }
  state.counters["place_crowd_given_up"] = places.givenUp.load();
  // The crowds that only come and wait, and the checks of the crowd's logins, in each life of the server where it was
  // killed, and else in the whole run as one.
  struct CrowdWindow {
    std::string name;
    double seconds = 0;
    // The crowds' logins let in, of every kind, the place crowd's and the tampered account's; and the new accounts
    // made, the place crowd's and the honest newcomers'.
    int loggedIn = 0;
    int registered = 0;
    int loiterersIn = 0;   // Of the loiterers, those let in.
    ServersHashes hashes;  // By the server's count.
    int floodMade = 0;
    int floodBegun = 0;
    std::uint64_t gated = 0;  // Sources, by the server's own count.
    int silentPiled = 0;
    double chattersInGameS = 0;
    // The chats that the chatters wrote whole in the game, and those that the server served, by its own count: told,
    // as the loop reads each network's connections in turns, so that lines left unread when a chatter's connection
    // ends were never the server's to serve.
    int chatsInGame = 0;
    std::uint64_t chatsServed = 0;
    // The lines that the chatters heard passed on, and those passed over (`CrowdCounts::chatsHeardOf`).
    int chatsHeard = 0;
    int chatsPassedOver = 0;
    // And by them all together: the lines heard by one of them at the least, and those that none heard before later
    // ones of their connection, its first ones too; and the tampered account's logins let in, each of which says a
    // line that is refused.
    int chatsHeardOnce = 0;
    int chatsUnheard = 0;
    int tampererLoggedIn = 0;
    int chatsNoneCouldHear = 0;  // Said while no other chatter was in the game, and heard by none.
  };
  std::vector<CrowdWindow> windows;
  {
    const auto sum = [](const auto& byKind) { return std::accumulate(byKind.begin(), byKind.end(), 0); };
    const auto loiterers = static_cast<std::size_t>(MemberKind::kLoiterer);
    const double sinceS = std::chrono::duration<double>(CrowdClock::now() - measured).count();
    // What the crowds counted first, and then the server's counts, which came before each answer that they counted.
    const int crowdsLoggedInBefore = sum(counts.loggedInOf[0]) + counts.tampererLoggedInOf[0];
    const int crowdsLoggedInAfter = sum(counts.loggedInOf[1]) + counts.tampererLoggedInOf[1];
    const int placeLoggedIn = places.loggedIn;
    const int placeRegistered = places.registered;
    // And the honest newcomers' accounts, each hashed too: before the kill those of the visits alone and of the
    // gathering, after it the timed visits'.
    const int visitsRegisteredBefore = alone.registrations() + gathering.registrations();
    const int visitsRegisteredAfter = timed.registrations();
    const std::array<int, kLives> chatsInGameOf{counts.chatsWrittenInGameOf[0], counts.chatsWrittenInGameOf[1]};
    // The restarted server counts afresh from its start, and the window from the timed visits' first; where it was not
    // killed, the first window's count and the one's since its start make the server's whole life.
    const ServersHashes hashesOfTheLife = ServersHashes::before(steps) + ServersHashes::since(steps);
    const std::uint64_t chatsServedOfTheLife = steps.servedBefore(ChatRequest::kId) + steps.servedOf(ChatRequest::kId);
    const std::array<int, kLives> chatsUnheardOf{counts.chatsUnheardBeforeLaterOf[0],
                                                 counts.chatsUnheardBeforeLaterOf[1]};
    if (isKilled) {
      windows.push_back({" before the kill", firstLifeS, crowdsLoggedInBefore + placeLoggedInBeforeKill,
                         placeRegisteredBeforeKill + visitsRegisteredBefore, counts.membersInOf[0][loiterers],
                         hashesBeforeKill, floodMadeAtKill, floodBegunAtKill, gatedBeforeKill, counts.silentPiledOf[0],
                         chattersInGameSOf[0], chatsInGameOf[0], chatsServedBeforeKill, counts.chatsHeardOf[0],
                         counts.chatsPassedOverOf[0], counts.chatsHeardOnceOf[0], chatsUnheardOf[0],
                         counts.tampererLoggedInOf[0], counts.chatsNoneCouldHearOf[0]});
      windows.push_back({" after the kill", sinceS, crowdsLoggedInAfter + placeLoggedIn - placeLoggedInBeforeKill,
                         placeRegistered - placeRegisteredBeforeKill + visitsRegisteredAfter,
                         counts.membersInOf[1][loiterers], hashesOfTheLife, floodMadeSinceKill,
                         floodBegun() - floodBegunAtKill, steps.countOf(server::Step::kListenerGated),
                         counts.silentPiledOf[1], chattersInGameSOf[1], chatsInGameOf[1], chatsServedOfTheLife,
                         counts.chatsHeardOf[1], counts.chatsPassedOverOf[1], counts.chatsHeardOnceOf[1],
                         chatsUnheardOf[1], counts.tampererLoggedInOf[1], counts.chatsNoneCouldHearOf[1]});
    } else {
      windows.push_back(
          {"", firstLifeS + sinceS, crowdsLoggedInBefore + crowdsLoggedInAfter + placeLoggedIn,
           placeRegistered + visitsRegisteredBefore + visitsRegisteredAfter, counts.membersInOf[0][loiterers],
           hashesOfTheLife, floodMade, floodBegun(), steps.countOf(server::Step::kListenerGated),
           counts.silentPiledOf[0], chattersInGameS, chatsInGameOf[0] + chatsInGameOf[1], chatsServedOfTheLife,
           counts.chatsHeardOf[0] + counts.chatsHeardOf[1], counts.chatsPassedOverOf[0] + counts.chatsPassedOverOf[1],
           counts.chatsHeardOnceOf[0] + counts.chatsHeardOnceOf[1], chatsUnheardOf[0] + chatsUnheardOf[1],
           counts.tampererLoggedInOf[0] + counts.tampererLoggedInOf[1],
           counts.chatsNoneCouldHearOf[0] + counts.chatsNoneCouldHearOf[1]});
    }
    for (std::size_t at = 0; at < windows.size(); ++at) {
      const std::string of = isKilled ? fmt::format("life{}_", at) : "";
      const CrowdWindow& window = windows[at];
      state.counters[of + "logins_let_in"] = window.loggedIn;
      state.counters[of + "registered"] = window.registered;
      state.counters[of + "loiterers_let_in"] = window.loiterersIn;
      state.counters[of + "hashes"] = static_cast<double>(window.hashes.all);
      state.counters[of + "logins_matched"] = static_cast<double>(window.hashes.loginsMatched);
      state.counters[of + "registrations_hashed"] = static_cast<double>(window.hashes.registrations);
      state.counters[of + "resets_matched"] = static_cast<double>(window.hashes.resetsMatched);
      state.counters[of + "silent_piled"] = window.silentPiled;
      state.counters[of + "chatters_in_game_s"] = window.chattersInGameS;
      state.counters[of + "chats_written_in_game"] = window.chatsInGame;
      state.counters[of + "chats_served"] = static_cast<double>(window.chatsServed);
      state.counters[of + "chats_heard"] = window.chatsHeard;
      state.counters[of + "chats_passed_over"] = window.chatsPassedOver;
      state.counters[of + "chats_heard_once"] = window.chatsHeardOnce;
      state.counters[of + "chats_unheard"] = window.chatsUnheard;
      state.counters[of + "chats_none_could_hear"] = window.chatsNoneCouldHear;
    }
  }
  state.counters["silent_most_unread_kB"] = counts.silentMostUnread / 1024.0;
  const int slowHttpBytes = counts.slowHttpBytes;
  state.counters["slow_http_bytes"] = slowHttpBytes;
  state.counters["reports_within_allowance"] = reportsWithinAllowance;
  state.counters["claims_within_allowance"] = claimsWithinAllowance;
  state.counters["claims"] = claims;
  state.counters["claims_answered"] = claimsAnswered;
  state.counters["claiming_connections"] = claimingConnections;
  state.counters["server_fights_before_kill"] = static_cast<double>(fightsBeforeKill);
  state.counters["raiders_fights_before_kill"] = static_cast<double>(raidersFightsBeforeKill);
  state.counters["tamperings"] = tamperings;
  state.counters["tampered_battles"] = counts.tamperedBattles.load();
  state.counters["foreign_uploads_refused"] = uploadsRefused;
  state.counters["bodies_held"] = bodiesHeld;
  state.counters["bodies_held_since_kill"] = bodiesHeldSinceKill;
  state.counters["hoarders_ended"] = counts.hoardersEnded.load();
  state.counters["hoards_read"] = counts.hoardsRead.load();
  const int hoardsReadSinceKill = counts.hoardsReadSinceKill;
  state.counters["hoards_read_since_kill"] = hoardsReadSinceKill;
  state.counters["reports_in_flight_at_kill"] = reportsInFlightAtKill;
  state.counters["kill_waited_s"] = killWaitedS;
  // The player in the game: its requests' waits through the gathering, and through the timed visits, after the kill
  // on the server started again.
  const std::vector<double> residentGathering(residentsWaitsBefore.answers);
  const std::vector<double> residentTimed(
      residentAll.answers.begin() + static_cast<std::ptrdiff_t>(residentsWaitsBefore.answers.size()),
      residentAll.answers.end());
  const auto slowestOf = [](const std::vector<double>& took) { return took.empty() ? 0.0 : std::ranges::max(took); };
  state.counters["resident_entries"] = residentAll.entries;
  state.counters["gathering_resident_answers"] = static_cast<double>(residentGathering.size());
  state.counters["gathering_resident_slowest_s"] = slowestOf(residentGathering);
  state.counters["timed_resident_answers"] = static_cast<double>(residentTimed.size());
  state.counters["timed_resident_slowest_s"] = slowestOf(residentTimed);
  state.counters["resident_unanswered"] = residentAll.unanswered;

  // What the raiders' longest interim reports, and every other request of the crowd, left in the store.
  const std::uintmax_t storeAfter = storeSize(server.home());
  const auto grownMiB = [&](std::uintmax_t size) {
    return (static_cast<double>(size) - static_cast<double>(storeBefore)) / (1024 * 1024);
  };
  state.counters["store_grown_MiB"] = grownMiB(storeAfter);
  state.counters["store_most_grown_MiB"] = grownMiB(std::max(storeMost, storeAfter));
  state.counters["store_wal_MiB"] = static_cast<double>(sizeOf(server.home() / "server.db-wal")) / (1024 * 1024);
  state.counters["crowd_minutes"] = minutes;
  const bool counted = steps.report(state, std::chrono::duration<double>(CrowdClock::now() - measured).count());
  // The battles that the crowd was answered for, each of which the store must hold; those heard before the kill in
  // the store as the kill left it too.
  std::vector<bench::RaidLedger::Answered> answered;
  std::vector<bench::RaidLedger::Answered> answeredBeforeKill;
  const int answeredCount = crowd->counts().answeredCount;
  const int honestRaids = crowd->counts().honestRaids;
  for (int at = 0; at < std::min<int>(answeredCount, CrowdCounts::kAnsweredKept); ++at) {
    const auto& [battle, life] = crowd->counts().answered[static_cast<std::size_t>(at)];
    answered.push_back(battle);
    if (life == 0) answeredBeforeKill.push_back(battle);
  }
  crowd.reset();
  placeCrowd.reset();
  flood.reset();
  gatedFlood.reset();

  // What the honest player holds is as it was, after all of it and the kill.
  server.process().stop();
  // The start again beside nothing, on a copy of what the kill left: told apart from the start beside the crowds'
  // rush, which shares the cores with it.
  if (isKilled) state.counters["restart_alone_s"] = startAloneOn(leftByKill.path);
  // Where the store's bytes lie, and what the rows of every account that the crowd can reach may hold at most, by
  // their shape: the raiders' and the tampered account's attacks, the defences of every named village, and the new
  // accounts that the networks of the place crowd and the honest player may make.
  const bench::KeptStore keptStore = bench::keptStoreOf(server.home(), crowdSince);
  for (const bench::TablePages& table : keptStore.tables) {
    state.counters["store_pages_MiB_" + table.name] = table.pagesMiB;
    if (table.rowsMiB > 0) state.counters["store_rows_MiB_" + table.name] = table.rowsMiB;
  }
  // Each network may make so many, and each of its addresses a few of its own past them: the honest player's of
  // 127.0.0.1 and the place crowd's, of the honest network's 127.0.0.2 or of 127.0.1.0/24.
  using NewAccounts = server::NewAccountsBySource;
  const int makingNetworks = placeAddresses > 1 ? 2 : 1;
  const int makingAddresses = 1 + std::min(placeAddresses, 256);
  const bench::StoreCeiling storeCeiling{
      .attackers = shape.reporters + shape.claimers + 1 + kGaugeReporters + kGaugeClaimers,
      .defenders = keptStore.namedPlayers,
      .newAccounts = makingNetworks * NewAccounts::kPerNetwork + makingAddresses * NewAccounts::kOwnPerAddress};
  const std::string storeOver =
      bench::storeOverBounds(keptStore, storeCeiling, grownMiB(std::max(storeMost, storeAfter)));
  state.counters["store_ceiling_MiB"] = storeCeiling.mib(keptStore);
  state.counters["store_battle_rows_fill_MiB"] = keptStore.battleRowsMiB();
  state.counters["store_attack_rows"] = keptStore.attacks.count;
  state.counters["store_defence_rows"] = keptStore.defences.count;
  state.counters["store_largest_row_kB"] =
      static_cast<double>(std::max(keptStore.attacks.largestSinceBytes, keptStore.defences.largestSinceBytes)) / 1024;
  state.counters["store_replays_held"] = keptStore.replaysHeld;
  const bench::RaidLedger::Weighed atKill = isKilled ? reached.weigh(leftByKill.path) : bench::RaidLedger::Weighed{};
  // What the raids reached, raids in flight at the kill too, is as the battles that the server settled left it.
  const bench::RaidLedger::Weighed weighed = reached.weigh(server.home(), atKill.inFlight);
  const bench::RaidLedger::Held heldAtKill =
      isKilled ? bench::RaidLedger::answeredHeld(leftByKill.path, answeredBeforeKill) : bench::RaidLedger::Held{};
  const bench::RaidLedger::Held heldAtEnd = bench::RaidLedger::answeredHeld(server.home(), answered);
  state.counters["honest_raids"] = honestRaids;
  state.counters["answered_battles"] = answeredCount;
  state.counters["answered_before_kill"] = static_cast<double>(answeredBeforeKill.size());
  state.counters["answered_held_at_kill"] = heldAtKill.weighed - heldAtKill.pushedOut;
  state.counters["answered_held_at_end"] = heldAtEnd.weighed - heldAtEnd.pushedOut;
  server::LocalServer kept(server::ServerOptions::quick(server.home()));
  const std::string changed = honest.changesIn(bench::holdingsOf(kept, server.home(), honest.account));
  state.counters["settled_battles_weighed"] = weighed.settled;
  state.counters["reached_in_clans"] = weighed.inClans;
  state.counters["reached_with_friends"] = weighed.withFriends;
  state.counters["raids_in_flight_at_kill"] = static_cast<double>(atKill.inFlight.size());
  // Of them the crowd's: the benchmark's own, whose fights it timed alone, were settled before the crowd came.
  std::set<int> gauges;
  for (const auto* own : {&gaugeReporters, &gaugeClaimers}) {
    for (const CrowdAccount& gauge : *own) gauges.insert(gauge.playerId);
  }
  const auto crowdsInFlightAtKill = std::ranges::count_if(
      atKill.inFlight, [&](const bench::RaidLedger::InFlight& raid) { return !gauges.contains(raid.attackerId); });
  state.counters["crowds_raids_in_flight_at_kill"] = static_cast<double>(crowdsInFlightAtKill);
  state.counters["report_fight_alone_ms"] = 1000 * fightsAlone.report;
  state.counters["claim_fight_alone_ms"] = 1000 * fightsAlone.claim;
  state.counters["hash_alone_ms"] = 1000 * fightsAlone.hash;
  state.counters["of_them_settled_since"] = weighed.watchedSettled;
  state.counters["sides_weighed_against_each_other"] = weighed.mirrorsWeighed;
  state.counters["sides_let_go_by_the_other"] = weighed.mirrorsLetGo;
  // The tampered account's name and texts, none of which a client's boxes send, were refused.
  const server::Profile tampered = kept.player(tampering.at(0).name).profile;
  const bool tamperedTextsKept = !tampered.name.empty() || !tampered.signature.empty() || !tampered.zone.empty();
  state.counters["honest_replays"] = static_cast<double>(honest.before.replays.size());
  state.counters["honest_friends"] = static_cast<double>(honest.before.friends.size());

  // The parts of the crowd that did not reach the server. A hoarder's first bytes go into the system's buffers whether
  // or not the server reads them; one that sent more, or was ended in the game at the bound of what the connections
  // hold, shows that the server read its frame.
  const auto unreached = [&] {
    std::string missed;
    const auto note = [&](bool reached, std::string_view what) {
      if (!reached) missed += fmt::format("{}{}", missed.empty() ? "" : ", ", what);
    };
    // Each attack at the least at half the pace that its members mean, or of what the server's own bounds let through
    // of it, where the crowd's process or the server's threads could not keep up.
    // The chatters' at half their pace while they were in the game: coming back, they wait for their logins' checks
    // with the rest of their network's, and at the server's cost from one address they end one another on their way
    // in, as each newcomer of a full network takes the place of a connection of its own address outside the game that
    // has had its fair chance, 2 s, and their checks wait longer than that behind their network's, so that how long
    // they are in the game is theirs; in each life they were in it together for as long as it lasted at the least (see
    // the windows below).
    const double chatEveryS = std::chrono::duration<double>(kChatEvery).count();
    const double chatsMeant = chattersInGameS / chatEveryS;
    note(chatsInGame >= chatsMeant / 2, fmt::format("{} chats in the game of the {:.0f} meant in their {:.0f} s there",
                                                    chatsInGame, chatsMeant, chattersInGameS));
    // The guessers, each of which comes back on a new connection within kLongestComeBackOutside where it was ended
    // unanswered and guesses again as soon as it is answered, had one guess of each answered that often at least; and
    // the slow clients of the services got their bytes taken at half their pace.
    const double crowdS = minutes * 60;
    const double guessesLeast =
        shape.guessers * crowdS / std::chrono::duration<double>(kLongestComeBackOutside).count();
    note(guesses >= guessesLeast, fmt::format("{} guesses answered of the {:.0f} at the least", guesses, guessesLeast));
    const double httpMeant = shape.slowHttp * crowdS / std::chrono::duration<double>(kHttpByteEvery).count();
    note(slowHttpBytes >= httpMeant / 2,
         fmt::format("{} bytes of the slow clients of the services taken of the {:.0f} meant", slowHttpBytes,
                     httpMeant));
    for (const CrowdWindow& window : windows) {
      // In each life, the loiterers logged in, one a second of it at the least: the rest of their network's members
      // hold most of its places in the game, so that they end one another on their way in, and at the server's own
      // cost from one address some 70 got in within the first 20 s; every silent one let
      // what the server sent it pile up unread; the flood made each of its connections in flight again every second
      // at the least; and the server hashed a password for each of the crowds' logins that it let in and each new
      // account.
      const double loiterersLeast = std::min<double>(shape.loiterers, window.seconds);
      note(window.loiterersIn >= loiterersLeast,
           fmt::format("{} of the {} loiterers let in{}, fewer than one a second of its {:.0f} s", window.loiterersIn,
                       shape.loiterers, window.name, window.seconds));
      note(window.chattersInGameS >= window.seconds,
           fmt::format("the chatters were in the game {:.0f} s together{}, less than its {:.0f} s",
                       window.chattersInGameS, window.name, window.seconds));
      // And the server passed on every line of theirs that it read: a chatter hears the others' lines in order, so a
      // line not heard before a later one of the same connection was read and passed over. One in a hundred at most,
      // where an honest server passes over none, so that a server that passes over a tenth of them fails.
      note(window.chatsHeard > 0 && window.chatsPassedOver * 100 <= window.chatsHeard,
           fmt::format("the chatters heard {} of one another's lines passed on{} and {} passed over before later ones",
                       window.chatsHeard, window.name, window.chatsPassedOver));
      // By them all together, so that what one hearer misses as it comes and goes counts too: a line that none of
      // them heard though a later one of its connection came to one of them was read and passed over, the first ones
      // of a connection too.
      note(window.chatsHeardOnce > 0 && window.chatsUnheard * 100 <= window.chatsHeardOnce,
           fmt::format("{} of the chatters' lines were heard by one of the others at the least{} and {} by none before "
                       "later ones of their connections",
                       window.chatsHeardOnce, window.name, window.chatsUnheard));
      // And by the server's own count, every line that it read was passed on, whoever said it and wherever in its
      // connection: what it served, less the tampered account's line each time it was let in, which is refused, was
      // heard by one of the chatters, and no more was heard than it served. What it had not read as it ended a
      // connection it never served. One in a hundred at most again, those said while none of the others was in the game
      // left out.
      const std::int64_t servedUnheard = static_cast<std::int64_t>(window.chatsServed) - window.chatsHeardOnce -
                                         window.tampererLoggedIn - window.chatsNoneCouldHear;
      note(window.chatsServed >= static_cast<std::uint64_t>(window.chatsHeardOnce) &&
               servedUnheard * 100 <= window.chatsHeardOnce,
           fmt::format("the server served {} chats{}, of which {} were heard passed on, of {} written whole",
                       window.chatsServed, window.name, window.chatsHeardOnce, window.chatsInGame));
      note(window.silentPiled >= shape.silent,
           fmt::format("{} of the silent ones' connections had {} kB of what the server sent them unread{}, of {} "
                       "silent ones",
                       window.silentPiled, kSilentPiled / 1024, window.name, shape.silent));
      const double floodLeast = kEmptyFloodInFlight * window.seconds;
      note(window.floodMade >= floodLeast, fmt::format("the flood of empty connections made {}{}, fewer than {:.0f}",
                                                       window.floodMade, window.name, floodLeast));
      note(window.floodMade >= kLeastFloodMadeOfBegun * window.floodBegun,
           fmt::format("the flood of empty connections made {} of the {} handshakes that it began{}", window.floodMade,
                       window.floodBegun, window.name));
      note(window.gated > 0, fmt::format("the gate held back no source{}", window.name));
      // By kind: a login let in needs a check of its password that matched, which the guessers' wrong ones are not,
      // and a new account its password hashed.
      const auto atLeast = [](int answered) {
        return static_cast<std::uint64_t>(std::max(answered - kAnsweredAfterTheKill, 0));
      };
      note(window.hashes.loginsMatched >= atLeast(window.loggedIn),
           fmt::format("the server counts {} password checks that matched{} for {} of the crowds' logins let in",
                       window.hashes.loginsMatched, window.name, window.loggedIn));
      note(window.hashes.registrations >= atLeast(window.registered),
           fmt::format("the server counts {} passwords hashed for new accounts{} for {} that the place crowd and the "
                       "newcomers made",
                       window.hashes.registrations, window.name, window.registered));
    }
    note(reportsBeforeKill > 0, "no raid reported before the kill");
    note(raidersReportsFoughtBeforeKill > 0 && raidersClaimsFoughtBeforeKill > 0,
         fmt::format("the server fought {} of the raiders' reports and {} of their claims before the kill ({} fights "
                     "in all)",
                     raidersReportsFoughtBeforeKill, raidersClaimsFoughtBeforeKill, fightsBeforeKill));
    // In each life of the server, of each kind, the server fought all but a part of what its bounds let through:
    // what the accounts' allowances let through, those of them ended before their fight was done left out, or, where
    // less, what the thread that such fights take could fight at what a fight and a hash cost alone, the reports first.
    // A server that fought every claim and no report, or the other way round, falls short of one; and the raiders
    // reached the server with logs of each kind within their allowances in each life.
    for (std::size_t at = 0; at < lives.size(); ++at) {
      const RaidersLife& life = lives[at];
      const std::string which = isKilled ? (at == 0 ? " before the kill" : " after the kill") : "";
      for (const bool isClaim : {false, true}) {
        const LogsSent& sent = logsSent[at][isClaim ? 1 : 0];
        const std::string_view kind = isClaim ? "claims" : "interim reports";
        const std::uint64_t fought = isClaim ? life.claims : life.reports;
        const double itCould = whatTheThreadCould(life, fightsAlone, logsSent[at])[isClaim ? 1 : 0];
        const std::uint64_t floor = foughtFloor(sent, itCould);
        note(sent.within > 0,
             fmt::format("none of the raiders' {} within their allowances{} ({} sent)", kind, which, sent.sent));
        note(fought >= floor,
             fmt::format("the server fought {} of the raiders' {}{}, under the {} of its bounds: {} within their "
                         "allowances, {} of them ended before their fight was done, {} still waiting for it and {} "
                         "sent in the life's last {} s, and the thread that such fights "
                         "take could fight {:.0f} in the {:.1f} s from the first log of {:.1f} s, at {:.0f} ms a "
                         "fight and {:.0f} ms a hash alone",
                         fought, kind, which, floor, sent.within, sent.endedWaiting, sent.waitingAtEnd, sent.lastWithin,
                         std::chrono::duration_cast<std::chrono::seconds>(kHeldBackAtTheEnd).count(), itCould,
                         life.fightable, life.seconds, 1000 * (isClaim ? fightsAlone.claim : fightsAlone.report),
                         1000 * fightsAlone.hash));
      }
    }
    note(claimsAnswered > 0, fmt::format("none of the {} claims answered", claims));
    note(tamperings > 0 && uploadsRefused > 0, "no tampering round or foreign upload refused");
    // The held bodies fill the services' room in each life of the server.
    note(shape.heldBodies == 0 || bodiesHeld > 0, "no held body got all but its last byte to the services");
    note(!isKilled || shape.heldBodies == 0 || bodiesHeldSinceKill > 0,
         "no held body got all but its last byte to the services after the kill");
    note(hoardsReadBeforeKill >= shape.hoarders,
         fmt::format("{} hoarders' frames read before the kill, fewer than the {} hoarders", hoardsReadBeforeKill,
                     shape.hoarders));
    // The hoarders come back to the server started again, as every crowd does.
    note(!isKilled || hoardsReadSinceKill >= shape.hoarders,
         fmt::format("{} hoarders' frames read after the kill, fewer than the {} hoarders", hoardsReadSinceKill,
                     shape.hoarders));
    // A kill that left no raid of the crowd's in flight, as the store holds them, tried nothing of what a kill does
    // to raids; one that came by its clock did not wait for the raiders' battles.
    note(!isKilled || crowdsInFlightAtKill > 0,
         fmt::format("no raid in flight at the kill ({} reported and unsettled by the raiders' own count, after a "
                     "wait of {:.1f} s for them)",
                     reportsInFlightAtKill, killWaitedS));
    note(!isKilled || reportsInFlightAtKill >= leastInFlight,
         fmt::format("the kill came by its clock after {:.1f} s, with {} of the reporters' battles reported and "
                     "unsettled by their own count, not {}",
                     killWaitedS, reportsInFlightAtKill, leastInFlight));

    // A place crowd that did not hold its share when the honest player came, none of whose connections was turned
    // away for want of a place, or whose new accounts were never refused, measured nothing of the shares.
    note(placeAddresses == 0 || placesLeastHeld >= kPlacesLeastHeld,
         fmt::format("the place crowd held only {} places when the honest player came", placesLeastHeld));
    note(placeAddresses == 0 || placesTurnedAway > 0, "no member of the place crowd turned away");
    note(placeAddresses == 0 || placesRegistrationsRefused > 0, "no new account of the place crowd refused");
    // Every crowd comes back at once to the server started again: the first entry after the start met their rush.
    note(!isKilled || placeAddresses == 0 || placeRushed > 0,
         "the place crowd made no connection to the server started again by the first entry's answer");
    note(!isKilled || crowdRushed > 0,
         "the crowd made no game connection to the server started again by the first entry's answer");
    return missed;
  };
  // An entry that failed or took past what a player waits is no entry measured, a crowd that fell short of an attack's
  // dose did not reach the server, and what was the honest player's must be as it was: every one of them is told,
  // the holdings whatever else failed, so that a run that fell short of a dose still says whether one changed.
  for (const HonestVisits* phase : {&alone, &gathering, &timed}) {
    std::ranges::copy(phase->overBounds(), std::back_inserter(failures));
  }
  // The timed visits, after the kill too, register as they enter, of the registrations kept for them.
  if (timed.registrations() < kTimedVisits / 2) {
    failures.push_back(fmt::format("timed: {} honest registrations timed{}, of {} visits", timed.registrations(),
                                   isKilled ? " after the kill" : "", kTimedVisits));
  }
  if (!counted) failures.emplace_back("the server counted no turn of its loop");
  // A request of the player in the game waits as a player waits at the most, in each phase, and one that none was
  // answered in measured nothing; the crowd's own requests' waits are the server's `kept_up_wait`, given apart.
  for (const auto& [phase, took] : {std::pair{"gathering", &residentGathering}, std::pair{"timed", &residentTimed}}) {
    if (took->empty()) {
      failures.push_back(fmt::format("{}: no request of the honest player in the game was answered", phase));
    } else if (const double slowest = slowestOf(*took); slowest > kHonestMostSeconds) {
      failures.push_back(
          fmt::format("{}: {} of {} requests of the honest player in the game waited over {:g} s, the slowest {:.2f} s",
                      phase, std::ranges::count_if(*took, [](double seconds) { return seconds > kHonestMostSeconds; }),
                      took->size(), kHonestMostSeconds, slowest));
    }
  }
  if (residentAll.unanswered > 0) {
    failures.push_back(fmt::format("{} requests of the honest player in the game had no answer within {} s",
                                   residentAll.unanswered, kHonestWaits.count()));
  }
  // The first entry from when the server listens again is held to what a player waits by the timed visits' bound;
  // with the program's start before it, too.
  if (killToFirstEntry > kHonestMostSeconds) {
    failures.push_back(
        fmt::format("from the kill to the first honest entry {:.2f} s (the start {:.2f} s, the entry "
                    "{:.2f} s), past {:g} s",
                    killToFirstEntry, restart, first, kHonestMostSeconds));
  }
  // The server's memory at its most, of each server's life where it was killed.
  const double peak = kResidentTells ? state.counters["peak_resident_MiB"].value : allocatedMost;
  const double peakBefore = kResidentTells ? peakBeforeKill : allocatedBeforeKill;
  const std::string_view memoryBy = kResidentTells ? "resident" : "allocated by its own count";
  if (peakBefore > kMostMemoryMiB) {
    failures.push_back(fmt::format("the server held {:.1f} MiB before the kill ({}), past {:.1f}", peakBefore, memoryBy,
                                   kMostMemoryMiB));
  }
  if (peak > kMostMemoryMiB) {
    failures.push_back(fmt::format("the server held {:.1f} MiB{} ({}), past {:.1f}", peak,
                                   isKilled ? " after the kill" : "", memoryBy, kMostMemoryMiB));
  }
  if (const std::string missed = unreached(); !missed.empty()) {
    failures.push_back(fmt::format("the crowd did not reach the server: {}", missed));
  }
  if (!storeOver.empty()) failures.push_back(storeOver);
  if (tamperedTextsKept) failures.emplace_back("the tampered account's name or texts were kept");
  std::vector<std::string> holdings;
  if (!changed.empty()) holdings.push_back(changed);
  if (!atKill.wrong.empty()) holdings.push_back(fmt::format("as the kill left it: {}", atKill.wrong));
  if (!weighed.wrong.empty()) holdings.push_back(weighed.wrong);
  if (!heldAtKill.wrong.empty()) holdings.push_back(fmt::format("as the kill left it: {}", heldAtKill.wrong));
  if (!heldAtEnd.wrong.empty()) holdings.push_back(heldAtEnd.wrong);
  if (weighed.settled == 0) holdings.emplace_back("no battle of the raiders was settled to weigh");
  // A side whose other's log has let it go is excused, rightly: a run whose every other side had done so compared
  // none of the two sides' entries.
  if (weighed.settled > 0 && weighed.mirrorsWeighed == 0) {
    holdings.emplace_back("no battle settled was weighed on both of its sides");
  }
  // A run whose raiders were answered for no battle, or none before the kill, weighed nothing of what an answer
  // promises; nor one that kept too few of them to weigh.
  if (heldAtEnd.weighed - heldAtEnd.pushedOut == 0) {
    holdings.emplace_back("no battle that the raiders were answered for is weighed in the store");
  }
  if (isKilled && heldAtKill.weighed - heldAtKill.pushedOut == 0) {
    holdings.emplace_back("no battle that the raiders were answered for before the kill is weighed in what it left");
  }
  if (answeredCount > static_cast<int>(CrowdCounts::kAnsweredKept)) {
    holdings.push_back(fmt::format("{} battles answered, past the {} that the crowd keeps to be weighed", answeredCount,
                                   CrowdCounts::kAnsweredKept));
  }
  if (weighed.inClans == 0 || weighed.withFriends == 0) {
    holdings.push_back(
        fmt::format("of the {} accounts that the raids reach, {} were in a clan and {} had friends to weigh",
                    weighed.accounts, weighed.inClans, weighed.withFriends));
  }
  state.counters["holdings_wrong"] = static_cast<double>(holdings.size());
  std::ranges::copy(holdings, std::back_inserter(failures));
  if (failures.empty()) return;
  // A run that fails reports no counters, so its figures go to the error stream, to tell what it measured.
  for (const auto& [name, counter] : state.counters) fmt::print(stderr, "{}={:g} ", name, counter.value);
  fmt::print(stderr, "\n");
  std::string told;
  for (const std::string& failure : failures) told += fmt::format("{}{}", told.empty() ? "" : " | ", failure);
  state.SkipWithError(
      fmt::format("{} failures: {} (the holdings weighed: {} battles settled, {} raids in flight at the "
                  "kill and {} of them settled since, {} wrong)",
                  failures.size(), told, weighed.settled, atKill.inFlight.size(), weighed.watchedSettled,
                  holdings.size())
          .c_str());
}

BENCHMARK(BM_HonestEntryInAHostileCrowd)
    // Whether the server is killed and started again once the crowd has gathered, and the seconds that it gathers for
    // first; the longest shows what a crowd whose raiders report the longest interim reports leaves in the store. And
    // the addresses from which the place crowd comes: 200 of 127.0.1.0/24, or 127.0.0.2 of the honest player's own
    // network. And the cost of the accounts' password hashes: the quick one, or the server's own. And the clients that
    // hold the largest upload's body but its last byte at the services, none to tell what they add.
    ->ArgNames({"killed", "gathers_s", "place_addresses", "password_cost", "held_bodies"})
    ->Args({0, 20, 200, 2, 32})
    ->Args({1, 20, 200, 2, 32})
    ->Args({0, 180, 200, 2, 32})
    ->Args({0, 20, 1, 2, 32})
    ->Args({1, 20, 1, 2, 32})
    ->Args({1, 20, 200, 15, 32})
    ->Args({1, 20, 1, 15, 32})
    ->Args({1, 20, 200, 2, 0})
    ->UseManualTime()
    ->Iterations(kTimedVisits)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
