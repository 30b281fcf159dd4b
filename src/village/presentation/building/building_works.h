// The construction, upgrade or removal of one building: how it starts, runs, ends and is cancelled.
#pragma once

#include <optional>

#include "config/tables/resources.h"
#include "foundation/constants/buildings.h"

namespace stockade {

class CGameBuilding;
class obj_t;

// A base of CGameBuilding. The server keeps its own timers, and answers none of the requests that are sent from here.
class BuildingWorks {
 public:
  // STATE_NORMAL, STATE_CONSTRUCTION, STATE_UPGRADING or STATE_REMOVE.
  ObjectState GetBuildingState() const { return work_ ? work_->state : STATE_NORMAL; }
  bool isBuilding() const { return work_.has_value(); }
  // Seconds, after the VIP reduction; 0 without a work.
  double upgradeAllTime() const { return work_ ? work_->allTime : 0; }
  double upgradeLeftTime() const { return work_ ? work_->leftTime : 0; }

  // These check, pay, start and report; a level that takes no time is reached at once. They answer false when they
  // stopped, perhaps at an offer to buy what is missing or to free a builder: accepting that tries again.
  bool startUpgrade() { return toUpgradeBuilding(STATE_UPGRADING, false); }
  // At the price of the record's `goodsId`, without which it does not start. A hero station is free.
  bool startConstruction() { return toUpgradeBuilding(STATE_CONSTRUCTION, false); }
  // In a friend's village it is a help.
  bool toRemove() { return toUpgradeBuilding(STATE_REMOVE, false); }
  // A friend has begun to remove this obstacle of the player's.
  void toHelpRemove();
  // The server has refused the player's help here, and the obstacle stays: the removal stops, and its price comes
  // back.
  void refuseHelpRemove();

  // False, and nothing changes, without a work or with too few gems.
  bool finishNow(int gems);
  // Gives back half the price, or all of a removal's. A cancelled construction takes the building off the map.
  void cancelUpgrade();
  void cancelRemove() { cancelUpgrade(); }

 protected:
  BuildingWorks(CGameBuilding& building, obj_t& site) : building_(building), site_(site) {}
  ~BuildingWorks() = default;

  // Restores the boost and the work that the record names.
  void oldInit();
  // Counts the work down, and answers whether it has ended.
  bool advanceWork(double seconds);
  // A friend's village is shown, and the player may help there.
  bool isHelping() const;

 private:
  struct Work {
    ObjectState state;
    double allTime;
    double leftTime;
    bool hasBuilder = false;  // One of the player's, whom the end gives back.
    bool isHelp = false;      // The player's, in a friend's village.
  };

  bool toUpgradeBuilding(ObjectState state, bool isRetry);
  std::optional<Cost> priceOf(ObjectState state) const;
  int timeOf(ObjectState state) const;
  void offerMissing(ObjectState state, Cost missing);
  void offerBuilder(ObjectState state);
  void begin(ObjectState state);
  void completeAtOnce(ObjectState state);
  void announceStart(ObjectState state);
  enum class WorkOrigin { kStart, kRestore };
  void doUpgrade(ObjectState state, double leftTime, WorkOrigin origin = WorkOrigin::kStart);

  void finishUpgrade(bool isImmediate);
  void finishOnVisit();
  ObjectState endWork();
  void takeEffect(ObjectState state);
  void backToNormal();
  void clearAway();
  void returnForCancel(ObjectState state);

  CGameBuilding& building_;
  obj_t& site_;
  std::optional<Work> work_;
};

}  // namespace stockade
