#include "village/view_model/building/troop_request.h"

#include <cmath>

#include "config/text.h"
#include "foundation/time/clock.h"
#include "platform/storage/key_value_store.h"
#include "session/clan/clan.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "village/land/land.h"
#include "village/view_model/building/building_bubble.h"
#include "village/view_model/building/building_signs.h"
#include "village/view_model/shown_village.h"

namespace stockade {
namespace {

constexpr std::string_view kLastRequestKey = "requestDonateTime";

bool isInClan() { return global::g_mainPlayer.clanId_ > 0; }

}  // namespace

TroopRequest::TroopRequest(const ShownBuilding& building, BuildingSigns& signs, BuildingBubble& bubble)
    : building_(building), signs_(signs), bubble_(bubble) {
  if (building.row.sub_type == ALLIANCE_CASTLE_TYPE && showsOwnVillage()) {
    building.site.keep(Listeners<ClanCastleListener>::add(*this));
  }
}

bool TroopRequest::startRequest(double seconds, bool send) {
  if (!showsOwnVillage() || !isInClan() || building_.underWork() || updateRequestFunc_.active()) return false;
  if (send) resmng::sendGsData(gamesvr::packRequestSupport());
  requestPassedTime_ = send ? 0 : seconds;
  requestIntervalTime_ = send ? seconds : config::requestDonateCoolingTime;
  untilNextRequest_ = SecondsCountDown(static_cast<int>(std::ceil(requestIntervalTime_ - requestPassedTime_)));
  isRequest_ = true;
  signs_.createProgressAndTime(requestIntervalTime_, requestPassedTime_);
  updateRequestFunc_ = building_.site.every(1, [this] { countSecond(); });
  return true;
}

// Counted by the clock, which the server counts by too.
void TroopRequest::countSecond() {
  bubble_.removeFullTips();
  requestPassedTime_ = requestIntervalTime_ - untilNextRequest_.tick();
  if (requestPassedTime_ < requestIntervalTime_) {
    signs_.setTimePercent(requestPassedTime_, requestIntervalTime_);
  } else {
    endRequest();
    // The castle of a player in no clan says nothing (`tools::checkClanObjSpace` takes its bubble away), so one who
    // left the clan in the wait's last second is not invited to ask it.
    if (isInClan()) invite();
  }
  if (!isInClan()) {
    endRequest();
    requestPassedTime_ = requestIntervalTime_ = 0;
  }
}

void TroopRequest::endRequest() {
  stopRequest();
  isRequest_ = false;
  signs_.removeProgress();
}

// A wait that works held is over once they end: the one that the stored time still allows is resumed afresh, and one
// that ran out meanwhile must not leave its last count on the castle's buttons.
void TroopRequest::endHeldRequest() {
  if (!updateRequestFunc_.active()) isRequest_ = false;
}

void TroopRequest::resumeRequest() {
  if (building_.row.sub_type != ALLIANCE_CASTLE_TYPE || housingSpace() <= 0 || !showsOwnVillage() || !isInClan())
    return;
  if (const auto requestedAt = LocalStorage::localStorageGetNumber(kLastRequestKey)) {
    const double passed = static_cast<double>(gameClock().now()) - *requestedAt;
    if (passed > config::requestDonateCoolingTime) {
      LocalStorage::localStorageRemoveItem(kLastRequestKey);
    } else {
      startRequest(passed, false);
    }
  }
  invite();
}

void TroopRequest::invite() {
  const bool full = global::g_mainPlayer.castleArmyCapacity_ >= housingSpace();
  showBubble(text(full ? "ui_vm_building_full" : "ui_obj_attr_layer_t_requestTroops"));
}

int TroopRequest::castlesAtHome() const {
  land_t* home = land_t::homeLand();
  return home ? home->objects().countOfBuildingByType(ALLIANCE_CASTLE_TYPE) : 0;
}

void TroopRequest::showBubble(const std::string& text) { bubble_.addFullTips(text); }

void TroopRequest::removeBubble() { bubble_.removeFullTips(); }

void TroopRequest::showRequestCoolDown(std::int64_t secondsPassed) {
  startRequest(static_cast<double>(secondsPassed), false);
}

}  // namespace stockade
