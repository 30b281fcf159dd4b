// What the player does with a building besides working on it.
#include <cmath>

#include "config/text.h"
#include "foundation/constants/economy.h"
#include "logic/components/production_count.h"
#include "logic/components/resource_production.h"
#include "logic/objects/hero.h"
#include "logic/village.h"
#include "session/friends/help.h"
#include "session/listeners/progress.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/village/building_requests.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/payments.h"
#include "village/view_model/vm_building.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

audio::SoundId collectSoundOf(ProductResource product) {
  if (product == PRODUCT_RESOURCE_GOLD) return audio::ColletcGoldEffect;
  return product == PRODUCT_RESOURCE_ELIXIR ? audio::ColletcElixirEffect : audio::ColletcDarkElixirEffect;
}

}  // namespace

// Refused without a logic building, during a work, and on any map but the player's own or one
// where the player may help.
bool CGameBuilding::CollectResource(bool isTouch) {
  if (!m_oLogicObject || isBuilding() || !(land().isOwnHome() || isHelping())) return false;
  const CollectResult result = m_oLogicObject->CollectResource(isTouch);
  // Only a building that produces reports a collection: a tap on a barracks is no wrong move of the tutorial.
  if (m_oLogicObject->GetComponent<CLogicResProductionComponent>())
    guide::Achieve(GUIDE_COLLECT_RES, obj().configData->id);
  if (!result.collected) return false;

  obj().buildingView().doCollect(result.amount != 0, result.amount);
  // Help is reported under the friend's id and ends here: the sound and the achievement are for
  // the player's own collections.
  if (isHelping()) {
    resmng::sendGsData(gamesvr::packHelpCollect(global::g_canHelpFriendID, GetId()));
    return true;
  }
  resmng::sendGsData(gamesvr::packCollectResource(GetId(), reportedSeconds(result.producedTime), result.made));
  const ProductResource product = config::getProductionTypeAndIconRes(*obj().configData)->type;
  audio::playCommonEffect(collectSoundOf(product));
  progress::recordAction(ACHIEVEMENT_TYPE_COLLECT_RESOURCE, product, result.amount);
  return true;
}

void CGameBuilding::OnCollectRefusedForRepair() {
  showColorTips(text("ui_objAttrLayer_repairBuilding_repair_buildingTips"));
}

// The released flag turns a second call away, so a sale is sent and credited once. The request and
// the price are read while the building is still on the map; the release comes last.
void CGameBuilding::sellDecos() {
  if (m_bIsReleased) return;
  resmng::sendGsData(gamesvr::packSellDecos(GetBuildingType(), GetId()));
  const Cost price = config::saleCostOf(obj().configData->build_cost);
  const double share = price.amount * kSaleShare;
  // Gems are paid in whole numbers, while other currencies keep the fraction: a share of 2.5
  // credits 2 gems, but 2.5 gold.
  payments::credit(price.type, price.type == COST_GEMS ? std::floor(share) : share);
  land().objects().removeBuilding(obj());
  Release();
}

// The request is packed before the switch, so it carries the type that the building had until
// then.
void CGameBuilding::Transform() {
  resmng::sendGsData(gamesvr::packTransform(GetBuildingType(), GetId()));
  obj().Transform();
}

bool CGameBuilding::startRequest(int seconds, bool isRequest) {
  return obj().buildingView().startRequest(seconds, isRequest);
}

// Keeps the hero's type and VIP level rather than a pointer, so GetLinkHero looks the hero up
// afresh each time, and one who has left is simply not found. The hero must have a record.
void CGameBuilding::LinkHero(const CGameHero& hero) {
  const HeroRecord& record = *hero.obj().heroRecord();
  obj().HeroBelongType = record.BelongType;
  obj().heroVipLevel = record.VipLv;
}

// Null also when the village has no hero of that type, or when the one it has is not shown by a
// CGameHero.
CGameHero* CGameBuilding::GetLinkHero() const {
  if (!obj().is(HERO_STATION) || !obj().HeroBelongType) return nullptr;
  const CLogicHero* hero = land().village().GetHeroByBelongType(*obj().HeroBelongType);
  return hero ? dynamic_cast<CGameHero*>(presentationOf(*hero)) : nullptr;
}

}  // namespace stockade
