/*
 * Sells the multiplied gold of one raid for gems and undoes the sale when the server refuses. A
 * tap adds the gold locally, remembers price and gain in taken_, shows the new rate in the result
 * rows and then sends the request without waiting for an answer. A refusal comes in through the
 * listener and puts back the price, the gold and the rows. Caption and bracket take their colour
 * from whether the gems suffice for the current price.
 */
#include "screens/battle/result/loot_offer.h"

#include "config/tables/vip.h"
#include "logic/battle/spoils.h"
#include "screens/battle/result/result_rows.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/vip/vip.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr double kGemScale = 0.8;

int getDoubleResGemPrice() { return g_mainPlayer.LastDoubleCostGem; }
bool isAffordable() { return getDoubleResGemPrice() <= g_mainPlayer.gem_; }
int storedGold() { return g_mainPlayer.GetResource(COST_GOLD).stored; }

}  // namespace

LootOffer::LootOffer(ResultRows& rows, int lootedGold)
    : PlateButton([this] { accept(); }, {.size = {270, 66}}), rows_(rows), lootedGold_(lootedGold) {
  const Ref<Label> caption = label(text("vip_resource_double_gem", getDoubleResGemPrice()), 26);
  const Ref<Label> bracket = label(")", 26);
  Ref<Sprite> gem = sprite("home_icon_2/jewel.png");
  gem->setScale(kGemScale);
  setContent(row({caption, std::move(gem), bracket}, 1));
  caption_ = caption.get();
  bracket_ = bracket.get();
  showWhetherAffordable();
  keep(Listeners<LootOfferListener>::add(*this));
}

void LootOffer::accept() {
  if (!isAffordable()) return showColorTips(text("flag_s2c_battle_resource_double_gem_limit"));
  if (std::exchange(bFirst, true)) return showColorTips(text("vip_resource_double_limit"));

  const double rate = config::vip_fun_config().at(g_mainPlayer.VipLevel).res_add_rate;
  const int goldBefore = storedGold();
  g_mainPlayer.addGold(amountAtRate(lootedGold_, rate), true);
  // The price is noted before the next line replaces it, and the gold is measured, not computed:
  // when 500 is due and the store grows by 300, a refusal takes back 300.
  taken_ = {getDoubleResGemPrice(), storedGold() - goldBefore};
  g_mainPlayer.LastDoubleCostGem = nextLootOfferPrice(taken_->price, rate);
  rows_.ShowDoubleResource(rate);
  showWhetherAffordable();
  resmng::sendGsData(gamesvr::packBattleResourceDouble());
}

void LootOffer::onLootOfferRefused() {
  const std::optional<Taken> taken = std::exchange(taken_, std::nullopt);
  if (!taken) return;
  g_mainPlayer.LastDoubleCostGem = taken->price;
  g_mainPlayer.AddResource(COST_GOLD, -taken->gold);
  rows_.ShowDoubleResource(1);
  showWhetherAffordable();
}

void LootOffer::showWhetherAffordable() {
  for (Label* part : {caption_, bracket_}) part->setColor(isAffordable() ? COLOR_WHITE : UPGRADE_NO_RESOURCE_COLOR);
}

}  // namespace stockade
