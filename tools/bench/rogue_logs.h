// What the benchmarks of hostile crowds share: the longest battle log a check can carry, its signer, and the processor
// time and the memory that the server under load has had.
#pragma once

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "foundation/constants/units.h"
#include "logic/battle/recorder.h"
#include "platform/device/digest.h"
#include "platform/net/frames.h"
#include "platform/settings.h"
#include "protocol/battle/battle_result_packets.h"

namespace stockade::bench {

inline constexpr std::size_t kLongestLog = 65'535;  // Entries, all that the log's count can say.
inline constexpr std::size_t kPathSteps = 6;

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

inline BattleSigner signerOf(const std::string& sign, const Settings& keys) {
  return {sign, keys.BATTLE_RESULT_VERIFY_KEY, keys.BATTLE_RESULT_EXTRA_CHECK_KEY, util::MD5String};
}

// The longest log that a check can carry, as bytes on the wire: a drop, then a troop's change of target again and
// again, each along a path of some steps, which pack well, and the end.
inline WireBytes longestLogFrame() {
  BattleCheckRequest check;
  check.actions.push_back(
      {.type = C2S_SEND_ARMY, .id = 1, .x = 0.5, .y = 0.5, .armyType = ARMY_BARBARIAN, .armyLevel = 1});
  const std::vector<Point> path(kPathSteps, Point{0.5, 0.5});
  while (check.actions.size() + 1 < kLongestLog) {
    check.actions.push_back({.type = C2S_UPDATE_TARGET, .id = 1, .targetID = 2, .path = path});
  }
  check.actions.push_back({.type = C2S_BATTLE_END});
  WireBytes frame;
  appendFrame(frame, toPayload(encode(check)));
  return frame;
}

// The same log, less its end, as an interim report of the battle that the sign names, signed rightly, so that the
// server reads it.
inline WireBytes longestInterimFrame(const std::string& sign, const Settings& keys) {
  WireBytes frame = longestLogFrame();
  std::vector<replayAction> actions =
      decode<BattleCheckRequest>(fromPayload(WireView(frame).subspan(4)).value().body).value().actions;
  actions.pop_back();
  frame.clear();
  appendFrame(frame, toPayload(encode(signerOf(sign, keys).interim({.percent = 10}, std::move(actions)))));
  return frame;
}

}  // namespace stockade::bench
