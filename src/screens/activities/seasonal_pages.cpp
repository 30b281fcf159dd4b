// The festival pages, whose text carries all their sections, and the page of the daily shelling.
#include "screens/activities/page_builders.h"
#include "screens/activities/page_registry.h"
#include "widgets/navigation/over_home.h"

namespace stockade::pages {
namespace {

constexpr double kFestivalColumn = 0.46;  // Of the notice board's width.
constexpr double kFestivalLeft = 180;     // So that the column ends inside the pane.
constexpr double kShellingColumn = 0.6;
constexpr double kShellingTop = 0.5;  // Of the notice board's height, under the picture strip's 390.

struct SectionHeights {
  double introduction, instructions, time;
};

constexpr SectionHeights kStockings{0.77, 0.53, 0.17};
constexpr SectionHeights kSnowman{0.78, 0.43, 0.12};

// The sections stand at shares of the pane's height. Taken of the notice board's height (713), the introduction's 0.77
// would stand at 549 of this pane of 590, on the page's title at 550: the pane keeps their order and their spacing.
double paneY(ui_notice_activities_t& board, double share) { return share * board.rightNode().height(); }

}  // namespace

void addLimitedTimeChristmasStockings(ui_notice_activities_t& board, const ActivityRow& row) {
  Node& pane = board.rightNode();
  pane.add(inkLabel(row.title, 28, theme::kInk, 560), {pane.width() / 2, pane.height() - 40});
  const SectionHeights heights = row.id == ACTIVITY_STOCKINGS ? kStockings : kSnowman;
  createSubContentTitle(board, text("ui_notice_activity_introduce"), {24, paneY(board, heights.introduction)});
  createSubContentTitle(board, text("ui_notice_activity_instructions"), {24, paneY(board, heights.instructions)});
  createSubContentTitle(board, text("ui_notice_activity_time"), {24, paneY(board, heights.time)});
  pane.add(paragraph(row.content, {kFestivalColumn * ui_notice_activities_t::width_, 0},
                     {.size = 20, .color = theme::kInk, .align = Align::Left}),
           {kFestivalLeft, paneY(board, heights.introduction)}, anchor::kTopLeft);
  if (row.id != ACTIVITY_STOCKINGS) return;
  createActiveButton(board, face::kGreen, text("goto_shop"), {pane.width() / 2, 36}, [] {
    openShopByType(GOODS_TYPE_SHIELD, [](int offerId) { return offerId >= 608 && offerId <= 610; });
  });
}

void addDailyShelling(ui_notice_activities_t& board, const ActivityRow& row) {
  Node& pane = board.rightNode();
  const double top = kShellingTop * ui_notice_activities_t::height_;
  Label& content = pane.add(paragraph(datedContent(row), {kShellingColumn * ui_notice_activities_t::width_, 0},
                                      {.size = 20, .color = theme::kInk, .align = Align::Left}),
                            {30, top}, anchor::kTopLeft);
  const double rewardY = content.y() - content.height() - 30;
  Label& heading = pane.add(inkLabel(text("ui_notice_activities_t_activities_props"), 22, theme::kInk, 160),
                            {30, rewardY}, anchor::kTopLeft);
  addGiftCabinet2(board, row, {180, rewardY + 20}, &heading);
  createActiveButton(board, face::kGreen, text("goto_shop"), {pane.width() / 2, 42}, dailyShellingGotoShop);
}

}  // namespace stockade::pages
