// Whether rogue raiders keep players out of their villages: an honest player who raids while rogues search and send
// forged logs, and the owner of a village that a rogue raids again and again by name.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "logic/battle/headless_raid.h"
#include "logic/battle/recorder.h"
#include "logic/battle/unpack_battle.h"
#include "platform/device/digest.h"
#include "protocol/account/login_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "server/local_server.h"
#include "server/player/player.h"
#include "tools/bench/server_loop.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

namespace stockade {
namespace {

using Clock = std::chrono::steady_clock;
using server::RawClient;

constexpr int kRogues = 20;
constexpr int kOtherVillages = 5;  // Offline, for the searches to spread over.
constexpr int kHonestTroops = 20;
constexpr auto kBetweenVisits = std::chrono::milliseconds(50);
constexpr auto kBetweenTries = std::chrono::milliseconds(100);
constexpr auto kLongestKeptOut = std::chrono::seconds(10);
constexpr auto kHeldByHeartbeats = std::chrono::seconds(3);  // Within its scouting, so that the owner comes meanwhile.
constexpr auto kBetweenEntries = std::chrono::seconds(1);

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The result of the entry of an account that has its player.
int enter(RawClient& client, const std::string& account, int playerId) {
  client.send(LoginRequest{account, "secret"});
  client.send(EnterRequest{playerId});
  return client.await<EnterReply>().value_or(EnterReply{-1}).result;
}

BattleSigner signerOf(const std::string& sign, const Settings& keys) {
  return {sign, keys.BATTLE_RESULT_VERIFY_KEY, keys.BATTLE_RESULT_EXTRA_CHECK_KEY, util::MD5String};
}

// A rogue on a thread of its own, which comes back on a new connection after each raid, as often as it can.
class Rogue {
 public:
  Rogue(int port, std::string account, int playerId,
        std::function<bool(RawClient&, const Settings&, const std::atomic<bool>& isEnding)> raid)
      : port_(port), account_(std::move(account)), playerId_(playerId), raid_(std::move(raid)), thread_([this] {
          run();
        }) {}
  ~Rogue() {
    isEnding_ = true;
    thread_.join();
  }
  int raids() const { return raids_; }
  int tries() const { return tries_; }

 private:
  void run() {
    const Settings keys = loadSettings();
    while (!isEnding_) {
      try {
        RawClient client(port_);
        if (enter(client, account_, playerId_) != FLAG_ENTER_SUCC) continue;
        ++tries_;
        if (raid_(client, keys, isEnding_)) ++raids_;
      } catch (const std::exception&) {
        // A connection that the server ended; the rogue comes back.
      }
    }
  }

  int port_;
  std::string account_;
  int playerId_;
  std::function<bool(RawClient&, const Settings&, const std::atomic<bool>& isEnding)> raid_;
  std::atomic<bool> isEnding_ = false;
  std::atomic<int> tries_ = 0;
  std::atomic<int> raids_ = 0;
  std::jthread thread_;
};

// What the client's recorder would send as the result.
class KeptResult final : public BattleReportSink {
 public:
  void sendResult(const BattleSummary& summary) override { result = summary; }
  std::optional<BattleSummary> result;
};

// A search, and a result of three stars whose log drops nothing.
bool searchAndForge(RawClient& rogue, const Settings& keys, const std::atomic<bool>&) {
  rogue.send(MultiBattleRequest{});
  const auto sign = rogue.await<BattleSignPush>();
  const auto found = rogue.await<MultiBattleReply>();
  if (!sign || !found || found->result != FLAG_REQUEST_BATTLE_SUCC) return false;
  rogue.send(signerOf(sign->sign, keys).result({.isWin = true, .percent = 100, .stars = 3}));
  rogue.send(BattleCheckRequest{});
  return rogue.await<BattleResultReply>().has_value();
}

// Each iteration is one visit of the honest player: an entry, tried once, and a raid found by a search and fought in
// the client's simulation, timed from its result until the server has settled it.
void RaidAmongForgers(benchmark::State& state) {
  const TemporaryFolder home;
  server::LocalServer server(server::ServerOptions::quick(home.path));
  const int honestId = server.addAccount("honest", "secret", server::Preset::kLate, "Honest");
  server.edit("honest", [](server::Player& player) { player.troops = {{ARMY_BARBARIAN, 30'000}}; });
  for (int village = 0; village < kOtherVillages; ++village)
    server.addAccount(fmt::format("village{}", village), "secret", server::Preset::kLate,
                      fmt::format("Home {}", village));
  std::vector<std::pair<std::string, int>> rogueAccounts;
  for (int rogue = 0; rogue < kRogues; ++rogue) {
    const std::string account = fmt::format("rogue{}", rogue);
    rogueAccounts.emplace_back(account, server.addAccount(account, "secret", server::Preset::kLate, ""));
  }
  const ServerLoop loop(server);
  std::vector<std::unique_ptr<Rogue>> rogues;
  for (const auto& [account, playerId] : rogueAccounts)
    rogues.push_back(std::make_unique<Rogue>(server.port(), account, playerId, searchAndForge));
  const auto forged = [&] {
    int count = 0;
    for (const auto& rogue : rogues) count += rogue->raids();
    return count;
  };

  const Settings keys = loadSettings();
  const int forgedBefore = forged();
  int refused = 0;
  double worst = 0;
  for (auto _ : state) {
    RawClient honest(server.port());
    if (enter(honest, "honest", honestId) != FLAG_ENTER_SUCC) {
      ++refused;
      state.SetIterationTime(0);
      std::this_thread::sleep_for(kBetweenVisits);
      continue;
    }
    honest.send(MultiBattleRequest{});
    const auto sign = honest.await<BattleSignPush>();
    const auto found = honest.await<MultiBattleReply>();
    if (!sign || !found || found->result != FLAG_REQUEST_BATTLE_SUCC) {
      state.SkipWithError("the honest search fails");
      break;
    }
    const battleData battle = unpackOpponentBattle(found->battle, BATTLE_MODE_PVP);
    std::vector<RaidDrop> drops;
    for (int drop = 0; drop < kHonestTroops; ++drop) drops.push_back({drop, ARMY_BARBARIAN, {0.5 + drop, 0.5}});
    KeptResult kept;
    HeadlessRaid raid(battle, drops, &kept);
    raid.run();
    if (!kept.result) {
      state.SkipWithError("the honest raid has no result");
      break;
    }
    const auto start = Clock::now();
    honest.send(signerOf(sign->sign, keys).result(*kept.result));
    honest.send(BattleCheckRequest{raid.avatar().GetBattleRecorder().log().report()});
    const int result = honest.await<BattleResultReply>().value_or(BattleResultReply{-1}).result;
    const double took = secondsSince(start);
    state.SetIterationTime(took);
    worst = std::max(worst, took);
    if (result != FLAG_CHECK_BATTLE_SUCC) {
      state.SkipWithError("the honest raid is not settled");
      break;
    }
    std::this_thread::sleep_for(kBetweenVisits);
  }
  const int forgedMeanwhile = forged() - forgedBefore;
  rogues.clear();
  // A refused entry counts no time, and is no raid settled: a run with one measured fewer raids than it says.
  if (refused > 0) {
    state.SkipWithError(fmt::format("{} of the honest entries were refused", refused).c_str());
  } else if (forgedMeanwhile == 0) {
    state.SkipWithError("no rogue forged a log meanwhile");
  }
  state.counters["entries_refused"] = refused;
  state.counters["worst_settlement_ms"] = worst * 1000;
  state.counters["forged_logs_meanwhile"] = forgedMeanwhile;
}
BENCHMARK(RaidAmongForgers)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

// Raids by name given so far, held or not yet.
std::atomic<int> raidsByNameGiven = 0;

// A raid by name, held with heartbeats before the rogue comes back to raid again. One that is refused is tried again.
bool raidByNameAndHold(RawClient& rogue, const Settings&, const std::atomic<bool>& isEnding) {
  rogue.send(TestBattleRequest{"Victim"});
  const auto reply = rogue.await<TestBattleReply>();
  if (!reply || reply->result != FLAG_REQUEST_BATTLE_SUCC) {
    std::this_thread::sleep_for(kBetweenTries);
    return false;
  }
  ++raidsByNameGiven;
  for (const auto start = Clock::now(); !isEnding && Clock::now() - start < kHeldByHeartbeats;) {
    rogue.send(HeartRequest{});
    std::this_thread::sleep_for(kBetweenTries);
  }
  return true;
}

// Each iteration is the owner's entry, tried again and again until it is let in, or kept out for ten seconds, while a
// rogue raids the village by name again and again, each raid held for three seconds: on a server that refuses raids by
// name, and on a developers' server that gives them, where the owner's entry ends each.
void OwnerOfAVillageRaidedByName(benchmark::State& state) {
  const TemporaryFolder home;
  server::ServerOptions options = server::ServerOptions::quick(home.path);
  options.raidsByName = state.range(0) != 0;
  server::LocalServer server(options);
  const int victimId = server.addAccount("victim01", "secret", server::Preset::kLate, "Victim");
  const int rogueId = server.addAccount("rogue", "secret", server::Preset::kLate, "");
  const ServerLoop loop(server);
  const int givenBefore = raidsByNameGiven;
  Rogue rogue(server.port(), "rogue", rogueId, raidByNameAndHold);
  while (rogue.tries() == 0) std::this_thread::sleep_for(kBetweenTries);

  int keptOut = 0;
  double worst = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    bool isIn = false;
    while (!isIn && Clock::now() - start < kLongestKeptOut) {
      RawClient owner(server.port());
      isIn = enter(owner, "victim01", victimId) == FLAG_ENTER_SUCC;
      if (!isIn) std::this_thread::sleep_for(kBetweenTries);
    }
    const double took = secondsSince(start);
    state.SetIterationTime(took);
    worst = std::max(worst, took);
    keptOut += isIn ? 0 : 1;
    // Offline again, for the rogue to come back to.
    std::this_thread::sleep_for(kBetweenEntries);
  }

  state.counters["kept_out"] = keptOut;
  state.counters["worst_entry_ms"] = worst * 1000;
  state.counters["rogue_tries"] = rogue.tries();
  const int given = raidsByNameGiven - givenBefore;
  state.counters["rogue_raids"] = given;
  if (keptOut > 0) {
    state.SkipWithError(fmt::format("the owner was kept out {} times of {}", keptOut, state.iterations()).c_str());
  } else if (options.raidsByName && given == 0) {
    state.SkipWithError("the rogue never raided by name");
  }
}
BENCHMARK(OwnerOfAVillageRaidedByName)
    ->ArgName("raids_by_name")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
