// The server's own timing of each step of serving, read over a measure's window from the file in which a
// stockade-server started with `--step-times` keeps it: where what was measured waited, the loop's turns, the threads'
// queues, their work or the disk.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "server/net/step_times.h"
#include "tools/drive/processes.h"

namespace stockade::bench {

class StepWindow {
 public:
  // So many kinds of request, those that took the loop longest, are reported each.
  static constexpr std::size_t kKindsReported = 6;

  StepWindow() = default;
  StepWindow(const StepWindow&) = delete;

  // The flags that have a server keep its step times where this reads them.
  std::vector<std::string> flags() const { return {"--step-times", file_.string()}; }

  // From now on; the most of each step counts from now too. False where the server keeps no times there.
  bool begin() {
    mapped_.emplace(file_);
    if (!*mapped_) return false;
    server::StepTable& table = mapped_->table();
    for (std::size_t step = 0; step < std::size(table.steps); ++step) {
      startCounts_[step] = table.steps[step].count;
      startMicros_[step] = table.steps[step].micros;
      table.steps[step].mostMicros = 0;
      windowMost_[step] = 0;
    }
    for (std::size_t kind = 0; kind < std::size(table.requests); ++kind) {
      startKinds_[kind] = {table.requests[kind].served.count, table.requests[kind].served.micros};
      table.requests[kind].served.mostMicros = 0;
    }
    table.held.most = table.held.frames + table.held.scratch;
    table.held.mostAllocated = table.held.allocated.load();
    table.held.mostWaitingFights = table.held.waitingFights.load();
    table.held.mostRememberedSources = table.held.rememberedSources.load();
    startEndings_ = endingsNow();
    for (std::size_t player = 0; player < server::HeldTally::kPlayersCounted; ++player)
      startEndingsOf_[player] = table.held.endedAtBoundOf[player].load();
    return true;
  }

  // Has the server count that account's own waits again, under the marked steps; after `begin`.
  void mark(std::string_view account) {
    if (mapped_ && *mapped_) server::markAccount(mapped_->table(), account);
  }

  // What the server holds for others, and the allocator's bytes in use, as it counts them; absent where it keeps no
  // times here.
  server::HeldTally* held() { return mapped_ && *mapped_ ? &mapped_->table().held : nullptr; }

  // The connections that the server ended at the bound on what they hold since `begin`, with what they held and what
  // all held as each was ended, in all.
  struct Endings {
    std::uint64_t count = 0;
    std::uint64_t held = 0;
    std::uint64_t allHeld = 0;
  };
  Endings endings() const {
    const Endings now = endingsNow();
    return {now.count - startEndings_.count, now.held - startEndings_.held, now.allHeld - startEndings_.allHeld};
  }

  // Of those, the player's own connections, by the server's count; 0 for players past those that it counts by player.
  std::uint64_t endingsOf(int playerId) const {
    if (!mapped_ || !*mapped_ || playerId <= 0 ||
        static_cast<std::size_t>(playerId) >= server::HeldTally::kPlayersCounted)
      return 0;
    const auto at = static_cast<std::size_t>(playerId);
    return mapped_->table().held.endedAtBoundOf[at].load() - startEndingsOf_[at];
  }

  // The most that each step took, in milliseconds, within a part of the window, such as one verdict's.
  using Mosts = std::array<double, static_cast<std::size_t>(server::Step::kCount)>;
  // The most of each step since the last call, or since `begin`; the window's most still counts it.
  Mosts mostsSinceLast() {
    Mosts mosts{};
    if (!mapped_ || !*mapped_) return mosts;
    server::StepTable& table = mapped_->table();
    for (std::size_t step = 0; step < std::size(table.steps); ++step) {
      const std::uint64_t most = table.steps[step].mostMicros.exchange(0);
      windowMost_[step] = std::max(windowMost_[step], most);
      mosts[step] = static_cast<double>(most) / 1000;
    }
    return mosts;
  }

  // How many times the step was taken since `begin`; 0 where the server keeps no times there.
  std::uint64_t countOf(server::Step step) const {
    if (!mapped_ || !*mapped_) return 0;
    const auto at = static_cast<std::size_t>(step);
    return mapped_->table().steps[at].count - startCounts_[at];
  }
  // What the server has allocated by its own count, as it last counted it, in MiB; 0 where it keeps no times there.
  double allocatedMiB() const {
    return mapped_ && *mapped_ ? static_cast<double>(mapped_->table().held.allocated.load()) / (1024 * 1024) : 0;
  }
  // How many requests of that id the server served since `begin`, and before it since it started; 0 where it keeps no
  // times here, or past the kinds that it counts.
  std::uint64_t servedOf(std::uint16_t id) const {
    const std::size_t kind = kindOf(id);
    return kind < server::StepTable::kRequestKinds
               ? mapped_->table().requests[kind].served.count - startKinds_[kind].first
               : 0;
  }
  std::uint64_t servedBefore(std::uint16_t id) const {
    const std::size_t kind = kindOf(id);
    return kind < server::StepTable::kRequestKinds ? startKinds_[kind].first : 0;
  }
  // How many times the step was taken before `begin`, since the server started.
  std::uint64_t countBefore(server::Step step) const { return startCounts_[static_cast<std::size_t>(step)]; }
  // The seconds that the step took in all since `begin`.
  double secondsOf(server::Step step) const {
    if (!mapped_ || !*mapped_) return 0;
    const auto at = static_cast<std::size_t>(step);
    return static_cast<double>(mapped_->table().steps[at].micros - startMicros_[at]) / 1e6;
  }

  // Each step's count a second, its mean and most within the window, in milliseconds, and the kinds of request whose
  // serving took the loop longest, in milliseconds a second, the most and how many a second; false where the server
  // turned no turn meanwhile, so that a measure whose server counted nothing fails.
  bool report(benchmark::State& state, double seconds) const {
    if (!mapped_ || !*mapped_) return false;
    const server::StepTable& table = mapped_->table();
    for (std::size_t step = 0; step < std::size(table.steps); ++step) {
      const std::uint64_t count = table.steps[step].count - startCounts_[step];
      if (count == 0) continue;
      const double micros = static_cast<double>(table.steps[step].micros - startMicros_[step]);
      const std::string name(server::kStepNames[step]);
      state.counters[name + "_a_s"] = static_cast<double>(count) / seconds;
      state.counters[name + "_ms"] = micros / static_cast<double>(count) / 1000;
      state.counters[name + "_most_ms"] =
          static_cast<double>(std::max<std::uint64_t>(windowMost_[step], table.steps[step].mostMicros)) / 1000;
    }
    struct Kind {
      std::uint32_t id;
      double micros;
      double most;
      double count;
    };
    std::vector<Kind> kinds;
    for (std::size_t kind = 0; kind < std::size(table.requests); ++kind) {
      const server::StepTally& served = table.requests[kind].served;
      if (served.count == startKinds_[kind].first) continue;
      kinds.push_back({table.requests[kind].id, static_cast<double>(served.micros - startKinds_[kind].second),
                       static_cast<double>(served.mostMicros),
                       static_cast<double>(served.count - startKinds_[kind].first)});
    }
    constexpr double kMiB = 1024 * 1024;
    state.counters["held_for_others_most_MiB"] = static_cast<double>(table.held.most) / kMiB;
    state.counters["allocated_most_MiB"] = static_cast<double>(table.held.mostAllocated) / kMiB;
    state.counters["waiting_fights_most_MiB"] = static_cast<double>(table.held.mostWaitingFights) / kMiB;
    state.counters["ended_at_bound"] = static_cast<double>(endings().count);
    std::ranges::sort(kinds, std::ranges::greater(), &Kind::micros);
    for (std::size_t at = 0; at < std::min(kinds.size(), kKindsReported); ++at) {
      const std::string name = fmt::format("serve_{:#06x}", kinds[at].id);
      state.counters[name + "_ms_a_s"] = kinds[at].micros / 1000 / seconds;
      state.counters[name + "_most_ms"] = kinds[at].most / 1000;
      state.counters[name + "_a_s"] = kinds[at].count / seconds;
    }
    return table.of(server::Step::kTurn).count > startCounts_[static_cast<std::size_t>(server::Step::kTurn)];
  }

 private:
  static constexpr std::size_t kSteps = static_cast<std::size_t>(server::Step::kCount);

  // The table's place for requests of that id; past its places where it keeps none for them, or no times at all.
  std::size_t kindOf(std::uint16_t id) const {
    if (!mapped_ || !*mapped_) return server::StepTable::kRequestKinds;
    const server::StepTable& table = mapped_->table();
    for (std::size_t kind = 0; kind < std::size(table.requests); ++kind) {
      if (table.requests[kind].id == id) return kind;
    }
    return server::StepTable::kRequestKinds;
  }

  Endings endingsNow() const {
    if (!mapped_ || !*mapped_) return {};
    const server::HeldTally& held = mapped_->table().held;
    return {held.endedAtBound, held.endedHeld, held.heldAtEndings};
  }

  TemporaryFolder folder_;
  std::filesystem::path file_ = folder_.path / "steps";
  std::optional<server::MappedStepTimes> mapped_;
  std::array<std::uint64_t, kSteps> startCounts_{};
  std::array<std::uint64_t, kSteps> startMicros_{};
  std::array<std::uint64_t, kSteps> windowMost_{};  // What `mostsSinceLast` took from the table.
  std::array<std::pair<std::uint64_t, std::uint64_t>, server::StepTable::kRequestKinds> startKinds_{};
  Endings startEndings_;
  std::array<std::uint32_t, server::HeldTally::kPlayersCounted> startEndingsOf_{};
};

}  // namespace stockade::bench
