// A troop at home: it wanders about its camp, leaves for a clan mate, or comes from one into the clan castle.
#pragma once

#include "village/ai/villager_ai.h"

namespace stockade {

class ai_npc_camp_soldier_t final : public VillagerAi {
 public:
  // `home` is its camp, or the clan castle.
  ai_npc_camp_soldier_t(land_t& land, obj_t& home);

  // It walks off the map, or into the castle, and is gone.
  void sendToUnion();
  void receiveFromUnion();
  // It cheers; on a walk, only if that ends soon enough.
  void setWin();

  void findTarget() override;
  bool doWithMoveEnd() override;

 private:
  void doFree(double interval);
  void doMoving(double interval);
  void vanish();
  void runToDestination();
  void showWin();

  ObjectState nextState_ = STATE_NORMAL;
  double accumulateTime_ = 0;        // Its own clock, in seconds.
  double freeTime_ = 0;              // Until the next walk.
  std::optional<double> m_nWinTime;  // When the cheer that waits was asked for.
};

}  // namespace stockade
