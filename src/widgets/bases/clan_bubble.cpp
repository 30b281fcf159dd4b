#include "widgets/bases/clan_bubble.h"

#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/time/clock.h"
#include "platform/storage/key_value_store.h"
#include "session/player/player.h"

namespace stockade {
namespace {

constexpr std::string_view kRequestTimeKey = "requestDonateTime";

void checkRequestCoolDown(ClanCastleListener& castle) {
  const std::optional<double> requestedAt = LocalStorage::localStorageGetNumber(kRequestTimeKey);
  if (!requestedAt) return;
  const double passed = static_cast<double>(gameClock().now()) - *requestedAt;
  if (passed > config::requestDonateCoolingTime) return LocalStorage::localStorageRemoveItem(kRequestTimeKey);
  castle.showRequestCoolDown(static_cast<std::int64_t>(passed));
}

}  // namespace

void tools::noteTroopRequest() { LocalStorage::localStorageSetItem(kRequestTimeKey, gameClock().now()); }

bool tools::checkClanObjSpace(bool checksRequest) {
  // The newest castle that listens is the one on show: while a new home scene is built the castle of the old one may
  // listen still, which is no fault of the village. A second castle on the map is: the town hall allows one.
  ClanCastleListener* castle = Listeners<ClanCastleListener>::current();
  if (!castle) return false;
  require(castle->castlesAtHome() <= 1, "invalud count");

  const player_t& player = global::g_mainPlayer;
  const bool inClan = player.clanId_ >= 1;
  const bool hasRoom = inClan && player.castleArmyCapacity_ < castle->housingSpace();
  if (inClan) {
    castle->showBubble(text(hasRoom ? "ui_obj_attr_layer_t_requestTroops" : "ui_vm_building_full"));
  } else {
    castle->removeBubble();
  }
  if (checksRequest) checkRequestCoolDown(*castle);
  return hasRoom;
}

}  // namespace stockade
