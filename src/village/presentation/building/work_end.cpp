// How a building's work runs down, is finished or is cancelled.
#include <algorithm>

#include "foundation/constants/economy.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/shop/new_buildings.h"
#include "session/village/building_requests.h"
#include "session/village/home.h"
#include "village/ai/ai_base.h"
#include "village/land/land.h"
#include "village/land/listeners.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/building/work_reports.h"
#include "village/presentation/payments.h"
#include "village/view_model/vm_building.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// His lodge will not be built after all. Should he be at work, the free builders are one short until that ends.
void dismissBuilderOf(obj_t& hut) {
  --g_mainPlayer.builderAmount_;
  --g_mainPlayer.builderFree_;
  if (obj_t* builder = std::exchange(hut.npc_, nullptr)) hut.land().objects().removeNpcAtHome(*builder);
}

}  // namespace

bool BuildingWorks::advanceWork(double seconds) {
  if (!work_ || !(site_.land().isOwnHome() || isHelping())) return false;
  work_->leftTime -= seconds;
  if (work_->leftTime > kTimeSlack) {
    vm_building_t& view = site_.buildingView();
    if (!view.IsProduce()) view.setTimePercent(work_->allTime - work_->leftTime, work_->allTime);
    return false;
  }
  site_.land().isOwnHome() ? finishUpgrade(false) : finishOnVisit();
  return true;
}

bool BuildingWorks::finishNow(int gems) {
  if (!work_ || !site_.land().isOwnHome() || !g_mainPlayer.addGems(-gems)) return false;
  finishUpgrade(true);
  return true;
}

ObjectState BuildingWorks::endWork() {
  const Work work = *std::exchange(work_, std::nullopt);
  if (work.hasBuilder) g_mainPlayer.freeBuilder();
  // A help counts toward the limit on helps from its start to its end, not only for a while after its start.
  if (work.isHelp) global::g_helpRemoveCount = std::max(0, global::g_helpRemoveCount - 1);
  site_.data().is_building = STATE_NORMAL;
  return work.state;
}

void BuildingWorks::takeEffect(ObjectState state) {
  if (state == STATE_CONSTRUCTION) {
    site_.refreshGlobalBuildingData();
  } else if (site_.nextConfig) {
    site_.land().ground().setBuildingGrass(site_, false);
    site_.refreshBuildingToNextLevel();
    site_.land().ground().setBuildingGrass(site_, true);
  }
  if (CLogicBuilding* logic = building_.GetLogicObject()) logic->FinishConstruction();
}

void BuildingWorks::backToNormal() {
  site_.buildingView().setStatusNormal();
  // On an obstacle the mark only says that a friend is removing it. A rock has nothing to speed up, and the glow of a
  // boost would stay on it after a cancel for good.
  if (site_.data().isBoost_ && !site_.is(BUILDING_TYPE_OBSTACLES)) site_.buildingView().addBoostEffect();
}

void BuildingWorks::finishUpgrade(bool isImmediate) {
  const ObjectState state = endWork();
  if (isImmediate) {
    resmng::sendGsData(gamesvr::packUpgradeComplete(site_.configData->type, site_.id()));
    work_reports::cancelReminder(site_);
  } else if (state == STATE_REMOVE) {
    resmng::sendGsData(gamesvr::packRemoveComplete(site_.configData->type, site_.id()));
  }

  if (state == STATE_REMOVE) {
    work_reports::rewardForClearing(site_);
    clearAway();
    work_reports::finished(site_);
    return;
  }

  takeEffect(state);
  backToNormal();
  if (ai_base_t* ai = site_.ai()) ai->finishUpgrade();
  if (state == STATE_UPGRADING) audio::playCommonEffect(audio::BuildingFinishUpgradeEffect);
  if (const int level = site_.configData->level; state == STATE_UPGRADING && site_.is(TOWNHALL_TYPE)) {
    shop::getNewBuildingsCount(calc::calcNewBuilding(level - 1, level));
  }
  work_reports::levelReached(site_, state);
  work_reports::finished(site_);
  work_reports::announceLevel(site_);
}

// The host's own works end only in the picture.
void BuildingWorks::finishOnVisit() {
  if (work_->isHelp) work_reports::thankForHelp(site_);
  const ObjectState state = endWork();
  if (state == STATE_REMOVE) return clearAway();
  takeEffect(state);
  backToNormal();
  if (ai_base_t* ai = site_.ai()) ai->finishUpgrade();
}

void BuildingWorks::clearAway() {
  Selection& selection = site_.land().selection();
  site_.buildingView().setStatusNormal();
  if (selection.selectedObj() == &site_) {
    selection.cancelTouchBuilding();
  } else if (!selection.selectedObj() && !selection.selectedHero()) {
    // A hero on the map is a map object too: while one is selected the bar is the hero's, and it stays.
    Listeners<ActionBarListener>::notify(&ActionBarListener::removeObjAttrBtnLayer);
  }
  building_.Release();
  site_.buildingView().ObstacleRemove(site_.lifetime().guard([this] { site_.land().objects().removeBuilding(site_); }));
}

void BuildingWorks::returnForCancel(ObjectState state) {
  // A construction that was begun before this village was loaded has no offer to go by.
  const BuildingRow& fallback = site_.nextConfig ? *site_.nextConfig : *site_.configData;
  const Cost price = priceOf(state).value_or(config::getCostTypeAndVal(fallback.build_cost));
  payments::refund(price.type, price.amount * (state == STATE_REMOVE ? 1 : kWorkRefundShare));
}

void BuildingWorks::cancelUpgrade() {
  if (!work_ || !site_.land().isOwnHome()) return;
  const ObjectState state = endWork();
  returnForCancel(state);
  resmng::sendGsData(gamesvr::packCancelUpgrade(site_.configData->type, site_.id()));
  work_reports::cancelReminder(site_);

  CLogicBuilding* logic = building_.GetLogicObject();
  if (state == STATE_CONSTRUCTION) {
    site_.land().villagers().noticeNpcToCancelBuild(site_);
    if (site_.is(HUTOFBUILDER_TYPE)) dismissBuilderOf(site_);
    site_.land().objects().removeBuilding(site_);
    if (logic) logic->CancelConstruction();
    building_.Release();
    return;
  }
  backToNormal();
  // A removal's start put the obstacle's logic building under work too. Left so, it would skip its ticks and keep its
  // parts switched off for as long as the obstacle stands.
  if (logic) logic->FinishConstruction();
  if (ai_base_t* ai = site_.ai(); ai && state == STATE_UPGRADING) ai->cancelUpgrade();
}

// The server has kept the obstacle and has not taken the price. Were the removal run to its end, the obstacle would
// leave the friend's map while it still stands there, the player would have paid for nothing, and the limit on help
// removals would count one that the server never took.
void BuildingWorks::refuseHelpRemove() {
  if (!work_ || !work_->isHelp) return;
  returnForCancel(endWork());
  backToNormal();
}

}  // namespace stockade
