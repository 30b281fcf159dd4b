// What a hit of the older battle AI does: damage, deaths, stars and loot.
#pragma once

#include <optional>

#include "logic/battle/action_log.h"
#include "village/land/obj.h"

namespace stockade {

class ai_attacker_t;
class replay_data_orgnizer_t;

// The share of a store that goes with that share of the hit points, cut to a whole amount.
int calcRobbedAmount(int stored, double damage, double hpBefore);

// Hit points are the map objects' `hp`. The score goes to the session's battle statistics, and the loot to the player.
class BattleHits {
 public:
  BattleHits(land_t& land, replay_data_orgnizer_t& recorder) : land_(land), recorder_(recorder) {}

  // By the attacker's damage type: the target alone, all around it, or the smallest units around the attacker.
  void objAtk(const ai_attacker_t& attacker, obj_t& target);

 private:
  std::vector<obj_t*> victimsAround(const ai_attacker_t& attacker, Point centre) const;
  void objUpspring(const ai_attacker_t& attacker, TargetEffects& record);
  void objAAtkB(const ai_attacker_t& attacker, obj_t& target, TargetEffects& record);
  void countFall(const obj_t& building);

  land_t& land_;
  replay_data_orgnizer_t& recorder_;
  std::optional<int> battleTargetBuildingCount_;  // Fixed at the first fall.
  bool isTownHallDestroy_ = false;
  bool isHalfBuildingsDestroy_ = false;
  bool isAllBuildingsDestroy_ = false;
};

}  // namespace stockade
