// A builder: asleep in his hut, on his way, or hammering at a site.
#pragma once

#include "village/ai/villager_ai.h"
#include "widgets/effects/graphic_obj.h"

namespace stockade {

class ai_npc_workerman_t final : public VillagerAi {
 public:
  ai_npc_workerman_t(land_t& land, obj_t& hut);

  // He has no site, or its work is over.
  bool isFree() const;
  bool worksAt(const obj_t& site) const;
  // With `restartWalk` he first steps off the site, should he stand on it, and drops the walk under way.
  void toConstructBuilding(obj_t& site, bool restartWalk = true);
  // Sends him home. The end of a work he notices by himself.
  void cancelBuilding();
  // Sends him to hide in the town hall.
  void beScared();

  void findTarget() override;
  bool doWithMoveEnd() override;

 private:
  void doFree();
  void doMoving();
  void doBuilding(double interval);
  void startStrike(const obj_t& site);
  void runToTileAndChange(Point tile, ObjectState next);
  bool checkBuildingIsCancel();
  void checkHomeIsMove();
  void setVisible(bool visible);
  void addSleep();
  void removeSleep();

  std::optional<Landmark> home_;
  ObjectState nextState_ = STATE_NORMAL;
  std::optional<double> strikeTimeLeft_;  // Seconds, while he hammers or rests at one spot.
  bool vmIsVisible_ = true;
  EffectId m_nEffId = kNoEffect;
};

}  // namespace stockade
