// An engine without a window. A script error or a missing resource that the test does not take fails it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/nodes.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {

class TestEngine {
 public:
  // On the game's baked resources, unless given others.
  TestEngine();
  explicit TestEngine(std::vector<std::filesystem::path> resourceRoots);
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;
  ~TestEngine();

  Node& scene() const { return engine_->scene(); }
  Input& input() const { return engine_->input(); }

  void frames(int count);
  void play(double seconds);
  // In world points, over a few frames. Unless it `flicks`, the finger rests before it lifts.
  void drag(Point from, Point to, bool flicks = false);

  std::vector<std::string> takeErrors() { return std::exchange(errors_, {}); }

 private:
  std::vector<std::string> errors_;
  ErrorHandler outerHandler_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace stockade
