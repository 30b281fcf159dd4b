// Ties a simulation to the player who is logged in.
#pragma once

#include "logic/battle/report_sink.h"
#include "logic/services.h"

namespace stockade {

// The battle and replay scenes.
class LootListener {
 public:
  virtual ~LootListener() = default;
  // The player record holds the same totals.
  virtual void onLootChanged(const BattleLoot& total) = 0;
};

// With these a raid's reports are signed and sent, and its loot and outcome reach the player record and `global`.
SimulationServices clientServices(UnitSpawner* spawner = nullptr);

}  // namespace stockade
