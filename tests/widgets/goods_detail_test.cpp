/*
 * Opens the goods popup beside icons on a test stage and checks where it stands, what it shows and
 * how it closes. showGoodsDetail keeps the open popup in ui_goods_detail_t::g_layer, which the
 * tests read for its place and find null after it closes. The layout test walks the popup's node
 * tree to find labels by their text and the icon by its frame.
 */
#include "widgets/dialogs/goods_detail.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "config/tables/goods.h"
#include "engine/text/text_layout.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/bases/scenes.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"
#include "widgets/rewards/reward_bar.h"

namespace stockade {
namespace {

TEST(GoodsDetail, StandsWhereThereIsRoomAndGoesAtATouchOutside) {
  TestStage stage;
  const struct {
    Point icon;
    Point anchor;
    // The popup stands 40 from the icon's place. At x 660 it is still on the right, at 700; at 661
    // it changes to the left, at 621, and is anchored by its right edge.
    double edge;
  } cases[] = {{{100, 400}, {0, 0.5}, 140}, {{660, 131}, {0, 0.15}, 700}, {{661, 637}, {1, 0.85}, 621}};
  for (const auto& [at, anchor, edge] : cases) {
    const Node& icon = nowSceneObj().add(make<Node>(), at);
    showGoodsDetail({1, 500}, icon);
    // Asking again while a popup is open must leave one that stands by the same rule.
    showGoodsDetail({1, 7}, icon);
    ASSERT_TRUE(ui_goods_detail_t::g_layer);
    EXPECT_EQ(ui_goods_detail_t::g_layer->anchor(), anchor);
    EXPECT_EQ(ui_goods_detail_t::g_layer->position(), (Point{edge, at.y}));
    stage.tap("x500");
    EXPECT_TRUE(stage.shows("1,000"));
    stage.input().tap({2, 2});
    EXPECT_FALSE(ui_goods_detail_t::g_layer);
  }
}

// A reward bar groups its counts as every amount is grouped, by the mark of the edition.
TEST(GoodsDetail, ARewardBarGroupsItsCounts) {
  TestStage stage;
  for (const auto& [channel, count] : {std::pair{1, "X12,500"}, std::pair{7, "X12.500"}}) {
    // The facts must be in force before the bar is built, as its text is checked right away
    // without a frame between.
    const ScopedPlatformFacts facts({.channel = channel});
    Node& bar = nowSceneObj().add(rewardBar({{1, 12'500}}), {300, 300});
    EXPECT_TRUE(stage.shows(count)) << count;
    bar.remove();
  }
}

// Searches the node itself and then its children, depth first, for a label with exactly this text.
// It returns the first match or null; the pointer is borrowed from the tree and lasts no longer
// than it.
const Label* labelIn(const Node& node, std::string_view text) {
  if (const auto* label = dynamic_cast<const Label*>(&node); label && label->text() == text) return label;
  for (const Ref<Node>& child : node.children()) {
    if (const Label* found = labelIn(*child, text)) return found;
  }
  return nullptr;
}

// A long name under a long description: the description keeps its size and the name stands under its last line, the
// price stands in the popup's middle, and the icon is drawn as it is.
TEST(GoodsDetail, KeepsItsSizesAndPutsThePriceInTheMiddle) {
  TestStage stage;
  // The counter may already stand above zero, so the test compares with its value before the popup
  // opens.
  const int asked = resmng::plistCount(g_res_prefix + "ui/backpack/backpack.plist");
  constexpr int kArrows = 88;
  const GoodsRow& row = config::goods_config().at(kArrows);
  const Node& icon = nowSceneObj().add(make<Node>(), Point{300, 400});
  showGoodsDetail({kArrows, 3}, icon);
  ASSERT_TRUE(ui_goods_detail_t::g_layer);
  const ui_goods_detail_t& popup = *ui_goods_detail_t::g_layer;
  EXPECT_EQ(resmng::plistCount(g_res_prefix + "ui/backpack/backpack.plist"), asked + 1);

  const Label* description = labelIn(popup, row.description);
  const Label* name = labelIn(popup, row.name);
  ASSERT_TRUE(description && name);
  EXPECT_EQ(description->layout().textSize, 20);
  EXPECT_GT(description->lineCount(), 3);
  // Heights grow upwards: y is the description's lower edge, and the name's top must not rise
  // above it.
  EXPECT_LE(name->worldBounds().top(), description->worldBounds().y);

  const Label* price = labelIn(popup, groupedDigits(config::getCostTypeAndVal(row.sell_price).amount));
  ASSERT_TRUE(price);
  EXPECT_DOUBLE_EQ(price->worldBounds().center().x, popup.worldBounds().center().x);

  const Sprite* goodsIcon = nullptr;
  // A lambda cannot call itself by name, hence the std::function. The walk does not stop at a
  // match, so the last fitting sprite wins.
  std::function<void(const Node&)> look = [&](const Node& node) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node);
        sprite && sprite->frame() && sprite->frame()->name == goodsIconFrame(kArrows))
      goodsIcon = sprite;
    for (const Ref<Node>& child : node.children()) look(*child);
  };
  look(popup);
  ASSERT_TRUE(goodsIcon);
  EXPECT_EQ(goodsIcon->scaleX(), 1);
  if (const char* folder = std::getenv("STOCKADE_SHOTS"))
    stage.shot(std::filesystem::path(folder) / "goods_detail.png");
  // At scale 1 this is the picture's own size, so the art itself must be 72 by 72.
  EXPECT_EQ(goodsIcon->scaledSize(), (Size{72, 72}));
}

}  // namespace
}  // namespace stockade
