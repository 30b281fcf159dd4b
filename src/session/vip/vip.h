// The VIP level, its gifts and its privileges. The state itself is in the player record.
#pragma once

#include <set>

#include "protocol/packet.h"
#include "session/state.h"

namespace stockade {

// The VIP screens, the HUD and the home scene.
class VipListener {
 public:
  virtual ~VipListener() = default;

  // The level or the top-up total has changed.
  virtual void RefreshVipLV() {}
  // The gifts that wait have changed: for the VIP screen's gift button, and the HUD's.
  virtual void onVipGiftsChanged() {}
  // A station's look follows the level.
  virtual void RefreshHeroStation() {}
  // A level has been bought: shows the popup that says so.
  virtual void showBecomeVip() {}

  // The experience bonus has changed.
  virtual void updateExpAddRateInfo() {}
  // A practice has gone through, and its screen closes.
  virtual void onPracticeDone() {}
};

namespace global {

// The practice levels used today.
inline auto& marsIds = perAccount<std::set<int>>();

}  // namespace global

namespace gamesvr {

Packet packBuyVip(int level);
Packet packGetVipReward(int rewardId);
Packet packRequestVipData();

// Also notes the level in the player record, since the reply does not name it.
Packet packPractice(int level);
Packet packRequestPracticeData();
Packet packClearCallHeroCD(int playerId);
// `costType` is a SpecifyAttackCost.
Packet packSpecifyAttack(int playerId, int costType);
Packet packBattleResourceDouble();
Packet packTransformHero(int heroType);

}  // namespace gamesvr
}  // namespace stockade
