// The activity board on the notice board, and the fireworks over the home village, against a scripted server.
#include "screens/activities/activity_board.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

#include "config/tables/goods.h"
#include "foundation/platform_facts.h"
#include "foundation/time/time_tools.h"
#include "protocol/account/profile_packets.h"
#include "protocol/activities/activity_packets.h"
#include "protocol/activities/activity_reward_packets.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/village/fireworks_packets.h"
#include "screens/activities/activity_module.h"
#include "screens/activities/fireworks_layer.h"
#include "screens/activities/page_builders.h"
#include "screens/activities/rank_rows.h"
#include "screens/notices/notice_board.h"
#include "screens/shop/shop_page.h"
#include "screens/shop/shop_screen.h"
#include "session/account/login.h"
#include "session/account/profile.h"
#include "session/activities/activity_pages.h"
#include "session/state.h"
#include "tests/support/config/scoped_data.h"
#include "tests/support/screens/test_home_scene.h"
#include "village/presentation/game_state_control.h"
#include "widgets/dialogs/goods_detail.h"
#include "widgets/dialogs/questions.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Field;
using ::testing::IsEmpty;

constexpr int kFireworks = 121;

class ActivityBoard : public TestHomeScene {
 protected:
  ActivityBoard() { enterHome(); }

  void listOpen(std::vector<int> ids) {
    ActivityTimesReply reply;
    const int now = static_cast<int>(clock.now());
    for (const int id : ids) reply.windows.push_back({id, now - 10, now + 100, now - 10, now + 100});
    receive(reply);
    takeSentIds();
  }
  ui_notice_activities_t& open(std::optional<int> activityId = {}) {
    openScreen(to::NoticeBoard{.tab = 2, .activityId = activityId});
    frames(1);
    return *ui_notice_activities_t::g_layer;
  }
  const ActivityRow& row(int id) const { return config::activities_config().at(id); }
  static EditBox* editBoxIn(Node& node) {
    if (auto* box = dynamic_cast<EditBox*>(&node)) return box;
    for (const Ref<Node>& child : node.children()) {
      if (EditBox* box = editBoxIn(*child)) return box;
    }
    return nullptr;
  }
  void typeInto(EditBox& box, std::string_view typed) {
    box.setText("");
    box.beginEditing();
    engine().input().type(typed);
    box.endEditing();
  }
  void closeBoard() {
    ui_notice_enemy_raid_t::g_layer->close();
    frames(1);
  }
  void choose(int id) {
    tap(row(id).title);
    frames(1);
  }
};

TEST_F(ActivityBoard, KeepsTheServersOrderAndGivesAnActivityWithoutAPageTheDefaultOne) {
  listOpen({ACTIVITY_BUILDERS, 4, ACTIVITY_GIFT_CODES});
  ui_notice_activities_t& board = open();
  EXPECT_EQ(board.nowActivityID(), ACTIVITY_BUILDERS);
  const Node* builders = find(row(ACTIVITY_BUILDERS).title);
  const Node* codes = find(row(ACTIVITY_GIFT_CODES).title);
  ASSERT_TRUE(builders && codes);
  EXPECT_GT(builders->worldBounds().y, codes->worldBounds().y);

  choose(4);
  EXPECT_EQ(board.nowActivityID(), 4);
  EXPECT_TRUE(shows(text("ui_notice_activity_content")));
  EXPECT_TRUE(shows(row(4).content));

  board.ToActivityByConfigId(ACTIVITY_SIGN_IN);  // Not open.
  EXPECT_EQ(board.nowActivityID(), 4);
  board.ToActivityByConfigId(ACTIVITY_BUILDERS);
  EXPECT_EQ(board.nowActivityID(), ACTIVITY_BUILDERS);
}

// On Android the entry's own button chooses it, where elsewhere the menu's cell does: both choose the same.
TEST_F(ActivityBoard, OnAndroidTheEntrysButtonChoosesIt) {
  const ScopedPlatformFacts facts({.android = true});
  listOpen({ACTIVITY_BUILDERS, 4});
  ui_notice_activities_t& board = open();
  choose(4);
  EXPECT_EQ(board.nowActivityID(), 4);
  choose(ACTIVITY_BUILDERS);
  EXPECT_EQ(board.nowActivityID(), ACTIVITY_BUILDERS);
}

// A long title wraps on its plate rather than shrink: the menu's titles read at one size.
TEST_F(ActivityBoard, TheMenusTitlesShareOneSize) {
  const std::vector<int> ids{ACTIVITY_FIREWORKS, ACTIVITY_TOP_UP, ACTIVITY_SIGN_IN, ACTIVITY_VICTORIES};
  listOpen(ids);
  open();
  std::vector<double> sizes;
  for (const int id : ids) {
    const auto* title = dynamic_cast<const Label*>(find(row(id).title));
    ASSERT_TRUE(title) << row(id).title;
    sizes.push_back(title->style().size);
  }
  EXPECT_EQ(dynamic_cast<const Label*>(find(row(ACTIVITY_FIREWORKS).title))->lineCount(), 2) << "the longest wraps";
  for (const double size : sizes) EXPECT_DOUBLE_EQ(size, sizes.front());
}

TEST_F(ActivityBoard, TheMenuDragsFromSixEntries) {
  for (const int count : {5, 6}) {
    const std::vector<int> all{ACTIVITY_TOP_UP,      ACTIVITY_SIGN_IN, ACTIVITY_BUILDERS,
                               ACTIVITY_LIMITED_BOX, ACTIVITY_SNOWMAN, ACTIVITY_STOCKINGS};
    listOpen({all.begin(), all.begin() + count});
    ui_notice_activities_t& board = open();
    const TableView* menu = nullptr;
    for (const Ref<Node>& child : board.children()) {
      if (const auto* table = dynamic_cast<const TableView*>(child.get())) menu = table;
    }
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->dragEnabled(), count >= 6) << count;
    closeBoard();
  }
}

// Choosing an activity by its id, as the VIP screen's top-up button does, chooses its entry and leaves the menu where
// it stands.
TEST_F(ActivityBoard, ChoosingByIdLeavesTheMenuWhereItStands) {
  listOpen({ACTIVITY_SIGN_IN, ACTIVITY_BUILDERS, ACTIVITY_LIMITED_BOX, ACTIVITY_SNOWMAN, ACTIVITY_STOCKINGS,
            ACTIVITY_GIFT_CODES, ACTIVITY_TOP_UP});
  ui_notice_activities_t& board = open();
  const TableView* menu = nullptr;
  for (const Ref<Node>& child : board.children()) {
    if (const auto* table = dynamic_cast<const TableView*>(child.get())) menu = table;
  }
  ASSERT_TRUE(menu);
  const Point top = menu->offset();
  board.ToActivityByConfigId(ACTIVITY_TOP_UP);
  frames(1);
  EXPECT_EQ(board.nowActivityID(), ACTIVITY_TOP_UP);
  EXPECT_EQ(menu->offset(), top);
}

TEST_F(ActivityBoard, ABuildersClaimTakesTheSmallestAndItsBadgeFalls) {
  player.builderAmount_ = 3;
  listOpen({ACTIVITY_BUILDERS});
  open();
  EXPECT_TRUE(shows("2"));  // The entry's badge: the gifts of 2 and 3 builders.
  tap(text("get_button_tips"));
  EXPECT_THAT(takeSent<WorkerRewardRequest>(), ElementsAre(Field(&WorkerRewardRequest::builderCount, 2)));
  receive(WorkerRewardReply{FLAG_WORKER_REWARD_SUCC});
  frames(1);
  EXPECT_THAT(global::tWorkerAlreadyReward, ElementsAre(2));
  EXPECT_EQ(global::tCanGetActiveiesRewards.at(ACTIVITY_BUILDERS), 1);
  EXPECT_TRUE(shows("1"));
}

// The rebate's push tells no badge; the menu that opens after it still counts the tiers that it made claimable, as
// the tab's badge over it does.
TEST_F(ActivityBoard, TheMenusBadgesCountWhatArrivedSinceTheLastCount) {
  listOpen({ACTIVITY_TOP_UP});
  activities::getActiveiesTipsCount();
  receive(RechargeActivityPush{
      .activeId = ACTIVITY_TOP_UP, .tiers = {{100}, {500}, {900}}, .reached = {100, 500}, .taken = {}});
  frames(1);
  ui_notice_activities_t& board = open();
  std::vector<std::string> badges;
  const auto collect = [&](const auto& self, const Node& node) -> void {
    if (!node.shown()) return;
    if (dynamic_cast<const CountBadge*>(&node)) {
      for (const Ref<Node>& child : node.children()) {
        if (const auto* number = dynamic_cast<const Label*>(child.get())) badges.push_back(number->text());
      }
    }
    for (const Ref<Node>& child : node.children()) self(self, *child);
  };
  collect(collect, board);
  EXPECT_THAT(badges, ElementsAre("2"));
}

TEST_F(ActivityBoard, AClaimWithNothingToClaimIsGreyAndSaysSo) {
  const auto claimIsGrey = [&] {
    const auto* button = dynamic_cast<const PlateButton*>(find(text("get_button_tips"))->parent());
    return button && dynamic_cast<const Sprite&>(*button->face()).grey();
  };
  player.builderAmount_ = 2;
  listOpen({ACTIVITY_BUILDERS});
  open();
  EXPECT_FALSE(claimIsGrey());
  tap(text("get_button_tips"));
  receive(WorkerRewardReply{FLAG_WORKER_REWARD_SUCC});
  frames(1);
  EXPECT_TRUE(claimIsGrey());
  takeSentIds();
  tap(text("get_button_tips"));
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_THAT(tips.shown, Contains(text("noRewardRecord")));
}

TEST_F(ActivityBoard, ATopUpTierIsWrittenInTheGemsThatItBuys) {
  global::tRechargeRewards =
      RechargeRewards{.activeId = ACTIVITY_TOP_UP, .rechargeList = {{.rmbRecharge = 500}, {.rmbRecharge = 100}}};
  listOpen({ACTIVITY_TOP_UP});
  open(ACTIVITY_TOP_UP);
  EXPECT_TRUE(shows(text("accumulative_recharge", 5000)));
  EXPECT_TRUE(shows(text("accumulative_recharge", 1000)));
}

// A goods that a tier lists twice tells, on either tile, the count of its last entry; a rank's row tells its first.
// The settlement's count-down is one of the map's count-downs: ten steps of the map's second ticker take a second off
// it, and frames in which the map steps nothing take nothing.
TEST_F(ActivityBoard, TheSettlementCountdownRunsOnTheMapsSecondTicker) {
  listOpen({ACTIVITY_POWER_RANKING, ACTIVITY_BUILDERS});
  ui_notice_activities_t& board = open(ACTIVITY_POWER_RANKING);
  const int left = activities::secondsToSettlement(gameClock().now());
  ASSERT_GT(left, 2);
  ASSERT_TRUE(shows(tools::convertTimeElectronicWatch(left, 3)));
  map().StopNewAI();
  frames(60);
  EXPECT_TRUE(shows(tools::convertTimeElectronicWatch(left, 3))) << "the map stood still";
  for (int step = 0; step < 10; ++step) CClientAvatar::Instance().GetSecTickMgr().Tick();
  EXPECT_TRUE(shows(tools::convertTimeElectronicWatch(left - 1, 3)));
  choose(ACTIVITY_BUILDERS);
  EXPECT_FALSE(board.detectScript_) << "the count-down went with its page";
}

TEST_F(ActivityBoard, AGoodsListedTwiceInATierTellsItsLastCount) {
  constexpr int kPurse = 1, kFlask = 2;
  global::tRechargeRewards =
      RechargeRewards{.activeId = ACTIVITY_TOP_UP,
                      .rechargeList = {{.rmbRecharge = 100, .goodsList = {{kPurse, 2}, {kFlask, 1}, {kPurse, 7}}}}};
  listOpen({ACTIVITY_TOP_UP});
  open(ACTIVITY_TOP_UP);
  const Node* between = find(goodsIconFrame(kFlask));
  ASSERT_TRUE(between);
  for (const double side : {-1, 1}) {
    engine().input().tap(between->worldBounds().center() + Point{side * 70, 0});
    frames(1);
    ASSERT_TRUE(ui_goods_detail_t::g_layer) << side;
    EXPECT_TRUE(shows("x7")) << side;
    ui_goods_detail_t::g_layer->remove();
    frames(1);
  }
  const GoodsList twice{{kPurse, 2}, {kFlask, 1}, {kPurse, 7}};
  EXPECT_EQ(pages::entryOfGoods(twice, kPurse, pages::RepeatedGoods::kFirst).GoodsNum, 2);
}

// The picture strip stands where a drag leaves it, between two pictures too, as any list does.
TEST_F(ActivityBoard, ThePictureStripStandsWhereADragLeavesIt) {
  const ScopedData data("tables/activities_config.json", R"({"defaults": {"begin_time": "", "end_time": ""}, "rows": [
    {"id": 4, "title": {"en": "Pictures", "vi": "Tranh"}, "content": {"en": "Two.", "vi": "Hai."},
     "images": "activity/strip_community.png,activity/strip_gift.png"}]})");
  listOpen({4});
  open(4);
  const Node* picture = find("activity/strip_community.png");
  ASSERT_TRUE(picture);
  const TableView* strip = nullptr;
  for (const Node* at = picture; at && !strip; at = at->parent()) strip = dynamic_cast<const TableView*>(at);
  ASSERT_TRUE(strip);
  ASSERT_EQ(strip->count(), 2);
  const Point middle = strip->worldBounds().center();
  drag(middle, middle - Point{200, 0});
  play(1);
  EXPECT_LT(strip->offset().x, -150);
  EXPECT_GT(strip->offset().x, -250);
}

// A row's goods detail belongs to its page, at the size it has over any other screen, and goes when the page goes.
TEST_F(ActivityBoard, ARowsGoodsDetailGoesWithItsPage) {
  constexpr int kPurse = 1;
  global::tRechargeRewards =
      RechargeRewards{.activeId = ACTIVITY_TOP_UP, .rechargeList = {{.rmbRecharge = 100, .goodsList = {{kPurse, 2}}}}};
  listOpen({ACTIVITY_TOP_UP, ACTIVITY_BUILDERS});
  ui_notice_activities_t& board = open(ACTIVITY_TOP_UP);
  const Node* icon = find(goodsIconFrame(kPurse));
  ASSERT_TRUE(icon);
  engine().input().tap(icon->worldBounds().center());
  frames(1);
  ui_goods_detail_t* detail = ui_goods_detail_t::g_layer.get();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->parent(), &board.ccSpriteRightViewBg());
  EXPECT_NEAR(detail->worldBounds().width, detail->width(), 1e-6);
  // Its near edge half a cell from the icon's middle, on whichever side it stands.
  const Rect shown = detail->worldBounds();
  const double iconX = icon->worldBounds().center().x;
  EXPECT_NEAR(std::min(std::abs(shown.x - iconX), std::abs(shown.right() - iconX)),
              getArtOriginalSize("backpack_cell_bg.png").width / 2, 1e-6);
  // It takes the page's touches while it shows: one beside it puts it away, and opens no other.
  engine().input().tap(icon->worldBounds().center());
  frames(1);
  EXPECT_FALSE(ui_goods_detail_t::g_layer);

  engine().input().tap(icon->worldBounds().center());
  frames(1);
  ASSERT_TRUE(ui_goods_detail_t::g_layer);
  board.ToActivityByConfigId(ACTIVITY_BUILDERS);
  frames(1);
  EXPECT_FALSE(ui_goods_detail_t::g_layer);
}

TEST_F(ActivityBoard, AGiftCodeGoesOnlyWhenItIsTenBytesLong) {
  listOpen({ACTIVITY_GIFT_CODES});
  open();
  Tips tips;
  EditBox* box = editBoxIn(*ui_notice_activities_t::g_layer);
  ASSERT_TRUE(box);
  for (const auto& [code, sent] : {std::pair("STOCKADE0", false), std::pair("STOCKADE01", true)}) {
    typeInto(*box, code);
    tap(text("exchangeButton"));
    EXPECT_EQ(takeSent<ActiveCodeRequest>().size(), sent ? 1u : 0u) << code;
  }
  EXPECT_THAT(tips.shown, ElementsAre(text("chat_msg_filte")));
  typeInto(*box, "STOCKADE011");
  EXPECT_EQ(box->text(), "STOCKADE01");
}

TEST_F(ActivityBoard, TheFirstTopUpGiftIsClaimedOnce) {
  global::activitiesKnown = true;
  global::activitesFinished = {ACTIVITY_FIRST_TOP_UP};
  listOpen({ACTIVITY_FIRST_TOP_UP});
  open();
  ASSERT_TRUE(shows(text("ui_claim")));
  tap(text("ui_claim"));
  frames(1);
  EXPECT_THAT(takeSent<GetGiftRequest>(), ElementsAre(Field(&GetGiftRequest::activityId, ACTIVITY_FIRST_TOP_UP)));
  EXPECT_EQ(player.bag_.size(), config::reward_config().at(1).goods_list.size());
  EXPECT_FALSE(shows(text("ui_claim")));
}

// The reward bar names each goods' count after an "X", and a goods opens its detail only while none is open.
TEST_F(ActivityBoard, TheRewardBarsGoodsOpenOneDetailAtATime) {
  listOpen({ACTIVITY_FIRST_TOP_UP});
  open();
  const GoodsList& goods = config::reward_config().at(1).goods_list;
  ASSERT_FALSE(goods.empty());
  EXPECT_TRUE(shows("X" + std::to_string(goods.front().GoodsNum)));
  const Node* icon = find(goodsIconFrame(goods.front().GoodsId));
  ASSERT_TRUE(icon);
  engine().input().tap(icon->worldBounds().center() + Point{10, 10});
  frames(1);
  ASSERT_TRUE(ui_goods_detail_t::g_layer) << "a tap on the icon, up and right of its middle, opens its detail";
  const Node* shown = ui_goods_detail_t::g_layer.get();
  engine().input().tap(icon->worldBounds().center());
  frames(1);
  // The touch beside the detail may put it away; it never opens a second one over it.
  EXPECT_TRUE(!ui_goods_detail_t::g_layer || ui_goods_detail_t::g_layer.get() == shown);
}

// The victories' claim takes the smallest claimable reward, and hides only once nothing is left to claim.
TEST_F(ActivityBoard, TheVictoriesClaimButtonStaysWhileARewardWaits) {
  const auto& rewards = config::victorious_general_config();
  ASSERT_GE(rewards.size(), 3);
  listOpen({ACTIVITY_VICTORIES});
  receive(VictoryCountReply{0, rewards.at(3).id, {2}});
  open();
  ASSERT_TRUE(shows(text("get_button_tips")));
  for (const int key : {1, 3}) {
    tap(text("get_button_tips"));
    frames(1);
    EXPECT_THAT(takeSent<VictoryRewardRequest>(), ElementsAre(Field(&VictoryRewardRequest::rewardId, key)));
    receive(VictoryRewardReply{kVictoryRewardGranted, key});
    frames(1);
    EXPECT_EQ(shows(text("get_button_tips")), key == 1) << key;
  }
}

// A reward of a rank of the expedition opens its detail from a touch of its middle, for a rank that a player holds and
// for one that none does.
TEST_F(ActivityBoard, AnExpeditionRanksRewardOpensItsDetail) {
  listOpen({ACTIVITY_EXPEDITION});
  receive(ExpeditionRankReply{.rows = {{.playerId = 7, .playerRank = 1, .playerName = "Ann"}}});
  open();
  EXPECT_TRUE(shows("Ann"));
  const tGoods first = config::expeditionary_reward_config().at(1).goods_list.front();
  // Every rank shows its goods in the same column; the first rank's row stands at the top, in sight.
  const Node* icon = find(goodsIconFrame(first.GoodsId));
  const Node* rank = find(text("rank_amount", 1));
  ASSERT_TRUE(icon && rank);
  // A little up and right of the middle, which the goods' whole tile covers.
  engine().input().tap({icon->worldBounds().center().x + 10, rank->worldBounds().center().y + 10});
  frames(1);
  EXPECT_TRUE(ui_goods_detail_t::g_layer);
}

// A rank's reward lists its goods and then, where its row has them, the goods of its resource list, 70 apart.
TEST_F(ActivityBoard, AnExpeditionRowShowsItsResourceListAfterItsGoods) {
  constexpr int kSword = 109, kFlask = 110;
  const ScopedData data("tables/expeditionary_reward_config.json", R"({"rows": [
    {"id": 1, "goods_list": "[{109,3}]", "resource_list": "[{110,5}]"},
    {"id": 2, "goods_list": "[{109,2}]"}]})");
  auto& second = engine().scene().add(make<ui_expeditionary_node_t>(std::nullopt, 2, Size{595, 77.5}), {512, 300});
  frames(1);
  EXPECT_TRUE(shows(goodsIconFrame(kSword)));
  EXPECT_FALSE(shows(goodsIconFrame(kFlask)));
  second.remove();

  engine().scene().add(make<ui_expeditionary_node_t>(std::nullopt, 1, Size{595, 77.5}), {512, 300});
  frames(1);
  const Node* sword = find(goodsIconFrame(kSword));
  const Node* flask = find(goodsIconFrame(kFlask));
  ASSERT_TRUE(sword && flask);
  EXPECT_NEAR(flask->worldBounds().center().x - sword->worldBounds().center().x, 70, 1e-6);
  engine().input().tap(flask->worldBounds().center());
  frames(1);
  ASSERT_TRUE(ui_goods_detail_t::g_layer);
  EXPECT_TRUE(shows("x5"));
}

// An item whose middle has scrolled out over the table's top edge still opens its detail from the part in sight.
TEST_F(ActivityBoard, AnExpeditionItemHalfInSightOpensItsDetail) {
  listOpen({ACTIVITY_EXPEDITION});
  ui_notice_activities_t& board = open();
  const tGoods first = config::expeditionary_reward_config().at(1).goods_list.front();
  const Node* icon = find(goodsIconFrame(first.GoodsId));
  TableView* table = board.ccTableViewAttendanceRebate_.get();
  ASSERT_TRUE(icon && table);
  const double top = table->worldBounds().top();
  // The board is drawn scaled into the notice board.
  const double scale = table->worldBounds().height / table->height();
  const double middleBelowTop = top - icon->worldBounds().center().y;
  table->setOffset(table->minOffset() + Point{0, (middleBelowTop + 10) / scale});
  frames(1);
  ASSERT_GT(icon->worldBounds().center().y, top) << "the item's middle is out of sight";
  ASSERT_LT(icon->worldBounds().y, top - 5) << "and a part of it in sight";
  engine().input().tap({icon->worldBounds().center().x, top - 3});
  frames(1);
  EXPECT_TRUE(ui_goods_detail_t::g_layer);
}

TEST_F(ActivityBoard, TheStripOfAllGoodsGoesAtTheNextTouchAnywhere) {
  listOpen({ACTIVITY_GIFT_CODES});
  ui_notice_activities_t& board = open();
  pages::createAllGoodsDetailed(board.rightNode(), config::reward_config().at(1).goods_list);
  frames(1);
  const std::string firstIcon = goodsIconFrame(config::reward_config().at(1).goods_list.front().GoodsId);
  EXPECT_TRUE(shows(firstIcon));
  engine().input().tap({10, 10});
  frames(1);
  EXPECT_FALSE(shows(firstIcon));
  EXPECT_TRUE(ui_notice_enemy_raid_t::g_layer);  // The touch went on as well, to a place that closes nothing.
}

TEST_F(ActivityBoard, EachShopButtonOpensTheShieldsWithOnlyItsOwnOffers) {
  receive(CannonActivityStatePush{true});  // The fireworks are on the shelf while their activity is open.
  const struct {
    int activity;
    std::vector<int> offers;
  } cases[] = {
      {ACTIVITY_LIMITED_BOX, {605, 606, 607}},
      {ACTIVITY_STOCKINGS, {608, 609, 610}},
      {ACTIVITY_FIREWORKS, {611, 612}},
  };
  for (const auto& [activity, offers] : cases) {
    listOpen({activity});
    open();
    tap(text("goto_shop"));
    frames(2);
    ASSERT_TRUE(ui_shop_sub_layer_t::g_layer) << activity;
    std::vector<int> listed;
    for (const shop::ListedOffer& offer : ui_shop_sub_layer_t::g_layer->offers()) listed.push_back(offer.id());
    EXPECT_EQ(listed, offers) << activity;
    ui_shop_layer_t::g_layer->remove();
    frames(1);
  }
}

// The founders' rebate has ended on every server that runs now, so it is looked at here, in both editions. With
// STOCKADE_SHOTS naming a folder, it leaves its picture there.
class FoundersRebate : public ActivityBoard, public ::testing::WithParamInterface<int> {
 protected:
  static int buttonsIn(const Node& node) {
    int count = dynamic_cast<const Button*>(&node) ? 1 : 0;
    for (const Ref<Node>& child : node.children()) count += buttonsIn(*child);
    return count;
  }

  ScopedPlatformFacts edition{{.channel = GetParam()}};
};

TEST_P(FoundersRebate, ShowsItsTextAloneWithNoRewardAndNoButton) {
  listOpen({ACTIVITY_FOUNDERS_REBATE});
  ui_notice_activities_t& board = open();
  frames(1);
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) {
    shot(fmt::format("{}/activities_2_{}.png", folder, GetParam() == 7 ? "vi" : "en"));
  }
  EXPECT_TRUE(shows(row(ACTIVITY_FOUNDERS_REBATE).title));
  EXPECT_TRUE(shows(row(ACTIVITY_FOUNDERS_REBATE).content));
  EXPECT_EQ(buttonsIn(board.rightNode()), 0);
  EXPECT_TRUE(board.goodsRewardList_.empty());
}

INSTANTIATE_TEST_SUITE_P(Editions, FoundersRebate, ::testing::Values(1, 7));

class Fireworks : public ActivityBoard {
 protected:
  Fireworks() {
    receive(BagReply{{{kFireworks, 25}}});
    receive(CannonActivityStatePush{true});
    frames(1);
  }

  ui_daily_shelling_t& layer() const { return *ui_daily_shelling_t::g_layer; }
  // From the rocket to the right launcher's band.
  void dropOnTheRight() {
    Input& input = engine().input();
    input.press({512, 0.8 * 768});
    input.move({700, 300});
    input.move({0.75 * 1024, 150});
    input.release({0.75 * 1024, 150});
    frames(1);
  }

  void dropAt(double x) {
    Input& input = engine().input();
    input.press({512, 0.8 * 768});
    input.move({x, 300});
    input.move({x, 150});
    input.release({x, 150});
    frames(1);
  }

  ActivityModule module;
};

// What a drop asks for: the launcher's count when the bag holds it and has five free places, else the shop's dialog or
// the tip of a full bag, and nothing between the launchers.
TEST_F(Fireworks, ADropAsksForItsLaunchersCountOnlyWhenTheBagAllows) {
  constexpr double kLeft = 0.25 * 1024, kMiddle = 0.5 * 1024, kRight = 0.75 * 1024, kBetween = 0.375 * 1024;
  const struct {
    double x;
    int fireworks;
    int otherStacks;
    std::optional<int> asked;  // Absent: nothing goes.
    bool dialog;
    bool fullBagTip;
  } cases[] = {
      {kMiddle, 9, 0, std::nullopt, true, false},
      {kMiddle, 10, 0, 10, false, false},
      {kRight, 1, 0, 1, false, false},
      {kLeft, 0, 0, std::nullopt, true, false},
      {kRight, 25, 31, std::nullopt, false, true},
      {kRight, 25, 30, 25, false, false},
      {kBetween, 25, 0, std::nullopt, false, false},
  };
  // Goods that take a place of the bag each.
  const auto single = std::ranges::find(config::goods_config(), 1, &GoodsRow::overlay_num);
  ASSERT_NE(single, config::goods_config().end());
  for (const auto& test : cases) {
    GoodsList bag;
    if (test.fireworks > 0) bag.push_back({kFireworks, test.fireworks});
    if (test.otherStacks > 0) bag.push_back({single->id, test.otherStacks});
    receive(BagReply{bag});
    tips.shown.clear();
    dropAt(test.x);
    std::vector<int> asked;
    for (const FireGunsRequest& request : takeSent<FireGunsRequest>()) asked.push_back(request.count);
    EXPECT_EQ(asked, test.asked ? std::vector{*test.asked} : std::vector<int>{}) << test.x << " " << test.fireworks;
    EXPECT_EQ(ui_okCancelLayer_t::g_layer.get() != nullptr, test.dialog) << test.x << " " << test.fireworks;
    EXPECT_EQ(std::ranges::count(tips.shown, text("ui_daily_shelling_t_bag_space_limit")), test.fullBagTip ? 1 : 0);
    if (ui_okCancelLayer_t* dialog = ui_okCancelLayer_t::g_layer.get()) dialog->remove();
    play(3);  // Back to rest, after the shot that flies a second after a drop that went unanswered.
  }
}

// The badge counts what there is to fire; with none it goes, as a badge of the game never reads 0.
TEST_F(Fireworks, TheBadgeCountsTheFireworksAndGoesWithTheLast) {
  EXPECT_TRUE(shows("25"));
  receive(BagReply{});
  frames(1);
  EXPECT_FALSE(shows("0"));
  EXPECT_FALSE(shows("smallGround.png"));
  EXPECT_TRUE(shows("Shell.png"));
  receive(BagReply{{{kFireworks, 3}}});
  frames(1);
  EXPECT_TRUE(shows("3") && shows("smallGround.png"));
}

// The count's badge at the rocket's corner stands over the map as the rocket does: a touch on it goes no further, and
// takes nothing up.
TEST_F(Fireworks, ATouchOnTheBadgeGoesNoFurther) {
  int reached = 0;
  Node& map = nowSceneObj().add<Node>(kBoard);
  map.onTouch({.priority = 0, .began = [&reached](const Touch&) { return ++reached > 0; }});
  const Node* badge = find("smallGround.png");
  ASSERT_TRUE(badge);
  const Rect box = badge->worldBounds();
  engine().input().tap({box.right() - 3, box.top() - 3});
  frames(1);
  EXPECT_EQ(reached, 0);
  EXPECT_THAT(takeSent<FireGunsRequest>(), IsEmpty());
  engine().input().tap(kBoard.center());
  frames(1);
  EXPECT_EQ(reached, 1);
  map.remove();
}

TEST_F(Fireworks, TheRightLauncherFiresAllAtMostThreeInTheAir) {
  ASSERT_TRUE(ui_daily_shelling_t::g_layer);
  dropOnTheRight();
  EXPECT_THAT(takeSent<FireGunsRequest>(), ElementsAre(Field(&FireGunsRequest::count, 25)));

  // Others fire meanwhile; they wait for the own shots.
  receive(CannonPlayPush{77, 2});
  receive(FireGunsReply{0, 25});
  receive(CannonAddGoodsPush{{{1, 25}}});
  EXPECT_EQ(player.getBagItemsFromId(kFireworks), 0);
  EXPECT_EQ(player.getBagItemsFromId(1), 0);  // Held until a shot ends.
  int most = 0;
  for (int frame = 0; frame < 30 * 20 && layer().isSelfEmissionStart(); ++frame) {
    frames(1);
    most = std::max(most, layer().rocketsInTheAir());
  }
  EXPECT_EQ(most, 3);
  EXPECT_FALSE(layer().isSelfEmissionStart());
  EXPECT_EQ(player.getBagItemsFromId(1), 25);
  EXPECT_TRUE(layer().isTouchForbid());  // The others' fireworks play now.
  EXPECT_TRUE(playUntil([this] { return !layer().isTouchForbid(); }, 5));
  EXPECT_EQ(fireworks::fireworksOthers, 0);
}

// A late answer: the automatic shot has flown and others' fireworks fill the slots when it comes. The own shots still
// all fly, and the layer comes back to rest.
TEST_F(Fireworks, ALateAnswerDuringOthersFireworksStillFliesEveryShot) {
  dropOnTheRight();
  takeSent<FireGunsRequest>();
  play(3);  // The automatic shot after a second, and the rest that follows it.
  ASSERT_FALSE(layer().isSelfEmissionStart());
  receive(CannonPlayPush{77, 6});
  frames(1);
  ASSERT_TRUE(layer().isTouchForbid());
  ASSERT_EQ(layer().rocketsInTheAir(), 3);
  receive(FireGunsReply{0, 25});
  EXPECT_EQ(player.getBagItemsFromId(kFireworks), 0);
  EXPECT_TRUE(playUntil([this] { return fireworks::emissionQeueue_1.empty() && !layer().isSelfEmissionStart(); }, 30));
  EXPECT_TRUE(playUntil([this] { return !layer().isTouchForbid() && layer().rocketsInTheAir() == 0; }, 5));
  EXPECT_EQ(fireworks::fireworksOthers, 0);
}

// The board and the rocket each ask for their sheets as they are made, and give them back as they go.
TEST_F(Fireworks, TheBoardAndTheRocketGiveBackTheSheetsThatTheyAsked) {
  const std::string interface = g_res_prefix + "ui/interface/interface.plist";
  const std::string goods = g_res_prefix + "ui/backpack/goods.plist";
  const std::string shelling = g_res_prefix + "ui/fire_a_gun/fire_a_gun.plist";
  const auto counts = [](const std::string& sheet) {
    return std::pair(resmng::plistCount(sheet), resmng::plistReturns(sheet));
  };
  const auto [interfaceAsked, interfaceReturned] = counts(interface);
  const auto [goodsAsked, goodsReturned] = counts(goods);
  listOpen({ACTIVITY_BUILDERS});
  open();
  EXPECT_EQ(counts(interface), std::pair(interfaceAsked + 1, interfaceReturned));
  const int goodsByTheBoards = resmng::plistCount(goods) - goodsAsked;
  EXPECT_EQ(goodsByTheBoards, 2);  // The notice board's and the activities'.
  closeBoard();
  EXPECT_EQ(counts(interface), std::pair(interfaceAsked + 1, interfaceReturned + 1));
  EXPECT_EQ(resmng::plistReturns(goods) - goodsReturned, goodsByTheBoards);

  const int shellingReturned = resmng::plistReturns(shelling);
  receive(CannonActivityStatePush{false});
  EXPECT_FALSE(ui_daily_shelling_t::g_layer);
  EXPECT_EQ(resmng::plistReturns(shelling), shellingReturned + 1);
}

// Announced fireworks start at once, as many as there are free slots for; the touches come back 0.8 s after the first
// burst's wait that ends with none left, which the others' waits, begun with it, never outlast.
TEST_F(Fireworks, OthersBurstsStartAtOnceAndEndAfterTheFirstWaitWithNoneLeft) {
  for (const int announced : {2, 3, 4}) {
    receive(CannonPlayPush{77, announced});
    frames(1);
    EXPECT_EQ(layer().rocketsInTheAir(), std::min(announced, 3)) << announced;
    double firstFreed = -1;
    double time = 0;
    for (; time < 5 && layer().isTouchForbid(); time += kFrameSeconds) {
      const int before = layer().rocketsInTheAir();
      frames(1);
      if (firstFreed < 0 && fireworks::fireworksOthers == 0 && layer().rocketsInTheAir() < before) firstFreed = time;
    }
    EXPECT_NEAR(time - firstFreed, 0.8, 2 * kFrameSeconds) << announced;
    play(1);
  }
}

// The own rest comes 0.5 s after the first shot's wait that ends with the queue empty; every burst has come by then.
TEST_F(Fireworks, TheOwnRestComesHalfASecondAfterTheFirstWaitWithTheQueueEmpty) {
  receive(BagReply{{{kFireworks, 3}}});
  dropOnTheRight();
  receive(FireGunsReply{0, 3});
  ASSERT_EQ(layer().rocketsInTheAir(), 3);
  double firstFreed = -1;
  double time = 0;
  for (; time < 5 && layer().isSelfEmissionStart(); time += kFrameSeconds) {
    const int before = layer().rocketsInTheAir();
    frames(1);
    if (firstFreed < 0 && layer().rocketsInTheAir() < before) firstFreed = time;
  }
  EXPECT_NEAR(time - firstFreed, 0.5, 2 * kFrameSeconds);
}

// An answer that comes after the automatic shot, as the rest that follows it begins, still flies every shot.
TEST_F(Fireworks, AnAnswerInTheEndAfterTheAutomaticShotStillFliesEveryShot) {
  dropOnTheRight();
  takeSent<FireGunsRequest>();
  ASSERT_TRUE(playUntil([this] { return layer().isSelfEmissionStart(); }, 2));
  ASSERT_TRUE(playUntil([this] { return layer().rocketsInTheAir() == 0; }, 2));
  receive(FireGunsReply{0, 25});
  EXPECT_EQ(player.getBagItemsFromId(kFireworks), 0);
  EXPECT_TRUE(playUntil([this] { return fireworks::emissionQeueue_1.empty() && !layer().isSelfEmissionStart(); }, 30));
  EXPECT_EQ(layer().rocketsInTheAir(), 0);
}

TEST_F(Fireworks, WonGoodsStillHeldGoToTheBagWhenTheLayerGoes) {
  dropOnTheRight();
  receive(CannonAddGoodsPush{{{1, 4}}});
  receive(CannonActivityStatePush{false});
  EXPECT_FALSE(ui_daily_shelling_t::g_layer);
  EXPECT_EQ(player.getBagItemsFromId(1), 4);
}

TEST_F(Fireworks, WonGoodsStillHeldAtANewLoginAreNotGivenToTheNextAccount) {
  dropOnTheRight();
  receive(CannonAddGoodsPush{{{1, 4}}});
  cleanPlayerData();
  receive(BagReply{{}});
  ui_daily_shelling_t::g_layer->remove();
  EXPECT_EQ(player.getBagItemsFromId(1), 0);
}

}  // namespace
}  // namespace stockade
