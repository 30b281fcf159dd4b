#include "session/listeners/village.h"

#include "foundation/listener.h"

namespace stockade {

VillageListener* homeSceneVillage() {
  VillageListener* village = Listeners<VillageListener>::current();
  return village && (village->mode() == VILLAGEMODE_HOME || village->mode() == VILLAGEMODE_VISIT) ? village : nullptr;
}

}  // namespace stockade
