/*
 * Steps an engine frame by frame for a test, gathers its script errors through a handler of its
 * own, and reports what is left at the end.
 */
#include "tests/support/engine/test_engine.h"

#include <gmock/gmock.h>

#include <cmath>

#include "foundation/diagnostics/log.h"
#include "platform/settings.h"

namespace stockade {

TestEngine::TestEngine() : TestEngine(std::vector{gameRoot() / "res"}) {}

TestEngine::TestEngine(std::vector<std::filesystem::path> resourceRoots)
    : outerHandler_(setErrorHandler([this](const std::string& message) { errors_.push_back(message); })),
      engine_(std::make_unique<Engine>(EngineOptions{.resourceRoots = std::move(resourceRoots)})) {
  takeMissing();
}

TestEngine::~TestEngine() {
  // The engine goes while the handler still gathers, so errors from its shutdown count below.
  engine_.reset();
  setErrorHandler(std::move(outerHandler_));
  EXPECT_THAT(errors_, testing::IsEmpty()) << "script errors";
  EXPECT_THAT(takeMissing(), testing::IsEmpty()) << "missing resources";
}

void TestEngine::frames(int count) {
  for (int frame = 0; frame < count; ++frame) engine_->step();
}

void TestEngine::play(double seconds) { frames(static_cast<int>(std::lround(seconds / kFrameSeconds))); }

void TestEngine::drag(Point from, Point to, bool flicks) {
  constexpr int kSteps = 4;
  input().press(from);
  for (int step = 1; step <= kSteps; ++step) {
    frames(1);
    // A drag from 0 to 8 moves to 2, 4, 6 and 8, a frame before each.
    input().move(from + (to - from) * step / kSteps);
  }
  if (!flicks) play(1);
  input().release(to);
}

}  // namespace stockade
