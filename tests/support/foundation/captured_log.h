// Collects the log's lines for as long as it lives, those that go to the other phone's device log as well.
#pragma once

#include <string>
#include <vector>

#include "foundation/diagnostics/log.h"

namespace stockade {

class CapturedLog {
 public:
  CapturedLog() = default;
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;
  ~CapturedLog() {
    setLogSink(std::move(previous_));
    setDeviceLog(std::move(previousDeviceLog_));
  }

  std::string text() const { return fmt::to_string(fmt::join(lines, "\n")); }

  std::vector<std::string> lines;

 private:
  LogSink previous_ = setLogSink([this](std::string_view line) { lines.emplace_back(line); });
  LogSink previousDeviceLog_ = setDeviceLog([this](std::string_view line) { lines.emplace_back(line); });
};

}  // namespace stockade
