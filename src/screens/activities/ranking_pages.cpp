// The limited-time boxes and the three rankings: of the gems spent, of the victories, and of the campaign's gates.
#include <algorithm>
#include <memory>

#include "config/tables/activities.h"
#include "foundation/text/text_format.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "screens/activities/page_builders.h"
#include "screens/activities/page_registry.h"
#include "screens/activities/rank_rows.h"
#include "session/activities/activities.h"
#include "session/player/player.h"
#include "widgets/navigation/over_home.h"

namespace stockade::pages {
namespace {

constexpr Point kButtonAt{310, 42};
// The rows are 595 wide because the table stands 5 in from either side of this frame.
constexpr Size kList{605, 300};
constexpr double kHeads = 40;
constexpr Size kBoxRow{595, 90};
constexpr double kBoxText = 291;

// Texts in the page's column heads, at fractions of the list's width.
void addHeads(Node& list, std::initializer_list<std::pair<std::string_view, double>> heads) {
  // In a list of 300 the bar is 34 high and centred at 280, so it covers 263 to 297. The table
  // below ends at 5 + 254 = 259, which keeps the scrolling rows clear of the heads.
  auto& bar = list.add(darkPlate({list.width() - 10, kHeads - 6}), {list.width() / 2, list.height() - kHeads / 2});
  for (const auto& [key, at] : heads) {
    bar.add(label(text(key), 20, theme::kGold, 120), {bar.width() * at, bar.height() / 2});
  }
}

Label& createContent(ui_notice_activities_t& board, const ActivityRow& row,
                     std::optional<std::pair<std::int64_t, std::int64_t>> window) {
  // The label's height depends on how its text wraps, so callers place their list from the
  // returned label and not at a fixed height. Without a window the text is made with no dates
  // passed in.
  Node& background = board.ccSpriteRightViewBg();
  return createActiveContent(board, activities::activityText(row, window),
                             {15, background.height() * kContentTop - 10 - kUnderPageTitle});
}

Node& placeUnder(Label& content, Node& list) {
  // Takes content.y() as the text's top edge and the list's position as its centre. With the text
  // at 500 and 60 high, a list of 300 is centred at 500 - 60 - 8 - 150 = 282, so its top is at
  // 432, 8 under the text. The label must already have a parent, and the list must share it for
  // the coordinates to agree.
  list.setPosition({content.parent()->width() / 2, content.y() - content.height() - 8 - list.height() / 2});
  return list;
}

// A count-down of whole seconds on the board's one timer, which stops itself at 0.
void runDown(ui_notice_activities_t& board, Label& shown, std::int64_t left) {
  // Shared, so that the count lives on with the callback after this function returns.
  const auto remaining = std::make_shared<std::int64_t>(left);
  shown.setText(tools::convertTimeSecondsToStr(static_cast<double>(left)));
  // Weak, because the page's label may go before the timer does; the count then runs on without
  // writing.
  const Weak<Label> label = &shown;
  ui_notice_activities_t* owner = &board;
  board.refreshBullyScheduler_ = board.every(1, [owner, remaining, label] {
    *remaining -= 1;
    if (Label* time = label.get()) time->setText(tools::convertTimeSecondsToStr(static_cast<double>(*remaining)));
    if (*remaining <= 0) owner->refreshBullyScheduler_.cancel();
  });
}

Label& footerLine(Node& background, std::string_view words, Point at, double width = 300) {
  return background.add(inkLabel(words, 20, theme::kInk, width), at, anchor::kLeft);
}

std::optional<std::pair<std::int64_t, std::int64_t>> windowOf(const std::optional<std::int64_t>& begin,
                                                              const std::optional<std::int64_t>& end) {
  // Half a window counts as none: with only one of the two times known, the text gets no dates.
  if (!begin || !end) return std::nullopt;
  return std::pair(*begin, *end);
}

void addRichRanking(ui_notice_activities_t& board, const ActivityRow& row) {
  createPageTitle(board, "activity/localtyrant_word .png", row.title);
  Label& content = createContent(board, row, windowOf(global::richBeginTime, global::richEndTime));
  // The text has to be laid out first, as its height decides where the list goes; the footer lines
  // in turn hang from the list's lower edge.
  Node& list = placeUnder(content, createRichTableView(board, row.id, kList));
  addHeads(list, {{"ui_notice_player_name", 0.3}, {"ui_notice_player_reward", 0.62}, {"ui_notice_player_cost", 0.88}});

  Node& background = board.ccSpriteRightViewBg();
  // The list is placed by its centre, so this is 24 under its lower edge. A second line, where
  // there is one, goes 30 lower.
  const double first = list.y() - list.height() / 2 - 24;
  const std::optional<int> rank = activities::ownRichRank();
  footerLine(background, text("ui_notice_my_rank") + ":" + (rank ? groupedDigits(*rank) : text("ui_notice_no_rank")),
             {20, first});
  Label& spent = footerLine(background, text("ui_notice_my_cost") + groupedDigits(global::playerAccGem), {320, first});
  // Placed from the measured width of the number, so the gem follows it however many digits it
  // has.
  background.add(icon("home_icon_2/jewel.png", 22), {spent.x() + spent.width() + 14, first});
  // Without a begin time the page has no time line at all. With one, the line shows either the
  // count-down or the text for an activity that is over.
  if (!global::richBeginTime) return;
  Label& caption = footerLine(background, text("ui_notice_left_time"), {20, first - 30});
  // Added empty, since its place depends on the caption's width alone; one of the two branches
  // below writes its text.
  Label& left = background.add(inkLabel("", 20, theme::kInk, 260), {caption.x() + caption.width() + 6, first - 30},
                               anchor::kLeft);
  if (const std::optional<std::int64_t> seconds = activities::richTimeLeft(gameClock().now())) {
    runDown(board, left, *seconds);
  } else {
    left.setText(text("ui_notice_out_time"));
  }
}

void addExpeditionRanking(ui_notice_activities_t& board, const ActivityRow& row) {
  createPageTitle(board, "activity/expedition_word.png", row.title);
  // No window is passed for the text here; the activity's end is looked up further down, for the
  // count-down alone.
  Label& content = createContent(board, row, std::nullopt);
  Node& list = placeUnder(content, createRichTableView(board, row.id, kList));
  addHeads(list, {{"ui_notice_player_name", 0.22},
                  {"ui_notice_player_reward", 0.47},
                  {"ui_notice_win_cnt", 0.7},
                  {"ui_notice_win_time", 0.88}});

  Node& background = board.ccSpriteRightViewBg();
  const double first = list.y() - list.height() / 2 - 24;
  const std::optional<ExpeditionProgress>& mine = global::tMyExpeditionData;
  // A record with no gate passed reads the same as no record.
  const bool ranked = mine && mine->gateNum > 0;
  footerLine(background,
             text("ui_notice_expedition_cnt") + (ranked ? groupedDigits(mine->gateNum) : text("not_on_the_ranking")),
             {20, first});
  std::string passed = text("not_on_the_ranking");
  // Checked apart from the gates, so a record without a pass time shows the fallback text and not
  // a date made from 0.
  if (mine && mine->passTime > 0) {
    const auto [date, time] = activities::expeditionPassTime(mine->passTime);
    passed = date + " " + time;
  }
  footerLine(background, text("ui_notice_win_time") + ":" + passed, {320, first});
  const std::optional<int> rank = activities::ownExpeditionRank();
  footerLine(background, text("ui_notice_my_rank") + ":" + (rank ? groupedDigits(*rank) : text("not_on_the_ranking")),
             {20, first - 30});
  Label& caption = footerLine(background, text("ui_notice_left_time"), {320, first - 30});
  Label& left = background.add(inkLabel("", 20, theme::kInk, 180), {caption.x() + caption.width() + 6, first - 30},
                               anchor::kLeft);
  const auto window = global::getActivityTimeById(ACTIVITY_EXPEDITION);
  const std::int64_t now = gameClock().now();
  // The comparison is strict, so the count-down starts from at least 1. With the end at 1000 and
  // now at 940 it starts from 60; at 1000 exactly the activity already counts as over.
  if (window && window->second > now) {
    runDown(board, left, window->second - now);
  } else {
    left.setText(text("ui_notice_out_time"));
  }
}

void addVictories(ui_notice_activities_t& board, const ActivityRow& row) {
  // Must come before the table is built, because the table's rows are described from
  // goodsRewardList_.
  initRewardDataById(board, row.id);
  createPageTitle(board, "activity/general_word.png", row.title);
  Label& content = createContent(board, row, windowOf(global::generalBeginTime, global::generalEndTime));
  ui_notice_activities_t* owner = &board;
  Node& list = placeUnder(content, addAttendanceRebateTableView(board, row.id, kList, [owner](int i) {
                            // Rows are numbered from 1 here. The list is read through the board
                            // each time a row is drawn, so a reload after a claim shows the new
                            // states without a new callback.
                            const activityRewardRow& reward = owner->goodsRewardList_[i - 1];
                            // Stays empty for a reward that is neither claimable nor claimed, and
                            // the row then has no mark.
                            std::optional<std::string> mark;
                            if (reward.GetTag == REWARD_CLAIMABLE) mark = "activity/signin_1.png";
                            if (reward.GetTag == REWARD_CLAIMED) mark = "activity/signin_2.png";
                            return RewardRowLook{std::string(kPlainRow), groupedDigits(reward.victories), mark};
                          }));
  addHeads(list, {{"ui_notice_win_count", 0.16}, {"ui_notice_player_reward", 0.6}});

  Node& background = board.ccSpriteRightViewBg();
  const double first = list.y() - list.height() / 2 - 24;
  footerLine(background, text("ui_notice_general_cnt") + groupedDigits(global::generalVictoriousCnt), {20, first}, 400);
  const std::optional<int> needed = activities::victoriesToNextReward();
  footerLine(background,
             needed ? text("ui_notice_general_next") + groupedDigits(*needed) + text("ui_notice_general_next1")
                    : text("ui_notice_no_next_reward"),
             {20, first - 30}, 400);

  auto& claim = createActiveButton(board, face::kGreen, text("get_button_tips"), {500, first - 15}, [] {
    // Looked up at the tap and not when the page is built, so that after one claim the next tap
    // asks for the next reward. Key 0 means that nothing is claimable.
    const int key = activities::firstClaimableVictoryReward();
    if (key == 0) return showColorTips(text("noRewardRecord"));
    gamesvr::getGeneralReward(key);
  });
  claim.setVisible(activities::firstClaimableVictoryReward() != 0);
  // Kept on the board so that refreshGeneral can find the button again after a claim.
  owner->buttonReceiveRewards_ = &claim;
  // The id is ignored: refreshGeneral itself checks which page is showing.
  board.onRewardClaimed_ = [owner](ActivityId) { refreshGeneral(*owner); };
}

// One limited-time box of the list, the odd ones on stripes.
Ref<Node> boxTableCellAtIndex(const LimitedBoxRow& box, int index) {
  const Ref<Node> row = make<Node>(kBoxRow);
  // The index starts at 0, so the first, third and fifth boxes get the stripe.
  if (index % 2 == 0) row->add(nineSlice("activity/getgift_bg2.png", kBoxRow, 5), kBoxRow.center());
  row->add(itemTile(box.pic + ".png", {}, 70), {50, kBoxRow.height / 2});
  row->add(label(box.name, 20, COLOR_WHITE, 150), {100, kBoxRow.height / 2}, anchor::kLeft);
  row->add(stretched("interface/split_line.png", {2, kBoxRow.height - 16}), {262, kBoxRow.height / 2});
  // The text runs from 280 to 280 + 291 = 571, between the split line at 262 and the row's end at
  // 595. Its centre is passed, hence the half width.
  row->add(paragraph(box.content, {kBoxText, kBoxRow.height - 8},
                     {.size = 18, .color = theme::kCream, .align = Align::Left}),
           {280 + kBoxText / 2, kBoxRow.height / 2});
  row->add(divider(kBoxRow.width - 20), {kBoxRow.width / 2, 1});
  return row;
}

}  // namespace

void createLimitedTimeBox(ui_notice_activities_t& board, const ActivityRow& row) {
  createPageTitle(board, "activity/box_word.png", row.title);
  Label& content = createContent(board, row, std::nullopt);
  const Ref<NineSlice> frame = nineSlice("activity/getgift_bg.png", kList, 10);
  const TableOptions options{
      .count = config::limited_box().size(), .cellSize = kBoxRow, .fill = [](Node& cell, int index) {
        // The row is as large as the cell, so its bottom left corner at the origin makes it fill
        // the cell.
        cell.add(boxTableCellAtIndex(*(config::limited_box().begin() + index), index), {0, 0}, anchor::kBottomLeft);
      }};
  frame->add(make<TableView>(Size{kBoxRow.width, kList.height - kHeads - 6}, options), {5, 5}, anchor::kBottomLeft);
  Node& list = placeUnder(content, board.ccSpriteRightViewBg().add(frame));
  addHeads(list, {{"ui_notice_tools", 0.22}, {"ui_notice_explain", 0.72}});

  auto& shop = createActiveButton(board, face::kGreen, text("goto_shop"), kButtonAt, [] {
    openShopByType(GOODS_TYPE_SHIELD, [](int offerId) { return offerId >= 605 && offerId <= 607; });
  });
  // The flag is read while the page is built, and the look and the taps are set from it together,
  // so that a grey button is also a dead one.
  shop.setEnabled(activities::isShowlimitedBox);
  shop.setGrey(!activities::isShowlimitedBox);
}

void initRewardDataById(ui_notice_activities_t& board, int activityId) {
  // Other ids leave the board's list untouched, so calling this for the wrong page does not
  // overwrite that page's rows.
  if (activityId == ACTIVITY_VICTORIES) board.goodsRewardList_ = activities::initGeneralRewardData();
}

// Only while the victories' page shows: a claim that leaves nothing to claim hides the button, which only the next
// build shows again.
void refreshGeneral(ui_notice_activities_t& board) {
  if (board.nowActivityID() != ACTIVITY_VICTORIES) return;
  initRewardDataById(board, ACTIVITY_VICTORIES);
  // The list is renewed first, because the reload takes both its row count and the rows' contents
  // from it.
  if (TableView* table = board.ccTableViewAttendanceRebate_.get()) table->reload(std::ssize(board.goodsRewardList_));
  // The handle is empty once the button is gone, so it is tested before use.
  if (Node* button = board.buttonReceiveRewards_.get(); button && activities::firstClaimableVictoryReward() == 0) {
    button->setVisible(false);
  }
}

void add_bully_general_robber(ui_notice_activities_t& board, const ActivityRow& row) {
  if (row.id == ACTIVITY_RICH_RANKING) return addRichRanking(board, row);
  if (row.id == ACTIVITY_VICTORIES) return addVictories(board, row);
  // Every id that is not one of the two above ends here, so a new activity that shares this
  // builder needs its own branch.
  addExpeditionRanking(board, row);
}

}  // namespace stockade::pages
