// The VIP level, its gifts and its privileges. The state itself is in the player record.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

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
  // The join-gift screen, while it is open: it draws from the VIP sheet, which must not be given back under it.
  virtual bool drawsFromVipSheet() { return false; }

  // The experience bonus has changed.
  virtual void updateExpAddRateInfo() {}
  // A practice has gone through, and its screen closes.
  virtual void onPracticeDone() {}
};

namespace vip {

inline constexpr int kDailyGiftType = 2;

// The highest level: one for each entry of the privilege lists.
int s_nVipLvMax();
// A level as the server sends it, with a trial's code brought down to its level, within 0 and the highest, so that
// it always names a row of the VIP tables.
int ownedLevel(int levelCode);
// What a level gives, a line each; none for a level without a list.
std::vector<std::string> privilegeLines(int level);
// The word of a level, from 0.
std::string levelWord(int level);
// An amount of top-up, in the unit of the VIP table's prices, as every screen writes it: in the gems that it buys, ten
// to the unit, less any part of a gem. So the same amount reads the same wherever it is named.
inline constexpr int kGemsPerTopUpUnit = 10;
long long topUpGems(double amount);
// Whether some daily gift can be claimed; the level is not asked.
bool hasDailyGiftWaiting();
// The first such gift, by reward id.
std::optional<int> firstDailyGift();

// Watches a trial's end on the heartbeat, for as long as it is kept: it warns once before, and asks for the level
// after.
Subscription watchTrialEnd();

}  // namespace vip

namespace global {

// The practice levels used today.
inline auto& marsIds = perAccount<std::set<int>>();
// The card that a chosen attack's request took from the bag; a refusal gives it back, as the server keeps it then.
inline auto& specifyAttackCard = perRun<std::optional<int>>();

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
