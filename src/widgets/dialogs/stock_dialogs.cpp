/*
 * Builds the prompts for purchases, paid finishing, the shop and VIP offers and rewards that
 * overflow the stock, out of the dialogs that tell() and ask() open. The prompts that go through
 * hasGems compare the price with the player's gems when OK is pressed, then hand a BuyResult to
 * the caller's callback. They share the state in g_mainPlayer. Callbacks hold copies of what they
 * need, because they run after the function that made them has returned.
 */
#include "widgets/dialogs/stock_dialogs.h"

#include "config/formulas/gem_prices.h"
#include "config/tables/goods.h"
#include "config/text.h"
#include "engine/controls/callback.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_tools.h"
#include "session/listeners/tips.h"
#include "session/mine/dig_prices.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/building_requests.h"
#include "session/village/seals.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_shop.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

struct ResourceWords {
  CostType type;
  std::string_view name;
  std::string_view title;
  std::string_view content;
};

// The lookups below also use this table as the list of valid types. Gems have no row, so wordsFor
// gives null for them.
constexpr ResourceWords kResourceWords[] = {
    {COST_GOLD, "ui_buy_tips_gold", "ui_buy_gold_tips_title", "ui_buy_gold_tips_content_format"},
    {COST_ELIXIR, "ui_buy_tips_elixir", "ui_buy_elixir_tips_title", "ui_buy_elixir_tips_content_format"},
    {COST_DARKELIXIR, "ui_buy_tips_dark_elixir", "ui_buy_darkelixir_tips_title",
     "ui_buy_darkelixir_tips_content_format"},
};

const ResourceWords* wordsFor(CostType type) {
  const auto found = std::ranges::find(kResourceWords, type, &ResourceWords::type);
  return found == std::end(kResourceWords) ? nullptr : found;
}

// The type needs a row in kResourceWords, because the tip names the resource.
void sayItDoesNotFit(CostType type, int amount) {
  require(wordsFor(type), "invalid retype");
  showColorTips(text("notEnoughStorageSpaceToAccommodate", amount, text(wordsFor(type)->name)));
}

// When the player has too few, reports that and offers the shop.
bool hasGems(int gems, const BuyCallback& report) {
  // A price equal to the stock passes: 50 gems pay a price of 50, while 51 leads to the shop
  // offer.
  if (gems <= g_mainPlayer.gem_) return true;
  // The report goes first: a dialog that the callback opens with tell() would otherwise take the
  // place of the shop offer.
  callBack(report, BUY_RESULT_NO_GEM);
  ui_factory_t::createIntoShopTips();
  return false;
}

// With `noCancel` the result is empty, which the dialog skips on closing. OK drops this function
// unrun, so a purchase is not followed by a cancel report.
std::function<void()> cancelReport(BuyCallback report, bool noCancel = false) {
  if (noCancel) return {};
  return [report = std::move(report)] { callBack(report, BUY_RESULT_CANCEL); };
}

// The gems come off only once the resource has been accepted. If 1000 gold for 20 gems is refused,
// the player sees the tip and keeps the 20 gems.
BuyResult buyAmount(CostType type, int amount, int gems) {
  if (!g_mainPlayer.addResource(type, amount)) {
    sayItDoesNotFit(type, amount);
    return BUY_RESULT_NO_STORAGE;
  }
  g_mainPlayer.addGems(-gems);
  return BUY_RESULT_SUCCESS;
}

// Unlike buyAmount, this deducts no gems. The bag is checked before anything is added or any
// success is announced.
BuyResult buyGoods(tGoods goods) {
  if (!g_mainPlayer.CanAddBag(goods.GoodsId, goods.GoodsNum)) {
    showColorTips(text("stroage_shortage"));
    return BUY_RESULT_NO_STORAGE;
  }
  showColorTips(text("buy_success"));
  showColorTips(text("get_reward_tips_format", goods.GoodsNum, config::goods_config().at(goods.GoodsId).name));
  g_mainPlayer.addBagItem(goods.GoodsId, goods.GoodsNum);
  return BUY_RESULT_SUCCESS;
}

bool goldFits(int gold) {
  if (!g_mainPlayer.IsOutOfStorage(COST_GOLD, gold)) return true;
  sayItDoesNotFit(COST_GOLD, gold);
  return false;
}

void openVipScreen() { openScreen(to::Vip{}); }

}  // namespace

void ui_factory_t::createBuyResTipsWithString(CostType type, std::string title, std::string content,
                                              std::variant<int, tGoods> bought, int gems, BuyCallback report,
                                              bool noCancel) {
  const auto buy = [=] {
    if (!hasGems(gems, report)) return;
    // An int is an amount of `type`; otherwise the variant holds goods, and `type` plays no part.
    const int* amount = std::get_if<int>(&bought);
    callBack(report, amount ? buyAmount(type, *amount, gems) : buyGoods(std::get<tGoods>(bought)));
  };
  tell({.title = std::move(title),
        .content = std::move(content),
        .onOk = buy,
        .onClose = cancelReport(report, noCancel)})
      .setCostAndType(gems);
}

// Wraps the report so that a success is sent to the server and then passed on; the other results
// are passed on unsent.
void ui_factory_t::createBuyResTipsWithValue(CostType type, int amount, BuyCallback report, bool noCancel) {
  const ResourceWords* words = wordsFor(type);
  require(words, "createBuyResTips: unknow res type");
  const int gems = type == COST_DARKELIXIR ? global::calGemByDarkElixir(amount) : global::calGemByResource(amount);
  // The server must know of the purchase before it hears what the resource is spent on.
  const auto answered = [=](BuyResult result) {
    if (result == BUY_RESULT_SUCCESS) resmng::sendGsData(gamesvr::packBuyResourceByValue(type, amount));
    callBack(report, result);
  };
  createBuyResTipsWithString(type, text(words->title), text(words->content, amount), amount, gems, answered, noCancel);
}

// `report` must not be empty, as it is called directly. Gold that does not fit is reported at
// once, without a dialog.
void ui_factory_t::createBuyGoldTipsBuyDigMind(int gold, BuyCallback report, bool noCancel) {
  if (!goldFits(gold)) return report(BUY_RESULT_NO_STORAGE);
  const mine::DigPrice price = mine::calGemByGold(gold);
  // The stock may change while the dialog is open, so OK tests the fit again. The gem price only
  // goes onto the button.
  tell({.title = text("ui_buy_gold_tips_title"),
        .content = text("ui_buy_gold_by_dig_mine_content_format", price.digs, gold),
        .onOk = [=] { report(goldFits(gold) ? BUY_RESULT_SUCCESS : BUY_RESULT_NO_STORAGE); },
        .onClose = cancelReport(report, noCancel)})
      .setCostAndType(price.gems);
}

void ui_factory_t::createIntoShopTips(std::function<void()> beforeShop) {
  const auto enterShop = [beforeShop = std::move(beforeShop)] {
    callBack(beforeShop);
    showScreen(to::Shop{.category = GOODS_TYPE_TREASURE});
  };
  tell({.title = text("ui_buy_gem_tips_title"),
        .content = text("ui_buy_gem_tips_content"),
        .button = text("ui_buildingUpgradeImmediateLayer_t_enterShop"),
        .onOk = enterShop});
}

// `onClose` runs when the dialog is closed other than by OK, which leads to the VIP screen
// instead.
void ui_factory_t::createEnterVipLayer(std::string title, std::string content, std::string button,
                                       std::function<void()> onClose) {
  tell({.title = std::move(title),
        .content = std::move(content),
        .button = std::move(button),
        .onOk = openVipScreen,
        .onClose = std::move(onClose)});
}

void ui_factory_t::showPowerTips() {
  ask({.title = text("ui_mine_power_title"),
       .content = text("ui_mine_power_content"),
       .onOk = openVipScreen,
       .ok = text("ui_mine_upgrade_vip_lv"),
       .cancel = text("iThinkAgain")});
}

void ui_factory_t::createFinishAndBuildLayer(BusyBuilding building, BuyCallback report) {
  // A function rather than a number: the button asks it every second and OK asks it again, so the
  // charge follows the time left at the tap, not the figure last drawn.
  const auto price = [secondsLeft = building.secondsLeft] { return seals::finishNowPrice(secondsLeft()); };
  const auto finish = [=] {
    // Kept for the whole tap, so the amount checked is the amount handed to finishNow.
    const int gems = price();
    if (!hasGems(gems, report)) return;
    building.finishNow(gems);
    callBack(report, BUY_RESULT_SUCCESS);
  };
  tell({.title = text("ui_builder_busy_tip_title"),
        .content = text("ui_builder_busy_tip_content"),
        .onOk = finish,
        .onClose = cancelReport(report)})
      .setCostAndTypeForTime(price);
}

// The price is fixed when the dialog opens. Success means that the player agreed and has enough
// gems; the work and the payment are left to the callback.
void ui_factory_t::createFinishUpgradeLayer(std::string title, std::string content, int gems, BuyCallback report) {
  const auto finish = [=] {
    if (hasGems(gems, report)) callBack(report, BUY_RESULT_SUCCESS);
  };
  tell({.title = std::move(title), .content = std::move(content), .onOk = finish}).setCostAndType(gems);
}

// Bag space is tested first, so with a full bag and 500 gold too much, only the bag is mentioned
// and `accept` cannot run. If nothing overflows, `accept` runs before this function returns.
void tools::checkResFull(const GoodsList& goods, int gold, int elixir, std::function<void()> accept,
                         std::function<void()> cancel) {
  const RewardOverflow overflow = g_mainPlayer.getRewardResOverStr(goods, gold, elixir);
  const auto plain = [](const std::string& tagged) { return parseFontString(tagged).content; };
  const std::string title = plain(text("stroage_shortage"));
  if (overflow.bagSpace > 0) {
    // Both ways out lead to `cancel`, yet it runs once, because OK drops the close callback before
    // running its own.
    tell({.title = title,
          .content = plain(text("bag_space_limit")),
          .button = text("ui_network_ccLabelConfirmStr"),
          .onOk = cancel,
          .onClose = cancel});
  } else if (overflow.gold > 0 || overflow.elixir > 0) {
    ask({.title = title,
         // The blank after the comma opens the second text, in both editions.
         .content = title + "," + text("over_resources_discarded", overflow.text),
         .onOk = std::move(accept),
         .onCancel = std::move(cancel)});
  } else {
    callBack(accept);
  }
}

ResourceStock tools::getResourceCountByCostType(CostType type) {
  // Gems must be answered before the check below, which would refuse them for having no words.
  if (type == COST_GEMS) return {g_mainPlayer.gem_, -1};
  require(wordsFor(type), "invalid _costType");
  return g_mainPlayer.GetResource(type);
}

}  // namespace stockade
