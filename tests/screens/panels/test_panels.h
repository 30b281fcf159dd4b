// A home in which the screens of buildings are opened directly, under a tutorial that notes what it is told.
#pragma once

#include <set>
#include <utility>

#include "session/listeners/tutorial.h"
#include "tests/support/village/test_home.h"
#include "widgets/bases/layer_base.h"
#include "widgets/navigation/to_village.h"

namespace stockade {

class TestPanels : public TestHome {
 protected:
  struct Tutor : Listening<TutorialListener> {
    bool Achieve(const GuideReport& report) override {
      const std::string* name = report.subject ? std::get_if<std::string>(&*report.subject) : nullptr;
      if (name) heard.push_back(*name);
      return !name || !refused.contains(*name);
    }
    // The answer is given once; the presses after it are allowed as they come.
    GatherAnswer GatherAchieve(const GuideReport&) override { return std::exchange(gathered, GatherAnswer{}); }

    std::vector<std::string> heard;
    std::set<std::string> refused;
    GatherAnswer gathered;
  };

  template <class Destination>
  void open(const Destination& destination) {
    hud.barHidden = true;
    screen = dynamic_cast<layer_base_t*>(openScreen(destination));
    ASSERT_TRUE(screen);
    frames(1);
    takeSent();
    tutor.heard.clear();
  }

  Button& part(std::string_view name) const {
    Node* found = screen->exposed(name);
    require(found != nullptr, "no part is named {}", name);
    return dynamic_cast<Button&>(*found);
  }
  void press(std::string_view name) { input().tap(part(name).worldBounds().center()); }
  bool isRed(std::string_view label) const { return find(label) && find(label)->color() == COLOR_RED; }

  FakeHud hud;
  Tutor tutor;
  Weak<layer_base_t> screen;
};

}  // namespace stockade
