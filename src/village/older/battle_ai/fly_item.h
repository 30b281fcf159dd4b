// A shot of the older battle AI. It flies to where its target was, and strikes the target wherever that is by then.
#pragma once

#include "village/older/vm_fly_item.h"

namespace stockade {

class ai_attacker_t;
class OlderBattle;

class ai_fly_item_t {
 public:
  // Starts from the shooter, on the map's sky layer.
  ai_fly_item_t(OlderBattle& battle, const ai_attacker_t& shooter, const obj_t& target);

  // Answers whether it has landed.
  bool doMoving();

 private:
  OlderBattle& battle_;
  const ai_attacker_t& fromObj_;
  int targetID;
  Point targetPosInPoints;
  vm_fly_item_t view_{1};
};

}  // namespace stockade
