#include "session/village/purchases.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <utility>

#include "config/formulas/gem_prices.h"
#include "config/tables/shop.h"
#include "config/text.h"
#include "foundation/time/clock.h"
#include "protocol/village/building_packets.h"
#include "session/listeners/tips.h"
#include "session/mine/mine.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// Requests are numbered from 1 to this, and round again.
constexpr int kGoldRequestNumbers = 64;

// The numbers go on over logins, so that a late reply to a purchase from before one never answers one made after it.
int& lastGoldRequest = perRun(0);
// The steps waiting for their gold go at a login: see BuyGoldByAutoDigMind.
auto& waitingGoldSteps = perAccount<std::map<int, std::function<void()>>>();

ShopTips tipsOf(CostType type, std::string_view wordKey, const std::string& what, int gems) {
  return {.type = type,
          .title = text("ui_buy_not_building_tips_title", text(wordKey)),
          .content = text("ui_buy_not_building_tips_content", what),
          .gems = gems};
}

// A share of 0 fills the storages up.
ShopTips refillTips(CostType resource, std::string_view wordKey, double share) {
  const auto [stored, capacity] = g_mainPlayer.GetResource(resource);
  const double amount = share == 0 ? static_cast<double>(capacity) - stored : capacity * share;
  ShopTips tips = tipsOf(resource, wordKey, shownNumber(amount) + text(wordKey), global::calGemByResource(amount));
  tips.value = amount;
  return tips;
}

ShopTips shieldOrGoodsTips(const ShopRow& offer) {
  const OfferContent& content = offer.buy_something;
  const int gems = offer.cost.gem.value_or(0);
  if (content.GoodsId) {
    ShopTips tips = tipsOf(COST_GOODS, "ui_buy_tips_goods", offer.name, gems);
    tips.goods = {*content.GoodsId, content.GoodsNum.value_or(1)};
    return tips;
  }
  ShopTips tips = tipsOf(COST_SHIELD, "ui_buy_tips_shield_time", offer.name, gems);
  tips.value = content.seconds();
  return tips;
}

void onGetBuyShieldInfo(const BuyShieldInfoPush& push) {
  const std::int64_t now = gameClock().now();
  for (const auto& [goodsId, seconds] : push.coolDowns) g_mainPlayer.buyShieldInfo[goodsId] = now + seconds;
}

void onReceiveAutoDigMind(const AutoDigMineReply& reply) {
  // The server names whose purse the gold went into; gold booked to somebody else is not ours to show, nor is the
  // step that waits for it ours to run.
  if (reply.playerId != g_mainPlayer.playerId_) return;
  // Taken out first, since the step may well start another purchase.
  const auto purchase = waitingGoldSteps.extract(reply.number);
  switch (reply.result) {
    case AUTO_DIG_BOUGHT:
      g_mainPlayer.addGold(reply.gold, true);
      if (purchase) purchase.mapped()();
      gamesvr::getMinerState(g_mainPlayer.playerId_);
      return;
    case AUTO_DIG_NO_POWER:
      return Listeners<DialogListener>::notify(&DialogListener::showPowerTips);
    case AUTO_DIG_NO_GEMS:
      return showColorTips(text("auto_dig_mine_gem_not_enough"));
  }
}

}  // namespace

namespace global {

void setShopGoodsOffTheShelf(std::span<const int> offers, bool off) {
  for (const int offer : offers) {
    if (off) {
      tOffTheShelf.insert(offer);
    } else {
      tOffTheShelf.erase(offer);
    }
  }
}

Color getColor3ByCost(CostType type, int amount, Color affordable, Color unaffordable) {
  return g_mainPlayer.hasEnoughResource(type, amount) ? affordable : unaffordable;
}

std::optional<ShopTips> getTipsInfoForShop(int goodsId) {
  const ShopRow& offer = config::shop().at(goodsId);
  if (offer.type == GOODS_TYPE_SHIELD) return shieldOrGoodsTips(offer);
  if (offer.type != GOODS_TYPE_TREASURE || !offer.cost.empty()) return std::nullopt;
  const OfferContent& content = offer.buy_something;
  if (content.gold) return refillTips(COST_GOLD, "ui_buy_tips_gold", *content.gold);
  if (content.elixir) return refillTips(COST_ELIXIR, "ui_buy_tips_elixir", *content.elixir);
  return std::nullopt;
}

void BuyGoldByAutoDigMind(int gold, const Lifetime& owner, std::function<void()> then) {
  const int number = lastGoldRequest = lastGoldRequest % kGoldRequestNumbers + 1;
  waitingGoldSteps[number] = owner.guard(std::move(then));
  resmng::sendGsData(gamesvr::packAutoDigMind(gold, number));
}

}  // namespace global

Packet gamesvr::packAutoDigMind(int gold, int number) { return encode(AutoDigMineRequest{gold, number}); }

void gamesvr::addPurchaseHandlers(HandlerTable& table) {
  table.on(onGetBuyShieldInfo);
  table.on(onReceiveAutoDigMind);
}

}  // namespace stockade
