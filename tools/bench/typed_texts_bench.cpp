// How long an honest chief's naming takes on stockade-server while a crowd, in a process of its own, sends names and
// profile texts that no client's form or box lets through, again and again, each answered before the next.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "foundation/text/typed_texts.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "server/local_server.h"
#include "server/player/player.h"
#include "tools/bench/honest_holdings.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

namespace stockade {
namespace {

using server::RawClient;
using Clock = RawClient::Clock;

constexpr int kNamings = 20;
constexpr std::string_view kPassword = "secret";
constexpr auto kLongestWait = std::chrono::seconds(30);
constexpr auto kCrowdGathers = std::chrono::seconds(1);
const std::string kSignature = "Builds walls";
const std::string kZone = "North";

// A name and a sex, a signature and a zone, none of which the client would send.
struct RogueText {
  std::string name;
  int sex;
  std::string signature, zone;
};

// A character cut short: the first bytes of a wide one, as a text cut by its bytes rather than its characters ends.
std::string cutShort(std::string_view character, std::size_t bytes) { return std::string(character.substr(0, bytes)); }

std::vector<RogueText> rogueTexts() {
  std::string fullSignature, fullZone;
  for (int index = 0; index < 22; ++index) fullSignature += "\u00E9";  // Two bytes each.
  for (int index = 0; index < 9; ++index) fullZone += "\u5317";        // Three bytes each.
  return {{"Rogue\u202E", SEX_MALE, "\u202Eevil", "z"},
          {"Rogue\xFF\xFE", SEX_MALE, "bad\xC0\xAF", "z"},
          {"Rogue", 0, std::string(31, 's'), "z"},
          {"Rogue", 7, "s", std::string(16, 'z')},
          {"Roguelong", SEX_FEMALE, "line\nend", "z"},
          {std::string("Ro\0gue", 6), SEX_MALE, "s", "zone\u200F"},
          // Cut at the text's end, and at the bounds: the name's eighth character, the signature's 45 bytes and the
          // zone's 30.
          {"Rogue" + cutShort("\u20AC", 2), SEX_MALE, "s" + cutShort("\u20AC", 1), "z"},
          {"Rogueab" + cutShort("\u00E9", 1), SEX_FEMALE, fullSignature + cutShort("\u20AC", 1),
           fullZone + cutShort("\u5317", 2)}};
}

// What the crowd heard: the namings refused, and those taken, which no rogue's should be.
struct Heard {
  int refused = 0;
  int taken = 0;
};

// The rogues enter and send their texts, each naming answered before the next, until `stop` has something to read or
// is closed; then they write what they heard to `report`. Run in a child of a process without threads.
[[noreturn]] void rogueCrowd(int port, int crowd, int stop, int report) {
  std::vector<RawClient> rogues;
  for (int index = 0; index < crowd; ++index) {
    RawClient& rogue = rogues.emplace_back(port);
    if (rogue.enterExisting(fmt::format("rogue{:02}", index), std::string(kPassword), Clock::now() + kLongestWait) == 0)
      _exit(1);
  }
  const std::vector<RogueText> texts = rogueTexts();
  Heard heard;
  for (std::size_t turn = 0;; ++turn) {
    pollfd stopped{stop, POLLIN, 0};
    if (::poll(&stopped, 1, 0) != 0) break;
    for (RawClient& rogue : rogues) {
      const RogueText& text = texts[turn % texts.size()];
      rogue.send(SignatureInfoRequest{text.signature, text.zone});
      rogue.send(GiveNameRequest{text.name, text.sex});
    }
    for (RawClient& rogue : rogues) {
      const std::optional<GiveNameReply> reply = rogue.awaitUntil<GiveNameReply>(Clock::now() + kLongestWait);
      if (!reply) _exit(1);
      ++(reply->result == FLAG_GIVE_NAME_SUCC ? heard.taken : heard.refused);
    }
  }
  _exit(::write(report, &heard, sizeof heard) == sizeof heard ? 0 : 1);
}

// Alone, and beside so many rogues.
void BM_NamingBesideRogueTexts(benchmark::State& state) {
  const int rogues = static_cast<int>(state.range(0));
  bench::ShieldedVeteran veteran;
  ServerProcess server({}, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    for (int index = 0; index < rogues; ++index) {
      made.addAccount(fmt::format("rogue{:02}", index), std::string(kPassword), server::Preset::kStarter, "");
    }
    for (int index = 0; index < kNamings; ++index) {
      made.addAccount(fmt::format("honest{:02}", index), std::string(kPassword), server::Preset::kStarter, "");
    }
    veteran = bench::addShieldedVeteran(made, home, "veteran", std::string(kPassword), "Veteran");
  });
  const int port = server.port();
  std::array<int, 2> stop{}, report{};
  if (::pipe(stop.data()) != 0 || ::pipe(report.data()) != 0) return state.SkipWithError("no pipes");
  const pid_t crowd = rogues > 0 ? ::fork() : -1;
  if (crowd == 0) {
    ::close(stop[1]);
    ::close(report[0]);
    rogueCrowd(port, rogues, stop[0], report[1]);
  }
  ::close(stop[0]);
  ::close(report[1]);
  std::this_thread::sleep_for(kCrowdGathers);

  int named = 0;
  double slowest = 0;
  for (auto _ : state) {
    const std::string account = fmt::format("honest{:02}", named);
    RawClient honest(port);
    if (honest.enterExisting(account, std::string(kPassword), Clock::now() + kLongestWait) == 0) {
      state.SkipWithError(fmt::format("{} did not get in", account).c_str());
      break;
    }
    const auto start = Clock::now();
    honest.send(SignatureInfoRequest{kSignature, kZone});
    honest.send(GiveNameRequest{fmt::format("Chief{:02}", named), SEX_FEMALE});
    const std::optional<GiveNameReply> reply = honest.awaitUntil<GiveNameReply>(start + kLongestWait);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(took);
    slowest = std::max(slowest, took);
    named += reply && reply->result == FLAG_GIVE_NAME_SUCC;
  }
  ::close(stop[1]);
  Heard heard;
  const bool reported = crowd > 0 && ::read(report[0], &heard, sizeof heard) == sizeof heard;
  ::close(report[0]);
  if (crowd > 0) ::waitpid(crowd, nullptr, 0);
  state.counters["slowest_ms"] = slowest * 1000;
  state.counters["rogue_namings_refused"] = heard.refused;

  // What the server kept: the honest chiefs' names and texts, and none of the rogues'.
  server.process().stop();
  server::LocalServer kept(server::ServerOptions::quick(server.home()));
  int honestKept = 0, roguesKept = 0;
  for (int index = 0; index < named; ++index) {
    const server::Profile profile = kept.player(fmt::format("honest{:02}", index)).profile;
    honestKept += profile.name == fmt::format("Chief{:02}", index) && profile.sex == SEX_FEMALE &&
                  profile.signature == kSignature && profile.zone == kZone;
  }
  for (int index = 0; index < rogues; ++index) {
    const server::Profile profile = kept.player(fmt::format("rogue{:02}", index)).profile;
    roguesKept += !profile.name.empty() || !profile.signature.empty() || !profile.zone.empty();
  }
  // What the honest veteran held, offline beside the rogues, is as it was.
  const std::string veteransChanges = veteran.changesIn(bench::holdingsOf(kept, server.home(), veteran.account));
  if (named < state.iterations() || honestKept < named) {
    state.SkipWithError(fmt::format("{} honest namings taken and {} kept", named, honestKept).c_str());
  } else if (rogues > 0 && (!reported || heard.refused == 0)) {
    state.SkipWithError("the crowd did not reach the server");
  } else if (heard.taken > 0 || roguesKept > 0) {
    state.SkipWithError(fmt::format("{} rogue namings taken, {} rogues' texts kept", heard.taken, roguesKept).c_str());
  } else if (!veteransChanges.empty()) {
    state.SkipWithError(veteransChanges.c_str());
  }
}

BENCHMARK(BM_NamingBesideRogueTexts)
    ->ArgName("rogues")
    ->Arg(0)
    ->Arg(50)
    ->UseManualTime()
    ->Iterations(kNamings)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
