#include "session/player/player.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/presentation/game_object.h"
#include "village/view_model/vm_building.h"
#include "widgets/animation/animations.h"

namespace stockade {

void vm_building_t::showCleanTombstone() {
  land_t* land = land_t::current();
  if (!land) return;
  int total = 0;
  for (const auto& [id, tomb] : ObjTable(land->objects().buildings())) {
    if (!tomb->is(BUILDING_TYPE_TOMB)) continue;
    // The units whose tombs found no tile are credited to the first.
    const int gold = (tomb->data().deadUnits + std::exchange(global::hideTombCount, 0)) * RESOURCE_FORM_TOMB;
    total += gold;
    // The middle of the tomb's picture, not of its tiles: the two need not meet.
    const Point middle = tomb->buildingView().getFightPos(land->objsNode());
    ani_factory_t::createFloatResAmountAni(land->objsNode(), middle, PRODUCT_RESOURCE_GOLD, gold);
    land->objects().removeBuilding(*tomb);
    tomb->gameObj().Release();
  }
  global::g_mainPlayer.AddResource(COST_GOLD, total);
}

}  // namespace stockade
