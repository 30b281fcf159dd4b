// Ties a simulation to the player who is logged in.
#pragma once

#include "logic/battle/report_sink.h"
#include "logic/services.h"

namespace stockade {

// With these a raid's reports are signed and sent, and its loot and outcome reach the player record and `global`. The
// loot bar reads the totals from there.
SimulationServices clientServices(UnitSpawner* spawner = nullptr);

}  // namespace stockade
