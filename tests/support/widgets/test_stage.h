// Everything beneath a screen, without a window: a platform, a session, an engine on the baked art, and the kit's
// listeners. A script error, or a missing text or picture, fails the test.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "session/session.h"
#include "tests/support/engine/test_engine.h"
#include "tests/support/platform/test_platform.h"
#include "widgets/bases/home_hud.h"
#include "widgets/kit_listeners.h"

namespace stockade {

namespace detail {

// Stands before the engine among the bases, so that scenes are cleaned up while the session still lives.
struct StageGround {
  TestPlatform platform;
  Session session;
};

}  // namespace detail

// The engine's half of a stage, for a fixture that brings its own session.
class KitEngine : public TestEngine {
 public:
  // The counts of the sheets asked for and given back are the process's; the next test starts them afresh.
  ~KitEngine();

  // The visible texts, in drawing order.
  std::vector<std::string> texts() const;
  // The frontmost visible label with this text, or picture with this frame name. Or null.
  Node* find(std::string_view textOrFrame) const;
  bool shows(std::string_view textOrFrame) const { return find(textOrFrame) != nullptr; }
  // Touches its middle, so whatever lies over it gets the touch instead. Fails the test when it does not show.
  void tap(std::string_view textOrFrame);
  void shot(const std::filesystem::path& png);

 private:
  KitListeners kit_;
};

class TestStage : public detail::StageGround, public KitEngine {};

// A home HUD that only remembers what it was told.
class FakeHud : public HomeHud {
 public:
  void setObjAttrBtnHide(bool hide) override { barHidden = hide; }
  Node* bagButton() const override { return bag.get(); }

  bool barHidden = false;
  Weak<Node> bag;

 private:
  Subscription registration_ = Listeners<HomeHud>::add(*this);
};

}  // namespace stockade
