// The home HUD, which listens for as long as it exists.
#pragma once

#include <functional>

namespace stockade {

class HudListener {
 public:
  virtual ~HudListener() = default;

  // Rebuilds the action bar of the selected object.
  virtual void updateObj() {}
  // The player's portrait, or name, has changed.
  virtual void refreshAvatar() {}
  virtual void refreshName() {}
  // Opens the attack screen with global::playerPveProgress.
  virtual void EnterAttackLayer() {}
  // Brings the first top-up icon in line with global::displayActivityInHome and global::isActivityAnimation.
  virtual void updateActivityIcon() {}
  // The trial VIP level is about to end: offers the VIP screen.
  virtual void showTrialVipWarning() {}

  // A level-up celebration that waits for the screen to be free.
  virtual bool holdsLevelUpEffect() const { return false; }
  virtual void playHeldLevelUpEffect() {}
  virtual bool isAnimatingPower() const { return false; }
};

// The counts on the HUD's buttons. The battle log's follows InboxListener, and the notice board's ActivityListener.
class BadgeListener {
 public:
  virtual ~BadgeListener() = default;

  // The player record's counts of new achievements have changed.
  virtual void updateNewAchieveCountLabel() = 0;
  virtual void updateNewPrivateChatLabel(int unread) = 0;
  virtual void updateShopIconCountLabel(int newBuildings) = 0;
};

// The animations of what the player gains.
class GainListener {
 public:
  virtual ~GainListener() = default;

  // Goods icons gather in a queue, and fly to the bag button together.
  virtual void queueGiftIcon(int /*goodsId*/) {}
  virtual void playGiftIcons() {}
  // Shows the experience fly-ins, and calls `done` when the last has ended.
  virtual void showAddHeroExp(std::function<void()> done) { done(); }
};

}  // namespace stockade
