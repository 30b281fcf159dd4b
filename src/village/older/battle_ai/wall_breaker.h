// The older AI of the wall breaker, which looks for the wall whose fall opens the most.
#pragma once

#include "village/older/battle_ai/attacker.h"

namespace stockade {

class ai_wall_breaker_t final : public ai_attacker_t {
 public:
  ai_wall_breaker_t(OlderBattle& battle, obj_t& obj);

  void findTarget() override;

  // What stands behind a wall that is alone across the breaker's way; otherwise that wall.
  obj_t& getMoreValueWall(obj_t& wall) const;
  // The next `count` tiles on the line from the breaker through the wall.
  std::vector<Point> getExtendPosList(const obj_t& wall, int count) const;

 private:
  obj_t* chooseWall(const TargetGroups& walls) const;
  obj_t* getExtendWall(const obj_t& fallen, const TargetGroups& walls) const;
  obj_t* findNearestNotFragmentWall(const TargetGroups& walls, bool mustStand) const;
  obj_t* findNearestObj(const TargetGroups& groups) const;
};

}  // namespace stockade
