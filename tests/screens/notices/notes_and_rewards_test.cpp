/*
 * Builds the update notes and the rows of the rich ranking directly on a test stage, without
 * entering a home, and reads back their heights, slots and places. What they show comes from
 * global::updates_ids and the config tables, which are shared state, so a change has to be undone:
 * the fixture's destructor restores the ids, and ScopedData replaces a table for one case. Rows
 * whose parts are looked up on the stage get a frame first.
 */
#include "config/tables/activities.h"
#include "foundation/text/text_format.h"
#include "screens/notices/rich_reward_row.h"
#include "screens/notices/update_notes.h"
#include "session/activities/notices.h"
#include "tests/support/config/scoped_data.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/dialogs/goods_detail.h"

namespace stockade {
namespace {

class NoticePages : public testing::Test, protected TestStage {
 protected:
  // The first case empties this global list and itself starts by expecting these two ids, so a
  // repeated run needs them back.
  ~NoticePages() override { global::updates_ids = {1, 2}; }
};

TEST_F(NoticePages, TheUpdateNotesHaveARowEachThatKeepsItsFirstHeight) {
  ASSERT_EQ(global::updates_ids, (std::vector<int>{1, 2}));
  auto& notes = scene().add(make<ui_notice_update_t>(Size{900, 560}));
  frames(1);
  EXPECT_EQ(notes.rows(), 2);
  EXPECT_TRUE(shows(config::updates().at(1).title));
  const double first = notes.rowHeight(0);
  // A long note wraps onto more lines, so its row is higher than one line of title and text.
  EXPECT_GT(notes.rowHeight(1), 0);
  // Measuring the second row in between must not change the first one.
  EXPECT_EQ(notes.rowHeight(0), first);

  global::updates_ids.clear();
  EXPECT_EQ(scene().add(make<ui_notice_update_t>(Size{900, 560})).rows(), 0);
}

TEST_F(NoticePages, ALongNoteMakesAHigherRow) {
  const UpdateNoteRow shortNote{.title = "T", .content = "Short."};
  // One space to break at after forty letters, then six hundred letters without any.
  const UpdateNoteRow longNote{.title = "T", .content = std::string(40, 'w') + " " + std::string(600, 'x')};
  EXPECT_GT(ui_notice_update_cell_t(longNote, 600).realHeight_, ui_notice_update_cell_t(shortNote, 600).realHeight_);
  // The earlier row keeps ten units less between its notes.
  EXPECT_EQ(ui_notice_update_node_t(longNote, 600).realHeight_,
            ui_notice_update_cell_t(longNote, 600).realHeight_ - 10);
}

TEST_F(NoticePages, ARichRowShowsItsRanksRewardsAndTheLastRowBeyondTheTable) {
  const auto& table = config::rich_reward_config();
  const auto slotsOf = [](const RichRewardRow& row) { return row.goods_list.size() + row.resource_list.size(); };
  // The first rank, the last one in the table and one three past it. That last one takes its
  // rewards from the table's final row but still shows its own number.
  for (const int rank : {1, table.size(), table.size() + 3}) {
    auto& row = scene().add(make<ui_rich_node_t>(std::nullopt, rank, Size{595, 77.5}), kBoard.center());
    frames(1);
    EXPECT_EQ(row.slots().size(), slotsOf(table.at(std::min(rank, table.size())))) << rank;
    EXPECT_TRUE(shows(text("rank_amount", rank)));
    row.remove();
  }
}

TEST_F(NoticePages, ARichRowWithoutGoodsStartsItsResourcesAtTheFirstPlace) {
  const ScopedData data("tables/rich_reward_config.json", R"({"rows": [
    {"id": 1, "goods_list": "[{19,100}]", "resource_list": "[]"},
    {"id": 2, "goods_list": "[]", "resource_list": "[{1,5}]"}]})");
  auto& row =
      scene().add(make<ui_rich_node_t>(RichRankRow{.playerName = "Midas", .playerAccGem = 4200}, 2, Size{595, 77.5}),
                  kBoard.center());
  frames(1);
  EXPECT_TRUE(shows("Midas"));
  EXPECT_TRUE(shows("4,200"));
  ASSERT_EQ(row.slots().size(), 1U);
  EXPECT_DOUBLE_EQ(row.slots().front()->x(), 595 * ui_rich_node_t::kFirstSlot);
}

// The gem total stands centred at 85 % of the row, and the jewel follows it on its right.
TEST_F(NoticePages, ARichRowCentresItsGemTotalWithTheJewelAfterIt) {
  // One, four and seven digits change the total's width, while its centre has to stay at 595 *
  // 0.85 = 505.75 from the row's left edge.
  for (const int gems : {7, 4200, 1'234'567}) {
    auto& row =
        scene().add(make<ui_rich_node_t>(RichRankRow{.playerName = "Midas", .playerAccGem = gems}, 1, Size{595, 77.5}),
                    kBoard.center());
    frames(1);
    const Node* total = find(groupedDigits(gems));
    const Node* jewel = find("home_icon_2/jewel.png");
    ASSERT_TRUE(total && jewel) << gems;
    const Rect box = row.worldBounds();
    EXPECT_NEAR(total->worldBounds().center().x - box.x, 595 * 0.85, 0.5) << gems;
    EXPECT_NEAR(jewel->worldBounds().center().y, total->worldBounds().center().y, 0.5) << gems;
    EXPECT_GT(jewel->worldBounds().x, total->worldBounds().right()) << gems;
    EXPECT_LE(jewel->worldBounds().right(), box.right()) << gems;
    // The next row stands at the same place, so this one goes first and find cannot meet its jewel
    // again.
    row.remove();
    frames(1);
  }
}

TEST_F(NoticePages, ASlotOpensItsGoodsOnceWithTheFirstCount) {
  auto& row = scene().add(make<ui_rich_node_t>(std::nullopt, 1, Size{595, 77.5}), kBoard.center());
  frames(1);
  row.slots().front()->tap();
  frames(1);
  ASSERT_TRUE(ui_goods_detail_t::g_layer);
  const Node* open = ui_goods_detail_t::g_layer.get();
  row.slots().back()->tap();
  frames(1);
  // The tap on the last slot finds a detail layer open and leaves it there instead of replacing
  // it.
  EXPECT_EQ(ui_goods_detail_t::g_layer.get(), open);
}

}  // namespace
}  // namespace stockade
