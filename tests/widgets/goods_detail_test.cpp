#include "widgets/dialogs/goods_detail.h"

#include <gtest/gtest.h>

#include "tests/support/widgets/test_stage.h"
#include "widgets/bases/scenes.h"

namespace stockade {
namespace {

TEST(GoodsDetail, StandsWhereThereIsRoomAndGoesAtATouchOutside) {
  TestStage stage;
  const struct {
    Point icon;
    Point anchor;
    double edge;
  } cases[] = {{{100, 400}, {0, 0.5}, 140}, {{660, 131}, {0, 0.15}, 700}, {{661, 637}, {1, 0.85}, 621}};
  for (const auto& [at, anchor, edge] : cases) {
    const Node& icon = nowSceneObj().add(make<Node>(), at);
    showGoodsDetail({1, 500}, icon);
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

}  // namespace
}  // namespace stockade
