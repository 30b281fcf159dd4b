// The older AI of a defence or a trap. It looks for a target only when the loop has everyone search anew.
#pragma once

#include "village/older/battle_ai/attacker.h"

namespace stockade {

class ai_battle_building_t final : public ai_attacker_t {
 public:
  ai_battle_building_t(OlderBattle& battle, obj_t& obj) : ai_attacker_t(battle, obj) {}

  // One that has a trigger radius hides until an attacker comes that near.
  void doInit() override;
  void findTarget() override;
  // Asks the loop for a search of its own. No state runs it: a defence searches when everyone does.
  void doFree() { isFindingTarget_ = true; }

 private:
  obj_t* getAtkTarget(const TargetList& nearestFirst) const;
};

}  // namespace stockade
