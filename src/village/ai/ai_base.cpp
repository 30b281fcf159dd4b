/*
 * Steps a map object's AI by looking up its present state in a handler table; a state without a
 * handler, or an object already cleaned up, does nothing.
 */
#include "village/ai/ai_base.h"

#include "village/land/obj.h"
#include "village/presentation/building/game_building.h"

namespace stockade {

void ai_base_t::initState() {
  const CGameBuilding& building = obj_->building();
  if (building.isBuilding()) setState(building.GetBuildingState());
}

void ai_base_t::cleanup() {
  land_ = nullptr;
  obj_ = nullptr;
  lifetime_.end();
}

void ai_base_t::step(double interval) {
  const auto handler = stateHandler_.find(state_);
  if (obj_ && handler != stateHandler_.end()) handler->second(interval);
}

}  // namespace stockade
