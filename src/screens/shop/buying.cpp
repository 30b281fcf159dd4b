/*
 * Routes a tap on an offer either to the map, where a building is placed, or to a dialog that
 * sells for gems. Refusals come first and end in a tip: buildings are judged through standingOf,
 * the rest by VIP level and cool-down. A successful gem purchase writes its cool-down into
 * g_mainPlayer.buyShieldInfo, which coolDownLeft reads back for the cards and for the next tap.
 */
#include "screens/shop/buying.h"

#include "config/text.h"
#include "foundation/time/clock.h"
#include "screens/shop/offer_list.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/building_requests.h"
#include "session/village/purchases.h"
#include "village/land/placer.h"
#include "widgets/bases/home_hud.h"
#include "widgets/dialogs/stock_dialogs.h"

namespace stockade::shop {
namespace {

// The goods of the festivals are bought several in a row, so the shop stays open for them.
constexpr int kFirstFestivalOffer = 605;
constexpr int kLastFestivalOffer = 612;

// Climbs from the present town level to the first that allows more than now stand: with 3 built
// and limits of 3, 3 and 4 at levels 4, 5 and 6, the tip names 6. Only a limit of 0 or one above
// buildingNum ends the loop.
std::string limitRefusal(const BuildingStanding& standing) {
  for (int level = standing.townlevel;; ++level) {
    const int allowed = config::getBuildingLimitNum(level, standing.row->sub_type);
    if (allowed == 0) return text("ui_shop_limit_num_max_warning");
    if (allowed > standing.buildingNum) return text("ui_shop_limit_num_warning", level);
  }
}

// Empty when nothing speaks against it.
std::string refusalOfBuilding(const ShopRow& offer) {
  using enum BuildingStanding::Lack;
  const BuildingStanding standing = standingOf(offer);
  // Tested ahead of standing.lack, which names the VIP level only when the hall and player levels
  // suffice.
  if (lacksVipLevel(offer)) return text("ui_vip_check");
  if (standing.lack == kTownHall) return text("ui_shop_town_unlock_level", standing.row->townhall_level);
  if (standing.lack == kPlayerLevel) return text("ui_shop_player_level", standing.row->player_lv);
  return standing.atLimit() ? limitRefusal(standing) : "";
}

void startCoolDown(const ShopRow& offer) {
  // Tests whether an entry exists, not whether time is left: a run-out cool-down is renewed too.
  if (!coolDownLeft(offer) && !(offer.type == GOODS_TYPE_SHIELD && offer.buy_cd.d)) return;
  global::g_mainPlayer.buyShieldInfo[offer.id] = gameClock().now() + offer.buy_cd.seconds();
}

void buyForGems(const ShopRow& offer, const std::function<void()>& closeShop) {
  if (lacksVipLevel(offer)) return showColorTips(text("ui_vip_check"));
  // An offer without an entry gives nullopt, which compares below 0 and so passes.
  if (coolDownLeft(offer) >= 0) return showColorTips(text("ui_shop_cold_time_warning"));
  const std::optional<ShopTips> tips = global::getTipsInfoForShop(offer.id);
  if (!tips || tips->gems == 0) return;

  using Bought = std::variant<int, tGoods>;
  const Bought bought = tips->type == COST_GOODS ? Bought(tips->goods) : Bought(static_cast<int>(tips->value));
  // Runs when the dialog answers, perhaps after this function has returned, so closeShop is
  // copied; the offer is a row of the shop table and is held by reference.
  const auto answered = [&offer, closeShop](BuyResult result) {
    if (result != BUY_RESULT_SUCCESS) return;
    startCoolDown(offer);
    if (offer.id < kFirstFestivalOffer || offer.id > kLastFestivalOffer) closeShop();
    setObjAttrBtnHide(false);
    resmng::sendGsData(gamesvr::packShoppingData(offer.id));
  };
  ui_factory_t::createBuyResTipsWithString(tips->type, tips->title, tips->content, bought, tips->gems, answered);
}

}  // namespace

bool checkBuy(int goodsId) {
  const std::string refusal = refusalOfBuilding(config::shop().at(goodsId));
  if (!refusal.empty()) showColorTips(refusal);
  return refusal.empty();
}

void buy(int goodsId, bool inEditor, const std::function<void()>& closeShop) {
  if (!guide::Achieve(GUIDE_CLICKBUTTON, formatText("SHOP_SUB_%d", goodsId))) return;
  const ShopRow& offer = config::shop().at(goodsId);
  if (isBarredByTrialVip(offer)) return showColorTips(text("ui_vip_check"));
  if (!inEditor) {
    // A shield row that names a building is placed on the map like other buildings.
    const bool isWare = offer.type == GOODS_TYPE_SHIELD && offer.building_id <= 0;
    if (isWare || offer.type == GOODS_TYPE_TREASURE) return buyForGems(offer, closeShop);
    if (!checkBuy(goodsId)) return;
  }
  if (Placer* map = placer()) map->createNewBuilding(goodsId);
  closeShop();
}

}  // namespace stockade::shop
