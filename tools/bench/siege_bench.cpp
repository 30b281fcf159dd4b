// How long an honest login takes on stockade-server at its default settings while 150 connections guess passwords and
// 256 more sit idle; and how long an honest entry takes in a whole hostile crowd, with what the crowd costs the server
// in memory and in log. The server runs as a program of its own, as a player meets it.
#include <poll.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <thread>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/chat/chat_packets.h"
#include "server/local_server.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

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
// connection when the server ends its old one, and none waits for an answer that it does not need.
struct CrowdShape {
  int silent = 5;       // Enter, beat, and never read a byte.
  int chatters = 100;   // Enter and say kChatBytes in the world chat every kChatEvery.
  int guessers = 150;   // Guess the honest player's password.
  int loiterers = 512;  // Log in, each with an account of its own, beat, and never enter.
  int slowHttp = 3;     // Ask the services for a page, one byte every kHttpByteEvery.
};

using CrowdClock = std::chrono::steady_clock;

constexpr auto kBeat = std::chrono::seconds(20);
constexpr auto kChatEvery = std::chrono::milliseconds(100);
constexpr auto kHttpByteEvery = std::chrono::seconds(2);
constexpr std::size_t kChatBytes = 400;
constexpr auto kCrowdGathers = std::chrono::seconds(20);
constexpr auto kHonestWaits = std::chrono::seconds(30);
constexpr std::string_view kCrowdPassword = "secret";
constexpr std::string_view kHonestAccount = "honest02";
constexpr std::string_view kHonestPassword = "secret12";
constexpr std::string_view kSlowRequest = "GET /servers HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

struct CrowdAccount {
  std::string name;
  int playerId = 0;
};

class Crowd {
 public:
  Crowd(int port, int httpPort, const CrowdShape& shape, const std::vector<CrowdAccount>& entering,
        const std::vector<CrowdAccount>& loitering)
      : port_(port), httpPort_(httpPort) {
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
    thread_ = std::thread([this] { run(); });
  }
  ~Crowd() {
    isEnding_ = true;
    thread_.join();
  }

  int comebacks() const { return comebacks_; }
  int chats() const { return chats_; }
  int guesses() const { return guesses_; }

 private:
  enum class Kind { kSilent, kChatter, kGuesser, kLoiterer, kSlowHttp };
  struct Member {
    Kind kind = Kind::kGuesser;
    CrowdAccount account;
    RawClient client;
    bool isConnected = false;
    CrowdClock::time_point nextAt;
    std::size_t httpSent = 0;
    int guesses = 0;
  };

  // Written whole or not at all: a member that the server does not read from loses what it says. One whose packet
  // the system took only a part of has cut its stream short, and comes back.
  static bool say(Member& member, const Packet& packet) {
    return member.client.sendAtOnce(packet) || member.client.tookNone();
  }

  void connect(Member& member) {
    member.client = RawClient::connecting(member.kind == Kind::kSlowHttp ? httpPort_ : port_);
    member.isConnected = false;
  }

  bool open(Member& member, CrowdClock::time_point now) {
    member.isConnected = true;
    const std::string password(kCrowdPassword);
    switch (member.kind) {
      case Kind::kSilent:
      case Kind::kChatter:
        member.nextAt = now + (member.kind == Kind::kChatter ? kChatEvery : kBeat);
        return say(member, encode(LoginRequest{member.account.name, password})) &&
               say(member, encode(EnterRequest{member.account.playerId}));
      case Kind::kLoiterer:
        member.nextAt = now + kBeat;
        return say(member, encode(LoginRequest{member.account.name, password}));
      case Kind::kGuesser:
        return guess(member);
      case Kind::kSlowHttp:
        member.httpSent = 0;
        member.nextAt = now;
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
        member.nextAt = now + kBeat;
        return say(member, encode(HeartRequest{}));
      case Kind::kChatter:
        member.nextAt = now + kChatEvery;
        ++chats_;
        return say(member, encode(ChatRequest{GLOBAL_CHAT, std::string(kChatBytes, 'a' + chats_ % 26)}));
      case Kind::kSlowHttp: {
        member.nextAt = now + kHttpByteEvery;
        const char byte = kSlowRequest[member.httpSent++ % kSlowRequest.size()];
        return member.client.writeAtOnce(WireView(reinterpret_cast<const std::uint8_t*>(&byte), 1)) ||
               member.client.tookNone();
      }
      case Kind::kGuesser:
        member.nextAt = CrowdClock::time_point::max();
        return true;
    }
    return false;
  }

  // Reads what has come, and guesses again after each answer.
  bool hear(Member& member) {
    if (!member.client.readArrived()) return false;
    while (member.client.nextArrived()) {
      if (member.kind != Kind::kGuesser) continue;
      ++guesses_;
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
        const short events = !member.isConnected ? POLLOUT : member.kind == Kind::kSilent ? POLLRDHUP : POLLIN;
        waiting.push_back({member.client.descriptor(), events, 0});
      }
      ::poll(waiting.data(), waiting.size(), 10);
      const auto now = CrowdClock::now();
      for (std::size_t index = 0; index < members_.size(); ++index) {
        Member& member = members_[index];
        const short happened = waiting[index].revents;
        bool holds = true;
        if (happened & (POLLERR | POLLHUP | POLLRDHUP)) {
          holds = false;
        } else if (!member.isConnected) {
          if (happened & POLLOUT) holds = open(member, now);
        } else {
          if (happened & POLLIN) holds = hear(member);
          if (holds && now >= member.nextAt) holds = act(member, now);
        }
        if (!holds) {
          ++comebacks_;
          connect(member);
        }
      }
    }
  }

  int port_;
  int httpPort_;
  std::vector<Member> members_;
  std::atomic<bool> isEnding_ = false;
  std::atomic<int> comebacks_ = 0;
  std::atomic<int> chats_ = 0;
  std::atomic<int> guesses_ = 0;
  std::thread thread_;
};

// Logs in from the player's own device, finds or makes the role, and enters, as the client does. Gives how it failed,
// or nothing once it entered.
std::optional<std::string> enterAsHonest(int port) {
  RawClient client(port);
  const auto deadline = CrowdClock::now() + kHonestWaits;
  const auto failure = [&](std::string_view step, const auto& answer) {
    return answer ? fmt::format("{} refused with {}", step, answer->result)
                  : fmt::format("no {} answer {}", step, CrowdClock::now() < deadline ? "before a close" : "in time");
  };
  const auto login = client.ask<LoginReply>(
      LoginRequest{
          .account = std::string(kHonestAccount), .password = std::string(kHonestPassword), .deviceId = "honest-phone"},
      deadline);
  if (!login || login->result != FLAG_LOGIN_SUCC) return failure("login", login);
  auto role = client.ask<GetRoleReply>(GetRoleRequest{}, deadline);
  if (role && role->result != FLAG_GET_ROLE_SUCC) {
    const auto made = client.ask<CreateRoleReply>(CreateRoleRequest{}, deadline);
    if (!made || made->result != FLAG_CREATE_PLAYER_SUCC) return failure("role", made);
    role = GetRoleReply{.playerId = made->playerId};
  }
  if (!role) return failure("role", role);
  const auto entered = client.ask<EnterReply>(EnterRequest{role->playerId}, deadline);
  if (!entered || entered->result != FLAG_ENTER_SUCC) return failure("entry", entered);
  return std::nullopt;
}

// The most that the process has had resident, in MiB.
double peakResidentMiB(pid_t process) {
  std::ifstream status(fmt::format("/proc/{}/status", process));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

std::uintmax_t sizeOf(const std::filesystem::path& file) {
  std::error_code missing;
  const std::uintmax_t size = std::filesystem::file_size(file, missing);
  return missing ? 0 : size;
}

void BM_HonestEntryInAHostileCrowd(benchmark::State& state) {
  rlimit descriptors{};
  getrlimit(RLIMIT_NOFILE, &descriptors);
  descriptors.rlim_cur = descriptors.rlim_max;
  setrlimit(RLIMIT_NOFILE, &descriptors);

  const CrowdShape shape;
  std::vector<CrowdAccount> entering;
  std::vector<CrowdAccount> loitering;
  ServerProcess server({}, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    const auto make = [&](std::vector<CrowdAccount>& into, std::string_view kind, int count) {
      for (int index = 0; index < count; ++index) {
        const std::string name = fmt::format("{}{:03}", kind, index);
        into.push_back({name, made.addAccount(name, std::string(kCrowdPassword), server::Preset::kStarter, name)});
      }
    };
    make(entering, "crowd", shape.silent + shape.chatters);
    make(loitering, "loiter", shape.loiterers);
  });
  const int port = server.port();
  const int httpPort = std::stoi(server.servicesUrl().substr(server.servicesUrl().rfind(':') + 1));
  registerAccount(port, std::string(kHonestAccount), std::string(kHonestPassword));
  // The player has played on this device before the crowd comes.
  if (const std::optional<std::string> failure = enterAsHonest(port)) state.SkipWithError(failure->c_str());

  const std::filesystem::path log = server.home() / "server.log";
  const std::uintmax_t logBefore = sizeOf(log);
  const auto gathered = CrowdClock::now();
  Crowd crowd(port, httpPort, shape, entering, loitering);
  std::this_thread::sleep_for(kCrowdGathers);  // Until the silent ones have let their answers pile up.
  const bool isKilled = state.range(0) != 0;
  if (isKilled) {
    // In the middle of all of it, and started again at once on the same ports, which the crowd comes back to.
    server.process().signal(SIGKILL);
    server.restart();
  }
  double slowest = 0;
  double first = 0;
  int failed = 0;
  std::string failures;
  for (auto _ : state) {
    const auto start = CrowdClock::now();
    const std::optional<std::string> failure = enterAsHonest(port);
    const double took = std::chrono::duration<double>(CrowdClock::now() - start).count();
    slowest = std::max(slowest, took);
    if (first == 0) first = took;
    state.SetIterationTime(took);
    if (failure) failures += (failed++ > 0 ? "; " : "") + *failure;
  }
  state.SetLabel(failures);
  // An entry that failed is no entry measured, and a crowd that neither chatted nor had its guesses answered did not
  // reach the server.
  if (failed > 0) {
    state.SkipWithError(fmt::format("{} of the honest entries failed: {}", failed, failures).c_str());
  } else if (crowd.chats() == 0 || crowd.guesses() == 0) {
    state.SkipWithError("the crowd did not reach the server");
  }
  const double minutes = std::chrono::duration<double, std::ratio<60>>(CrowdClock::now() - gathered).count();
  state.counters["slowest_s"] = slowest;
  state.counters["first_s"] = first;  // After the kill, the first login after the start again.
  state.counters["failed"] = failed;
  state.counters["peak_resident_MiB"] = peakResidentMiB(server.process().id());
  state.counters["log_MiB_per_min"] = static_cast<double>(sizeOf(log) - logBefore) / (1024 * 1024) / minutes;
  state.counters["chats"] = crowd.chats();
  state.counters["guesses_answered"] = crowd.guesses();
  state.counters["comebacks"] = crowd.comebacks();
}

BENCHMARK(BM_HonestEntryInAHostileCrowd)
    ->ArgName("killed")  // Whether the server is killed and started again once the crowd has gathered.
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
