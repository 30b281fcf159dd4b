#include "screens/bag/confirmations.h"

#include <algorithm>
#include <cstdint>

#include "config/tables/goods.h"
#include "config/text.h"
#include "session/bag/box_opening.h"
#include "session/bag/goods.h"
#include "session/listeners/tips.h"
#include "session/player/player.h"
#include "session/player/rewards.h"
#include "widgets/bases/scenes.h"
#include "widgets/dialogs/questions.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_village.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kChosenAttackGoodsId = 133;
// With or without the red warning under the question.
constexpr Size kSize{418, 190};

constexpr std::pair<std::string_view, CostType> kStoredEffects[] = {
    {"gold", COST_GOLD}, {"elixir", COST_ELIXIR}, {"dark_elixir", COST_DARKELIXIR}};

// Goods that start a choice of their own, of a hero to take or a hero to place, go one at a time whatever the count.
int usedAtOnce(int goodsId, int count) {
  return goodsId == kHeroSelectionGoodsId || goodsId == kHeroGoodsId ? 1 : count;
}

int roomFor(CostType resource) {
  const auto [stored, capacity] = g_mainPlayer.GetResource(resource);
  return capacity - stored;
}

void confirm(const std::string& question, const std::string& warning, std::function<void()> onOk) {
  auto& dialog = show<ui_confirm_t>(false, ui_confirm_t::Look{.size = kSize});
  dialog.setContent(question);
  dialog.setOkCallback(std::move(onOk));
  if (warning.empty()) return;
  dialog.setExtWarning(warning, kDefaultFontSize, theme::kRedInk);
  dialog.setCancelContent(text("iThinkAgain"));
}

// Of the first resource that would overflow; empty when all fits.
std::string useWarning(const GoodsRow& row, int count) {
  for (const GoodsEffect& effect : row.effect) {
    for (const auto& [type, resource] : kStoredEffects) {
      if (effect.type != type) continue;
      const std::int64_t overflow = std::int64_t{effect.num.value_or(0)} * count - roomFor(resource);
      if (overflow > 0) return text("useBagWarningTips", overflow, storedResourceWord(resource));
    }
  }
  return "";
}

std::string saleWarning(const GoodsRow& row, int count) {
  const Cost price = config::getCostTypeAndVal(row.sell_price);
  if (price.type == COST_GEMS) return "";
  const int room = std::max(0, roomFor(price.type));
  const std::int64_t overflow = std::int64_t{price.amount} * count - room;
  if (overflow <= 0) return "";
  // The room and the loss are set apart by a semicolon: joined by a bare comma, as in "300,700", grouped amounts
  // would read as one large number. "attentionTitle" is also the title of the confirmation dialogs, where a colon
  // does not belong, so the colon that leads into the warning is written here.
  const std::string state = room > 0 ? text("storageIncreaseAtMost") + formatText("%'d", room) : text("storageIsFull");
  return formatText("%s:%s%s;%'d%s", text("attentionTitle"), storedResourceWord(price.type), state, overflow,
                    text("beyondThePartsWillBeScrapped"));
}

void use(const GoodsRow& row, int count) {
  if (row.use_limit_lv > g_mainPlayer.getPlayerLevel()) {
    showColorTips(text("bag_use_lv_limit", row.use_limit_lv));
  } else if (std::ranges::count(row.effect, "wish", &GoodsEffect::type) > 0) {
    openOverBar(to::Blessing{});
  } else if (boxes::isBox(row.id)) {
    boxes::open(row.id, count);
  } else if (row.id == kStaminaGoodsId && g_mainPlayer.restCount_ < 1) {
    showColorTips(text("ui_use_levy_no_room"));
  } else if (row.id == kChosenAttackGoodsId) {
    showColorTips(text("ui_use_specify_attack_card"));
  } else {
    g_mainPlayer.useBagItem(row.id, count);
  }
}

}  // namespace

void confirmUse(tGoods goods) {
  const GoodsRow& row = config::goods_config().at(goods.GoodsId);
  const int count = usedAtOnce(goods.GoodsId, goods.GoodsNum);
  confirm(text("confirmUseBag", row.name, count), useWarning(row, count), [&row, count] { use(row, count); });
}

void confirmSale(tGoods goods) {
  const GoodsRow& row = config::goods_config().at(goods.GoodsId);
  confirm(text("confirmSell", row.name, goods.GoodsNum), saleWarning(row, goods.GoodsNum),
          [goods] { g_mainPlayer.sellBagItem(goods.GoodsId, goods.GoodsNum); });
}

}  // namespace stockade
