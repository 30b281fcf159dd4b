// A small village under the real HUD. The test plays the server, and the screens that the buttons open.
#pragma once

#include <gmock/gmock.h>

#include "screens/action_bar/action_bar_host.h"
#include "screens/home/home_listeners.h"
#include "session/account/account.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/village/test_village.h"
#include "tools/sight/sight.h"
#include "widgets/kit.h"

namespace stockade {

// Serves a destination with a sub-screen that shows nothing.
template <typename Destination>
class StandInScreen {
 public:
  // Held weakly, so it goes empty when the blank screen is gone instead of keeping it alive; asked
  // keeps the last destination.
  Weak<ui_layer_base_t> open;
  Destination asked;

 private:
  struct Blank : ui_layer_base_t {
    Blank() { becomeSubScreen(); }
  };

  // The handler writes through this, so the object must stay in place for as long as the route can
  // be called.
  Route<Destination> route_{[this](const Destination& destination) {
    asked = destination;
    const auto screen = make<Blank>();
    open = screen;
    return screen;
  }};
};

// Stands in for the tutorial: the test sets allows and canSkip, then reads which clicks and guides
// came in. Reports other than button clicks get the same answer but leave no trace. A click must
// carry a string as its subject, or std::get throws.
struct ClickRecorder : Listening<TutorialListener> {
  bool Achieve(const GuideReport& report) override {
    if (report.event == GUIDE_CLICKBUTTON) clicks.push_back(std::get<std::string>(*report.subject));
    return allows;
  }
  void StartTargetGuide(int guideId, std::optional<int>, const GuideParent*, bool) override {
    guides.push_back(guideId);
  }
  bool CanSkip() const override { return canSkip; }
  void SkipFreshGuide() override { canSkip = false; }

  bool allows = true;
  bool canSkip = false;
  std::vector<std::string> clicks;
  std::vector<int> guides;
};

class TestHud : public TestVillage {
 public:
  explicit TestHud(std::vector<std::string> overrides = {}) : TestVillage(std::move(overrides)) {
    resmng::g_bind_name = player.playerName_;
    hall = put(TOWNHALL_TYPE, 3, {20, 20}).id;
    barracks = put(BARRACKS_TYPE, 2, {26, 20}).id;
    put(HUTOFBUILDER_TYPE, 1, {17, 20});
  }

  // The level and the flag are set before the scene and its HUD are made, so both are built for
  // the right player and the right side of a visit.
  void enter(int level = 1, bool visit = false) {
    player.playerLv_ = level;
    global::toOwnHome = !visit;
    visit ? showVisit() : showHome();
    nowSceneObj().add(makeScreen(to::HomeIconLayer{}));
    nowSceneObj().add<ActionBarHost>();
    frames(1);
  }

  static bool has(std::string_view key) { return !homeHud()->buttonsOf(key).empty(); }
  // Takes the first button under the key, so there must be one; has() tells.
  static Node& buttonOf(std::string_view key) { return *homeHud()->buttonsOf(key).at(0); }
  void press(std::string_view key) { tapAt(buttonOf(key).worldBounds().center()); }
  // The "+" buttons in sight, from left to right.
  static std::vector<Rect> pluses() {
    std::vector<Rect> found;
    for (const Sighting& seen : lookAround()) {
      // The kind is checked too, since the name alone does not say that the thing seen is a
      // button.
      if (seen.name == "home_icon_2/crossAdd.png" && seen.kind == Sighting::Kind::Button) found.push_back(seen.area);
    }
    std::ranges::sort(found, {}, &Rect::x);
    return found;
  }
  void tapAt(Point at) {
    engine().input().tap(at);
    frames(1);
  }

  player_t& player = global::g_mainPlayer;
  int hall;
  int barracks;
};

}  // namespace stockade
