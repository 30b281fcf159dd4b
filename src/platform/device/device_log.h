// The other phone's system log, where the console's lines go while the game runs as on that phone. A desktop has
// none, so the latest lines are kept in memory, as the bridge keeps its calls, for a test or a developer to read.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/diagnostics/log.h"

namespace stockade {

// While it lives, it is the device log, and it gives back the one before when it ends. That one, a test's capture,
// still hears each line. Safe on any thread.
class DeviceLog {
 public:
  DeviceLog();
  DeviceLog(const DeviceLog&) = delete;
  DeviceLog& operator=(const DeviceLog&) = delete;
  ~DeviceLog();

  // The latest lines, oldest first.
  std::vector<std::string> lines() const;

 private:
  void write(std::string_view line);

  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
  LogSink before_;
};

// The Platform's.
DeviceLog& deviceLog();

}  // namespace stockade
