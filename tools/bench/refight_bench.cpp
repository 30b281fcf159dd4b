// What fighting reported raids again costs the server: the fight of one raid of 200 troops, and an honest login while
// raiders keep reporting such raids, whose fights the server's workers take off its loop.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "logic/battle/recorder.h"
#include "logic/battle/unpack_battle.h"
#include "platform/device/digest.h"
#include "platform/settings.h"
#include "protocol/account/login_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "server/battle/refight.h"
#include "server/local_server.h"
#include "server/player/player.h"
#include "server/world/sample_raid.h"
#include "tools/bench/server_loop.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

namespace stockade {
namespace {

using server::RawClient;

constexpr int kTroops = 200;
constexpr int kDropsPerFrame = 3;
constexpr auto kLongestWait = std::chrono::seconds(120);
constexpr auto kBetweenLogins = std::chrono::milliseconds(20);

// The raid as the client reports it: the whole log, whose last entry is its end.
std::vector<replayAction> logOf(const battleData& battle, const std::vector<RaidDrop>& drops,
                                BattleReportSink* reports = nullptr) {
  HeadlessRaid raid(battle, drops, reports);
  raid.run();
  return raid.avatar().GetBattleRecorder().log().report();
}

// Of mixed troops, spells, heroes and clan troops against a full village of town hall 9, with its heroes and its own
// clan troops.
void Refight(benchmark::State& state) {
  const server::SampleRaid sample =
      server::makeSampleRaid({.townHallLevel = 9, .troops = kTroops, .seed = 1, .withExtras = true});
  const std::vector<replayAction> log = logOf(sample.battle, sample.drops);
  for (auto _ : state) {
    const server::Refought fought = server::refight(sample.battle, log);
    if (fought.fault) {
      state.SkipWithError(fought.fault->c_str());
      break;
    }
    benchmark::DoNotOptimize(fought.summary);
  }
  state.counters["entries"] = static_cast<double>(log.size());
}
BENCHMARK(Refight)->Unit(benchmark::kMillisecond);

// Keeps what the client's recorder would send.
class KeptReports final : public BattleReportSink {
 public:
  void sendResult(const BattleSummary& summary) override { result = summary; }
  std::optional<BattleSummary> result;
};

// Enters, and once told to go, searches, fights what it finds with 200 troops in the client's simulation and reports
// it, again and again. A raider that is refused at any step stops, and says where. A search finds players offline
// first, so raiders go only once all have entered, or one could be raided before its entry and refused it.
class Raider {
 public:
  Raider(int port, std::string account, const Settings& keys)
      : port_(port), account_(std::move(account)), keys_(keys), thread_([this] { run(); }) {}
  ~Raider() {
    isEnding_ = true;
    thread_.join();
  }
  int raids() const { return raids_; }
  bool hasEntered() const { return hasEntered_; }
  void go() { isGoing_ = true; }
  // Why it stopped before it was asked to; empty while it raids.
  std::string failure() const {
    const std::scoped_lock lock(mutex_);
    return failure_;
  }

 private:
  void run() {
    if (const std::optional<std::string> failure = raid()) {
      const std::scoped_lock lock(mutex_);
      failure_ = fmt::format("{} {}", account_, *failure);
    }
  }

  // Raids until it is asked to stop, or tells why it could not.
  std::optional<std::string> raid() {
    RawClient line(port_);
    if (line.enterExisting(account_, "secret", deadline()) == 0) return "was refused its entry";
    hasEntered_ = true;
    while (!isGoing_ && !isEnding_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (!isEnding_) {
      line.send(MultiBattleRequest{});
      const auto sign = line.awaitUntil<BattleSignPush>(deadline());
      const auto reply = line.awaitUntil<MultiBattleReply>(deadline());
      if (!sign || !reply) return "had no battle handed out";
      if (reply->result != FLAG_REQUEST_BATTLE_SUCC) return fmt::format("was refused a battle with {}", reply->result);
      const battleData battle = unpackOpponentBattle(reply->battle, BATTLE_MODE_PVP);
      std::vector<RaidDrop> drops;
      const auto& [type, entry] = *battle.army.begin();
      for (int drop = 0; drop < std::min(entry.count, kTroops); ++drop)
        drops.push_back({drop / kDropsPerFrame, type, {0.5 + drop % 40, 0.5}});
      KeptReports kept;
      std::vector<replayAction> log = logOf(battle, drops, &kept);
      if (!kept.result) return "fought a battle that reported no result";
      const BattleSigner signer{sign->sign, keys_.BATTLE_RESULT_VERIFY_KEY, keys_.BATTLE_RESULT_EXTRA_CHECK_KEY,
                                util::MD5String};
      line.send(signer.result(*kept.result));
      line.send(BattleCheckRequest{std::move(log)});
      const auto settled = line.awaitUntil<BattleResultReply>(deadline());
      if (!settled) return "had no answer to its result";
      if (settled->result != FLAG_CHECK_BATTLE_SUCC)
        return fmt::format("had its result refused with {}", settled->result);
      ++raids_;
    }
    return std::nullopt;
  }

  static RawClient::Clock::time_point deadline() { return RawClient::Clock::now() + kLongestWait; }

  int port_;
  std::string account_;
  const Settings keys_;
  std::atomic<bool> isEnding_ = false;
  std::atomic<bool> hasEntered_ = false;
  std::atomic<bool> isGoing_ = false;
  std::atomic<int> raids_ = 0;
  mutable std::mutex mutex_;
  std::string failure_;
  std::jthread thread_;
};

// Each iteration is one login, on a connection of its own, while so many raiders report raids. A run in which a raider
// stopped, or no raid was fought, measured nothing of what it says, and fails.
void LoginWhileRefighting(benchmark::State& state) {
  const TemporaryFolder home;
  const int raiders = static_cast<int>(state.range(0));
  const server::ServerOptions options = server::ServerOptions::quick(home.path);
  server::LocalServer server(options);
  server.addAccount("honest", "secret", server::Preset::kStarter, "Honest");
  // So that no raider finds the honest player, whose login a raid would hold up.
  server.edit("honest", [](server::Player& player) { player.shieldLeft = 1e9; });
  for (int raider = 0; raider < raiders; ++raider) {
    const std::string account = fmt::format("raider{}", raider);
    server.addAccount(account, "secret", server::Preset::kLate, fmt::format("Raider{}", raider));
    // Enough for every raid of the run, of which each spends what it drops.
    server.edit(account, [](server::Player& player) { player.troops = {{ARMY_BARBARIAN, 30'000}}; });
  }
  const ServerLoop loop(server);
  std::vector<std::unique_ptr<Raider>> running;
  for (int raider = 0; raider < raiders; ++raider)
    running.push_back(std::make_unique<Raider>(server.port(), fmt::format("raider{}", raider), options.shared));
  const auto failures = [&] {
    std::string all;
    for (const auto& raider : running) {
      if (const std::string failure = raider->failure(); !failure.empty()) all += (all.empty() ? "" : "; ") + failure;
    }
    return all;
  };
  // Until each raider has entered, and then has reported a raid, so that fights are under way.
  const auto started = std::chrono::steady_clock::now();
  const auto awaitAll = [&](auto isDone) {
    while (!std::ranges::all_of(running, isDone) && failures().empty() &&
           std::chrono::steady_clock::now() - started < kLongestWait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  awaitAll([](const auto& raider) { return raider->hasEntered(); });
  for (const auto& raider : running) raider->go();
  awaitAll([](const auto& raider) { return raider->raids() > 0; });

  const auto raids = [&] {
    int count = 0;
    for (const auto& raider : running) count += raider->raids();
    return count;
  };
  const int before = raids();
  double worst = 0;
  std::string failure;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    RawClient line(server.port());
    const int result =
        line.ask<LoginReply>(LoginRequest{"honest", "secret"}, start + kLongestWait).value_or(LoginReply{-1}).result;
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(took);
    worst = std::max(worst, took);
    if (result != FLAG_LOGIN_SUCC) {
      failure = fmt::format("the honest login fails with {}", result);
      break;
    }
    // So that the logins are spread over many fights.
    std::this_thread::sleep_for(kBetweenLogins);
  }
  const int fought = raids() - before;
  if (failure.empty()) failure = failures();
  if (failure.empty() && raiders > 0 && fought == 0) failure = "no raid was fought meanwhile";
  if (!failure.empty()) state.SkipWithError(failure.c_str());
  state.counters["worst_login_ms"] = worst * 1000;
  state.counters["raids_fought_meanwhile"] = fought;
  running.clear();
}
BENCHMARK(LoginWhileRefighting)->Arg(0)->Arg(2)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
