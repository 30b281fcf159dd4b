/*
 * Judges from the current VillageListener's mode whose village is on the map.
 */
#include "session/listeners/village.h"

#include "foundation/listener.h"
#include "session/whereabouts.h"

namespace stockade {

VillageListener* homeSceneVillage() {
  VillageListener* village = Listeners<VillageListener>::current();
  return village && (village->mode() == VILLAGEMODE_HOME || village->mode() == VILLAGEMODE_VISIT) ? village : nullptr;
}

bool isOwnVillageShown() {
  const VillageListener* village = Listeners<VillageListener>::current();
  // Home mode alone does not settle it: homeData must not be marked isOther either.
  return village && village->mode() == VILLAGEMODE_HOME && !global::homeData.isOther;
}

}  // namespace stockade
