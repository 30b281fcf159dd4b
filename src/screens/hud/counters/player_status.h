// The upper left corner: whose village this is, with level, experience, power, trophies and VIP badge.
#pragma once

#include <optional>

#include "screens/hud/counters/gliding_number.h"
#include "screens/hud/hud_frame.h"
#include "session/vip/vip.h"

namespace stockade {

class ProgressBar;
class ui_avatar_node_t;

class PlayerStatus final : public VipListener {
 public:
  explicit PlayerStatus(HudFrame& frame);

  // Takes up what has changed in the player record, but for the level and the power, which have shows of their own.
  void follow();
  void refreshName();
  void refreshAvatar();
  // Shows the bonus badge if the player is far enough for one.
  void updateExpAddRateInfo() override;

  int shownLevel() const { return curShowLv_; }
  void showLevel(int level);
  Label& powerLabel() const { return *powerLabel_; }

 private:
  void createExpLvIcon();
  void createPowerProgress();
  void createCupIcon();
  void createBonusBadge();
  void refreshVipButton();
  void fillExpBar();
  void writeBonus();

  HudFrame& frame_;
  int curShowLv_;
  int curShowVipLevel_;
  Node* ccLevelSprite_ = nullptr;  // Holds the avatar.
  Weak<ui_avatar_node_t> avatar_;
  ProgressBar* lvProgress_ = nullptr;
  Label* lblName = nullptr;
  Label* powerLabel_ = nullptr;
  std::optional<GlidingNumber> exp_;
  std::optional<GlidingNumber> cups_;
  // These three are null on a visit.
  Button* m_oVipMenuItem = nullptr;
  Button* bonus_ = nullptr;
  Label* bonusLabel_ = nullptr;
};

}  // namespace stockade
