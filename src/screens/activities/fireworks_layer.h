// The daily shelling over the own home: the player drags a rocket onto one of three launchers, which fire one, ten or
// all the fireworks; the server's answer flies them, at most three in the air, each ending in a burst. Other players'
// fireworks burst here too while the player is idle at home. The counts and the goods won live in the session.
#pragma once

#include <array>

#include "engine/nodes.h"
#include "session/activities/fireworks.h"

namespace stockade {

class ui_daily_shelling_t final : public Node {
 public:
  static inline Weak<ui_daily_shelling_t> g_layer;

  ui_daily_shelling_t();

  // The server has fired so many of the player's fireworks.
  void myFireworks(int count);
  // Others' fireworks have been announced, or may start now that the player's own have ended.
  void othersFireWorks();
  void updateCount();
  void rollbackBtn();

  // Whether touches are left alone, and whether the player's own rockets fly: for tests.
  bool isTouchForbid() const { return isTouchForbid_; }
  bool isSelfEmissionStart() const { return isSelfEmissionStart_; }
  int rocketsInTheAir() const;

 protected:
  void onCleanup() override;

 private:
  void showBadge();
  struct Slot {
    Sprite* rocket = nullptr;
    bool isEmissionEnd = true;  // Free.
  };

  bool touchBegan(const Touch& touch);
  void touchMoved(const Touch& touch);
  void touchEnded(const Touch& touch);

  void requestFireworks(int count, int launcher);
  void autoFireworks(int launcher);
  void stopAutoFireworksReset();
  void _emissionCannon();
  void _othersFireWorks();
  void doFireworks(double angle, Point at);
  std::pair<double, Point> getAngleAndPos(int launcher);
  Point muzzleOf(int launcher) const;
  int getSelectedCannon(Point at) const;
  void reactionMove(int launcher);
  void showAmountTips(int tip);
  void hideAllAmountTips(bool reset);
  void setCannonShow(bool raise);
  void setSpriteUnvisible();
  void resetAllRocketSpriteStatus();
  Slot* freeSlot();
  void freeSlotAndGoOn(Slot& slot);
  void endOwnFiring();
  bool holdsOthersBack() const;

  Sprite* button_;
  Sprite* badge_;  // Shown only while there are fireworks to count.
  Label* count_;
  std::array<Sprite*, 3> launchers_{};
  std::array<Slot, 3> slots_;
  std::array<Sprite*, 3> flares_{};
  std::array<Sprite*, 3> tips_{};
  Size launcherSize_;
  double minMoveY_ = 0;
  Rect buttonBox_;

  bool isTouchForbid_ = false;
  bool isTouchedFlameFlower_ = false;
  bool isSelfEmissionStart_ = false;
  bool isOthersFireStart_ = false;
  bool fireworksEnding_ = false;
  bool isCannonShow_ = false;
  bool endGivesWay_ = false;    // A shot flew while the rest after the own firing was pending.
  bool waitsForReply_ = false;  // A firing has been asked for, and neither its answer nor the automatic shot came.
  int nowMoveOn_ = 0;
  int preShowAmountTips_ = 0;
  int startAutoResetActionTag_ = 0;
};

// Opens the shop's shields with only the fireworks, behind the dialog that says there are too few.
void enterShopBuyFireworks();

}  // namespace stockade
