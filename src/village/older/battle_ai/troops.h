// The older AIs of attacking troops.
#pragma once

#include "village/older/battle_ai/attacker.h"

namespace stockade {

// Melee and ranged troops, and healers. It weighs the way through the walls against a target in the open.
class ai_barbarian_t final : public ai_attacker_t {
 public:
  ai_barbarian_t(OlderBattle& battle, obj_t& obj);

  void findTarget() override;
  struct TargetPos {
    Point location;
    WayPath path;  // Up to that point.
  };
  // The last point of a path in tiles from which the target is within reach.
  std::optional<TargetPos> getTargetPos(const WayPath& path, const obj_t& target) const;

 private:
  struct Plan {
    obj_t* target;
    std::optional<WayPath> path;
  };

  // With `search`, only one in the unit's own yard of the walls.
  obj_t* findNearestStructure(const TargetGroups& groups, const PathSearch* search = nullptr) const;
  // The way there, or to the first wall that it has to break on that way.
  Plan getAttackTargetAndPath(const PathSearch& search, obj_t& target) const;
  bool isInReachFrom(Point tile, const obj_t& target) const;
  // A plan without a way costs more than any with one.
  static double costOf(const Plan& plan);
  void follow(const Plan& plan);
};

// It simply goes for the nearest building.
class ai_soldier_t final : public ai_attacker_t {
 public:
  ai_soldier_t(OlderBattle& battle, obj_t& obj);

  bool searches() const override { return false; }

 private:
  void doFree();
};

}  // namespace stockade
