// What rogues that send the heaviest frames cost everybody else on stockade-server, which runs as a program of its
// own: an honest raider's result while 50 rogues send the longest log that a frame holds, again and again, in no
// battle, in one that they have claimed a result of, or as the interim report of a battle under way; and an entered
// player's round trips while 60 connections each send all but the end of a frame of the largest size, and come back as
// soon as they are ended; and the server's memory while 200 players in the game each send all but the end of the
// longest check, and come back as soon as they are ended; and its memory while 10,000 channels' players each make an
// account, enter once and go.
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <numeric>
#include <sstream>
#include <thread>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "config/tables/buildings.h"
#include "foundation/constants/buildings.h"
#include "foundation/constants/world.h"
#include "foundation/text/typed_texts.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/recorder.h"
#include "logic/battle/unpack_battle.h"
#include "platform/device/digest.h"
#include "platform/net/frames.h"
#include "platform/settings.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "protocol/battle/battle_log_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/friends/friend_packets.h"
#include "server/game/exchange.h"
#include "server/local_server.h"
#include "server/loop/log_allowance.h"
#include "server/net/allowance.h"
#include "server/net/freed_memory.h"
#include "server/player/army.h"
#include "server/player/player.h"
#include "server/store/database.h"
#include "server/store/store.h"
#include "tools/bench/forked_crowd.h"
#include "tools/bench/held_bodies.h"
#include "tools/bench/honest_holdings.h"
#include "tools/bench/kept_store.h"
#include "tools/bench/password_cost.h"
#include "tools/bench/rogue_logs.h"
#include "tools/bench/run_failures.h"
#include "tools/bench/step_window.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"
#include "tools/harness/raw_http.h"

namespace stockade {
namespace {

using namespace bench;

using Clock = std::chrono::steady_clock;
using server::RawClient;

constexpr auto kLongestWait = std::chrono::seconds(60);
constexpr int kHonestTroops = 20;
constexpr int kOtherVillages = 5;  // Offline, for the searches to spread over.
constexpr auto kRoguesGather = std::chrono::seconds(3);
constexpr auto kBetweenRaids = std::chrono::milliseconds(50);
const std::vector<std::string> kServerFlags{"--password-cost", "2"};

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// What the server spent and wrote from a moment on.
struct ServerCosts {
  explicit ServerCosts(ServerProcess& server)
      : server(server),
        log(server.home() / "server.log"),
        start(Clock::now()),
        cpuBefore(cpuSecondsOf(server.process().id())),
        logBefore(sizeOf(log)) {}
  double cores() const { return (cpuSecondsOf(server.process().id()) - cpuBefore) / secondsSince(start); }
  double logMiBPerMinute() const {
    return static_cast<double>(sizeOf(log) - logBefore) / (1024 * 1024) / (secondsSince(start) / 60);
  }

  ServerProcess& server;
  std::filesystem::path log;
  Clock::time_point start;
  double cpuBefore;
  std::uintmax_t logBefore;
};

// What the client's recorder would send as the result.
class KeptResult final : public BattleReportSink {
 public:
  void sendResult(const BattleSummary& summary) override { result = summary; }
  std::optional<BattleSummary> result;
};

// How a rogue sends its log: in no battle; as the check of a battle whose result it has claimed; or as the interim
// report of a battle that it has found.
enum class RogueLog { kPlain, kClaimed, kInterim };

// A rogue on a thread of its own that sends the longest log again and again, each time once the last has been
// answered. One that claims has searched and sent a result first, so that its battle waits for that log, and comes
// back on a new connection each time, as its log is refused; one that sends interim reports searches once a connection
// and then reports its battle again and again, each time once a request after it has been answered; one that does
// neither sends from the same connection, in no battle. A connection that the server ends, it makes again.
class LogRogue {
 public:
  LogRogue(int port, std::string account, const WireBytes& frame, RogueLog kind)
      : port_(port), account_(std::move(account)), frame_(frame), kind_(kind), thread_([this] { run(); }) {}
  ~LogRogue() {
    isEnding_ = true;
    thread_.join();
  }
  int answered() const { return answered_; }
  // Sent whole, whether the server read them or ended the connection at their length.
  int sent() const { return sent_; }

 private:
  void run() {
    const Settings keys = loadSettings();
    while (!isEnding_) {
      try {
        RawClient rogue(port_);
        if (rogue.enterExisting(account_, "secret", Clock::now() + kLongestWait) == 0) continue;
        if (kind_ == RogueLog::kInterim) {
          const std::optional<std::string> sign = search(rogue);
          if (!sign) continue;
          const WireBytes interim = longestInterimFrame(*sign, keys);
          while (!isEnding_ && sendInterim(rogue, interim)) ++answered_;
          continue;
        }
        while (!isEnding_ && sendLog(rogue, keys)) {
          ++answered_;
          if (kind_ == RogueLog::kClaimed) break;
        }
      } catch (const std::exception&) {
        // A connection that the server ended; the rogue comes back.
      }
    }
  }

  // The sign of the battle that a search has found.
  static std::optional<std::string> search(RawClient& rogue) {
    rogue.send(MultiBattleRequest{});
    const auto sign = rogue.awaitUntil<BattleSignPush>(Clock::now() + kLongestWait);
    const auto found = rogue.awaitUntil<MultiBattleReply>(Clock::now() + kLongestWait);
    if (!sign || !found || found->result != FLAG_REQUEST_BATTLE_SUCC) return std::nullopt;
    return sign->sign;
  }

  bool sendLog(RawClient& rogue, const Settings& keys) {
    if (kind_ == RogueLog::kClaimed) {
      const std::optional<std::string> sign = search(rogue);
      if (!sign) return false;
      rogue.send(signerOf(*sign, keys).result({.isWin = true, .percent = 100, .stars = 3}));
    }
    rogue.write(frame_);
    ++sent_;
    return rogue.awaitUntil<BattleResultReply>(Clock::now() + kLongestWait).has_value();
  }

  // An interim report has no answer: the one to the request after it says that it has been served.
  bool sendInterim(RawClient& rogue, const WireBytes& interim) {
    rogue.write(interim);
    ++sent_;
    rogue.send(GetRoleRequest{});
    return rogue.awaitUntil<GetRoleReply>(Clock::now() + kLongestWait).has_value();
  }

  int port_;
  std::string account_;
  const WireBytes& frame_;
  RogueLog kind_;
  std::atomic<bool> isEnding_ = false;
  std::atomic<int> answered_ = 0;
  std::atomic<int> sent_ = 0;
  std::jthread thread_;
};

// Each iteration is one raid of the honest player, found by a search and fought in the client's simulation, timed
// from its result until the server has settled it, while the rogues send their logs.
void BM_HonestRaidBesideLongestLogs(benchmark::State& state) {
  raiseDescriptorLimit();
  const int rogueCount = static_cast<int>(state.range(0));
  const auto kind = static_cast<RogueLog>(state.range(1));
  std::vector<std::string> rogueAccounts;
  int honestId = 0;
  ServerProcess server(kServerFlags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    honestId = made.addAccount("honest", "secret", server::Preset::kLate, "Honest");
    made.edit("honest", [](server::Player& player) { player.troops = {{ARMY_BARBARIAN, 30'000}}; });
    // Rogues that report a battle hold its village as long as they report it; each needs one of its own.
    const int villages = kOtherVillages + (kind == RogueLog::kInterim ? rogueCount : 0);
    for (int village = 0; village < villages; ++village)
      made.addAccount(fmt::format("village{}", village), "secret", server::Preset::kLate,
                      fmt::format("Home {}", village));
    for (int rogue = 0; rogue < rogueCount; ++rogue) {
      rogueAccounts.push_back(fmt::format("rogue{:02}", rogue));
      // Nameless, so that no search offers the honest raider a rogue's village, whose owner comes back at once.
      made.addAccount(rogueAccounts.back(), "secret", server::Preset::kLate, "");
    }
  });
  const WireBytes frame = longestLogFrame();
  // In the game before the rogues come, so that no rogue's search finds the honest raider's village.
  const Settings keys = loadSettings();
  RawClient honest(server.port());
  if (honest.enterExisting("honest", "secret", Clock::now() + kLongestWait) != honestId) {
    return state.SkipWithError("the honest entry fails");
  }
  std::vector<std::unique_ptr<LogRogue>> rogues;
  for (const std::string& account : rogueAccounts)
    rogues.push_back(std::make_unique<LogRogue>(server.port(), account, frame, kind));
  const auto answered = [&] {
    int count = 0;
    for (const auto& rogue : rogues) count += rogue->answered();
    return count;
  };
  const auto sent = [&] {
    int count = 0;
    for (const auto& rogue : rogues) count += rogue->sent();
    return count;
  };
  std::this_thread::sleep_for(kRoguesGather);

  const ServerCosts costs(server);
  const int answeredBefore = answered();
  const int sentBefore = sent();
  std::vector<double> took;
  std::string failure;
  for (auto _ : state) {
    honest.send(MultiBattleRequest{});
    const auto sign = honest.awaitUntil<BattleSignPush>(Clock::now() + kLongestWait);
    const auto found = honest.awaitUntil<MultiBattleReply>(Clock::now() + kLongestWait);
    if (!sign || !found || found->result != FLAG_REQUEST_BATTLE_SUCC) {
      failure = "the honest search fails";
      break;
    }
    const battleData battle = unpackOpponentBattle(found->battle, BATTLE_MODE_PVP);
    std::vector<RaidDrop> drops;
    for (int drop = 0; drop < kHonestTroops; ++drop) drops.push_back({drop, ARMY_BARBARIAN, {0.5 + drop, 0.5}});
    KeptResult kept;
    HeadlessRaid raid(battle, drops, &kept);
    raid.run();
    if (!kept.result) {
      failure = "the honest raid has no result";
      break;
    }
    const auto start = Clock::now();
    honest.send(signerOf(sign->sign, keys).result(*kept.result));
    honest.send(BattleCheckRequest{raid.avatar().GetBattleRecorder().log().report()});
    const int result =
        honest.awaitUntil<BattleResultReply>(start + kLongestWait).value_or(BattleResultReply{-1}).result;
    took.push_back(secondsSince(start));
    state.SetIterationTime(took.back());
    if (result != FLAG_CHECK_BATTLE_SUCC) {
      failure = fmt::format("the honest raid is not settled: {}", result);
      break;
    }
    std::this_thread::sleep_for(kBetweenRaids);
  }
  const int answeredMeanwhile = answered() - answeredBefore;
  const int sentMeanwhile = sent() - sentBefore;
  state.counters["server_cores"] = costs.cores();
  state.counters["log_MiB_per_min"] = costs.logMiBPerMinute();
  rogues.clear();
  // Rogues that sent no log meanwhile cost the server nothing to measure.
  if (failure.empty() && rogueCount > 0 && sentMeanwhile == 0) failure = "no rogue sent a log meanwhile";
  if (failure.empty() && kind == RogueLog::kInterim && rogueCount > 0 && answeredMeanwhile == 0) {
    failure = "no rogue's interim report was served meanwhile";
  }
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  std::ranges::sort(took);
  state.counters["median_settlement_ms"] = took.empty() ? 0 : took[took.size() / 2] * 1000;
  state.counters["worst_settlement_ms"] = took.empty() ? 0 : took.back() * 1000;
  state.counters["rogue_logs_answered"] = answeredMeanwhile;
  state.counters["rogue_logs_sent"] = sentMeanwhile;
  state.counters["log_frame_kB"] = static_cast<double>(frame.size()) / 1000;
  state.counters["log_unpacked_MB"] = static_cast<double>(unpackedSizeOf(WireView(frame).subspan(4)).value_or(0)) / 1e6;
}
BENCHMARK(BM_HonestRaidBesideLongestLogs)
    ->ArgNames({"rogues", "log"})  // In no battle, claimed, interim.
    ->Args({0, 0})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Args({50, 2})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Connections that each send all but the last bytes of a frame of the largest size, as a log's, on a thread of their
// own, and make a new connection as soon as the server has ended the old one.
class UnendingFrames {
 public:
  static constexpr std::size_t kLeftUnsent = 100;

  UnendingFrames(int port, int senders) : port_(port), senders_(senders), thread_([this] { run(); }) {}
  ~UnendingFrames() {
    isEnding_ = true;
    thread_.join();
  }
  int comebacks() const { return comebacks_; }
  // Bytes that the server took, over all connections.
  std::uint64_t taken() const { return taken_; }

 private:
  struct Sender {
    RawClient client;
    std::size_t sent = 0;
  };

  void run() {
    WireBytes frame{0, 0, 0, 0};
    const std::size_t length = kMaxFramePayload;
    for (int byte = 0; byte < 4; ++byte) frame[byte] = static_cast<std::uint8_t>(length >> (24 - 8 * byte));
    frame.push_back(static_cast<std::uint8_t>(C2S_BATTLE_CHECK >> 8));
    frame.push_back(static_cast<std::uint8_t>(C2S_BATTLE_CHECK & 0xFF));
    frame.resize(4 + length - kLeftUnsent, 0);
    std::vector<Sender> senders(senders_);
    for (Sender& sender : senders) sender.client = RawClient::connecting(port_);
    std::vector<pollfd> waiting;
    while (!isEnding_) {
      waiting.clear();
      for (const Sender& sender : senders) {
        const short writes = sender.sent < frame.size() ? POLLOUT : 0;
        waiting.push_back({sender.client.descriptor(), static_cast<short>(writes | POLLRDHUP), 0});
      }
      ::poll(waiting.data(), waiting.size(), 10);
      for (std::size_t index = 0; index < senders.size(); ++index) {
        Sender& sender = senders[index];
        const short happened = waiting[index].revents;
        bool holds = !(happened & (POLLERR | POLLHUP | POLLRDHUP));
        if (holds && (happened & POLLOUT)) {
          const ssize_t count = ::send(sender.client.descriptor(), frame.data() + sender.sent,
                                       frame.size() - sender.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
          if (count > 0) {
            sender.sent += static_cast<std::size_t>(count);
            taken_ += static_cast<std::uint64_t>(count);
          } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
            holds = false;
          }
        }
        if (!holds) {
          ++comebacks_;
          sender = {RawClient::connecting(port_), 0};
        }
      }
    }
  }

  int port_;
  int senders_;
  std::atomic<bool> isEnding_ = false;
  std::atomic<int> comebacks_ = 0;
  std::atomic<std::uint64_t> taken_ = 0;
  std::thread thread_;
};

constexpr int kRoundTripsAtOnce = 200;
constexpr auto kBesideFor = std::chrono::seconds(20);

// The mean of so many asks for the role, a request that reads little,, each sent once the last was answered; absent
// when one is not.
std::optional<double> meanRoundTripMs(RawClient& player) {
  const auto start = Clock::now();
  for (int trip = 0; trip < kRoundTripsAtOnce; ++trip) {
    if (!player.ask<GetRoleReply>(GetRoleRequest{}, Clock::now() + kLongestWait)) return std::nullopt;
  }
  return secondsSince(start) * 1000 / kRoundTripsAtOnce;
}

// Each iteration is a run of round trips of an entered player, first alone and then beside the senders, which keep
// sending for some seconds of the iteration; the ratio of the two is the figure, with what the server spent and logged
// meanwhile.
void BM_RoundTripsBesideUnendingFrames(benchmark::State& state) {
  raiseDescriptorLimit();
  const int senderCount = static_cast<int>(state.range(0));
  int playerId = 0;
  ServerProcess server(kServerFlags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    playerId = made.addAccount("player", "secret", server::Preset::kStarter, "Player");
  });
  RawClient player(server.port());
  if (player.enterExisting("player", "secret", Clock::now() + kLongestWait) != playerId) {
    return state.SkipWithError("the player's entry fails");
  }
  std::vector<double> alone;
  std::vector<double> beside;
  double cores = 0;
  double logPerMinute = 0;
  int comebacks = 0;
  std::uint64_t taken = 0;
  for (auto _ : state) {
    const std::optional<double> aloneMs = meanRoundTripMs(player);
    if (!aloneMs) return state.SkipWithError("a request alone is not answered");
    alone.push_back(*aloneMs);
    const ServerCosts costs(server);
    UnendingFrames senders(server.port(), senderCount);
    const auto start = Clock::now();
    while (Clock::now() - start < kBesideFor) {
      const std::optional<double> besideMs = meanRoundTripMs(player);
      if (!besideMs) return state.SkipWithError("a request beside the senders is not answered");
      beside.push_back(*besideMs);
    }
    cores = costs.cores();
    logPerMinute = costs.logMiBPerMinute();
    comebacks += senders.comebacks();
    taken += senders.taken();
    state.SetIterationTime(secondsSince(start));
  }
  // Senders that the server never read from cost it nothing to measure. The system takes a frame's bytes into its
  // buffers whether or not the server reads them, so only a sender that the server ended shows that it read one.
  if (senderCount > 0 && taken == 0) return state.SkipWithError("the server took nothing of the senders");
  if (senderCount > 0 && comebacks == 0) return state.SkipWithError("the server ended none of the senders");
  const double aloneMean = std::accumulate(alone.begin(), alone.end(), 0.0) / static_cast<double>(alone.size());
  const double besideMean = std::accumulate(beside.begin(), beside.end(), 0.0) / static_cast<double>(beside.size());
  state.counters["alone_round_trip_ms"] = aloneMean;
  state.counters["beside_round_trip_ms"] = besideMean;
  state.counters["beside_to_alone"] = besideMean / aloneMean;
  state.counters["server_cores"] = cores;
  state.counters["log_MiB_per_min"] = logPerMinute;
  state.counters["comebacks"] = comebacks;
  state.counters["MiB_taken_of_senders"] = static_cast<double>(taken) / (1024 * 1024);
}
BENCHMARK(BM_RoundTripsBesideUnendingFrames)
    ->ArgName("senders")
    ->Arg(20)
    ->Arg(60)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

struct HoarderCounts {
  std::atomic<int> entries = 0;
  std::atomic<std::uint64_t> sent = 0;  // Bytes of the frames, that the system took.
};

// Players in the game, each on a thread of its own, that send the opening of the longest check and dribble all but
// its end, then wait; each comes back on a new connection, and enters again, as soon as the server ends the old one.
class Hoarders {
 public:
  static constexpr std::size_t kDribble = 64 * 1024;
  static constexpr auto kBetweenDribbles = std::chrono::milliseconds(5);

  Hoarders(int port, int hoarders, HoarderCounts& counts) : port_(port), counts_(counts) {
    for (int hoarder = 0; hoarder < hoarders; ++hoarder) {
      threads_.emplace_back([this, hoarder] { hoard(fmt::format("hoarder{:03}", hoarder)); });
    }
  }

 private:
  void hoard(const std::string& account) {
    WireBytes frame{0, 0, 0, 0};
    const std::size_t length = kMaxFramePayload;
    for (int byte = 0; byte < 4; ++byte) frame[byte] = static_cast<std::uint8_t>(length >> (24 - 8 * byte));
    frame.push_back(static_cast<std::uint8_t>(C2S_BATTLE_CHECK >> 8));
    frame.push_back(static_cast<std::uint8_t>(C2S_BATTLE_CHECK & 0xFF));
    frame.resize(4 + length - UnendingFrames::kLeftUnsent, 0);
    for (;;) {
      try {
        RawClient hoarder(port_);
        if (hoarder.enterExisting(account, "secret", Clock::now() + kLongestWait) == 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          continue;
        }
        ++counts_.entries;
        bool holds = true;
        for (std::size_t sent = 0; holds && sent < frame.size();) {
          const std::size_t piece = std::min(kDribble, frame.size() - sent);
          const ssize_t count = ::send(hoarder.descriptor(), frame.data() + sent, piece, MSG_NOSIGNAL);
          holds = count > 0;
          if (holds) {
            sent += static_cast<std::size_t>(count);
            counts_.sent += static_cast<std::uint64_t>(count);
          }
          std::this_thread::sleep_for(kBetweenDribbles);
        }
        while (holds && hoarder.readArrived()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      } catch (const std::exception&) {
        // A connection that the server ended.
      }
    }
  }

  int port_;
  HoarderCounts& counts_;
  std::vector<std::jthread> threads_;
};

// The hoarders in a process of their own, so that the measure shares no threads or memory with them; killed when this
// goes.
class HoarderProcess : public ForkedCrowd<HoarderCounts> {
 public:
  HoarderProcess(int port, int hoarders)
      : ForkedCrowd(hoarders > 0, [&](HoarderCounts& counts) {
          Hoarders crowd(port, hoarders, counts);
          for (;;) pause();
        }) {}
};

// Late villages in the game from a process of their own, each from a network of its own (127.74.0.1, 127.74.1.1 and
// so on), all on one thread: they enter, then beat and read what comes, so that their records stay in play beside
// the hoarders. `entries` counts those that entered; `sent` those that the server ended.
constexpr auto kVillagersBeatEvery = std::chrono::seconds(10);

std::string villagerOf(int villager) { return fmt::format("villager{:03}", villager); }

class VillagerProcess : public ForkedCrowd<HoarderCounts> {
 public:
  VillagerProcess(int port, int villagers)
      : ForkedCrowd(villagers > 0, [&](HoarderCounts& counts) {
          std::vector<RawClient> clients;
          for (int villager = 0; villager < villagers; ++villager) {
            const auto network = static_cast<std::uint32_t>(villager);
            const std::uint32_t from = (127U << 24) | ((74U + network / 256) << 16) | ((network % 256) << 8) | 1U;
            try {
              RawClient client(port, {}, from);
              if (client.enterExisting(villagerOf(villager), "secret", Clock::now() + kLongestWait) != 0) {
                clients.push_back(std::move(client));
                ++counts.entries;
              }
            } catch (const std::exception&) {
              // Not entered; the count says so.
            }
          }
          std::vector<bool> open(clients.size(), true);
          auto lastBeat = Clock::now();
          for (;;) {
            const bool beats = Clock::now() - lastBeat >= kVillagersBeatEvery;
            if (beats) lastBeat = Clock::now();
            for (std::size_t index = 0; index < clients.size(); ++index) {
              if (!open[index]) continue;
              if (beats) clients[index].sendAtOnce(HeartRequest{});
              if (!clients[index].readArrived()) {
                open[index] = false;
                ++counts.sent;
                continue;
              }
              while (clients[index].nextArrived()) {
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
};

// Connections that never log in, two from each of as many networks as it takes (127.60.0.1 and .2, 127.60.1.1 and
// so on), each on a thread of its own, that send the longest frame that a login may open, a piece at a time, all but
// its last byte, then wait; each comes back on a new connection as soon as the server ends the old one. Their buffers
// all grow together through every size below the longest frame. `entries` counts their connections.
class LoginTricklers {
 public:
  static constexpr std::size_t kPiece = 512;
  static constexpr auto kBetweenPieces = std::chrono::milliseconds(1);

  LoginTricklers(int port, int connections, HoarderCounts& counts) : port_(port), counts_(counts) {
    for (int connection = 0; connection < connections; ++connection) {
      const auto network = static_cast<std::uint32_t>(connection / 2);
      const std::uint32_t from = (127u << 24 | 60u << 16) + (network << 8) + 1 + connection % 2;
      threads_.emplace_back([this, from] { trickle(from); });
    }
  }

 private:
  void trickle(std::uint32_t from) {
    WireBytes frame{0, 0, 0, 0};
    const std::size_t length = server::logs::kMostPlainFrame;
    for (int byte = 0; byte < 4; ++byte) frame[byte] = static_cast<std::uint8_t>(length >> (24 - 8 * byte));
    frame.push_back(static_cast<std::uint8_t>(C2S_LOGIN >> 8));
    frame.push_back(static_cast<std::uint8_t>(C2S_LOGIN & 0xFF));
    frame.resize(4 + length - 1, 'a');
    for (;;) {
      try {
        RawClient trickler(port_, {}, from);
        ++counts_.entries;
        bool holds = true;
        for (std::size_t sent = 0; holds && sent < frame.size();) {
          const std::size_t piece = std::min(kPiece, frame.size() - sent);
          const ssize_t count = ::send(trickler.descriptor(), frame.data() + sent, piece, MSG_NOSIGNAL);
          holds = count > 0;
          if (holds) {
            sent += static_cast<std::size_t>(count);
            counts_.sent += static_cast<std::uint64_t>(count);
          }
          std::this_thread::sleep_for(kBetweenPieces);
        }
        while (holds && trickler.readArrived()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      } catch (const std::exception&) {
        // A connection that the server ended or turned away.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }

  int port_;
  HoarderCounts& counts_;
  std::vector<std::jthread> threads_;
};

class TricklerProcess : public ForkedCrowd<HoarderCounts> {
 public:
  TricklerProcess(int port, int connections)
      : ForkedCrowd(connections > 0, [&](HoarderCounts& counts) {
          LoginTricklers crowd(port, connections, counts);
          for (;;) pause();
        }) {}
};

// The sanitizers' allocator keeps what is freed for a while, so there the process's memory after the hoarders tells
// nothing of what the server gave back; the allocator's own count of what it has handed out tells it in both builds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kResidentTells = false;
#else
constexpr bool kResidentTells = true;
#endif

constexpr auto kHoardFor = std::chrono::seconds(30);
constexpr auto kSampleEvery = std::chrono::milliseconds(50);
constexpr auto kSettleFor = std::chrono::seconds(3);
constexpr double kMiB = 1024 * 1024;
// What the server may keep allocated after a crowd has gone: 2 MiB was kept after 200 hoarders.
constexpr double kMostAllocatedKeptMiB = 4;

// What the server counts of the memory that it holds for others and gives back, over the hoarders' visit.
struct HeldAmongHoarders {
  double allocatedBefore = 0;
  double allocatedMost = 0;
  double allocatedAfter = 0;
  double heldMost = 0;  // By the connections and the hashes together.
  StepWindow::Endings endings;
};

// What fails in what the server counted: a server that ended the hoarders before it held their frames, at the head of
// each or at a bound far below its own, ends none at the bound or ends them holding little; one that let its frames
// and hashes pass their bound together holds more than it; one that kept the hoarders' buffers has not had them back.
std::string failureIn(const HeldAmongHoarders& held, int hoarders) {
  const StepWindow::Endings& ended = held.endings;
  if (ended.count == 0) return "the server ended no hoarder at the bound of what the connections hold";
  const double allAtAnEnding = static_cast<double>(ended.allHeld) / static_cast<double>(ended.count) / kMiB;
  const double boundMiB = server::LocalServer::kMostHeldByAll / kMiB;
  if (allAtAnEnding < boundMiB / 2) {
    return fmt::format("the connections held {:.1f} MiB as each hoarder was ended, of a bound of {:.0f}", allAtAnEnding,
                       boundMiB);
  }
  // The one ended holds the most of all, so at least its share of what all held.
  const double itsOwn = static_cast<double>(ended.held) / static_cast<double>(ended.count) / kMiB;
  if (itsOwn < allAtAnEnding / (hoarders + 1)) {
    return fmt::format("each hoarder ended at the bound held {:.2f} MiB, less than its share of {:.1f}", itsOwn,
                       allAtAnEnding);
  }
  const double mostForOthers = (server::LocalServer::kMostHeldForOthers + kMaxFramePayload) / kMiB;
  if (held.heldMost > mostForOthers) {
    return fmt::format("the connections and hashes held {:.1f} MiB, past {:.0f}", held.heldMost, mostForOthers);
  }
  // Where the hoarders' buffers stayed with the process, it would hold after them nearly all that it held among them,
  // the bound of what the connections hold above what it held before; it keeps of them no more than a few of the
  // players that they were, read and let go.
  if (held.allocatedBefore == 0) return "the server counted none of its allocator's bytes";
  if (held.allocatedAfter - held.allocatedBefore > kMostAllocatedKeptMiB) {
    return fmt::format("the server kept {:.1f} MiB allocated of the hoarders' after they went",
                       held.allocatedAfter - held.allocatedBefore);
  }
  return {};
}

// The server's resident memory before the hoarders come, the most it held among them (sampled, and the system's own
// high-water mark), and once they have gone, and the same of the allocator's bytes in use, as the server counts them;
// the hoarders ended at the bound, what each held and what all held then; with the entries that they made and the
// bytes of frames that they sent. Either the hoarders in the game, or the connections of many networks that trickle the
// longest login frame and never log in. With `late_villages`, so many late villages are in play, every place the
// game holds: the hoarders are late villages, and villagers the rest, in the game before the hoarders come and until
// the end, so that the records of all the players that the places hold stand beside the frames.
// Fewer held than this a villager, and the villagers were not the late villages that the shape weighs: one is some
// 56 KiB in play, a first village some 18.
constexpr double kLeastHeldByALateVillageKiB = 40;
// What a late village in play holds by the server's count, its connection's records beside it, some 56 KiB: a hoarder
// that is one holds it beside its frame.
constexpr double kMostHeldByALateVillageKiB = 64;

void BM_MemoryBesideEnteredUnendingFrames(benchmark::State& state) {
  raiseDescriptorLimit();
  const int hoarders = static_cast<int>(state.range(0));
  const int tricklers = static_cast<int>(state.range(1));
  const int lateVillages = static_cast<int>(state.range(2));
  const int villagers = std::max(lateVillages - hoarders, 0);
  const server::Preset hoardersPreset = lateVillages > 0 ? server::Preset::kLate : server::Preset::kStarter;
  ShieldedVeteran veteran;
  StepWindow steps;
  std::vector<std::string> flags = kServerFlags;
  std::ranges::copy(steps.flags(), std::back_inserter(flags));
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    for (int hoarder = 0; hoarder < hoarders; ++hoarder) {
      made.addAccount(fmt::format("hoarder{:03}", hoarder), "secret", hoardersPreset, "");
    }
    for (int villager = 0; villager < villagers; ++villager) {
      made.addAccount(villagerOf(villager), "secret", server::Preset::kLate, fmt::format("Villager {}", villager));
    }
    veteran = addShieldedVeteran(made, home, "veteran", "secret", "Veteran");
  });
  const pid_t serverId = server.process().id();
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  server::HeldTally& tally = *steps.held();
  // The server reads its allocator's count a few times a second, once it has turned.
  const auto allocatedMiB = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const auto end = Clock::now() + std::chrono::seconds(5); tally.allocated == 0 && Clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return static_cast<double>(tally.allocated) / kMiB;
  };
  HeldAmongHoarders held;
  double before = 0;
  double most = 0;
  double after = 0;
  double cores = 0;
  int entries = 0;
  std::uint64_t sent = 0;
  double heapAtStart = 0;
  double heldAVillagerKiB = 0;
  double framesAVillagerKiB = 0;  // Of that, the room of its connection's buffers, which the frames' bound counts.
  int villagersIn = 0;
  int villagersEnded = 0;
  for (auto _ : state) {
    heapAtStart = allocatedMiB();
    VillagerProcess village(server.port(), villagers);
    for (const auto end = Clock::now() + kLongestWait; village.counts().entries < villagers && Clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    villagersIn = village.counts().entries;
    before = memoryMiBOf(serverId, "VmRSS:");
    held.allocatedBefore = allocatedMiB();
    heldAVillagerKiB = villagersIn > 0 ? (held.allocatedBefore - heapAtStart) * 1024 / villagersIn : 0;
    framesAVillagerKiB = villagersIn > 0 ? static_cast<double>(tally.frames) / 1024 / villagersIn : 0;
    tally.most.store(0);
    tally.mostAllocated.store(0);
    const ServerCosts costs(server);
    HoarderProcess crowd(server.port(), hoarders);
    TricklerProcess trickling(server.port(), tricklers);
    const auto start = Clock::now();
    while (Clock::now() - start < kHoardFor) {
      most = std::max(most, memoryMiBOf(serverId, "VmRSS:"));
      std::this_thread::sleep_for(kSampleEvery);
    }
    cores = costs.cores();
    entries = crowd.counts().entries + trickling.counts().entries;
    sent = crowd.counts().sent + trickling.counts().sent;
    held.heldMost = static_cast<double>(tally.most) / kMiB;
    held.allocatedMost = static_cast<double>(tally.mostAllocated) / kMiB;
    held.endings = steps.endings();
    crowd.stop();
    trickling.stop();
    std::this_thread::sleep_for(kSettleFor);
    after = memoryMiBOf(serverId, "VmRSS:");
    held.allocatedAfter = allocatedMiB();
    villagersEnded = static_cast<int>(village.counts().sent);
    state.SetIterationTime(secondsSince(start));
  }
  // Villagers that were not in play, or not late villages, or were ended among the hoarders, weigh nothing of theirs.
  if (villagersIn < villagers) {
    return state.SkipWithError(fmt::format("{} of {} villagers entered", villagersIn, villagers).c_str());
  }
  if (villagers > 0 && heldAVillagerKiB < kLeastHeldByALateVillageKiB) {
    return state.SkipWithError(
        fmt::format("{:.1f} KiB held a villager, no late village in play", heldAVillagerKiB).c_str());
  }
  if (villagersEnded > 0) {
    return state.SkipWithError(fmt::format("{} villagers ended among the hoarders", villagersEnded).c_str());
  }
  // Hoarders that never entered or whose frames never reached the server measure nothing. The system's buffers take
  // a frame's bytes whether or not the server reads them; a hoarder in the game that comes back, having been ended at
  // the bound of what the connections hold, shows that the server held its frame.
  if (entries == 0) return state.SkipWithError("no hoarder entered the game");
  if (sent < kMaxFramePayload) return state.SkipWithError("the server took no long frame of the hoarders");
  if (entries <= hoarders + tricklers) return state.SkipWithError("the server ended no hoarder");
  if (const std::string failure = failureIn(held, hoarders + tricklers); !failure.empty()) {
    return state.SkipWithError(failure.c_str());
  }
  // Beside what it allocated, the allocator keeps up to its bound of freed memory before it hands pages back.
  constexpr double kMostKeptMiB = kMostAllocatedKeptMiB + server::kMostKeptFree / kMiB;
  if (kResidentTells && after - before > kMostKeptMiB) {
    state.SkipWithError(
        fmt::format("the server kept {:.1f} MiB of the hoarders' after they went", after - before).c_str());
  }
  // What the frames took of the system among them is their bound, beside the freed memory that the allocator keeps,
  // where buffers that grew through the heap's sizes left the blocks that they outgrew between those still in use.
  // Hoarders that are late villages hold their records beside their frames.
  const double hoardersRecordsMiB = lateVillages > 0 ? hoarders * kMostHeldByALateVillageKiB / 1024 : 0;
  const double kMostGrownMiB =
      (server::LocalServer::kMostHeldByFrames + server::kMostKeptFree) / kMiB + hoardersRecordsMiB;
  if (const double grown = std::max(most, memoryMiBOf(serverId, "VmHWM:")) - before;
      kResidentTells && grown > kMostGrownMiB) {
    state.SkipWithError(fmt::format("the server grew by {:.1f} MiB resident among the hoarders, past the {:.0f} of the "
                                    "connections' bound and the allocator's freed memory",
                                    grown, kMostGrownMiB)
                            .c_str());
  }
  // The whole server among the hoarders, by the system where it tells and else by the server's own count.
  constexpr double kMostAmongThemMiB = 200.0 * 1000 * 1000 / kMiB;
  if (const double peak = kResidentTells ? std::max(most, memoryMiBOf(serverId, "VmHWM:")) : held.allocatedMost;
      peak > kMostAmongThemMiB) {
    state.SkipWithError(
        fmt::format("the server held {:.1f} MiB among the hoarders, past {:.0f}", peak, kMostAmongThemMiB).c_str());
  }
  state.counters["before_MiB"] = before;
  state.counters["heap_at_start_MiB"] = heapAtStart;
  state.counters["villagers_in"] = villagersIn;
  state.counters["held_a_villager_KiB"] = heldAVillagerKiB;
  state.counters["frames_a_villager_KiB"] = framesAVillagerKiB;
  state.counters["most_MiB"] = most;
  state.counters["high_water_MiB"] = memoryMiBOf(serverId, "VmHWM:");
  state.counters["after_MiB"] = after;
  state.counters["allocated_before_MiB"] = held.allocatedBefore;
  state.counters["allocated_most_MiB"] = held.allocatedMost;
  state.counters["allocated_after_MiB"] = held.allocatedAfter;
  state.counters["held_for_others_most_MiB"] = held.heldMost;
  state.counters["ended_at_bound"] = static_cast<double>(held.endings.count);
  if (held.endings.count > 0) {
    const auto count = static_cast<double>(held.endings.count);
    state.counters["ended_held_MiB"] = static_cast<double>(held.endings.held) / count / kMiB;
    state.counters["all_held_at_ending_MiB"] = static_cast<double>(held.endings.allHeld) / count / kMiB;
  }
  state.counters["ended_most_held_MiB"] = static_cast<double>(tally.endedMostHeld) / kMiB;
  state.counters["server_cores"] = cores;
  state.counters["entries"] = entries;
  state.counters["MiB_sent"] = static_cast<double>(sent) / kMiB;
  // What the honest veteran held, offline beside the hoarders, is as it was.
  server.process().stop();
  if (const std::string changed = veteran.changesIn(server.home()); !changed.empty()) {
    state.SkipWithError(changed.c_str());
  }
}
BENCHMARK(BM_MemoryBesideEnteredUnendingFrames)
    ->ArgNames({"hoarders", "login_tricklers", "late_villages"})
    ->Args({200, 0, 0})
    ->Args({0, 512, 0})
    ->Args({200, 0, 512})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// What the padded checks' crowd counts of its requests and their answers.
struct PaddedCheckCounts {
  std::atomic<int> connections = 0;
  std::atomic<int> logins = 0;
  std::atomic<int> loginsHeld = 0;  // Answered as a login that held.
  std::atomic<int> loginsRefused = 0;
  std::atomic<int> registrations = 0;
  std::atomic<int> registrationsMade = 0;
  std::atomic<int> registrationsRefused = 0;
  std::atomic<int> unanswered = 0;  // Ended, or not answered within the wait, as where the bound ended them.
};

// Connections of many networks, two from each (127.61.0.1 and .2, 127.61.1.1 and so on), each on a thread of its own,
// that each log in to an account of their own and then register a new one, by turns, each on a new connection and
// each request padded with trailing bytes to the longest frame that a login may open, 128 KiB: every one waits for a
// hash at the server's cost, as a right password's check or a registration that may make its account does, holding its
// whole request meanwhile, and the logins of 512 connections wait for their hashes at once.
class PaddedChecks {
 public:
  static constexpr std::string_view kPassword = "padded";

  static std::string accountOf(int connection) { return fmt::format("padded{:03}", connection); }

  PaddedChecks(int port, int connections, PaddedCheckCounts& counts) : port_(port), counts_(counts) {
    for (int connection = 0; connection < connections; ++connection) {
      const auto network = static_cast<std::uint32_t>(connection / 2);
      const std::uint32_t from = (127u << 24 | 61u << 16) + (network << 8) + 1 + connection % 2;
      threads_.emplace_back([this, connection, from] { check(connection, from); });
    }
  }

 private:
  static Packet padded(Packet request) {
    constexpr std::size_t kIdBytes = 2;
    request.body.resize(server::logs::kMostPlainFrame - kIdBytes, 'p');
    return request;
  }

  void check(int connection, std::uint32_t from) {
    const Packet login = padded(encode(LoginRequest{.account = accountOf(connection),
                                                    .password = std::string(kPassword),
                                                    .deviceId = fmt::format("padded-device-{}", connection)}));
    for (int round = 0;; ++round) {
      const bool registers = round % 2 == 1;
      const Packet request =
          registers
              ? padded(encode(RegisterRequest{fmt::format("pad{}r{}", connection, round), std::string(kPassword)}))
              : login;
      (registers ? counts_.registrations : counts_.logins)++;
      try {
        RawClient client(port_, {}, from);
        ++counts_.connections;
        client.send(request);
        const std::optional<Packet> answer =
            client.awaitUntil(registers ? S2C_REGISTER : S2C_LOGIN, Clock::now() + kLongestWait);
        if (!answer || answer->body.empty()) {
          ++counts_.unanswered;
        } else if (answer->body[0] == 0) {
          (registers ? counts_.registrationsMade : counts_.loginsHeld)++;
        } else {
          (registers ? counts_.registrationsRefused : counts_.loginsRefused)++;
        }
      } catch (const std::exception&) {
        ++counts_.unanswered;  // A connection that the server ended or turned away.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }

  int port_;
  PaddedCheckCounts& counts_;
  std::vector<std::jthread> threads_;
};

// The same, as read once the crowd has run.
struct PaddedCheckFigures {
  int connections = 0;
  int logins = 0;
  int loginsHeld = 0;
  int loginsRefused = 0;
  int registrations = 0;
  int registrationsMade = 0;
  int registrationsRefused = 0;
  int unanswered = 0;
};

constexpr auto kPaddedChecksFor = std::chrono::seconds(30);

// The heap that no bound counts, at its most by shape: the game's records and the store's cache, the connections and
// their buffers below a page and the loop's books of the accounts of the minute, as the server's memory sum gives
// them; and the services' room, 16 MiB, with the headings of a full room, 4 MiB, and a body read past the bound, 8 MiB.
constexpr double kHeapBesideTheBoundsMiB = 20;
constexpr double kServicesHoldMiB = 28;

// The server's memory while 512 connections of 256 networks post padded logins and registrations that each wait for a
// hash at the server's cost, beside a crowd of upload bodies that never end, which keeps the services' room full, each
// crowd in a process of its own: resident before, the most sampled and by the system's high-water mark, and the most
// allocated by the server's own count; what its connections, hashes and fights held together at most; the crowd's
// logins and registrations, as answered, and the hashes that the server worked out meanwhile; and what it allocated
// beside what its bound counted, which fails past what the heap beside the bounds and the services may hold.
void BM_MemoryBesidePaddedChecks(benchmark::State& state) {
  raiseDescriptorLimit();
  const int connections = static_cast<int>(state.range(0));
  const int bodies = static_cast<int>(state.range(1));
  ShieldedVeteran veteran;
  StepWindow steps;
  ServerProcess server(steps.flags(), [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    std::vector<std::string> accounts;
    for (int connection = 0; connection < connections; ++connection) {
      accounts.push_back(PaddedChecks::accountOf(connection));
      made.addAccount(accounts.back(), std::string(PaddedChecks::kPassword), server::Preset::kStarter, "");
    }
    hashAtCost(made, accounts, std::string(PaddedChecks::kPassword), server::ServerOptions{}.passwordCost);
    veteran = addShieldedVeteran(made, home, "veteran", "secret", "Veteran");
  });
  const pid_t serverId = server.process().id();
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  server::HeldTally& tally = *steps.held();
  double before = 0;
  double most = 0;
  double cores = 0;
  double seconds = 0;
  PaddedCheckFigures counts;
  std::uint64_t bodiesSent = 0;
  for (auto _ : state) {
    before = memoryMiBOf(serverId, "VmRSS:");
    tally.most.store(0);
    tally.mostAllocated.store(0);
    steps.begin();
    const ServerCosts costs(server);
    ForkedCrowd<HeldBodiesCounts> holding(
        bodies > 0, [&](HeldBodiesCounts& held) { holdBodies(server::portOf(server.servicesUrl()), bodies, held); });
    ForkedCrowd<PaddedCheckCounts> crowd(connections > 0, [&](PaddedCheckCounts& crowdCounts) {
      PaddedChecks checks(server.port(), connections, crowdCounts);
      for (;;) pause();
    });
    const auto start = Clock::now();
    while (Clock::now() - start < kPaddedChecksFor) {
      most = std::max(most, memoryMiBOf(serverId, "VmRSS:"));
      std::this_thread::sleep_for(kSampleEvery);
    }
    seconds = secondsSince(start);
    cores = costs.cores();
    const PaddedCheckCounts& crowdCounts = crowd.counts();
    counts = {crowdCounts.connections,          crowdCounts.logins,        crowdCounts.loginsHeld,
              crowdCounts.loginsRefused,        crowdCounts.registrations, crowdCounts.registrationsMade,
              crowdCounts.registrationsRefused, crowdCounts.unanswered};
    bodiesSent = holding.counts().sent;
    crowd.stop();
    holding.stop();
    state.SetIterationTime(seconds);
  }
  const double highWater = memoryMiBOf(serverId, "VmHWM:");
  const double allocatedMost = static_cast<double>(tally.mostAllocated) / kMiB;
  const double heldMost = static_cast<double>(tally.most) / kMiB;
  const std::uint64_t hashes = steps.countOf(server::Step::kHash) + steps.countOf(server::Step::kSharedHash);
  steps.report(state, seconds);
  std::vector<std::string> failures;
  const auto note = [&](bool holds, const std::string& failure) {
    if (!holds) failures.push_back(failure);
  };
  // A server that answered the logins without their hashes, or turned every one away, would hold nothing for them.
  note(counts.loginsHeld > 0, "no padded login held");
  note(counts.registrationsMade > 0, "no padded registration made an account");
  // The 512 padded requests, 64 MiB, waiting for their hashes, fill the frames' bound, and the connections ended at
  // the shared one are theirs, each keeping its whole request aside for its hash: a server that ended or answered them
  // before their hashes, or let go of their padding as it read it, would end none while they wait, or those that kept
  // little aside, and the hashes' tables alone, 32 MiB each, can fill the bound without them. What counts is what the
  // request that waits for its hashes keeps aside, not a frame still coming, which any long frame would hold.
  const std::uint64_t ended = tally.endedAtBound;
  const std::uint64_t endedChecking = tally.endedChecking;
  const std::uint64_t endedLogins = tally.endedCheckingLogins;
  const double endedHeldKiB = ended == 0 ? 0 : static_cast<double>(tally.endedHeld) / static_cast<double>(ended) / 1024;
  const double endedAsideKiB =
      endedChecking == 0 ? 0
                         : static_cast<double>(tally.endedCheckingAside) / static_cast<double>(endedChecking) / 1024;
  const double paddedKiB = static_cast<double>(server::logs::kMostPlainFrame) / 1024;
  note(connections == 0 || (endedChecking > 0 && endedAsideKiB >= paddedKiB / 2),
       fmt::format("{} connections ended at the bound while their requests waited for hashes, keeping {:.1f} KiB "
                   "aside each, less than half a padded check's {:.0f} KiB ({} ended at the bound in all)",
                   endedChecking, endedAsideKiB, paddedKiB, ended));
  // Each connection sends a login and then a registration, by turns, so the checks that the server held, answered or
  // ended while they waited, are about half logins: a server that turned the padded logins away before it held them,
  // and held the registrations alone, falls short of a quarter.
  const std::uint64_t checksHeld = endedChecking + static_cast<std::uint64_t>(counts.loginsHeld) +
                                   static_cast<std::uint64_t>(counts.registrationsMade);
  const std::uint64_t loginsHeldOrEnded = endedLogins + static_cast<std::uint64_t>(counts.loginsHeld);
  note(connections == 0 || loginsHeldOrEnded * 4 >= checksHeld,
       fmt::format("of {} padded checks that the server held, {} were logins, under a quarter", checksHeld,
                   loginsHeldOrEnded));
  note(hashes >= static_cast<std::uint64_t>(counts.loginsHeld + counts.registrationsMade),
       fmt::format("the server answered {} logins and made {} accounts with {} hashes", counts.loginsHeld,
                   counts.registrationsMade, hashes));
  note(bodies == 0 || bodiesSent >= server::HttpServices::kMostHeld,
       fmt::format("the held bodies got {:.1f} MiB to the services, less than their room",
                   static_cast<double>(bodiesSent) / kMiB));
  const double mostForOthers = (server::LocalServer::kMostHeldForOthers + kMaxFramePayload) / kMiB;
  note(heldMost <= mostForOthers,
       fmt::format("the connections and hashes held {:.1f} MiB, past {:.0f}", heldMost, mostForOthers));
  // What was allocated beside what the bound counted, at least: the most allocated less the most counted, whenever each
  // was. A check that waits for its hash holding its request outside the bound shows here, however far within 200 MB
  // the whole stays: 512 such requests of 128 KiB are 64 MiB.
  const double besideTheBound = allocatedMost - heldMost;
  const double mostBesideTheBound = kHeapBesideTheBoundsMiB + (bodies > 0 ? kServicesHoldMiB : 0);
  note(besideTheBound <= mostBesideTheBound,
       fmt::format("the server allocated {:.1f} MiB beside the {:.1f} MiB that its bound counted, past the {:.0f} MiB "
                   "that its records, the loop's books{} may hold",
                   besideTheBound, heldMost, mostBesideTheBound, bodies > 0 ? " and the services" : ""));
  // The whole server among them, by the system where it tells and else by the server's own count.
  constexpr double kMostAmongThemMiB = 200.0 * 1000 * 1000 / kMiB;
  const double peak = kResidentTells ? std::max(most, highWater) : allocatedMost;
  note(peak <= kMostAmongThemMiB, fmt::format("the server held {:.1f} MiB beside the padded checks{}, past {:.1f}",
                                              peak, kResidentTells ? " (resident)" : "", kMostAmongThemMiB));
  state.counters["before_MiB"] = before;
  state.counters["most_MiB"] = most;
  state.counters["high_water_MiB"] = highWater;
  state.counters["allocated_most_MiB"] = allocatedMost;
  state.counters["held_for_others_most_MiB"] = heldMost;
  state.counters["allocated_beside_bound_MiB"] = besideTheBound;
  state.counters["ended_at_bound"] = static_cast<double>(ended);
  state.counters["ended_held_KiB"] = endedHeldKiB;
  state.counters["ended_checking"] = static_cast<double>(endedChecking);
  state.counters["ended_checking_logins"] = static_cast<double>(endedLogins);
  state.counters["ended_aside_KiB"] = endedAsideKiB;
  state.counters["hashes"] = static_cast<double>(hashes);
  state.counters["connections"] = counts.connections;
  state.counters["logins"] = counts.logins;
  state.counters["logins_held"] = counts.loginsHeld;
  state.counters["logins_refused"] = counts.loginsRefused;
  state.counters["registrations"] = counts.registrations;
  state.counters["registrations_made"] = counts.registrationsMade;
  state.counters["registrations_refused"] = counts.registrationsRefused;
  state.counters["unanswered"] = counts.unanswered;
  state.counters["bodies_MiB_sent"] = static_cast<double>(bodiesSent) / kMiB;
  state.counters["server_cores"] = cores;
  server.process().stop();
  note(veteran.changesIn(server.home()).empty(), veteran.changesIn(server.home()));
  failWithFigures(state, failures, "MemoryBesidePaddedChecks");
}
BENCHMARK(BM_MemoryBesidePaddedChecks)
    ->ArgNames({"connections", "held_bodies"})
    ->Args({512, 32})
    ->Args({512, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

struct VisitorCounts {
  std::atomic<int> entered = 0;
  std::atomic<int> failed = 0;  // Logins, roles or entries that were not answered as they are for a new player.
};

// Whether each visitor names its chief before it goes, as every ranking then weighs it.
enum class Naming { kNone, kEach };

// Channels' players that each make an account by a first login, enter its new role once and go: on a thread for each
// of so many addresses, two to a network, each address making as many as its hour allows, one at a time.
class OnceVisitors {
 public:
  static constexpr int kAddresses = 50;
  static constexpr int kPerAddress = server::NewAccountsBySource::kPerAddress;

  OnceVisitors(int port, VisitorCounts& counts, Naming naming) : port_(port), counts_(counts), naming_(naming) {
    for (int address = 0; address < kAddresses; ++address) threads_.emplace_back([this, address] { visit(address); });
  }

  // 127.0.N.1 and 127.0.N.2 for network N.
  static std::uint32_t hostOf(int address) {
    return 0x7F000000U | static_cast<std::uint32_t>(address / 2 + 1) << 8 | static_cast<std::uint32_t>(address % 2 + 1);
  }

  // Of letters alone, one for each visitor.
  static std::string chiefOf(int address, int visitor) {
    std::string name = "Once";
    for (int digits = address * kPerAddress + visitor, place = 0; place < 4; ++place, digits /= 26) {
      name += static_cast<char>('a' + digits % 26);
    }
    return name;
  }

 private:
  void visit(int address) {
    for (int visitor = 0; visitor < kPerAddress; ++visitor) {
      const std::string name = fmt::format("once{:02}x{:03}", address, visitor);
      try {
        RawClient client(port_, {}, hostOf(address));
        const auto deadline = Clock::now() + kLongestWait;
        const auto login = client.ask<LoginReply>(
            LoginRequest{.account = name, .platform = 1, .session = "token of " + name}, deadline);
        const auto made = login && login->result == FLAG_LOGIN_SUCC
                              ? client.ask<CreateRoleReply>(CreateRoleRequest{}, deadline)
                              : std::nullopt;
        const auto entered = made && made->result == FLAG_CREATE_PLAYER_SUCC
                                 ? client.ask<EnterReply>(EnterRequest{made->playerId}, deadline)
                                 : std::nullopt;
        const auto named =
            naming_ == Naming::kEach && entered && entered->result == FLAG_ENTER_SUCC
                ? client.ask<GiveNameReply>(GiveNameRequest{.name = chiefOf(address, visitor), .sex = 1}, deadline)
                : std::nullopt;
        const bool isDone = entered && entered->result == FLAG_ENTER_SUCC &&
                            (naming_ == Naming::kNone || (named && named->result == FLAG_GIVE_NAME_SUCC));
        ++(isDone ? counts_.entered : counts_.failed);
      } catch (const std::exception&) {
        ++counts_.failed;
      }
    }
  }

  int port_;
  VisitorCounts& counts_;
  Naming naming_;
  std::vector<std::jthread> threads_;
};

// The memory that the server holds of accounts while 10,000 channels' players, from 50 addresses of 25 networks, each
// make an account, enter once and go, in a process of their own: the allocator's bytes in use and the resident
// memory before they come, once half of them have entered and once all have and a few seconds have gone by, with the
// entries made. It fails where they were not made and entered, where the second half grew what the server allocated as
// the first did, where all of them left more allocated than the bound of what a connection's buffers may hold, or
// where the veteran's holdings, or the accounts that entered, were not as they were after a kill. Where each names its
// chief, every ranking weighs all of them after: the start after the kill is timed, and it fails where a sample of them
// does not find another by its name.
void accountsThatEnterOnce(benchmark::State& state, Naming naming) {
  raiseDescriptorLimit();
  ShieldedVeteran veteran;
  StepWindow steps;
  std::vector<std::string> flags = kServerFlags;
  std::ranges::copy(steps.flags(), std::back_inserter(flags));
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    veteran = addShieldedVeteran(made, home, "veteran", "secret", "Veteran");
  });
  const pid_t serverId = server.process().id();
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  server::HeldTally& tally = *steps.held();
  // The server reads its allocator's count every 100 ms; a moment after the last change it tells what is held.
  const auto allocatedMiB = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const auto end = Clock::now() + std::chrono::seconds(5); tally.allocated == 0 && Clock::now() < end;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return static_cast<double>(tally.allocated) / kMiB;
  };
  constexpr int kVisitors = OnceVisitors::kAddresses * OnceVisitors::kPerAddress;
  double before = 0;
  double allocatedBefore = 0;
  double atHalf = 0;
  double allocatedAtHalf = 0;
  double after = 0;
  double allocatedAfter = 0;
  double most = 0;
  double cores = 0;
  int entered = 0;
  int failed = 0;
  for (auto _ : state) {
    before = memoryMiBOf(serverId, "VmRSS:");
    allocatedBefore = allocatedMiB();
    tally.mostAllocated.store(0);
    const ServerCosts costs(server);
    ForkedCrowd<VisitorCounts> crowd(
        true, [&](VisitorCounts& counts) { OnceVisitors visitors(server.port(), counts, naming); });
    const auto start = Clock::now();
    const auto doneWith = [&] { return crowd.counts().entered + crowd.counts().failed; };
    const auto end = start + std::chrono::minutes(5);
    for (bool halfTaken = false; doneWith() < kVisitors && Clock::now() < end;) {
      most = std::max(most, memoryMiBOf(serverId, "VmRSS:"));
      if (!halfTaken && doneWith() >= kVisitors / 2) {
        halfTaken = true;
        atHalf = memoryMiBOf(serverId, "VmRSS:");
        allocatedAtHalf = static_cast<double>(tally.allocated) / kMiB;
      }
      std::this_thread::sleep_for(kSampleEvery);
    }
    state.SetIterationTime(secondsSince(start));
    cores = costs.cores();
    entered = crowd.counts().entered;
    failed = crowd.counts().failed;
    crowd.stop();
    std::this_thread::sleep_for(kSettleFor);
    after = memoryMiBOf(serverId, "VmRSS:");
    allocatedAfter = allocatedMiB();
  }
  state.counters["entered"] = entered;
  state.counters["failed"] = failed;
  state.counters["before_MiB"] = before;
  state.counters["at_half_MiB"] = atHalf;
  state.counters["after_MiB"] = after;
  state.counters["most_MiB"] = most;
  state.counters["high_water_MiB"] = memoryMiBOf(serverId, "VmHWM:");
  state.counters["allocated_before_MiB"] = allocatedBefore;
  state.counters["allocated_at_half_MiB"] = allocatedAtHalf;
  state.counters["allocated_after_MiB"] = allocatedAfter;
  state.counters["allocated_most_MiB"] = static_cast<double>(tally.mostAllocated) / kMiB;
  state.counters["server_cores"] = cores;
  // The loop's own work, the letting go of the players who went among it.
  state.counters["tick_most_ms"] = steps.mostsSinceLast()[static_cast<std::size_t>(server::Step::kTick)];
  std::vector<std::string> failures;
  if (entered < kVisitors * 95 / 100) {
    failures.push_back(fmt::format("{} of {} channels' players made an account and entered{}", entered, kVisitors,
                                   naming == Naming::kEach ? " and named it" : ""));
  }
  // What each of the second half left allocated: a named one keeps its summary, some 0.2 KiB.
  state.counters["second_half_KiB_each"] = (allocatedAfter - allocatedAtHalf) * 1024 / (kVisitors / 2.0);
  if (allocatedBefore == 0) failures.emplace_back("the server counted none of its allocator's bytes");
  // A player read is some 10 KiB, so the second half held would grow what the server allocated by 50 MiB, and all of
  // them by 100; what each account's spending of the loop's time keeps for a minute, some 0.7 KiB, it may keep.
  constexpr double kMostSecondHalfMiB = 12;
  if (allocatedAfter - allocatedAtHalf > kMostSecondHalfMiB) {
    failures.push_back(fmt::format("the second half of them grew what the server allocated by {:.1f} MiB, past {:.0f}",
                                   allocatedAfter - allocatedAtHalf, kMostSecondHalfMiB));
  }
  constexpr double kMostKeptMiB = 24;
  if (allocatedAfter - allocatedBefore > kMostKeptMiB) {
    failures.push_back(fmt::format("the server kept {:.1f} MiB allocated after them, past {:.0f}",
                                   allocatedAfter - allocatedBefore, kMostKeptMiB));
  }
  // Beside what it allocated, the allocator keeps up to its bound of freed memory before it hands pages back.
  constexpr double kMostResidentKeptMiB = kMostKeptMiB + server::kMostKeptFree / kMiB;
  if (kResidentTells && after - before > kMostResidentKeptMiB) {
    failures.push_back(fmt::format("the server kept {:.1f} MiB resident after them, past {:.0f}", after - before,
                                   kMostResidentKeptMiB));
  }
  // A kill after them loses nothing of the veteran's, and each of a sample of them enters again as the same player.
  server.kill();
  if (const std::string changed = veteran.changesIn(server.home()); !changed.empty()) failures.push_back(changed);
  const auto restarted = Clock::now();
  server.restart();
  state.counters["start_after_kill_s"] = secondsSince(restarted);
  // What the start read of them: the summaries of the named, not their records.
  state.counters["start_high_water_MiB"] = memoryMiBOf(server.process().id(), "VmHWM:");
  int again = 0;
  for (int address = 0; address < OnceVisitors::kAddresses; address += 7) {
    const std::string name = fmt::format("once{:02}x{:03}", address, OnceVisitors::kPerAddress - 1);
    RawClient client(server.port(), {}, OnceVisitors::hostOf(address));
    const auto deadline = Clock::now() + kLongestWait;
    const auto login =
        client.ask<LoginReply>(LoginRequest{.account = name, .platform = 1, .session = "token of " + name}, deadline);
    const auto role =
        login && login->result == FLAG_LOGIN_SUCC ? client.ask<GetRoleReply>(GetRoleRequest{}, deadline) : std::nullopt;
    const auto enter = role && role->result == FLAG_GET_ROLE_SUCC && role->playerId != 0
                           ? client.ask<EnterReply>(EnterRequest{role->playerId}, deadline)
                           : std::nullopt;
    again += enter && enter->result == FLAG_ENTER_SUCC;
    if (!enter || enter->result != FLAG_ENTER_SUCC) failures.push_back(fmt::format("{} did not enter again", name));
    if (naming == Naming::kNone || !enter || enter->result != FLAG_ENTER_SUCC) continue;
    const std::string other = OnceVisitors::chiefOf((address + 1) % OnceVisitors::kAddresses, 0);
    const auto found = client.ask<SearchFriendReply>(SearchFriendRequest{other}, deadline);
    if (!found || found->players.size() != 1) failures.push_back(fmt::format("{} did not find {}", name, other));
  }
  state.counters["entered_again"] = again;
  failWithFigures(state, failures,
                  naming == Naming::kEach ? "accounts that name themselves once" : "accounts that enter once");
}

void BM_MemoryBesideAccountsThatEnterOnce(benchmark::State& state) { accountsThatEnterOnce(state, Naming::kNone); }
BENCHMARK(BM_MemoryBesideAccountsThatEnterOnce)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_MemoryBesideAccountsThatNameThemselvesOnce(benchmark::State& state) {
  accountsThatEnterOnce(state, Naming::kEach);
}
BENCHMARK(BM_MemoryBesideAccountsThatNameThemselvesOnce)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Takes all that has arrived, as a client reads all that it is sent: one look takes a piece of it, and the world's
// chat beside the crowd sends each player in the game more than a piece at each of its turns, which the server would
// hold for it, unsent, until it ended the connection. False once the connection has ended.
bool readAllArrived(RawClient& client) {
  constexpr int kMostLooks = 1024;  // Of 16 KiB each: beyond, the next turn takes the rest.
  for (int look = 0; look < kMostLooks; ++look) {
    pollfd readable{client.descriptor(), POLLIN, 0};
    if (::poll(&readable, 1, 0) <= 0) return true;
    if (!client.readArrived()) return false;
  }
  return true;
}

// A search's answer, the village that it found, and the sign of the battle, which comes before it where it found one.
struct Search {
  bool found = false;
  int defenderId = 0;
  std::optional<std::string> sign;
  std::optional<OpponentBattle> battle;
  WireBytes reply;  // The answer as it came, which tells one village as it stands from another.
};

// `meanwhile` is done at each look, as the rest of a crowd in one process goes on while one waits.
std::optional<Search> searched(RawClient& rogue, const std::function<void()>& meanwhile = {}) {
  constexpr int kLookMs = 100;
  Search search;
  for (const auto deadline = Clock::now() + kLongestWait; Clock::now() < deadline;) {
    if (meanwhile) meanwhile();
    while (const std::optional<Packet> packet = rogue.nextArrived()) {
      if (packet->id == BattleSignPush::kId) search.sign = decode<BattleSignPush>(packet->body).value().sign;
      if (packet->id != MultiBattleReply::kId) continue;
      const MultiBattleReply reply = decode<MultiBattleReply>(packet->body).value();
      search.found = reply.result == FLAG_REQUEST_BATTLE_SUCC;
      search.defenderId = search.found ? reply.battle.playerId : 0;
      if (search.found) search.battle = reply.battle;
      search.reply = packet->body;
      return search;
    }
    pollfd readable{rogue.descriptor(), POLLIN, 0};
    if (::poll(&readable, 1, kLookMs) > 0 && !rogue.readArrived()) return std::nullopt;
  }
  return std::nullopt;
}

constexpr int kStoreRogues = 50;
// The barbarians that each log drops, by default; the benchmarks run the smallest army and the largest that the game
// allows beside it.
constexpr int kRogueTroops = 20;
// As an argument: the largest army, all that the camps hold at the highest town hall, in barbarians.
constexpr int kLargestArmy = -1;
// Drops a frame apart, on as many places along the map's edge, and again on the same ones past them.
constexpr int kDropPlaces = 20;

// The rogues' army: so many barbarians of their level.
struct RogueArmy {
  int troops = kRogueTroops;
  int level = 1;
};

// All that the camps hold at the highest town hall, in barbarians of the player's level.
const BuildingRow& topLevelOf(int subType) {
  const BuildingRow* row = &config::getBuildingConfig(subType, 1);
  while (const BuildingRow* next = config::nextLevelOf(*row)) row = next;
  return *row;
}

int largestArmyOf(const server::Player& player) {
  int camps = 0;
  for (int townHall = 1; townHall <= topLevelOf(TOWNHALL_TYPE).level; ++townHall)
    camps = std::max(camps, config::getBuildingLimitNum(townHall, ARMYCAMP_TYPE));
  return camps * topLevelOf(ARMYCAMP_TYPE).housing_space /
         std::max(1, server::unitRow(player, ARMY_BARBARIAN).housing_space);
}

Point dropPlaceOf(int troop) { return {0.5 + troop % kDropPlaces, 0.5}; }
// Battles of each rogue a minute that its troops last for, as a fought battle spends the troops that it dropped: of
// the longest reports, twice what the allowance of interim reports has fought of one account's; of the fought ones,
// more than a rogue that waits for each answer sends.
constexpr int kStockedBattlesAMinute = 4;
constexpr int kStockedFoughtBattlesAMinute = 120;

// How the rogues report their battles: with the longest interim report, which no fight of their army logs; or with
// their army's own fight of the village found, short and fought through, so that what is kept is as large as such a
// fight makes it and the rows fill as fast as the server answers.
enum class StoreReports { kLongest, kFought };

// The paths of every target change that the rogues report, the same steps off the map, where no fight's path goes:
// nothing compares a path, so a server that kept the entries that a report carried rather than its own fight's would
// keep these.
const std::vector<Point> kMarkedPath(kPathSteps, Point{-1.5, -2.5});

bool isMarked(const replayAction& entry) { return !entry.path.empty() && entry.path == kMarkedPath; }

// The longest log of a battle whose army is a rogue's: each of its troops dropped, a frame apart, as the client logs
// a drop, and then a troop's change of target again and again, to as many entries as a log can say less its end.
std::vector<replayAction> longestLogOfRogues(const RogueArmy& army) {
  std::vector<replayAction> log;
  for (int troop = 0; troop < army.troops; ++troop) {
    const Point place = dropPlaceOf(troop);
    log.push_back({.type = C2S_SEND_ARMY,
                   .time = troop,
                   .id = troop + 1,
                   .x = place.x,
                   .y = place.y,
                   .armyType = ARMY_BARBARIAN,
                   .armyLevel = army.level});
  }
  while (log.size() + 1 < kLongestLog) {
    log.push_back({.type = C2S_UPDATE_TARGET, .time = army.troops, .id = 1, .targetID = 2, .path = kMarkedPath});
  }
  return log;
}

// The battle as a rogue's army fights it: its troops, of their level, dropped as the longest log drops them.
battleData rogueBattleOf(const OpponentBattle& found, const RogueArmy& army) {
  battleData battle = unpackOpponentBattle(found, BATTLE_MODE_PVP);
  battle.army[ARMY_BARBARIAN] = {.type = ARMY_BARBARIAN, .lv = army.level, .count = army.troops};
  return battle;
}

std::vector<RaidDrop> rogueDrops(const RogueArmy& army) {
  std::vector<RaidDrop> drops;
  for (int troop = 0; troop < army.troops; ++troop) drops.push_back({troop, ARMY_BARBARIAN, dropPlaceOf(troop)});
  return drops;
}

// The interim reports of rogues that fight each battle found in their own simulation, as a client does, and report its
// whole log, to its end, every path marked: short, and fought through by the server. The log of each village as it
// stands is fought once.
class FoughtReports {
 public:
  FoughtReports(const RogueArmy& army, Settings keys) : army_(army), keys_(std::move(keys)) {}

  WireBytes frameFor(const Search& search) {
    static constexpr std::size_t kVillagesKept = 256;
    auto fought = logs_.find(search.reply);
    if (fought == logs_.end()) {
      if (logs_.size() >= kVillagesKept) logs_.clear();
      HeadlessRaid raid(rogueBattleOf(search.battle.value(), army_), rogueDrops(army_));
      raid.run();
      std::vector<replayAction> log = raid.avatar().GetBattleRecorder().log().report();
      for (replayAction& entry : log) {
        if (!entry.path.empty()) entry.path = kMarkedPath;
      }
      fought = logs_.emplace(search.reply, std::move(log)).first;
    }
    BattleTempDataRequest report = signerOf(search.sign.value(), keys_).interim({.percent = 10}, {});
    report.actions = fought->second;
    entries_ = report.actions.size();
    WireBytes frame;
    appendFrame(frame, toPayload(encode(report)));
    return frame;
  }

 private:
  RogueArmy army_;
  Settings keys_;
  std::map<WireBytes, std::vector<replayAction>> logs_;
  std::size_t entries_ = 0;

 public:
  // Of the last report made.
  std::size_t entries() const { return entries_; }
};

// What the store's crowds tell the measure.
struct StoreCrowdCounts {
  static constexpr int kPlayerIds = 512;  // Players of greater ids are not counted by player.
  std::atomic<int> settled = 0;           // Battles settled by the next search or entry after their report.
  std::atomic<int> reports = 0;           // Interim reports sent whole, or lines said.
  std::atomic<int> reportsRead = 0;       // Reports that the server had read, as a request after each was answered.
  // Of the reports sent, those whose answer has not come, nor their connection ended, and those whose battle has not
  // been settled since: at the end, those that the run cut short. Each rises before the report is counted as sent and
  // falls after it is counted as read or settled, so that a crowd killed between the two counts no report as lost.
  std::atomic<int> awaited = 0;
  std::atomic<int> underWay = 0;
  // Reports whose connection the server ended before the answer after them came: the server may or may not have read
  // them, and the rogue comes back and reports its next battle.
  std::atomic<int> endedBeforeTheirAnswer = 0;
  // Those, by the rogue that sent them.
  std::array<std::atomic<int>, kPlayerIds> endedBeforeTheirAnswerBy{};
  // Set by the measure at the end of its run: the rogues send no more reports, and read the answers still to come.
  std::atomic<bool> isOver = false;
  // The crowd's processes past the first, which the measure made, so that their cores are counted with its.
  std::array<std::atomic<pid_t>, 8> processes{};
  // By player: battles whose report was read and which were settled since, as raider and as defender; and the one
  // reported and not yet settled, on each defender.
  std::array<std::atomic<int>, kPlayerIds> settledBy{};
  std::array<std::atomic<int>, kPlayerIds> settledOn{};
  std::array<std::atomic<int>, kPlayerIds> underWayOn{};
  // Battles settled whose report the server may or may not have read, as its connection ended before the answer after
  // it came, by raider and by defender.
  std::array<std::atomic<int>, kPlayerIds> unsureBy{};
  std::array<std::atomic<int>, kPlayerIds> unsureOn{};
  // The most entries that a rogue's own fight of a village logged, to its end.
  std::atomic<int> mostFoughtEntries = 0;
  // The milliseconds from the crowd's start until each rogue's settled battles came to fill its rows, 0 until then.
  std::array<std::atomic<int>, kPlayerIds> filledAtMs{};
};

// What a report costs of its account's allowance, where the server reads it.
std::size_t costOfReport(const WireBytes& frame) {
  return server::logs::costOf(false, frame.size(), fromPayload(WireView(frame).subspan(4)).value().body.size());
}
std::size_t costOfReport(const LongestInterimReports& reports) { return costOfReport(reports.frameFor("")); }

// What a rogue's reports have spent of its account's allowance of interim reports, by its own reckoning: a rogue that
// means every report to be fought sends the next only where the allowance has room for all of it, as one that is not
// read costs it what it carried and leaves less room in each minute after. Each counts from when a request after it
// was answered, which is no earlier than the server read it, until a window and the server's slice of it have passed.
class ReportPace {
 public:
  // When a report of so many bytes has room: at once, or once the oldest reports that leave none have been let go of.
  Clock::time_point roomAt(std::size_t cost) {
    const auto now = Clock::now();
    while (!read_.empty() && read_.front().at + kForgotten <= now) {
      spent_ -= read_.front().cost;
      read_.pop_front();
    }
    std::size_t spent = spent_;
    if (spent + cost <= kAllowed) return now;
    for (const Read& read : read_) {
      spent -= read.cost;
      if (spent + cost <= kAllowed) return read.at + kForgotten;
    }
    return now;
  }
  void sent(std::size_t cost) {
    awaited_ = cost;
    isAwaited_ = true;
  }
  // A connection ended by the server, as at its bound on what connections hold, may have had its account's whole
  // allowance spent: nothing is sent until a window has passed.
  void spentAll() {
    read_.assign(1, {Clock::now(), kAllowed});
    spent_ = kAllowed;
    isAwaited_ = false;
  }
  void read() {
    read_.push_back({Clock::now(), awaited_});
    spent_ += awaited_;
    isAwaited_ = false;
  }
  bool isAwaited() const { return isAwaited_; }

 private:
  static constexpr auto kForgotten = server::logs::kAllowanceWindow + std::chrono::seconds(2);
  static constexpr std::size_t kAllowed = server::logs::kInterimBytesPerMinute;
  struct Read {
    Clock::time_point at;
    std::size_t cost = 0;
  };
  std::deque<Read> read_;  // The oldest first.
  std::size_t spent_ = 0;  // By those.
  std::size_t awaited_ = 0;
  bool isAwaited_ = false;
};

// Rogues one after another: each, once its allowance has room for another report, searches, which settles its last
// battle by its last report, and reports the battle found, signed rightly, and then asks its role, whose answer tells
// that the report was read. Each reads all that comes to it, as the world's chat does beside them, and beats as a
// client does, so that the server ends none of them for want of either while it waits for room. The rogues from
// `first` to before `last`, in a process of their own.
void reportingRogues(int port, const RogueArmy& army, StoreReports kind, const std::vector<int>& rogueIds,
                     StoreCrowdCounts& counts, std::size_t first, std::size_t last) {
  const auto start = Clock::now();
  const Settings keys = loadSettings();
  const LongestInterimReports longest(longestLogOfRogues(army), keys);
  FoughtReports fought(army, keys);
  // What the next report is taken to cost until it is made: the longest's, or the most that a fought one has.
  std::size_t nextCost = kind == StoreReports::kLongest ? costOfReport(longest) : 0;
  const auto enter = [port](int index) {
    RawClient rogue(port);
    return rogue.enterExisting(fmt::format("rogue{:02}", index), "secret", Clock::now() + kLongestWait) == 0
               ? std::nullopt
               : std::optional(std::move(rogue));
  };
  const auto counted = [](int id) { return id > 0 && id < StoreCrowdCounts::kPlayerIds; };
  std::vector<std::optional<RawClient>> clients(kStoreRogues);
  std::vector<ReportPace> paces(clients.size());
  std::vector<Clock::time_point> beatAt(clients.size());
  std::vector<int> defenderOf(clients.size());  // Of the battle reported and not yet settled, 0 where none.
  std::vector<bool> isRead(clients.size());     // Whether that battle's report is known to have been read.
  // Its reported battle is settled, by its entry or its next search.
  const auto settle = [&](std::size_t index) {
    const int rogue = rogueIds[index];
    const int defender = std::exchange(defenderOf[index], 0);
    if (defender == 0) return;
    ++counts.settled;
    --counts.underWay;
    if (counted(defender)) {
      ++(isRead[index] ? counts.settledOn : counts.unsureOn)[defender];
      --counts.underWayOn[defender];
    }
    if (!isRead[index]) {
      if (counted(rogue)) ++counts.unsureBy[rogue];
    } else if (counted(rogue) && ++counts.settledBy[rogue] == server::Store::kLogLength) {
      counts.filledAtMs[rogue] = static_cast<int>(secondsSince(start) * 1000);
    }
  };
  const auto beat = std::chrono::seconds(GS_HEART_INTER);
  // Each beats on its own time, whatever it waits for, as a client does; one that the system has no room for is tried
  // again at the next look, and one that went in part has broken its stream, which ends its connection.
  std::vector<bool> isBroken(clients.size());
  const auto beatIfDue = [&](std::size_t index) {
    std::optional<RawClient>& rogue = clients[index];
    if (!rogue || isBroken[index] || Clock::now() < beatAt[index]) return;
    if (rogue->sendAtOnce(HeartRequest{})) {
      beatAt[index] = Clock::now() + beat;
    } else if (!rogue->tookNone()) {
      isBroken[index] = true;
    }
  };
  for (;;) {
    auto soonest = Clock::now() + std::chrono::milliseconds(100);
    for (std::size_t index = first; index < last; ++index) {
      std::optional<RawClient>& rogue = clients[index];
      ReportPace& pace = paces[index];
      // A report awaits the answer of the request after it, which comes once the server has read it, and fought it.
      beatIfDue(index);
      if (rogue) {
        bool answered = false;
        const bool holds = readAllArrived(*rogue) && !isBroken[index];
        while (const std::optional<Packet> packet = rogue->nextArrived()) answered |= packet->id == GetRoleReply::kId;
        if (answered && pace.isAwaited()) {
          pace.read();
          isRead[index] = true;
          ++counts.reportsRead;
          --counts.awaited;
        } else if (!holds) {
          if (pace.isAwaited()) {
            ++counts.endedBeforeTheirAnswer;
            if (counted(rogueIds[index])) ++counts.endedBeforeTheirAnswerBy[rogueIds[index]];
            --counts.awaited;
          }
          if (!isBroken[index]) pace.spentAll();
          isBroken[index] = false;
          rogue.reset();
        } else if (pace.isAwaited()) {
          continue;
        }
      }
      if (counts.isOver) continue;
      const auto roomAt = pace.roomAt(nextCost);
      if (roomAt > Clock::now()) {
        soonest = std::min({soonest, roomAt, rogue ? beatAt[index] : roomAt});
        continue;
      }
      if (!rogue) {
        // A connection that the server ended: the rogue comes back, and its entry settles its battle.
        rogue = enter(static_cast<int>(index));
        if (!rogue) continue;
        beatAt[index] = Clock::now() + beat;
        settle(index);
      }
      rogue->send(MultiBattleRequest{});
      // While its search waits, as for the fight of its last report, the others beat on their own time. They read
      // what they are sent only in their own turns: one process reading the world's chat for all of them, packet by
      // packet, takes a core under the sanitizers and falls behind, so the server would end them at its bound anyway.
      const std::optional<Search> search = searched(*rogue, [&] {
        for (std::size_t other = first; other < last; ++other) {
          if (other != index) beatIfDue(other);
        }
      });
      if (!search) {
        pace.spentAll();
        rogue.reset();
        continue;
      }
      settle(index);
      if (!search->found || !search->sign) continue;
      const WireBytes report =
          kind == StoreReports::kLongest ? longest.frameFor(*search->sign) : fought.frameFor(*search);
      const std::size_t cost = costOfReport(report);
      if (kind == StoreReports::kFought) {
        nextCost = std::max(nextCost, cost);
        counts.mostFoughtEntries = std::max(counts.mostFoughtEntries.load(), static_cast<int>(fought.entries()));
      }
      ++counts.awaited;
      ++counts.underWay;
      rogue->write(report);
      rogue->send(GetRoleRequest{});
      ++counts.reports;
      pace.sent(cost);
      isRead[index] = false;
      defenderOf[index] = search->defenderId;
      if (counted(search->defenderId)) ++counts.underWayOn[search->defenderId];
    }
    std::this_thread::sleep_until(soonest);
  }
}

// The rogues in so many processes, each of its own share of them: while one rogue's search waits for the fight of its
// last report, the others of its process read nothing, and one process reading the world's chat for all of them falls
// behind under the sanitizers, so that the server would hold their chat unsent until it ended them at its bound. The
// others are ended with the first, whose process the measure kills.
constexpr std::size_t kRogueProcesses = 5;
static_assert(kRogueProcesses <= std::tuple_size_v<decltype(StoreCrowdCounts::processes)>);

void reportingRoguesApart(int port, const RogueArmy& army, StoreReports kind, const std::vector<int>& rogueIds,
                          StoreCrowdCounts& counts) {
  const std::size_t each = (rogueIds.size() + kRogueProcesses - 1) / kRogueProcesses;
  const pid_t crowd = getpid();
  for (std::size_t group = 1; group < kRogueProcesses; ++group) {
    const pid_t made = fork();
    if (made != 0) {
      counts.processes[group] = made;
      continue;
    }
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != crowd) _exit(1);
    reportingRogues(port, army, kind, rogueIds, counts, group * each, std::min(rogueIds.size(), (group + 1) * each));
  }
  reportingRogues(port, army, kind, rogueIds, counts, 0, std::min(rogueIds.size(), each));
}

// Beside them, in a process of its own, 100 players in the game who each say a full chat box in the world chat ten
// times a second, which the store keeps the newest of, and read what everybody says.
constexpr int kStoreChatters = 100;
constexpr std::size_t kChatBytes = kLongestChatLine;  // A full chat box, the longest line that is passed on.
constexpr auto kChatEvery = std::chrono::milliseconds(100);

void chattingCrowd(int port, StoreCrowdCounts& counts) {
  std::vector<std::optional<RawClient>> chatters(kStoreChatters);
  for (int line = 0;; ++line) {
    const auto next = Clock::now() + kChatEvery;
    for (std::size_t index = 0; index < chatters.size(); ++index) {
      std::optional<RawClient>& chatter = chatters[index];
      if (!chatter) {
        chatter.emplace(port);
        if (chatter->enterExisting(fmt::format("chatter{:03}", index), "secret", Clock::now() + kLongestWait) == 0) {
          chatter.reset();
          continue;
        }
      }
      // One whose line the system cannot take at once, or whose connection has ended, comes back.
      if (!chatter->sendAtOnce(ChatRequest{GLOBAL_CHAT, std::string(kChatBytes, static_cast<char>('a' + line % 26))}) ||
          !readAllArrived(*chatter)) {
        chatter.reset();
        continue;
      }
      ++counts.reports;
      while (chatter->nextArrived()) {
      }
    }
    std::this_thread::sleep_until(next);
  }
}

// What a kept replay holds.
struct KeptReplay {
  std::size_t entries = 0;
  std::size_t drops = 0;
  std::size_t bytes = 0;
  std::size_t marked = 0;  // Entries that carry a report's own path.
  bool isFought = false;   // It holds more than drops and an end: a fight's own entries.

  explicit KeptReplay(const BattleReportReply& replay) : bytes(encode(replay).body.size()) {
    const std::vector<replayAction>& actions = replay.battle.actions;
    entries = actions.size();
    for (const replayAction& action : actions) {
      drops += action.type == C2S_SEND_ARMY;
      marked += isMarked(action);
      isFought |= action.type != C2S_SEND_ARMY && action.type != C2S_BATTLE_END;
    }
  }
};

// How many entries the game's own fight of a replay's drops, in the village that it shows, logs from the first drop to
// the end: a replay may hold no more than that, whatever the report carried. A battle that dropped nothing logs no
// fight, and may keep its end alone.
std::size_t entriesOfOwnFight(const StoredBattle& stored) {
  if (std::ranges::none_of(stored.actions, [](const replayAction& action) { return action.type == C2S_SEND_ARMY; })) {
    return 1;
  }
  battleData battle;
  static_cast<Battleground&>(battle) = unpackReplay(stored);
  battle.battleMode = BATTLE_MODE_PVP;
  std::vector<RaidDrop> drops;
  for (const replayAction& action : stored.actions) {
    if (action.type != C2S_SEND_ARMY) continue;
    ArmyEntry& entry = battle.army[action.armyType];
    entry = {.type = action.armyType, .lv = action.armyLevel, .count = entry.count + 1};
    drops.push_back({action.time, action.armyType, {action.x, action.y}});
  }
  HeadlessRaid raid(battle, drops);
  raid.run();
  return raid.avatar().GetBattleRecorder().log().entries().size();
}

// How many reports of so many bytes the server's allowance lets one account have read, and fought, in so long from the
// first: each as soon as the room for its whole cost has come back, as the rogues pace theirs.
int reportsAllowedIn(Clock::duration run, std::size_t cost) {
  server::Allowance allowance(server::logs::kInterimBytesPerMinute, server::logs::kAllowanceWindow);
  const auto start = server::Allowance::Clock::now();
  int allowed = 0;
  for (auto at = start; at < start + run; at += std::chrono::milliseconds(100)) {
    for (; cost > 0 && allowance.room("rogue", at) >= cost; ++allowed) allowance.spend("rogue", cost, at);
  }
  return allowed;
}

// How long the rogues report before their settled battles fill their rows, at the pace that the allowance lets each
// go, and a minute more.
Clock::duration roomForRowsToFill(const RogueArmy& army) {
  const LongestInterimReports reports(longestLogOfRogues(army), loadSettings());
  const std::size_t aWindow = server::logs::kInterimBytesPerMinute / costOfReport(reports);
  return server::logs::kAllowanceWindow * (server::Store::kLogLength / std::max<std::size_t>(aWindow, 1) + 2);
}

// Each row of a rogue's attacks and of a village's defences is one of the battles settled by a rogue's report, as
// many as were settled, to the newest kLogLength, those whose report's reading is not known counting either way;
// where the run was long enough, each rogue's rows were filled. What is wrong, or empty.
std::string rowsAgainstBattles(const StoreCrowdCounts& counts, const std::map<int, int>& attackRows,
                               const std::map<int, int>& defenceRows, const std::vector<int>& rogueIds,
                               bool isLongEnough, benchmark::State& state) {
  constexpr int kBound = server::Store::kLogLength;
  std::string wrong;
  const auto check = [&](std::string_view kind, int id, int rows, int settled, int unsure, int underWay) {
    if (!wrong.empty()) return;
    if (rows > kBound) {
      wrong = fmt::format("player {} keeps {} {} rows, past the newest {}", id, rows, kind, kBound);
    } else if (rows < std::min(kBound, settled) || rows > std::min(kBound, settled + unsure + underWay)) {
      wrong = fmt::format("player {} keeps {} {} rows, of {} battles settled by its reports", id, rows, kind, settled);
    }
  };
  int fewest = kBound;
  int most = 0;
  int filledAtMs = 0;
  for (const int rogue : rogueIds) {
    const int rows = attackRows.contains(rogue) ? attackRows.at(rogue) : 0;
    const int settled = counts.settledBy[rogue];
    check("attack", rogue, rows, settled, counts.unsureBy[rogue], 1);
    fewest = std::min(fewest, rows);
    most = std::max(most, rows);
    filledAtMs = std::max(filledAtMs, counts.filledAtMs[rogue].load());
    if (isLongEnough && settled < kBound && wrong.empty()) {
      wrong =
          fmt::format("player {}'s rows were not filled: {} of its battles were settled by their reports in the run",
                      rogue, settled);
    }
  }
  int fewestDefences = kBound;
  int mostDefences = 0;
  for (const auto& [village, rows] : defenceRows) {
    check("defence", village, rows, counts.settledOn[village], counts.unsureOn[village], counts.underWayOn[village]);
    fewestDefences = std::min(fewestDefences, rows);
    mostDefences = std::max(mostDefences, rows);
  }
  state.counters["fewest_attack_rows"] = fewest;
  state.counters["most_attack_rows"] = most;
  state.counters["fewest_defence_rows"] = fewestDefences;
  state.counters["most_defence_rows"] = mostDefences;
  // Where every rogue's rows were filled: the minute of the run by which the last of them was.
  if (fewest == kBound) state.counters["rows_filled_at_minute"] = filledAtMs / 60'000.0;
  return wrong;
}

// How much the store grows while 50 rogues, in a process of their own, report each battle that they find with the
// longest interim report, signed rightly, as often as their allowance lets every report be fought, and have it settled
// by the next search; alone, and beside 100 players in a process of their own who chat ten times a second. A kept
// replay is no larger than the server's own fight of the army that was handed out logs, whatever the report carried.
// Each log opens with the drops of 20 troops, and each rogue holds 20 for every battle that can be fought in the run,
// so that the battles kept last, past the filling of its rows, are those of an army as much as the first. Each row
// holds the battles settled, to the newest 20 of each kind, and in a run long enough each rogue's rows fill.
void storeBesideReports(benchmark::State& state, StoreReports kind) {
  const bool isBesideChat = state.range(0) != 0;
  const auto reporting = std::chrono::minutes(state.range(1));
  constexpr auto kSampleStoreEvery = std::chrono::seconds(1);
  // What the store may grow by in the first three minutes: what the rogues' replays, at the newest 20 of each kind on
  // each row, and the battles under way hold, and little more. Once every rogue's rows are full, the oldest go as the
  // newest come, and the store's file grows by little more than the villages' rows that are still filling and the free
  // pages that it keeps within their bound; its log of changes, which a checkpoint cuts back to a bound of its own, may
  // hold more or less from one moment to the next.
  constexpr double kMostGrownMiB = 20;
  constexpr auto kMostGrownMiBAt = std::chrono::minutes(3);
  constexpr double kMostGrownOnceFullMiB = 2;
  // Whose kept replays are fought again at the end, the largest first: each fight takes as long as the battle.
  constexpr std::size_t kReplaysFought = 10;
  // The least share of what their allowance lets through that the rogues of the longest reports send in the run, or
  // the store was not measured under the crowd that it is bounded against: each rogue sends its next once the answer
  // after its last has come and the allowance has room again, so only the answers' waits keep it below.
  constexpr double kLeastOfAllowed = 0.9;
  raiseDescriptorLimit();
  StepWindow steps;
  std::vector<std::string> flags = kServerFlags;
  std::ranges::copy(steps.flags(), std::back_inserter(flags));
  ShieldedVeteran veteran;
  RaidLedger reached;  // The villages that the rogues are given, and the rogues.
  RogueArmy army{.troops = static_cast<int>(state.range(2))};
  int stocked = 0;  // The troops of each rogue before it reports.
  std::vector<int> rogueIds;
  std::vector<int> villageIds;
  ServerProcess server(flags, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    for (int village = 0; village < kOtherVillages + kStoreRogues; ++village)
      villageIds.push_back(made.addAccount(fmt::format("village{}", village), "secret", server::Preset::kLate,
                                           fmt::format("Home {}", village)));
    for (int rogue = 0; rogue < kStoreRogues; ++rogue) {
      const std::string account = fmt::format("rogue{:02}", rogue);
      rogueIds.push_back(made.addAccount(account, "secret", server::Preset::kLate, ""));
      made.edit(account, [&](server::Player& player) {
        if (army.troops == kLargestArmy) army.troops = largestArmyOf(player);
        const auto minutes = static_cast<int>(reporting.count());
        const int aMinute = kind == StoreReports::kLongest ? kStockedBattlesAMinute : kStockedFoughtBattlesAMinute;
        stocked = army.troops * aMinute * (minutes + 1);
        player.troops = {{ARMY_BARBARIAN, stocked}};
        const auto level = player.unitLevels.find(ARMY_BARBARIAN);
        army.level = level == player.unitLevels.end() ? 1 : level->second;
      });
    }
    for (int chatter = 0; chatter < (isBesideChat ? kStoreChatters : 0); ++chatter)
      made.addAccount(fmt::format("chatter{:03}", chatter), "secret", server::Preset::kStarter, "");
    // Shielded, so that no rogue's search is given its village.
    veteran = addShieldedVeteran(made, home, "veteran", "secret", "Veteran");
    for (int village = 0; village < kOtherVillages + kStoreRogues; ++village)
      reached.add(made, home, fmt::format("village{}", village), RaidLedger::Play::kOffline);
    for (int rogue = 0; rogue < kStoreRogues; ++rogue) {
      reached.add(made, home, fmt::format("rogue{:02}", rogue), RaidLedger::Play::kRaids);
      reached.cannotWinOutright(fmt::format("rogue{:02}", rogue));
    }
  });
  if (!steps.begin()) return state.SkipWithError("the server keeps no step times");
  const auto countedById = [](int id) { return id > 0 && id < StoreCrowdCounts::kPlayerIds; };
  if (!std::ranges::all_of(rogueIds, countedById) || !std::ranges::all_of(villageIds, countedById)) {
    return state.SkipWithError("a rogue's or a village's id is past what the crowd counts");
  }
  const std::uintmax_t before = storeSize(server.home());
  const int crowdSince = static_cast<int>(std::time(nullptr));  // In the server's clock, the battles' times.
  const int port = server.port();
  ForkedCrowd<StoreCrowdCounts> reporters(
      true, [&](StoreCrowdCounts& counts) { reportingRoguesApart(port, army, kind, rogueIds, counts); });
  ForkedCrowd<StoreCrowdCounts> chatters(isBesideChat, [&](StoreCrowdCounts& counts) { chattingCrowd(port, counts); });
  // Of all the rogues' processes: those past the first count from their making, a moment after it.
  const auto crowdCpu = [&reporters] {
    double seconds = cpuSecondsOf(reporters.id());
    for (const std::atomic<pid_t>& process : reporters.counts().processes) {
      if (process > 0) seconds += cpuSecondsOf(process);
    }
    return seconds;
  };
  const double crowdCpuBefore = crowdCpu();
  const double serverCpuBefore = cpuSecondsOf(server.process().id());
  double seconds = 0;
  std::uintmax_t most = before;
  // What the store and its log of changes have grown by at the end of each minute, to tell a store that levels off
  // from one that keeps growing.
  std::vector<std::uintmax_t> eachMinute;
  // And the store's file alone: its log of changes comes and goes within a bound of its own, which is weighed apart.
  std::vector<std::uintmax_t> fileEachMinute;
  const auto fileSize = [&server] { return sizeOf(server.home() / "server.db"); };
  for (auto _ : state) {
    const auto start = Clock::now();
    while (Clock::now() - start < reporting) {
      std::this_thread::sleep_for(kSampleStoreEvery);
      const std::uintmax_t now = storeSize(server.home());
      most = std::max(most, now);
      if (Clock::now() - start >= std::chrono::minutes(eachMinute.size() + 1)) {
        eachMinute.push_back(now);
        fileEachMinute.push_back(fileSize());
      }
    }
    seconds = secondsSince(start);
    state.SetIterationTime(seconds);
  }
  for (std::size_t minute = 0; minute < eachMinute.size(); ++minute) {
    state.counters[fmt::format("grown_MiB_at_minute_{:02}", minute + 1)] =
        static_cast<double>(eachMinute[minute] - before) / (1024 * 1024);
  }
  state.counters["reporters_cores"] = (crowdCpu() - crowdCpuBefore) / seconds;
  state.counters["server_cores"] = (cpuSecondsOf(server.process().id()) - serverCpuBefore) / seconds;
  // The rogues send nothing more and read the answers to what they sent: a report still unanswered after the longest
  // wait was lost, or never read, and counts against the run.
  reporters.counts().isOver = true;
  const auto over = Clock::now();
  while (reporters.counts().awaited > 0 && Clock::now() - over < kLongestWait)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  state.counters["answers_awaited_after_the_end_s"] = secondsSince(over);
  reporters.stop();
  chatters.stop();
  // The connections of each rogue that the server ended at its bound on what all connections hold, by its own count.
  std::map<int, std::uint64_t> roguesEndedAtBound;
  std::uint64_t allRoguesEndedAtBound = 0;
  for (const int id : rogueIds) allRoguesEndedAtBound += roguesEndedAtBound[id] = steps.endingsOf(id);
  state.counters["rogues_ended_at_bound"] = static_cast<double>(allRoguesEndedAtBound);
  // The server's own times of each step, such as the fights' and the reports' waits for them, tell why an answer
  // came late or a connection ended.
  steps.report(state, seconds);
  const int settled = reporters.counts().settled;
  const std::uintmax_t atEnd = storeSize(server.home());
  const double grownMiB = static_cast<double>(atEnd - before) / (1024 * 1024);
  const auto grownBy = [&](std::size_t minute) {
    return static_cast<double>(minute < eachMinute.size() ? eachMinute[minute - 1] - before : atEnd - before) /
           (1024 * 1024);
  };
  // The growth in the first three minutes, or in all of a shorter run, with what the reports sent within it added once
  // they were read.
  const double grownEarlyMiB = reporting <= kMostGrownMiBAt
                                   ? std::max(grownBy(static_cast<std::size_t>(kMostGrownMiBAt.count())), grownMiB)
                                   : grownBy(static_cast<std::size_t>(kMostGrownMiBAt.count()));
  // From the end of the minute after every rogue's rows were full, where that was before the last minute.
  std::optional<double> grownOnceFullMiB;
  int filledAtMs = 0;  // When the last rogue's rows were full.
  bool areAllFull = true;
  for (const int id : rogueIds) {
    const int at = reporters.counts().filledAtMs[id];
    areAllFull &= at > 0;
    filledAtMs = std::max(filledAtMs, at);
  }
  if (areAllFull) {
    const auto full = static_cast<std::size_t>(filledAtMs / 60'000 + 2);
    if (full < eachMinute.size()) {
      const auto fileAtEnd = static_cast<double>(fileSize());
      grownOnceFullMiB = (fileAtEnd - static_cast<double>(fileEachMinute[full - 1])) / (1024 * 1024);
    }
  }
  state.counters["grown_MiB_in_first_minutes"] = grownEarlyMiB;
  if (grownOnceFullMiB) state.counters["grown_MiB_once_rows_full"] = *grownOnceFullMiB;
  state.counters["battles_settled"] = settled;
  state.counters["interim_reports_sent"] = reporters.counts().reports.load();
  state.counters["chats_sent"] = chatters.counts().reports.load();
  state.counters["store_grown_MiB"] = grownMiB;
  state.counters["most_grown_MiB"] = static_cast<double>(most - before) / (1024 * 1024);
  state.counters["store_MiB_per_minute"] = grownMiB / (seconds / 60);
  state.counters["wal_MiB"] = static_cast<double>(sizeOf(server.home() / "server.db-wal")) / (1024 * 1024);
  // A report is fought as it comes, so a server that let the reports go unread fought none of them.
  const std::uint64_t fights = steps.countOf(server::Step::kFight);
  state.counters["reports_fought"] = static_cast<double>(fights);
  // What the kept replays hold, each of them once for the raider's row and the defender's.
  server.process().stop();
  const KeptStore keptStore = keptStoreOf(server.home(), crowdSince);
  std::vector<KeptReplay> replays;
  std::vector<StoredBattle> largest;
  std::string veteransChanges;
  RaidLedger::Weighed weighed;
  int troopsLeft = std::numeric_limits<int>::max();  // The fewest that a rogue holds at the end.
  long troopsSpent = 0;                              // By all the rogues, as the server books it.
  std::map<int, int> attackRows;                     // Of each rogue.
  std::map<int, int> defenceRows;                    // Of each village.
  std::size_t markedOnDefences = 0;                  // Entries of the villages' replays that carry a report's path.
  {
    server::LocalServer kept(server::ServerOptions::quick(server.home()));
    veteransChanges = veteran.changesIn(holdingsOf(kept, server.home(), veteran.account));
    weighed = reached.weigh(kept, server.home());
    std::vector<std::pair<std::size_t, StoredBattle>> byEntries;
    kept.editWorld([&](server::Exchange& exchange) {
      for (int rogue = 0; rogue < kStoreRogues; ++rogue) {
        const int id = exchange.store().account(fmt::format("rogue{:02}", rogue)).value().playerId;
        const server::Player* held = exchange.findPlayer(id);
        const int left = held ? server::valueOr(held->troops, ARMY_BARBARIAN, 0) : 0;
        troopsLeft = std::min(troopsLeft, left);
        troopsSpent += stocked - left;
        attackRows[id] = static_cast<int>(exchange.store().log(id, server::LogKind::kAttack).size());
        for (const battleRecord& entry : exchange.store().log(id, server::LogKind::kAttack)) {
          BattleReportReply replay = exchange.store().replay(id, entry.time).value_or(BattleReportReply{});
          // Those of a fight that went through are the fight's own, which the store's village, without the
          // defending heroes and clan troops, would not give again: they are weighed by their paths and by the
          // rogues' own fights.
          if (!replays.emplace_back(replay).isFought) {
            byEntries.emplace_back(replay.battle.actions.size(), std::move(replay.battle));
          }
        }
      }
      for (const int id : villageIds) {
        const std::vector<battleRecord> defences = exchange.store().log(id, server::LogKind::kDefence);
        defenceRows[id] = static_cast<int>(defences.size());
        for (const battleRecord& entry : defences) {
          markedOnDefences += KeptReplay(exchange.store().replay(id, entry.time).value_or(BattleReportReply{})).marked;
        }
      }
    });
    std::ranges::sort(byEntries, std::greater{}, &std::pair<std::size_t, StoredBattle>::first);
    for (std::size_t index = 0; index < std::min(kReplaysFought, byEntries.size()); ++index)
      largest.push_back(std::move(byEntries[index].second));
  }
  // The largest kept replays against what the server's own fight of their armies logs.
  std::size_t mostEntries = 0, mostDrops = 0, bytes = 0, fewestFightLogs = std::numeric_limits<std::size_t>::max();
  std::size_t mostBytes = 0, marked = markedOnDefences;
  int withoutDrops = 0;
  int foughtThrough = 0;
  std::string overBound;
  for (const KeptReplay& replay : replays) {
    mostEntries = std::max(mostEntries, replay.entries);
    mostDrops = std::max(mostDrops, replay.drops);
    mostBytes = std::max(mostBytes, replay.bytes);
    withoutDrops += replay.drops == 0;
    foughtThrough += replay.isFought;
    marked += replay.marked;
    bytes += replay.bytes;
  }
  for (const StoredBattle& battle : largest) {
    const std::size_t fightLogs = entriesOfOwnFight(battle);
    fewestFightLogs = std::min(fewestFightLogs, fightLogs);
    if (battle.actions.size() > fightLogs && overBound.empty()) {
      overBound = fmt::format("a kept replay holds {} entries, where the fight of its army logs {}",
                              battle.actions.size(), fightLogs);
    }
  }
  state.counters["replays_kept"] = static_cast<double>(replays.size());
  state.counters["replay_kB"] =
      replays.empty() ? 0 : static_cast<double>(bytes) / 1024 / static_cast<double>(replays.size());
  state.counters["most_entries_kept"] = static_cast<double>(mostEntries);
  state.counters["largest_replay_kB"] = static_cast<double>(mostBytes) / 1024;
  state.counters["replays_fought_through"] = foughtThrough;
  state.counters["most_entries_fought_by_rogues"] = reporters.counts().mostFoughtEntries.load();
  state.counters["most_drops_kept"] = static_cast<double>(mostDrops);
  state.counters["replays_without_drops"] = withoutDrops;
  state.counters["fewest_troops_left"] = troopsLeft;
  state.counters["settled_battles_weighed"] = weighed.settled;
  state.counters["fewest_entries_fought"] = largest.empty() ? 0 : static_cast<double>(fewestFightLogs);
  // Where the store's bytes lie: each table's and index's pages, and the pages free for the next rows; and what the
  // rows of every account that the rogues reach may hold at most, by their shape.
  for (const TablePages& table : keptStore.tables) {
    state.counters["pages_MiB_" + table.name] = table.pagesMiB;
    if (table.rowsMiB > 0) state.counters["rows_MiB_" + table.name] = table.rowsMiB;
  }
  const StoreCeiling ceiling{.attackers = kStoreRogues, .defenders = kOtherVillages + kStoreRogues};
  const double mostGrownMiB = static_cast<double>(std::max(most, atEnd) - before) / kMiB;
  const std::string storeOver = storeOverBounds(keptStore, ceiling, mostGrownMiB);
  state.counters["ceiling_MiB"] = ceiling.mib(keptStore);
  state.counters["battle_rows_fill_MiB"] = keptStore.battleRowsMiB();
  state.counters["largest_row_kB"] =
      static_cast<double>(std::max(keptStore.attacks.largestSinceBytes, keptStore.defences.largestSinceBytes)) / 1024;
  state.counters["replays_held"] = keptStore.replaysHeld;
  const std::string rowsWrong =
      rowsAgainstBattles(reporters.counts(), attackRows, defenceRows, rogueIds,
                         kind == StoreReports::kLongest && reporting >= roomForRowsToFill(army), state);
  const int reportsRead = reporters.counts().reportsRead;
  const int reportsSent = reporters.counts().reports;
  // Those still unanswered once the rogues had waited for them after the run, and those that the end of the run cut
  // short, not yet settled.
  const int awaitedAtEnd = reporters.counts().awaited;
  const int underWayAtEnd = reporters.counts().underWay;
  // Those whose connection the server ended before their answer, read or not: the rogue came back for its next. Each
  // is a loss, unless the server ended that rogue's own connection at its bound on what connections hold as often.
  const int endedBeforeAnswer = reporters.counts().endedBeforeTheirAnswer;
  std::string lostWithoutBound;
  for (const int id : rogueIds) {
    const int lost = reporters.counts().endedBeforeTheirAnswerBy[id];
    if (lost > 0 && static_cast<std::uint64_t>(lost) > roguesEndedAtBound[id] && lostWithoutBound.empty()) {
      lostWithoutBound = fmt::format(
          "player {}'s {} reports went with connections ended before their answer, where the server ended {} of its "
          "connections at its bound",
          id, lost, roguesEndedAtBound[id]);
    }
  }
  // What the allowance let each rogue have read in the run, the longest reports each taking their whole cost of it.
  const std::size_t longestCost = costOfReport(LongestInterimReports(longestLogOfRogues(army), loadSettings()));
  const int reportsAllowed =
      kind == StoreReports::kLongest ? kStoreRogues * reportsAllowedIn(reporting, longestCost) : 0;
  const auto reportsFloor = static_cast<int>(kLeastOfAllowed * reportsAllowed);
  if (kind == StoreReports::kLongest) {
    state.counters["reports_allowed"] = reportsAllowed;
    state.counters["reports_floor"] = reportsFloor;
  }
  // The battles that the server settled by their reports, each spending the troops that its report dropped; one whose
  // report went unread drops nothing.
  const long battlesBooked = troopsSpent / army.troops;
  state.counters["reports_read"] = reportsRead;
  state.counters["reports_cut_short_by_the_end"] = underWayAtEnd;
  state.counters["reports_awaited_at_the_end"] = awaitedAtEnd;
  state.counters["reports_ended_before_their_answer"] = endedBeforeAnswer;
  state.counters["battles_booked"] = static_cast<double>(battlesBooked);
  state.counters["troops"] = army.troops;
  std::string failure;
  // First whether the run was of the crowd measured: each report answered, and as many sent as the allowance lets.
  if (awaitedAtEnd > 0) {
    failure = fmt::format("{} of the {} reports sent were still unanswered {:.0f} s after the run's end", awaitedAtEnd,
                          reportsSent, state.counters["answers_awaited_after_the_end_s"].value);
  } else if (reportsSent < reportsFloor) {
    failure = fmt::format(
        "the rogues sent {} reports, where their allowance let {} be read and fought in the run ({} ended before "
        "their answer, {} of the rogues' connections ended at the bound)",
        reportsSent, reportsAllowed, endedBeforeAnswer, allRoguesEndedAtBound);
  } else if (settled == 0 || replays.empty()) {
    failure = "no rogue's battle was settled by its report";
  } else if (reportsRead < reportsSent - endedBeforeAnswer) {
    failure = fmt::format("of the {} reports sent, {} were read ({} ended before their answer)", reportsSent,
                          reportsRead, endedBeforeAnswer);
  } else if (!lostWithoutBound.empty()) {
    // A connection ended otherwise, as silent or taken over, or another's at the bound, lost its report with no bound
    // of its own to justify it.
    failure = lostWithoutBound;
  } else if (battlesBooked < reportsSent - underWayAtEnd - endedBeforeAnswer) {
    failure = fmt::format(
        "of the {} reports sent, the server booked {} ({} cut short by the run's end, {} ended before their answer)",
        reportsSent, battlesBooked, underWayAtEnd, endedBeforeAnswer);
  } else if (fights < static_cast<std::uint64_t>(reportsRead)) {
    // Each was read within the allowance, and its battle was under way.
    failure = fmt::format("of the {} reports read within the allowance, {} were fought", reportsRead, fights);
  } else if (!rowsWrong.empty()) {
    failure = rowsWrong;
  } else if (fights == 0) {
    failure = "no rogue's report was fought";
  } else if (troopsLeft < army.troops) {
    // Its later battles were handed out no army, so their replays are not those of the longest reports.
    failure = fmt::format("a rogue's troops ran out: {} left", troopsLeft);
  } else if (mostEntries == 0) {
    failure = "no kept replay holds the drops of its army";
  } else if (marked > 0) {
    failure = fmt::format(
        "the kept replays hold {} entries with the paths that the reports carried, not the fight's own", marked);
  } else if (kind == StoreReports::kFought && foughtThrough == 0) {
    failure = "no kept replay holds the entries of a fight of its report";
  } else if (foughtThrough > 0 && mostEntries > static_cast<std::size_t>(reporters.counts().mostFoughtEntries)) {
    failure = fmt::format("a kept replay holds {} entries, where the longest fight of a rogue's army logs {}",
                          mostEntries, reporters.counts().mostFoughtEntries.load());
  } else if (mostDrops > static_cast<std::size_t>(army.troops)) {
    failure = fmt::format("a kept replay drops {} troops, where its log drops {}", mostDrops, army.troops);
  } else if (!overBound.empty()) {
    failure = overBound;
  } else if (isBesideChat && chatters.counts().reports == 0) {
    failure = "nobody chatted beside the reports";
  } else if (!storeOver.empty()) {
    failure = storeOver;
  } else if (kind == StoreReports::kLongest && grownEarlyMiB >= kMostGrownMiB) {
    failure = fmt::format(
        "the store grew by {:.1f} MiB in {} minutes, past {} MiB", grownEarlyMiB,
        std::min(kMostGrownMiBAt, std::chrono::duration_cast<std::chrono::minutes>(reporting)).count(), kMostGrownMiB);
  } else if (grownOnceFullMiB && *grownOnceFullMiB >= kMostGrownOnceFullMiB + keptStore.mostFreeMiB()) {
    // Beside the rows, the file keeps free pages for the next ones within a bound of their own.
    failure = fmt::format(
        "the store's file grew by {:.1f} MiB once every rogue's rows were full, past {} MiB and {:.1f} "
        "of free pages",
        *grownOnceFullMiB, kMostGrownOnceFullMiB, keptStore.mostFreeMiB());
  } else if (!veteransChanges.empty()) {
    failure = veteransChanges;
  } else if (!weighed.wrong.empty()) {
    failure = weighed.wrong;
  }
  if (failure.empty()) return;
  // A run that fails reports no counters, so its figures go to the error stream, to tell what it measured.
  for (const auto& [name, counter] : state.counters) fmt::print(stderr, "{}={:g} ", name, counter.value);
  fmt::print(stderr, "\n");
  state.SkipWithError(failure.c_str());
}

void BM_StoreBesideLongestInterimReports(benchmark::State& state) { storeBesideReports(state, StoreReports::kLongest); }

// The default army and, beside it, the smallest and the largest, alone and beside the chatters.
void eachArmy(benchmark::internal::Benchmark* benchmark, int minutes) {
  for (const int troops : {kRogueTroops, 1, kLargestArmy}) {
    for (const int besideChat : {0, 1}) benchmark->Args({besideChat, minutes, troops});
  }
}

BENCHMARK(BM_StoreBesideLongestInterimReports)
    ->ArgNames({"beside_chatters", "minutes", "troops"})
    ->Apply([](benchmark::internal::Benchmark* benchmark) { eachArmy(benchmark, 3); })
    // Longer: the rogues' allowance fights two reports a minute of each, so their rows come to hold their newest 20
    // replays after some ten minutes, and the longest run goes on past that.
    ->Args({0, 9, kRogueTroops})
    ->Args({0, 15, kRogueTroops})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The same with reports that are short and fought through: each rogue fights the village found in its own simulation,
// as a client does, and reports that whole log with its end, so that what each battle keeps is the largest that its
// army's fight makes, and the rows fill as fast as the server answers.
void BM_StoreBesideShortFoughtReports(benchmark::State& state) { storeBesideReports(state, StoreReports::kFought); }

BENCHMARK(BM_StoreBesideShortFoughtReports)
    ->ArgNames({"beside_chatters", "minutes", "troops"})
    ->Apply([](benchmark::internal::Benchmark* benchmark) { eachArmy(benchmark, 3); })
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace stockade
