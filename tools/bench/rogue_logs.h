// What the benchmarks of hostile crowds share: the longest battle log a check can carry, its signer, and the processor
// time that the server, the crowd and the machine under load have had, the server's wait for cores, and its memory.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "foundation/constants/units.h"
#include "logic/battle/recorder.h"
#include "platform/device/digest.h"
#include "platform/net/frames.h"
#include "platform/settings.h"
#include "protocol/battle/battle_result_packets.h"
#include "tools/harness/longest_log.h"

namespace stockade::bench {

using server::kLongestLog;
inline constexpr std::size_t kPathSteps = server::kLongestLogPathSteps;

// The seconds of processor time that the process has had, by the system's count.
inline double cpuSecondsOf(pid_t process) {
  std::ifstream stat(fmt::format("/proc/{}/stat", process));
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int index = 0; fields >> field && index < 13; ++index) {
    if (index >= 11) ticks += std::stod(field);  // utime and stime.
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of the system's account of the process's memory, in MiB: VmRSS what it holds now, VmHWM the most it held.
inline double memoryMiBOf(pid_t process, std::string_view field) {
  std::ifstream status(fmt::format("/proc/{}/status", process));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stod(line.substr(field.size())) / 1024;
  }
  return 0;
}

// The most that a process held resident while this lives, read from the system's account every 10 ms on a thread of
// its own, beside the system's own high-water mark of the process's life, which no peak between two readings passes.
class ResidentPeak {
 public:
  static constexpr auto kEvery = std::chrono::milliseconds(10);

  explicit ResidentPeak(pid_t process)
      : process_(process), reader_([this](const std::stop_token& stop) {
          while (!stop.stop_requested()) {
            const auto held = static_cast<std::uint64_t>(memoryMiBOf(process_, "VmRSS:") * 1024);
            std::uint64_t was = mostKiB_.load();
            while (held > was && !mostKiB_.compare_exchange_weak(was, held)) {
            }
            readings_.fetch_add(1);
            std::this_thread::sleep_for(kEvery);
          }
        }) {}
  ResidentPeak(const ResidentPeak&) = delete;
  ResidentPeak& operator=(const ResidentPeak&) = delete;

  // The most read so far; 0 where no reading found the process.
  double mostMiB() const { return static_cast<double>(mostKiB_.load()) / 1024; }
  double highWaterMiB() const { return memoryMiBOf(process_, "VmHWM:"); }
  std::uint64_t readings() const { return readings_.load(); }

 private:
  pid_t process_;
  std::atomic<std::uint64_t> mostKiB_ = 0;
  std::atomic<std::uint64_t> readings_ = 0;
  std::jthread reader_;  // Last, so that it stops before what it writes goes.
};

// The seconds of processor time that the whole machine has spent, on all its cores, other than idle.
inline double busySecondsOfMachine() {
  std::ifstream stat("/proc/stat");
  std::string cpu;
  stat >> cpu;
  double busy = 0;
  double ticks = 0;
  for (int field = 0; stat >> ticks && field < 8; ++field) {
    if (field != 3 && field != 4) busy += ticks;  // Neither idle nor waiting for the disk.
  }
  return busy / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The seconds that one thread of the process has waited, ready to run, for a core, by the system's count: its first,
// the loop's, where none is named.
inline double runQueueSecondsOfThread(pid_t process, pid_t thread = 0) {
  std::ifstream stat(fmt::format("/proc/{}/task/{}/schedstat", process, thread == 0 ? process : thread));
  std::uint64_t ran = 0;
  std::uint64_t waitedNanos = 0;
  return stat >> ran >> waitedNanos ? static_cast<double>(waitedNanos) / 1e9 : 0;
}

// The seconds that the process's threads together have waited, ready to run, for a core, by the system's count.
inline double runQueueSecondsOf(pid_t process) {
  double waited = 0;
  std::error_code error;
  for (const auto& thread : std::filesystem::directory_iterator(fmt::format("/proc/{}/task", process), error)) {
    std::ifstream stat(thread.path() / "schedstat");
    std::uint64_t ran = 0;
    std::uint64_t waitedNanos = 0;
    if (stat >> ran >> waitedNanos) waited += static_cast<double>(waitedNanos) / 1e9;
  }
  return waited;
}

inline BattleSigner signerOf(const std::string& sign, const Settings& keys) {
  return {sign, keys.BATTLE_RESULT_VERIFY_KEY, keys.BATTLE_RESULT_EXTRA_CHECK_KEY, util::MD5String};
}

// The longest log that a check can carry, as bytes on the wire.
inline WireBytes longestLogFrame() { return server::longestCheckFrame(); }

// The longest log less its end, as the longest interim report carries it.
inline std::vector<replayAction> longestInterimLog() {
  const WireBytes frame = longestLogFrame();
  std::vector<replayAction> actions =
      decode<BattleCheckRequest>(fromPayload(WireView(frame).subspan(4)).value().body).value().actions;
  actions.pop_back();
  return actions;
}

// What an interim report's code signs, its log left out, in the same layout.
struct InterimHead {
  static constexpr PacketId kId = C2S_BATTLE_TEMP_DATA;
  BattleSummary summary;
  std::string verifyCode;

  void layout(auto& wire) {
    wire.record(summary);
    wire.str(verifyCode);
  }
};

// An interim report of one log, signed rightly for each battle. Its log comes after its code, so it is laid out once
// and only the head is made for each battle: making the whole of it again for each, as a client would, costs a crowd
// more than the server its reading, some seconds a report under the sanitizers.
class LongestInterimReports {
 public:
  LongestInterimReports(const std::vector<replayAction>& log, Settings keys) : keys_(std::move(keys)) {
    body_ = encode(BattleTempDataRequest{summary(), "", log}).body;
    const auto head = static_cast<std::ptrdiff_t>(encode(InterimHead{summary(), ""}).body.size());
    body_.erase(body_.begin(), body_.begin() + head);
  }

  WireBytes frameFor(const std::string& sign) const {
    Packet packet = encode(InterimHead{summary(), signerOf(sign, keys_).interim(summary(), {}).verifyCode});
    packet.body.insert(packet.body.end(), body_.begin(), body_.end());
    WireBytes frame;
    appendFrame(frame, toPayload(packet));
    return frame;
  }

 private:
  static BattleSummary summary() { return {.percent = 10}; }
  Settings keys_;
  WireBytes body_;  // The log as laid out after the head.
};

// The longest log, less its end, as an interim report of the battle that the sign names, signed rightly, so that the
// server reads it.
inline WireBytes longestInterimFrame(const std::string& sign, const Settings& keys) {
  return LongestInterimReports(longestInterimLog(), keys).frameFor(sign);
}

}  // namespace stockade::bench
