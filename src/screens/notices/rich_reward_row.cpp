#include "screens/notices/rich_reward_row.h"

#include <algorithm>

#include "config/tables/activities.h"
#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"
#include "widgets/dialogs/goods_detail.h"

namespace stockade {
namespace {

// Our slot frame is 80 wide at its own size, more than a slot's step and the row's height, so it is drawn smaller.
constexpr double kSlotSide = 64;
constexpr double kIconInset = 5;  // The icon is as wide as the slot less this.
constexpr double kCountSize = 18;
constexpr Point kCountInset{5, 5};
constexpr double kGemsAt = 0.85;  // Of the row's width, the gem total's middle.
constexpr double kGemsSize = 22;
constexpr double kJewelSide = 22;  // Half our jewel's 44.
constexpr double kJewelGap = 4;

const RichRewardRow& rewardsOf(int rank) {
  const auto& table = config::rich_reward_config();
  return rank > table.size() ? table.back() : table.at(std::max(rank, 1));
}

}  // namespace

ui_rich_node_t::ui_rich_node_t(const std::optional<RichRankRow>& entry, int rank, Size size)
    : Node(size, anchor::kBottom) {
  // Words in outlined light ink, as on the other rank rows of this wood.
  add(nineSlice("activity/getgift_bg2.png", size, 5), size.center());
  add(stretched("interface/split_line.png", {size.width, 2}), {size.width / 2, 1});
  add(label(text("rank_amount", rank), 22, theme::kGold, size.width * 0.16), {10, size.height / 2}, anchor::kLeft);
  if (entry) {
    add(label(tools::validUtf8(entry->playerName), 22, COLOR_WHITE, size.width * 0.2),
        {size.width * 0.25, size.height / 2});
    const Label& total =
        add(createIBMLable(std::int64_t{entry->playerAccGem}, kGemsSize), {size.width * kGemsAt, size.height / 2});
    add(icon("home_icon_2/jewel.png", kJewelSide), {total.bounds().right() + kJewelGap, size.height / 2},
        anchor::kLeft);
  }
  const RichRewardRow& rewards = rewardsOf(rank);
  double x = size.width * kFirstSlot;
  for (const GoodsList* list : {&rewards.goods_list, &rewards.resource_list}) {
    for (const tGoods& goods : *list) {
      addSlot(goods, *list, x);
      x += kSlotGap;
    }
  }
}

void ui_rich_node_t::addSlot(const tGoods& goods, const GoodsList& list, double x) {
  const Ref<Node> tile = nineSlice("activity/item_bg.png", {kSlotSide, kSlotSide}, 10);
  tile->add(icon(goodsIconFrame(goods.GoodsId), kSlotSide - kIconInset), tile->size().center());
  tile->add(createIBMLable(groupedDigits(goods.GoodsNum), kCountSize), {kSlotSide - kCountInset.x, kCountInset.y},
            anchor::kBottomRight);
  Button& slot = add(make<Button>(tile), {x, height() / 2});
  slots_.push_back(&slot);
  const int goodsId = goods.GoodsId;
  slot.onTap([goodsId, list, &slot] {
    // The count is the first one of these goods in their own list.
    const auto first = std::ranges::find(list, goodsId, &tGoods::GoodsId);
    showGoodsDetail(*first, slot);
  });
}

}  // namespace stockade
