// The libFuzzer target: plays a hostile server to the dispatcher and every handler. tools/scripts/fuzz runs it.
//
// An input is one byte that sets the scene, then payloads, each behind a 16-bit length. A ScriptError is the client's
// way of refusing a packet; any other exception, a missing text and whatever the sanitizers see are findings.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include <fmt/format.h>

#include "config/prepare.h"
#include "config/tables/heroes.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/time/clock.h"
#include "platform/storage/key_value_store.h"
#include "session/activities/activity_rewards.h"
#include "session/bag/goods.h"
#include "session/clan/clan.h"
#include "session/friends/help.h"
#include "session/mine/mine.h"
#include "session/net/dispatcher.h"
#include "session/player/player.h"
#include "session/session.h"
#include "session/village/home.h"
#include "session/vip/vip.h"
#include "tests/fuzz/sample_bodies.h"
#include "tests/support/platform/test_platform.h"
#include "tests/support/session/stand_ins.h"

namespace stockade {
namespace {

enum Scene : std::uint8_t {
  kWithMap = 1 << 0,
  kOnVisit = 1 << 1,
  kWithScreens = 1 << 2,
  kAwaitingReplies = 1 << 3,
  kCompressed = 1 << 4,
  kWithStore = 0b1110'0000,  // All three bits, since a store is slow to open.
};

struct OpenScreens : FakeHudListener, Listening<MineHeapListener>, Listening<HelpListener> {
  void toHelpRemove(int) override {}
  std::optional<CostType> helpCollect(int) override { return COST_ELIXIR; }
};

// Small ids, which a mutation finds at once.
void makePlayer() {
  player_t& player = global::g_mainPlayer;
  player.playerId_ = player.clanId_ = 1;
  player.playerLv_ = 12;
  player.gem_ = player.maxPopulation_ = 100;
  global::toOwnHome = true;
}

// What builders and screens note for replies that do not repeat their request.
void awaitReplies() {
  player_t& player = global::g_mainPlayer;
  player.handleFriend_[2] = {.playerId = 2, .isRecommend = 1};
  player.addBagItem(kHeroGoodsId, 1);
  player.addStarToStarBag({{.Id = 1, .StarLuckId = 1}, {.Id = 2, .StarLuckId = 2}});
  player.mergeAllStar();
  player.Divine = 2;
  global::useGoodsHero = GoodsHeroPlacement{.hero = &config::hero_config().front()};
  gamesvr::packCreateClan("Oaks", {});
  gamesvr::packWorkerReward(1);
  gamesvr::packPractice(1);
}

void play(WireView payloads, Compression compression) {
  while (payloads.size() >= 2) {
    const std::size_t size = std::min<std::size_t>(payloads[0] << 8 | payloads[1], payloads.size() - 2);
    try {
      gamesvr::gsNetHandler().dispatch(payloads.subspan(2, size), compression);
    } catch (const ScriptError&) {
    }
    payloads = payloads.subspan(2 + size);
  }
}

void writeSeed(const std::filesystem::path& file, int scene, const WireBytes& payload) {
  std::ofstream seed(file, std::ios::binary);
  seed.put(static_cast<char>(scene)).put(static_cast<char>(payload.size() >> 8)).put(static_cast<char>(payload.size()));
  seed.write(reinterpret_cast<const char*>(payload.data()), std::ssize(payload));
}

void writeSeeds(const std::filesystem::path& folder) {
  constexpr int kAtHome = kWithMap | kWithScreens | kAwaitingReplies;
  std::filesystem::create_directories(folder);
  for (const auto& [id, reader] : gamesvr::gsNetHandler().entries()) {
    const Packet packet{id, sampleBody(reader)};
    const std::string name = fmt::format("{:04x}", static_cast<int>(id));
    writeSeed(folder / name, kAtHome, toPayload(packet, Compression::kNone));
    if (is_compress_pt(id)) writeSeed(folder / (name + "-packed"), kAtHome | kCompressed, toPayload(packet));
  }
}

TestPlatform& platform() {
  static TestPlatform platform;
  return platform;
}

}  // namespace
}  // namespace stockade

using namespace stockade;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setLogSink([](std::string_view) {});
  platform();
  config::prepareForGame();
  if (const char* seeds = std::getenv("STOCKADE_FUZZ_SEEDS")) writeSeeds(seeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto has = [scene = data[0]](Scene bits) { return (scene & bits) == bits; };
  const VirtualClock clock;
  static Session session;
  detail::resetState(StateScope::kAccount);
  detail::resetState(StateScope::kRun);

  std::optional<FakeVillage> village;
  std::optional<OpenScreens> screens;
  if (has(kWithMap)) village.emplace().villageMode = has(kOnVisit) ? VILLAGEMODE_VISIT : VILLAGEMODE_HOME;
  if (has(kWithScreens)) screens.emplace();
  if (has(kWithStore)) LocalStorage::localStorageInit(":memory:");
  makePlayer();
  global::homeData.isOther = has(kOnVisit);
  if (has(kAwaitingReplies)) awaitReplies();

  play(WireView(data, size).subspan(1), has(kCompressed) ? Compression::kListedIds : Compression::kNone);
  session.update(mine::kDigSeconds);

  LocalStorage::localStorageFree();
  platform().http->waiting.clear();
  platform().gameSocket->attempts.clear();
  for (const std::string& missing : takeMissing()) {
    std::fprintf(stderr, "missing: %s\n", missing.c_str());
    std::abort();
  }
  return 0;
}

// GCC reports each block that runs through a call, where libFuzzer wants counters; the link wraps that call in this
// one. So the game is fuzzed as its own compiler builds it.
constexpr std::size_t kCounterCount = 1 << 15;
__attribute__((used, section("__libfuzzer_extra_counters"))) static std::uint8_t counters[kCounterCount];

extern "C" __attribute__((no_sanitize("address", "undefined"))) void __wrap___sanitizer_cov_trace_pc() {
  // Relative to the program, so that a place has the same counter in every run.
  const auto place = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)) -
                     reinterpret_cast<std::uintptr_t>(&LLVMFuzzerInitialize);
  std::uint8_t& counter = counters[(place * 0x9E3779B97F4A7C15 >> 32) % kCounterCount];
  if (counter < UINT8_MAX) ++counter;
}

// GCC also reports comparisons of real numbers, of which libFuzzer makes nothing.
extern "C" void __sanitizer_cov_trace_cmpf(float, float) {}
extern "C" void __sanitizer_cov_trace_cmpd(double, double) {}
