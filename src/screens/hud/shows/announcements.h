// What the own home announces: a new level, a new power and the queue of info panels. They take turns:
//
// - a panel waits for the other two and for the panel before it. One raised while a sub-screen is open waits for it to
//   close, but the next of the queue shows as soon as the panel before it goes, over a screen that its button opened;
// - a power waits for the panels and the level;
// - a level waits for the power's show to end, and for the open sub-screen to close.
#pragma once

#include <optional>

#include "screens/hud/shows/power_show.h"
#include "session/player/prompts.h"

namespace stockade {

class FeatureButtons;
class PlayerStatus;
struct HudFrame;

class Announcements final : public PromptListener {
 public:
  Announcements(HudFrame& frame, PlayerStatus& status, FeatureButtons& buttons);

  // Notices a new level, and moves the power's show on.
  void follow();
  // Without a value it takes up the one that had to wait.
  void updatePowerProgress(std::optional<int> power = {});
  bool isAnimatingPower() const { return power_.isRunning(); }

  static bool holdsLevelUpEffect();
  void playHeldLevelUpEffect();

  bool isPanelOpen() const override { return static_cast<bool>(panel_); }
  void showPanel(const PromptData& prompt) override;
  void showNextInfo() override;

 private:
  void showUpdateHeroLevelEffect(int level);
  void endCelebration();

  HudFrame& frame_;
  PlayerStatus& status_;
  FeatureButtons& buttons_;
  PowerShow power_;
  std::optional<int> lastPowerVal_;
  Weak<Node> panel_;
  Weak<Node> celebration_;
  bool hasLeft_ = false;  // The scene is going, and what closes with it must start nothing new.
};

}  // namespace stockade
