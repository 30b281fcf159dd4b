// The training queue of a barracks. A finished troop walks to a camp, or waits inside until one has room.
#pragma once

#include "foundation/listener.h"
#include "session/village/seals.h"
#include "village/ai/production_queue.h"
#include "widgets/effects/graphic_obj.h"

namespace stockade {

// It goes on training while the barracks is upgraded.
class ai_soldier_producer_t final : public ProductionQueue, public SealListener {
 public:
  explicit ai_soldier_producer_t(land_t& land) : ProductionQueue(land) {}

  void initState() override;
  ObjectState getState() const override;
  void setState(ObjectState state) override;

  // Pays for as many as fit, and answers how many that were. When the player cannot pay it answers 0, stops any held
  // button and offers what is missing; if that is bought, the troops are added after all.
  int addOneToTrain(int type, int level, int count = 1);
  // Those still to train go first, then the stored ones.
  void cancelOneFromTrain(int type, int level, int count = 1);
  void finishAllSoldier() override;

  // Lets the stored troop out if the camps have room for it, and answers whether it went.
  bool trainStoredOne();

  // The barracks' working glow. The queue does not switch it by itself.
  void addProductEffect();
  void removeProductEffect();

  // What the altar's seals make of training times and prices.
  static double getSealTimeEffectRatio();
  static double getSealCostEffectRatio();

  // Troops were added without the panel's doing. The panel clears it.
  bool m_bNeedRefresh = false;

 private:
  double timeRatio() const override { return getSealTimeEffectRatio(); }
  void onSealTimes() override {
    if (obj()) retimeRestoredHead();
  }
  void finishOne() override;
  void checkStateForUpgradeEnd() override;
  void refreshDataAndNotice(bool isNewEntry) override;

  bool addOneSoldierToCamp();
  void reduceOneData();
  void saveOneData();
  void reportSpace(int change);

  Subscription sealTimes_;
  EffectId productEffect_ = kNoEffect;
};

}  // namespace stockade
