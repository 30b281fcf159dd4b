// What the scenes of a battle and of its replay share: a village at war, and the display of its destruction.
#pragma once

#include "logic/battle/recorder.h"
#include "screens/map/map_scene.h"

namespace stockade {

class BattleStars;

// It is the recorder's listener for as long as it lives.
class WarScene : public ui_game_layer_base_t, protected BattleEventListener {
 protected:
  WarScene(VillageMode mode, const battleData* battle, Point starsAt);

  CBattleRecorder& recorder() const;
  // Of the destruction so far, cut to a whole number.
  int damagePercentage() const { return damagePercentage_; }

  // Overrides call these.
  void UpdateDamageProgress(double share, int stars) override;
  void onCleanup() override;

 private:
  BattleStars& starObj_;
  int damagePercentage_ = 0;
};

}  // namespace stockade
