// The brewing queue of the spell factory. A finished spell stays in it, and keeps its space.
#pragma once

#include "village/ai/production_queue.h"

namespace stockade {

// Entries with spells to brew stand before those that only store some. Brewing pauses while the factory is upgraded.
class ai_spell_producer_t final : public ProductionQueue {
 public:
  explicit ai_spell_producer_t(land_t& land) : ProductionQueue(land) {}

  void initState() override;
  ObjectState getState() const override;
  void setState(ObjectState state) override;

  // One spell, if it fits. When the player cannot pay it stops any held button and suggests a raid.
  void addOneToTrain(int type, int level);
  // One spell that is still to brew, for half its price; an entry of stored spells only is left as it is.
  void cancelOneFromTrain(int type, int level);
  void finishAllSoldier() override;
  // Takes one spell of the head out, a stored one first, and frees its space.
  void reduceOneData() { takeOneOut(); }

  // The stored spells have changed. The panel clears it.
  bool m_bFreshStored = true;

 private:
  void finishOne() override;
  void checkStateForUpgradeEnd() override;
  void newLeftTime() override;
  void refreshTips();
};

}  // namespace stockade
