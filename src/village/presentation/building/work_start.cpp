// How a building's work starts, or is taken up again when the village is made.
#include <algorithm>

#include "config/tables/shop.h"
#include "config/text.h"
#include "foundation/time/clock.h"
#include "session/listeners/progress.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/village/building_requests.h"
#include "session/village/home.h"
#include "village/ai/ai_base.h"
#include "village/land/land.h"
#include "village/land/listeners.h"
#include "village/presentation/building/friend_help.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/building/work_reports.h"
#include "village/presentation/game_state_control.h"
#include "village/presentation/payments.h"
#include "village/presentation/vip_time.h"
#include "village/view_model/vm_building.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// `g_helpRemoveCount` counts the helps between their start and their end: each end, run out or refused, gives its
// place back (`endWork`), and a start more than `kHelpPause` seconds after the last one begins the count afresh.
constexpr int kMostHelps = 3;
constexpr int kHelpPause = 60;

bool mayStartHelp() {
  if (global::g_helpRemoveCount < kMostHelps) return true;
  if (gameClock().now() - global::g_helpRemoveTick > kHelpPause) {
    global::g_helpRemoveCount = 0;
    return true;
  }
  showColorTips(text("help_exceed_remove_count"));
  return false;
}

void giveUp(ObjectState state) {
  if (state == STATE_CONSTRUCTION) Listeners<HomeSceneListener>::notify(&HomeSceneListener::cancelBuyBuilding);
}

}  // namespace

bool BuildingWorks::isHelping() const { return site_.land().mode() == VILLAGEMODE_VISIT && global::g_canHelpFriend; }

std::optional<Cost> BuildingWorks::priceOf(ObjectState state) const {
  // A station comes with a called or bought hero, whose price pays for it; no offer of the shop sells one.
  if (state == STATE_CONSTRUCTION && site_.is(HERO_STATION)) return Cost{};
  const ResourceMap* price = nullptr;
  if (state == STATE_REMOVE) {
    price = &site_.configData->build_cost;
  } else if (state == STATE_UPGRADING && site_.nextConfig) {
    price = &site_.nextConfig->build_cost;
  } else if (state == STATE_CONSTRUCTION && site_.data().goodsId) {
    if (const ShopRow* offer = config::shop().find(*site_.data().goodsId)) price = &offer->cost;
  }
  return price ? std::optional(config::getCostTypeAndVal(*price)) : std::nullopt;
}

int BuildingWorks::timeOf(ObjectState state) const {
  if (state != STATE_UPGRADING || !site_.nextConfig) return site_.configData->build_time;
  return shortenedForVip(site_.nextConfig->build_time, &VipRow::building_reduce_upgrade_rate);
}

// Anything may have happened before a retry, so it goes through all the checks again. The state is one of the three
// that the public starts pass, so the payment never meets a work that it has no price for.
bool BuildingWorks::toUpgradeBuilding(ObjectState state, bool isRetry) {
  const std::optional<Cost> price = priceOf(state);
  // Each of these would take the price for nothing: a second start of a running work pays again for the same level
  // and sends a request that the server refuses; a construction that stands already would get a second logic
  // building on the same tiles; an expired building is on its way off the map, and its work would never end.
  const bool isBuiltAlready = state == STATE_CONSTRUCTION && building_.GetLogicObject();
  const bool isAllowedHere = site_.land().isOwnHome() || (isHelping() && state == STATE_REMOVE);
  if (!price || work_ || isBuiltAlready || !isAllowedHere || building_.IsExpired()) return false;
  if (isHelping() && !isRetry && !mayStartHelp()) return false;

  if (const int missing = payments::missing(price->type, price->amount); missing > 0) {
    offerMissing(state, {price->type, missing});
    return false;
  }
  if (!isHelping() && !site_.isBuildNotNeedWorker() && !g_mainPlayer.hasEnoughBuilder()) {
    offerBuilder(state);
    return false;
  }

  payments::pay(price->type, price->amount);
  if (state == STATE_CONSTRUCTION) {
    building_.CreateLogicObjectHome();
    building_.FlushToPosition();
  }
  // Only its timer's end takes an obstacle away, so a removal always has one.
  state == STATE_REMOVE || site_.isBuildNeedTime(state) ? begin(state) : completeAtOnce(state);
  if (state == STATE_CONSTRUCTION && site_.is(HUTOFBUILDER_TYPE)) {
    g_mainPlayer.addBuilder();
    site_.land().villagers().createWorkerMan(site_);
  }
  if (!site_.is(HERO_STATION)) announceStart(state);
  return true;
}

void BuildingWorks::offerMissing(ObjectState state, Cost missing) {
  if (missing.type == COST_GEMS) {
    ui_factory_t::createIntoShopTips();
    giveUp(state);
    return;
  }
  payments::offerMissing(
      missing, site_.lifetime(), [this, state] { toUpgradeBuilding(state, true); },
      [this, state](BuyResult result) {
        if (result == BUY_RESULT_NO_STORAGE) {
          guide::AchieveTargetGuide(TARGET_GUIDE_CANCEL_UPGRADE, 0, site_.configData->sub_type);
        }
        giveUp(state);
      });
}

void BuildingWorks::offerBuilder(ObjectState state) {
  const Weak<obj_t> soonest = site_.land().objects().getBuildingOfMinBuildTime();
  // Builders who are all busy with no work under way means that the village has none to give: the offer to finish a
  // work would free nobody, so the player is told where a builder comes from, and the start ends as a refused offer.
  if (!soonest) {
    showColorTips(text("no_free_builder_tip"));
    return giveUp(state);
  }
  ui_factory_t::createFinishAndBuildLayer(
      {.secondsLeft = [soonest] { return soonest ? soonest->building().upgradeLeftTime() : 0.0; },
       .finishNow = [soonest](int gems) { soonest && soonest->building().finishNow(gems); }},
      site_.lifetime().guard([this, state](BuyResult result) {
        if (result != BUY_RESULT_SUCCESS) return giveUp(state);
        toUpgradeBuilding(state, true);
      }));
}

void BuildingWorks::begin(ObjectState state) {
  if (state == STATE_UPGRADING) building_.CollectResource();
  doUpgrade(state, timeOf(state));
  if (state != STATE_REMOVE) audio::playCommonEffect(audio::BuildingBeginConstructEffect);
  work_->isHelp = isHelping();
  if (!isHelping()) {
    work_->hasBuilder = g_mainPlayer.useBuilder();
    site_.land().villagers().toBuild(site_);
  }
  if (CLogicBuilding* logic = building_.GetLogicObject()) logic->StartConstruction(state == STATE_CONSTRUCTION);
}

// The end of a work that ran out, without its timer: a storage built at once holds its stock at once, and the AI
// learns of the new level as after any work.
void BuildingWorks::completeAtOnce(ObjectState state) {
  takeEffect(state);
  if (state == STATE_UPGRADING && site_.is(WALL_TYPE)) audio::playCommonEffect(audio::WallFinishUpgradeEffect);
  if (ai_base_t* ai = site_.ai()) ai->finishUpgrade();
  work_reports::levelReached(site_, state);
  work_reports::finished(site_);
}

void BuildingWorks::announceStart(ObjectState state) {
  const BuildingRow& row = *site_.configData;
  if (state == STATE_CONSTRUCTION) {
    guide::Achieve(GUIDE_BUY_BUILDING, row.id);
    Listeners<HomeSceneListener>::notify(&HomeSceneListener::sureBuyBuilding);
    return;
  }

  guide::Achieve(GUIDE_UPGRADE_BUILDING, row.id);
  guide::AchieveTargetGuide(TARGET_GUIDE_UPGRADE_BUILDING, row.sub_type);
  if (isHelping()) {
    resmng::sendGsData(gamesvr::packHelpRemove(global::g_canHelpFriendID, site_.id()));
    building_.GetAvatar().friendHelp().awaitAnswerFor(site_);
    ++global::g_helpRemoveCount;
    global::g_helpRemoveTick = gameClock().now();
    return;
  }
  resmng::sendGsData(gamesvr::packUpgrade(row.type, site_.id()));
  // At the work's end, which a VIP has brought nearer than its row's build time: a reminder after the row's time would
  // come when the building has long stood at its new level.
  if (GetBuildingState() == STATE_UPGRADING) work_reports::remindIn(work_->allTime, site_, site_.nextConfig->level);
}

void BuildingWorks::toHelpRemove() {
  if (!site_.is(BUILDING_TYPE_OBSTACLES) || building_.IsExpired()) return;
  site_.data().isBoost_ = true;
  if (!work_) doUpgrade(STATE_REMOVE, timeOf(STATE_REMOVE));
}

void BuildingWorks::doUpgrade(ObjectState state, double leftTime, WorkOrigin origin) {
  // A start counts wherever it is made, a help in a friend's village too; the upgrade targets count a work found
  // running only when the home village loads, not when a battle, a replay or a visit shows another's.
  if (origin == WorkOrigin::kStart || site_.land().isOwnHome()) {
    progress::recordTarget(TARGET_TYPE_BUILDING_UPGRADE, site_.configData->sub_type, 1);
  }
  const double allTime = timeOf(state);
  // Only the VIP's saving makes the total shorter than the server may count; without it the server's time left holds.
  if (state == STATE_UPGRADING && g_mainPlayer.VipLevel > 0) leftTime = std::min(leftTime, allTime);
  work_ = {state, allTime, leftTime};

  objData& record = site_.data();
  vm_building_t& view = site_.buildingView();
  // A battle's simulation reads the record, which stays as the server sent it.
  if (!site_.land().isOnWar()) record.is_building = state;
  state == STATE_CONSTRUCTION ? view.setStatusConstruction(allTime, leftTime)
                              : view.setStatusUpgrade(allTime, leftTime);
  if (record.isBoost_) {
    record.boostTime_ = 0;
    view.removeBoostEffect();
  }
}

void BuildingWorks::oldInit() {
  objData& record = site_.data();
  const auto boost = global::homeData.boostBuildings.find(record.id);
  if (boost != global::homeData.boostBuildings.end() && !site_.land().isOnWar()) {
    record.isBoost_ = true;
    record.boostSpeed_ = site_.configData->boost_speed;
    record.boostTime_ = site_.configData->boost_time - boost->second;
    site_.buildingView().addBoostEffect();
  }

  const int recorded = record.is_building.value_or(STATE_NORMAL);
  if (recorded != STATE_CONSTRUCTION && recorded != STATE_UPGRADING) return;
  if (site_.is(HERO_STATION)) {
    record.is_building = STATE_NORMAL;
    return;
  }
  const bool isRemoval = recorded == STATE_UPGRADING && site_.is(BUILDING_TYPE_OBSTACLES);
  doUpgrade(isRemoval ? STATE_REMOVE : static_cast<ObjectState>(recorded), record.left_build_time,
            WorkOrigin::kRestore);
  // A boosted removal is a friend's doing.
  if (site_.land().isOwnHome() && !(isRemoval && record.isBoost_)) work_->hasBuilder = g_mainPlayer.useBuilder();
}

}  // namespace stockade
