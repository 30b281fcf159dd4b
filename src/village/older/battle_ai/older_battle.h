// The loop of the older battle AI, in which every unit and defence thinks for itself. Raids now run in the simulation.
#pragma once

#include <deque>
#include <list>

#include "village/older/battle_ai/attacker.h"
#include "village/older/battle_ai/battle_hits.h"
#include "village/older/battle_ai/fly_item.h"
#include "village/older/replay_data_orgnizer.h"

namespace stockade {

// It takes over a map whose simulation has been stopped, and must outlive the steps of the AIs that it hands out.
class OlderBattle {
 public:
  static constexpr double kRefindSeconds = 6;

  // Every `refindSeconds` all AIs search anew; with 0 they never do.
  OlderBattle(land_t& land, BattleWorld& world, double refindSeconds = kRefindSeconds);

  // Gives an object on the map that AI.
  template <class Ai>
  Ai& enlist(obj_t& obj) {
    obj.setAi(std::make_unique<Ai>(*this, obj));
    Ai& ai = *obj.aiAs<Ai>();
    ai.doInit();
    return ai;
  }

  // One frame. At most one AI searches in it, the one that has waited longest.
  void update(double seconds);
  void launch(const ai_attacker_t& shooter, const obj_t& target) { flyItems_.emplace_back(*this, shooter, target); }
  int flyItemCount() const { return static_cast<int>(flyItems_.size()); }

  land_t& land() const { return land_; }
  BattleWorld& world() const { return world_; }
  replay_data_orgnizer_t& recorder() { return recorder_; }
  BattleHits& hits() { return hits_; }

 private:
  void serveOneSearch();

  land_t& land_;
  BattleWorld& world_;
  replay_data_orgnizer_t recorder_;
  BattleHits hits_{land_, recorder_};
  double refindSeconds_;
  double sinceRefind_ = 0;
  std::deque<ai_attacker_t*> waiting_;
  std::list<ai_fly_item_t> flyItems_;
};

}  // namespace stockade
