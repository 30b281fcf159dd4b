// The villagers who stroll from building to building, and the town hall that sends them out.
#pragma once

#include "village/ai/villager_ai.h"

namespace stockade {

class ai_npc_idler_t final : public VillagerAi {
 public:
  explicit ai_npc_idler_t(land_t& land);

  void findTarget() override;
  bool doWithMoveEnd() override;

 private:
  void doFree();
  void doClapHand(double interval);

  double clapHandTime_ = 0;
};

// The town hall's AI. It sends out a first batch, then now and again one more, up to a number that grows with its
// level.
class ai_idler_controller_t final : public ai_base_t {
 public:
  explicit ai_idler_controller_t(land_t& land);

  void finishUpgrade() override { resume(); }
  void cancelUpgrade() override { resume(); }

  // Takes an idler who has come home off the map.
  void removeIdle(obj_t& idler);
  int idleCount() const { return idleCount_; }

 private:
  void doStart();
  void doFree(double interval);
  void doProducing();
  void resume() { setState(hasStarted_ ? STATE_NORMAL : STATE_NOT_START); }
  void addIdlers(int count);

  double passedTime_ = 0;
  int idleCount_ = 0;
  bool hasStarted_ = false;
};

}  // namespace stockade
