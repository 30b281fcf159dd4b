// What the engine's tests share.
#pragma once

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/support/engine/test_engine.h"

namespace stockade {

class EngineTest : public testing::Test, public TestEngine {
 protected:
  using Log = std::vector<std::string>;

  // A callback that writes `entry` into the log.
  static auto note(std::string entry) {
    return [entry](const auto&...) { log.push_back(entry); };
  }
  static Log takeLog() { return std::exchange(log, {}); }

  // Nodes write to it until the engine has gone.
  static inline Log log;

  EngineTest() : TestEngine(std::vector<std::filesystem::path>{}) { log.clear(); }
};

MATCHER_P2(IsAt, x, y, "") {
  *result_listener << "is at " << arg.x << ", " << arg.y;
  return (arg - Point{static_cast<double>(x), static_cast<double>(y)}).length() < 0.01;
}

}  // namespace stockade
