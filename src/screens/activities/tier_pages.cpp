// The pages whose rewards are claimed tier by tier: topping up, signing in, builders and the power ranking. Each lists
// its tiers with the smallest on top, marks their states, and claims the next claimable one with a single button.
#include <algorithm>
#include <memory>

#include "foundation/diagnostics/error_reports.h"
#include "foundation/text/text_format.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "screens/activities/page_builders.h"
#include "screens/activities/page_registry.h"
#include "session/activities/activity_rewards.h"
#include "session/net/resmng.h"
#include "session/vip/vip.h"
#include "village/presentation/game_state_control.h"
#include "widgets/navigation/to_social.h"

namespace stockade::pages {
namespace {

constexpr Size kTable{605, 330};
// Lower than kTable by 30; the builders' page uses it.
constexpr Size kLowTable{605, 300};
constexpr Point kButtonAt{310, 42};
constexpr Point kRankButtonAt{60, 48};
constexpr double kLabelsBelowTable = 22;
constexpr double kLabelRows = 30;
constexpr double kRightColumn = 330;

// Borrowed pointers: the scene owns both nodes, so they hold only as long as the page stands.
// Callers use them while building, to place what goes under the table.
struct TierPage {
  Label* content;
  Node* table;
};

// The title, the dated text, and the reward table hung under the text.
TierPage frame(ui_notice_activities_t& board, const ActivityRow& row, std::string_view title, Size table,
               RewardRowLooks looks) {
  createPageTitle(board, title, row.title);
  Node& background = board.ccSpriteRightViewBg();
  Label& content =
      createActiveContent(board, datedContent(row), {15, background.height() * kContentTop - 10 - kUnderPageTitle});
  // The looks callback is moved into the table, which asks it for each row's colour, text and
  // mark. What the callback reads from the board must therefore be filled in before frame is
  // called.
  Node& list = addAttendanceRebateTableView(board, row.id, table, std::move(looks));
  // The table's top ends up 8 under the text, however many lines the text takes. The position is
  // the table's centre, hence half its height.
  list.setPosition({background.width() / 2, content.y() - content.height() - 8 - table.height / 2});
  return {&content, &list};
}

// An unreached reward has no mark. The mark for a claimable one is optional, since the sign-in
// page shows none for it.
std::optional<std::string> markOf(RewardTag tag, std::optional<std::string> claimable, std::string claimed) {
  if (tag == REWARD_CLAIMED) return claimed;
  if (tag == REWARD_CLAIMABLE) return claimable;
  return std::nullopt;
}

void reload(ui_notice_activities_t& board) {
  if (TableView* table = board.ccTableViewAttendanceRebate_.get()) table->reload(std::ssize(board.goodsRewardList_));
}

// The top-up tiers hold their own states; the rows are the tiers themselves.
void readTopUpTiers(ui_notice_activities_t& board) {
  board.goodsRewardList_.clear();
  // Dereferenced without a check, so the top-up data must be present before this page is built or
  // refreshed.
  const RechargeRewards& rewards = *global::tRechargeRewards;
  for (const RechargeTier& tier : rewards.rechargeList) {
    // A tier that has no entry in the state map counts as unreached.
    const auto tag = rewards.getRewardTag.find(tier.rmbRecharge);
    board.goodsRewardList_.push_back({.key = tier.rmbRecharge,
                                      .goodsList = tier.goodsList,
                                      .GetTag = tag == rewards.getRewardTag.end() ? REWARD_UNREACHED : tag->second});
  }
}

void autoOffsetToRewardCell(ui_notice_activities_t& board) {
  TableView* table = board.ccTableViewAttendanceRebate_.get();
  // The tier that the page highlights; 0 or less means that there is none, and the list stays
  // where it is.
  const int highlighted = board.choice_.nowGetRewardRmb;
  // Rows that all fit in the view need no scrolling.
  if (!table || highlighted <= 0 || table->content().height() <= table->height()) return;
  // The key is the tier's amount and not its position, so the cell comes from where the tier is
  // found: the third tier gives cell 2. A highlighted tier that is not in the list is reported,
  // and the table does not move.
  const auto found = std::ranges::find(board.goodsRewardList_, highlighted, &activityRewardRow::key);
  if (found == board.goodsRewardList_.end())
    return sendError("error, not found", "autoOffsetToRewardCell at ui_notice_activities_t");
  table->scrollToCell(static_cast<int>(found - board.goodsRewardList_.begin()));
}

// Page 14's count-down is one of the map's count-downs, which stand still while no map is shown. It ends with its
// label, and the board keeps it to end it before another is made.
void startSettlementCountdown(ui_notice_activities_t& board, Label& number) {
  // detectScript_ holds a single ticker, so the earlier one is ended before its place is taken.
  cleanCountDownDetect(board);
  ui_notice_activities_t* owner = &board;
  const Weak<Label> shown = &number;
  auto left = std::make_shared<int>(activities::secondsToSettlement(gameClock().now()));
  // Written at once, because the first tick comes a second later and the label would be blank
  // until then.
  number.setText(tools::convertTimeElectronicWatch(*left, 3));
  const auto tick = [owner, shown, left] {
    // At 0 the count starts again from the time to the next settlement and the new ranks are asked
    // for. From 2, the first tick shows 1 and the second already shows the next period's time.
    if (--*left <= 0) {
      *left = activities::secondsToSettlement(gameClock().now());
      resmng::sendGsData(gamesvr::packGetSwordActivityRank());
    }
    Label* label = shown.get();
    // Without its label the count-down has nothing to show, so the tick ends its own ticker.
    if (!label) return cleanCountDownDetect(*owner);
    label->setText(tools::convertTimeElectronicWatch(*left, 3));
  };
  board.detectScript_ = CClientAvatar::Instance().GetSecTickMgr().AddTicker(tick, 1);
  // Ends the ticker as soon as the label is cleaned up, without waiting for the next tick to find
  // it gone.
  number.on(NodeEvent::Cleanup, [owner] { cleanCountDownDetect(*owner); });
}

}  // namespace

void cleanCountDownDetect(ui_notice_activities_t& board) { board.detectScript_.reset(); }

// The home's ranking button: the ranking window over the scene.
void createRankButton(ui_notice_activities_t& board, Point at) {
  board.ccSpriteRightViewBg().add(roundButton("home_icon_2/rankingList.png", [] { showScreen(to::Rankings{}); }), at);
}

// The ranks on the left, the reward's state and the count-down on the right, in two rows under `top`. Returns the
// reward's state, which a claim writes again.
Label& createAresDownToEarthLabel(ui_notice_activities_t& board, double top) {
  Node& background = board.ccSpriteRightViewBg();
  const PowerRankingActivity& ares = global::tAresDownToEarthData;
  // With the table's lower edge at 100, the two rows stand at 78 and 48.
  const double upper = top - kLabelsBelowTable;
  const double lower = upper - kLabelRows;
  // A rank of 0 or less means not ranked. The pair then holds one label with the whole text and no
  // number label, so its second part must not be used unchecked.
  const auto rankText = [](std::string_view key, int rank) {
    return rank > 0 ? createStrNumLabel(inkLabel(text(key), 20, theme::kInk), groupedDigits(rank), 20, theme::kInk)
                    : LabelPair{inkLabel(text(key) + text("not_on_the_ranking"), 20, theme::kInk), nullptr};
  };
  background.add(rankText("last_settlement_rank", ares.lastTimeRank).first, {20, upper}, anchor::kLeft);
  background.add(rankText("current_ranking", ares.currentRank).first, {20, lower}, anchor::kLeft);
  Label& state = background.add(inkLabel(activities::getAresDownToEarthRewardTagStr(), 20, theme::kInk, 260),
                                {kRightColumn, upper}, anchor::kLeft);
  LabelPair countdown = createStrNumLabel(inkLabel(text("settlement_countdown"), 20, theme::kInk), "", 20, theme::kInk);
  // Only the caption is added here; the number label comes with it. The count-down writes to that
  // number, which is why it gets the pair's second part.
  background.add(countdown.first, {kRightColumn, lower}, anchor::kLeft);
  startSettlementCountdown(board, *countdown.second);
  return state;
}

namespace {

// A claim with nothing to claim stays an enabled button, whose tap says so; its grey face is a decision that players
// asked for, written in docs/activities.md.
void greyUnlessClaimable(PlateButton& claim, const RewardChoice& choice) {
  claim.setGrey(choice.nowSendRewardNum <= 0);
}

}  // namespace

void addRechargeRebate(ui_notice_activities_t& board, const ActivityRow& row) {
  activities::checkRechargeRebateData();
  readTopUpTiers(board);
  // Chosen after the tiers are read and before the table is built: the rows compare their keys
  // with this choice to find the one to highlight.
  board.choice_ = activities::getMinRMBReward();
  ui_notice_activities_t* owner = &board;
  frame(board, row, "activity/getgift_word.png", kTable, [owner](int i) {
    const activityRewardRow& tier = owner->goodsRewardList_[i - 1];
    // A tier is kept in the unit of the VIP table's prices, and read in the gems that it buys, as the VIP screen
    // writes a top-up.
    return RewardRowLook{std::string(tier.key == owner->choice_.nowGetRewardRmb ? kHighlightedRow : kPlainRow),
                         text("accumulative_recharge", vip::topUpGems(tier.key)),
                         markOf(tier.GetTag, "activity/getgift_1.png", "activity/getgift_2.png")};
  });
  // Needs the table that frame has just made, and the choice from above.
  autoOffsetToRewardCell(board);
  auto& claim = createActiveButton(board, face::kGreen, text("get_button_tips"), kButtonAt, [owner] {
    // Read at the tap, so it is the choice as the last claim left it. nowGetRewardRmb picks the
    // highlighted row, while nowSendRewardNum is what is sent; 0 or less means nothing to claim.
    const int tier = owner->choice_.nowSendRewardNum;
    if (tier <= 0) return showColorTips(text("not_find_recharge_records"));
    resmng::sendGsData(gamesvr::packGetBackGift(global::tRechargeRewards->activeId, tier));
  });
  greyUnlessClaimable(claim, board.choice_);
  // Weak, because the handler is stored on the board and may outlast this page's button.
  const Weak<PlateButton> shownClaim = &claim;
  // The order matters: the tiers give the new states, the choice gives the new highlight, the
  // reload draws both, and only then can the table scroll to the highlighted row.
  board.onRewardClaimed_ = [owner, shownClaim](ActivityId) {
    readTopUpTiers(*owner);
    owner->choice_ = activities::getMinRMBReward();
    reload(*owner);
    autoOffsetToRewardCell(*owner);
    if (PlateButton* button = shownClaim.get()) greyUnlessClaimable(*button, owner->choice_);
  };
}

void addSignGifts(ui_notice_activities_t& board, const ActivityRow& row) {
  board.goodsRewardList_ = activities::initDailyRewardData();
  ui_notice_activities_t* owner = &board;
  // The page is kept here, unlike for top-ups, because the count of signed days is placed from the
  // table's lower edge.
  const TierPage page = frame(board, row, "activity/signin_word.png", kTable, [owner](int i) {
    const activityRewardRow& day = owner->goodsRewardList_[i - 1];
    // A day that can be claimed gets no mark; the button under the list stands for it.
    return RewardRowLook{std::string(kPlainRow), text("daily_attendance_count", day.key),
                         markOf(day.GetTag, std::nullopt, "activity/signin_2.png")};
  });
  Label& count = board.ccSpriteRightViewBg().add(
      inkLabel(text("already_sign_in_count", global::day_reward_current_count), 20, theme::kInk, 280),
      {20, page.table->y() - page.table->height() / 2 - 14}, anchor::kTopLeft);
  // Made without an action, because the action refers to the button itself and is set once the
  // button exists.
  auto& claim = createActiveButton(board, face::kOrange, text("sign_in_daily"), kButtonAt, {});
  const bool signedToday = global::day_reward_isTodaySignIn == 1;
  claim.setEnabled(!signedToday);
  claim.setGrey(signedToday);
  claim.onTap([&claim] {
    // Switched off before anything is sent, so a quick second tap cannot send the request twice.
    // Neither the tap nor the claim's handler switches it on again.
    claim.setEnabled(false);
    claim.setGrey(true);
    // Tested again at the tap, since the day may have been signed for after the page was built.
    if (global::day_reward_isTodaySignIn == 1) return showColorTips(text("day_reward_already"));
    resmng::sendGsData(gamesvr::packDayReward());
  });
  const Weak<Label> shownCount = &count;
  board.onRewardClaimed_ = [owner, shownCount](ActivityId) {
    if (Label* label = shownCount.get())
      label->setText(text("already_sign_in_count", global::day_reward_current_count));
    // Renewed before the reload, which draws its rows from this list.
    owner->goodsRewardList_ = activities::initDailyRewardData();
    reload(*owner);
  };
}

void addContractors(ui_notice_activities_t& board, const ActivityRow& row) {
  board.goodsRewardList_ = activities::initWorkerRewardData();
  // Takes the list just read, so the two lines cannot change places; the handler after a claim
  // keeps the same order.
  board.choice_ = activities::getMinWorkerRewardId(board.goodsRewardList_);
  ui_notice_activities_t* owner = &board;
  frame(board, row, "activity/contractor_word.png", kLowTable, [owner](int i) {
    const activityRewardRow& builders = owner->goodsRewardList_[i - 1];
    // The highlight is looked up on each draw, so after a claim the reload moves it to the next
    // claimable row.
    return RewardRowLook{std::string(builders.key == owner->choice_.nowGetRewardRmb ? kHighlightedRow : kPlainRow),
                         text("worker_amount", builders.key),
                         markOf(builders.GetTag, "activity/signin_1.png", "activity/signin_2.png")};
  });
  if (TableView* table = board.ccTableViewAttendanceRebate_.get()) table->setDragEnabled(false);
  auto& claim = createActiveButton(board, face::kGreen, text("get_button_tips"), kButtonAt, [owner] {
    // The choice is renewed after each claim, so one button claims the rewards one after another.
    const int builders = owner->choice_.nowSendRewardNum;
    if (builders <= 0) return showColorTips(text("noRewardRecord"));
    resmng::sendGsData(gamesvr::packWorkerReward(builders));
  });
  greyUnlessClaimable(claim, board.choice_);
  const Weak<PlateButton> shownClaim = &claim;
  board.onRewardClaimed_ = [owner, shownClaim](ActivityId) {
    owner->goodsRewardList_ = activities::initWorkerRewardData();
    owner->choice_ = activities::getMinWorkerRewardId(owner->goodsRewardList_);
    reload(*owner);
    if (PlateButton* button = shownClaim.get()) greyUnlessClaimable(*button, owner->choice_);
  };
}

void addAresDownToEarth(ui_notice_activities_t& board, const ActivityRow& row) {
  // Asks for fresh ranks, but the page is built straight away from the data already held and does
  // not wait for the answer.
  resmng::sendGsData(gamesvr::packGetSwordActivityRank());
  board.goodsRewardList_ = activities::initAresDownToEarthData();
  const PowerRankingActivity& ares = global::tAresDownToEarthData;
  // Ids beyond the last row are brought down to it, because that row stands for a whole range of
  // ranks. Without a reward this is 0, which highlights nothing and skips the scrolling.
  const int rewarded = ares.rewardId > 0 ? std::min(ares.rewardId, kLastSwordRankRow) : 0;
  ui_notice_activities_t* owner = &board;
  const TierPage page = frame(board, row, "activity/avatar_word.png", {605, 250}, [owner, rewarded](int i) {
    const activityRewardRow& rank = owner->goodsRewardList_[i - 1];
    return RewardRowLook{std::string(rank.key == rewarded ? kHighlightedRow : kPlainRow),
                         rank.key == kLastSwordRankRow
                             ? text("the_sword_rank_ext", kLastSwordRankRow, kLastRewardedSwordRank)
                             : text("the_sword_rank", rank.key),
                         markOf(rank.GetTag, "activity/signin_1.png", "activity/signin_2.png")};
  });
  TableView* table = board.ccTableViewAttendanceRebate_.get();
  if (table && rewarded > 0 && rewarded <= std::ssize(board.goodsRewardList_)) {
    table->scrollToCell(static_cast<int>(board.goodsRewardList_.size()) - rewarded);
  }

  createRankButton(board, kRankButtonAt);
  // Passes the table's lower edge, from which the labels take their two rows.
  Label& state = createAresDownToEarthLabel(board, page.table->y() - page.table->height() / 2);

  auto& claim = createActiveButton(board, face::kGreen, text("get_button_tips"), kButtonAt, {});
  // Nothing waits either when the reward has been taken or when there was none.
  const bool nothingWaits = ares.isGetReward || ares.rewardId <= 0;
  claim.setEnabled(!nothingWaits);
  claim.setGrey(nothingWaits);
  claim.onTap([&claim] {
    claim.setEnabled(false);
    claim.setGrey(true);
    // Read afresh at the tap, because a reward may have been taken or a new one set while the page
    // was open.
    const PowerRankingActivity& now = global::tAresDownToEarthData;
    if (now.isGetReward || now.rewardId <= 0) return showColorTips(text("noRewardRecord"));
    resmng::sendGsData(gamesvr::packGetSwordActivityReward());
  });
  const Weak<Label> shownState = &state;
  board.onRewardClaimed_ = [owner, shownState](ActivityId) {
    owner->goodsRewardList_ = activities::initAresDownToEarthData();
    reload(*owner);
    // Rewrites the label that createAresDownToEarthLabel returned, so the text agrees with the
    // marks just reloaded.
    if (Label* label = shownState.get()) label->setText(activities::getAresDownToEarthRewardTagStr());
  };
}

}  // namespace stockade::pages
