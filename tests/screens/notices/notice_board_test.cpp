/*
 * Opens the notice board and the start-up news over a test home and checks them from outside: the
 * texts and node types shown, the packets sent, the pages handed to the browser and the picture
 * sheets asked for and given back. A case first sets up the global logs, messages or platform
 * facts it needs, because the panes depend on them, then opens the board, taps and looks. Sheet
 * counts and sent packets add up over time, so cases reset, take or subtract what came before. The
 * board is reached through its global layer pointer, which is empty again once it has closed.
 */
#include <cstdlib>
#include <filesystem>
#include <map>

#include "config/tables/shop.h"
#include "foundation/platform_facts.h"
#include "platform/device/window_services.h"
#include "platform/services/news_address.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "platform/storage/key_value_store.h"
#include "protocol/battle/battle_log_packets.h"
#include "protocol/friends/friend_packets.h"
#include "screens/notices/defence_log.h"
#include "screens/notices/friend_messages_tab.h"
#include "screens/notices/news_pages.h"
#include "screens/notices/notice_board.h"
#include "session/battle/battle_logs.h"
#include "session/friends/friend_messages.h"
#include "session/village/repairs.h"
#include "tests/support/screens/test_home_scene.h"
#include "tests/support/session/stand_ins.h"
#include "widgets/navigation/to_login.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

// The player id also sets the time and the name, so records can be told apart: id 2 gives
// 1'780'000'002 and Raider2. The cups are given without a sign; isVictory decides whether they
// count for or against the total.
battleRecord raid(int playerId, int isVictory, int cups, int canReplay = 1) {
  return {.playerId = playerId,
          .time = 1'780'000'000 + playerId,
          .playerName = formatText("Raider%d", playerId),
          .isVictory = isVictory,
          .gainLossCup = cups,
          .canReplay = canReplay};
}

// A browser that takes every page, and notes it.
class Browser : public Listening<WindowServices> {
 public:
  void copyToClipboard(const std::string&) override {}
  void showMessageBox(const std::string&, const std::string&) override {}
  bool saveSquarePicture(const std::string&, const std::string&, int) override { return false; }
  bool isPicture(const std::string&) override { return false; }
  // Returning true tells the caller that the page was taken; the list keeps the addresses in the
  // order they were asked for.
  bool openUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  // Cases that make no Browser get the text for a missing browser instead of the offer to open the
  // page.
  bool canOpenUrl(const std::string&) override { return true; }

  std::vector<std::string> opened;
};

class NoticeBoard : public TestHomeScene {
 protected:
  NoticeBoard() { enterHome(); }

  // The new defences are given by their places in global::battlelog. The board has to be up after
  // two frames, since the global layer is dereferenced here.
  ui_notice_enemy_raid_t& open(int tab, std::vector<int> newDefences = {}) {
    showScreen(to::NoticeBoard{.tab = tab, .newDefences = std::move(newDefences)});
    frames(2);
    return *ui_notice_enemy_raid_t::g_layer;
  }

  // Counts the node itself and what lies below it. A hidden node is not counted, but the walk
  // still goes on into its children.
  template <class Found>
  static int count(const Node& node) {
    int found = dynamic_cast<const Found*>(&node) && node.shown() ? 1 : 0;
    for (const Ref<Node>& child : node.children()) found += count<Found>(*child);
    return found;
  }

  // Looks depth first, a parent before its children, so the result is the first match in child
  // order; null if there is none.
  template <class Found>
  static const Node* firstOf(const Node& node) {
    if (dynamic_cast<const Found*>(&node) && node.shown()) return &node;
    for (const Ref<Node>& child : node.children())
      if (const Node* found = firstOf<Found>(*child)) return found;
    return nullptr;
  }

  // Hides the inherited shot, which is therefore called by its qualified name. Without the
  // environment variable no picture is written.
  void shot(std::string_view name) {
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) KitEngine::shot(std::filesystem::path(folder) / name);
  }
};

TEST_F(NoticeBoard, TheTabNumberChoosesTheTabsAndTheFirstOne) {
  struct Case {
    int tab;
    std::vector<std::string_view> titles;
    std::optional<NoticeTab> first;
  };
  // The last member is the tab chosen on opening; number 0 gives a board with no tab chosen.
  const Case cases[] = {
      {1,
       {"ui_notice_battleLogLayer_ccLabelBattleLog", "ui_notice_promotionLayer_ccLabelsales",
        "ui_notice_gameupdateLayer_ccLabelUpdate", "ui_notcie_friendsHelpLayer_ccLabelFreinds"},
       NoticeTab::kDefenceLog},
      {2, {"ui_notice_promotionLayer_ccLabelsales", "ui_notice_gameupdateLayer_ccLabelUpdate"}, NoticeTab::kActivities},
      {3, {"ui_notice_gameupdateLayer_ccLabelUpdate", "ui_notcie_friendsHelpLayer_ccLabelFreinds"}, NoticeTab::kNews},
      {4, {"ui_notcie_friendsHelpLayer_ccLabelFreinds"}, NoticeTab::kFriends},
      {0, {}, std::nullopt},
  };
  for (const Case& each : cases) {
    ui_notice_enemy_raid_t& board = open(each.tab);
    EXPECT_EQ(board.selectedTab(), each.first) << each.tab;
    for (std::string_view title : each.titles) EXPECT_TRUE(shows(text(title))) << each.tab << " " << title;
    // The board has to be gone before the next one opens, or titles left from it could satisfy the
    // next round.
    board.layerExit();
    frames(2);
  }
}

// The desktop has no news: a board opened on the news there shows the friends' tab alone, not chosen, and its pane only
// once it is tapped.
TEST_F(NoticeBoard, OnTheDesktopTheNewsBoardWaitsForItsFriendsTabToBeTapped) {
  const ScopedPlatformFacts facts({.windows = true});
  ui_notice_enemy_raid_t& board = open(3);
  EXPECT_FALSE(board.selectedTab());
  EXPECT_FALSE(shows(text("ui_notice_gameupdateLayer_ccLabelUpdate")));
  EXPECT_EQ(count<ui_notice_friends_t>(board), 0);
  tap(text("ui_notcie_friendsHelpLayer_ccLabelFreinds"));
  frames(2);
  EXPECT_EQ(board.selectedTab(), NoticeTab::kFriends);
  EXPECT_EQ(count<ui_notice_friends_t>(board), 1);
}

// The first tab's middle at 15 % of the board's width, each next one 1.05 tabs further; a little higher on Android.
TEST_F(NoticeBoard, TabsStandAlongTheTopAndTheBoardRisesOnTheOtherPhone) {
  // From zero, so that the count at the end is that of the two boards opened here.
  resmng::resetPlistCounts();
  // Kept from the first pass for the second, so the pass without Android has to come first.
  double closeY = 0;
  for (const bool android : {false, true}) {
    const ScopedPlatformFacts facts({.android = android});
    ui_notice_enemy_raid_t& board = open(1);
    const double left = board.worldBounds().x;
    const Node* first = find(text("ui_notice_battleLogLayer_ccLabelBattleLog"));
    const Node* second = find(text("ui_notice_promotionLayer_ccLabelsales"));
    ASSERT_TRUE(first && second);
    // 943 is the board's width and 190 a tab's: the first middle lies at 141.45, the next one
    // 199.5 further.
    EXPECT_NEAR(first->worldBounds().center().x - left, 943 * 0.15, 0.5) << android;
    EXPECT_NEAR(second->worldBounds().center().x - first->worldBounds().center().x, 190 * 1.05, 0.5) << android;
    const Node* close = find("home_icon_2/close.png");
    ASSERT_TRUE(close);
    if (android) {
      EXPECT_NEAR(close->worldBounds().center().y - closeY, 20, 0.5);
    } else {
      closeY = close->worldBounds().center().y;
    }
    board.layerExit();
    frames(2);
  }
  EXPECT_EQ(resmng::plistCount(g_res_prefix + "ui/battlelog/enemy_raid.plist"), 2) << "once a board";
}

TEST_F(NoticeBoard, TheDefenceLogShowsThreeRowsAndCountsTheTrophiesOfAll) {
  // Five raids for three visible rows: the total has to take in the two that are not on screen.
  global::battlelog = {raid(1, 1, 7), raid(2, 0, 12), raid(3, 1, 5), raid(4, 0, 3), raid(5, 1, 1)};
  global::battlelog[1].msginfo = "fuck you";
  global::battlRecoverBuilding = {.gold = 1200, .gem = 3};
  open(1, {0, 1, 2, 3, 4});
  for (const int shown : {1, 2, 3}) EXPECT_TRUE(shows(formatText("Raider%d", shown)));
  for (const int hidden : {4, 5}) EXPECT_FALSE(shows(formatText("Raider%d", hidden)));
  EXPECT_TRUE(shows("-2"));     // 7 - 12 + 5 - 3 + 1
  EXPECT_TRUE(shows("1,200"));  // Grouped, as every amount of the game is.
  // The bubble has to be there although the message is not shown as it was written.
  EXPECT_FALSE(shows("fuck you"));
  EXPECT_TRUE(shows("enemy_raid/message_bubble.png"));
  shot("notice_board_defence_log.png");

  tap(text("ui_buildingCancelUpgradeLayer_t_buttonCommit"));
  frames(2);
  EXPECT_FALSE(ui_notice_enemy_raid_t::g_layer);
  EXPECT_EQ(global::battlRecoverBuilding.gold, 0);  // Shown once.
}

TEST_F(NoticeBoard, TrophyTotalsAreSignedOnlyAboveZero) {
  EXPECT_EQ(trophyText(trophyTotal({raid(1, 1, 7)})), "+7");
  // A win and a loss of five cancel out, and a zero total carries no sign.
  EXPECT_EQ(trophyText(trophyTotal({raid(1, 1, 5), raid(2, 0, 5)})), "0");
  EXPECT_EQ(trophyText(trophyTotal({raid(1, 0, 12)})), "-12");
}

TEST_F(NoticeBoard, OnlyAStoredReplayIsAskedFor) {
  global::battlelog = {raid(1, 1, 7, 0), raid(2, 1, 7, 1)};
  open(1, {0, 1});
  // Drops what opening the board sent, so that the requests counted below come from the taps.
  takeSent();
  std::vector<Node*> buttons;
  // A lambda cannot name itself, so it gets itself as an argument to go down the tree. The width
  // of 64 singles out the replay buttons.
  const auto collect = [&buttons](const auto& self, Node& node) -> void {
    if (dynamic_cast<Button*>(&node) && node.size().width == 64) buttons.push_back(&node);
    for (const Ref<Node>& child : node.children()) self(self, *child);
  };
  collect(collect, *ui_notice_enemy_raid_t::g_layer);
  // Both rows have a button, even the one without a stored replay; both are tapped and one request
  // goes out.
  ASSERT_EQ(buttons.size(), 2u);
  for (Node* button : buttons) engine().input().tap(button->worldBounds().center());
  frames(2);
  const auto asked = takeSent<BattleReportRequest>();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].time, global::battlelog[1].time);
  // The second record is the one with canReplay set, and its playerId is 2.
  EXPECT_EQ(global::replayDefId, 2);
}

TEST_F(NoticeBoard, RecoveredBuildingsWithoutAShopRowTakeNoPlace) {
  global::battlelog = {raid(1, 1, 7)};
  // Any row with a building will do, so the case does not lean on a certain id in the table.
  const auto building = std::ranges::find_if(config::shop(), [](const ShopRow& row) { return row.building_id > 0; });
  // Different amounts tell the two apart: x2 would belong to the id without a shop row.
  global::battlRecoverBuilding.buildingList = {{999'999, 2}, {building->building_id, 4}};
  open(1, {0});
  EXPECT_FALSE(shows("x2"));
  EXPECT_TRUE(shows("x4"));
}

TEST_F(NoticeBoard, AnEmptyDefenceLogAndNoActivityLeaveEmptyPanes) {
  ui_notice_enemy_raid_t& board = open(1);
  EXPECT_EQ(board.selectedTab(), NoticeTab::kDefenceLog);
  // The tab is chosen all the same, but no log pane is shown for an empty list.
  EXPECT_EQ(count<ui_notice_defence_log_t>(board), 0);
  tap(text("ui_notice_promotionLayer_ccLabelsales"));
  frames(2);
  EXPECT_EQ(board.selectedTab(), NoticeTab::kActivities);
}

// The board asks for its six sheets as it opens and gives back five as it goes: the sort sheet stays asked for.
TEST_F(NoticeBoard, TheBoardGivesBackEverySheetItAskedForButTheSortsOne) {
  const std::vector<std::string> returned{"ui/notice/notice.plist", "ui/activity/activity.plist",
                                          "ui/backpack/goods.plist", "ui/chat/chat.plist",
                                          "ui/battlelog/enemy_raid.plist"};
  const std::string sort = "ui/shop/defense_sort.plist";
  // The times a sheet was asked for and the times it was given back, in that order.
  const auto counts = [](const std::string& sheet) {
    const std::string path = g_res_prefix + sheet;
    return std::pair(resmng::plistCount(path), resmng::plistReturns(path));
  };
  // Other cases may have raised the running totals, so this one compares differences.
  std::map<std::string, std::pair<int, int>> before;
  for (const std::string& sheet : returned) before[sheet] = counts(sheet);
  before[sort] = counts(sort);

  open(1).layerExit();
  frames(1);
  for (const std::string& sheet : returned) {
    EXPECT_EQ(counts(sheet), std::pair(before[sheet].first + 1, before[sheet].second + 1)) << sheet;
  }
  EXPECT_EQ(counts(sort), std::pair(before[sort].first + 1, before[sort].second));
}

TEST_F(NoticeBoard, TheFriendsBadgeGoesWhenTheirTabOpensAndAbsentTabsTakeNone) {
  global::g_FriendHelpMsgList = {{.playerId = 40,
                                  .playerName = "Helper",
                                  .helpType = 1,
                                  .resourceType = COST_GOLD,
                                  .resourceNum = 250,
                                  .timestamp = static_cast<int>(clock.now()) - 60}};
  global::notReadFriendMsgCount = 1;
  // Tab 3 opens on the news, so the friends' messages are still unread and their badge stands.
  ui_notice_enemy_raid_t& board = open(3);
  EXPECT_EQ(count<CountBadge>(board), 1);
  board.updateCountTips(std::nullopt, 5);  // Tab 3 has no activities button.
  EXPECT_EQ(count<CountBadge>(board), 1);

  tap(text("ui_notcie_friendsHelpLayer_ccLabelFreinds"));
  frames(2);
  EXPECT_EQ(count<CountBadge>(board), 0);
  EXPECT_EQ(global::notReadFriendMsgCount, 0);
  EXPECT_EQ(LocalStorage::localStorageGetItem("global.LastReadFriendMsgTime"),
            std::to_string(global::g_FriendHelpMsgList.back().timestamp));
  EXPECT_FALSE(shows("Helper"));  // Until the invitations come.
  // Even a reply without invitations is enough for the help messages to be drawn.
  receive(FriendInvitesReply{});
  frames(2);
  EXPECT_TRUE(shows("Helper"));
  EXPECT_TRUE(shows(text("friend_msg_is_today")));
}

TEST_F(NoticeBoard, FriendsMessagesAreGroupedByDayNewestFirst) {
  const int now = static_cast<int>(clock.now());
  // Three days, 259'200 seconds, reach back past yesterday, so this message belongs to the oldest
  // group.
  global::g_FriendHelpMsgList = {
      {.playerId = 41, .playerName = "Old", .helpType = 2, .expNum = 5, .gemNum = 1, .timestamp = now - 3 * 86'400}};
  global::g_FriendInviteMsgList = {{.playerId = 42, .playerName = "New", .timestamp = now}};
  resmng::resetPlistCounts();
  open(4);
  const std::string topSheet = g_res_prefix + "ui/top/top.plist";
  EXPECT_EQ(resmng::plistCount(topSheet), 1);
  ASSERT_THAT(takeSentIds(), Contains(C2S_GET_FRIEND_INVITE_MSG_LIST));
  receive(FriendInvitesReply{{{42, "New", now}}});
  frames(2);
  EXPECT_TRUE(shows(text("friend_msg_is_today")));
  EXPECT_FALSE(shows(text("friend_msg_is_yestoday")));
  EXPECT_TRUE(shows(text("friend_msg_is_longTimeAgo")));
  EXPECT_TRUE(shows(text("ui_friend_t_addfrinedbyonekey")));
  const std::vector<std::string> shown = texts();
  // The place of a text among those shown; the newer message has to come at a lower place than the
  // older one.
  const auto at = [&shown](std::string_view wanted) { return std::ranges::find(shown, wanted) - shown.begin(); };
  EXPECT_LT(at("New"), at("Old"));
  const Node* row = firstOf<ui_notice_friends_cell_t>(*ui_notice_enemy_raid_t::g_layer);
  ASSERT_TRUE(row);
  // 943 * 0.94 * 0.97 is about 859.8.
  EXPECT_NEAR(row->worldBounds().width, ui_notice_enemy_raid_t::width * 0.94 * 0.97, 0.5) << "the board's width";
  shot("notice_board_friends.png");

  tap(text("ui_friend_t_addfrinedbyonekey"));
  frames(1);
  // The ids sent on opening were taken above, so this single packet comes from the one tap.
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_ADD_FRIENDS_FROM_MSG));

  // Within 30 s the lists in memory serve.
  ui_notice_enemy_raid_t::g_layer->layerExit();
  frames(2);
  EXPECT_EQ(resmng::plistReturns(topSheet), 1);
  open(4);
  // Just a few frames have passed since the reply, far less than the 30 seconds.
  EXPECT_THAT(takeSentIds(), Not(Contains(C2S_GET_FRIEND_INVITE_MSG_LIST)));
  EXPECT_TRUE(shows("New"));
}

TEST_F(NoticeBoard, EachShowingOfTheNewsCarriesAFreshSignature) {
  // Made before the board opens, because opening on the news already sends the page to the
  // browser.
  Browser browser;
  open(3);
  ASSERT_EQ(browser.opened.size(), 1u);
  EXPECT_TRUE(shows(text("webview_opened_in_browser")));
  tap(text("ui_notcie_friendsHelpLayer_ccLabelFreinds"));
  // The time is part of what is signed: without this second the two addresses could be the same.
  advance(1);
  tap(text("ui_notice_gameupdateLayer_ccLabelUpdate"));
  frames(1);
  ASSERT_EQ(browser.opened.size(), 2u);
  EXPECT_NE(browser.opened[0], browser.opened[1]);
  const NewsQuery query{.gameId = settings().VERSION_CHECK_GAMEID, .serverId = -1, .time = clock.now()};
  EXPECT_EQ(browser.opened[1], signedNewsUrl(settings().NEWS_URL, query, settings().VERSION_CHECK_KEY));
}

// On the phone whose version service lays the page over the game, each showing of the tab opens a view of the board's
// width and nine tenths of its height, and every other tab, and the board's end, give it back.
TEST_F(NoticeBoard, OnThePhoneWithTheServicesViewTheNewsTabOpensAndGivesBackItsView) {
  const ScopedPlatformFacts facts({.android = true});
  Browser browser;
  Version2& service = Version2::getVersionInstance();
  ui_notice_enemy_raid_t& board = open(3);
  ASSERT_TRUE(service.webView());
  // 713 is the board's height: nine tenths of it are 641.7, and the remaining tenth is the 71.3 of
  // y.
  EXPECT_EQ(std::tie(service.webView()->width, service.webView()->height, service.webView()->x, service.webView()->y),
            std::tuple(943.0, 713 * 0.9, 943 / 2.0, 71.3));
  EXPECT_TRUE(board.hasNewsView());
  const std::string first = service.webView()->url;
  // The page goes to the browser as well as to the view, under the same address.
  EXPECT_THAT(browser.opened, ElementsAre(first));
  EXPECT_TRUE(shows(text("webview_opened_in_browser")));

  tap(text("ui_notcie_friendsHelpLayer_ccLabelFreinds"));
  EXPECT_FALSE(service.webView());
  advance(1);
  tap(text("ui_notice_gameupdateLayer_ccLabelUpdate"));
  frames(1);
  ASSERT_TRUE(service.webView());
  EXPECT_NE(service.webView()->url, first);
  const NewsQuery query{.gameId = settings().VERSION_CHECK_GAMEID, .serverId = -1, .time = clock.now()};
  EXPECT_EQ(service.webView()->url, signedNewsUrl(settings().NEWS_URL, query, settings().VERSION_CHECK_KEY));

  board.layerExit();
  frames(2);
  EXPECT_FALSE(service.webView());
}

// The news that greets a start opens the browser only on a tap, signed at that moment; on the phone whose service lays
// the page over the game it names server 57.
TEST_F(NoticeBoard, TheStartUpNewsOpensTheBrowserOnlyWhenAsked) {
  Browser browser;
  // Built without showScreen, so the case adds it to the scene itself.
  const Ref<Node> news = makeScreen(to::LoginNews{.android = true});
  ASSERT_TRUE(news);
  scene().add(news);
  frames(1);
  shot("login_news.png");
  EXPECT_TRUE(browser.opened.empty());
  // Three seconds lie between the greeting and the tap, so an address signed at the start would
  // not match the one expected below.
  advance(3);
  tap(text("news_read_in_browser"));
  frames(1);
  ASSERT_EQ(browser.opened.size(), 1u);
  const NewsQuery query{.gameId = settings().VERSION_CHECK_GAMEID, .serverId = 57, .time = clock.now()};
  EXPECT_EQ(browser.opened[0], signedNewsUrl(settings().NEWS_URL, query, settings().VERSION_CHECK_KEY));
  EXPECT_FALSE(ui_android_news_t::g_layer);
  EXPECT_FALSE(Version2::getVersionInstance().webView()) << "closing the greeting gives its view back";
}

// Where no browser takes the news, the page's place in both greetings holds only the words that say so, and nothing
// offers to open it.
TEST_F(NoticeBoard, WithoutABrowserTheGreetingsSaySoInThePagesPlace) {
  // No Browser is made here, so none of the case's own listeners says that an address can be
  // opened.
  for (const bool android : {false, true}) {
    const Ref<Node> news = makeScreen(to::LoginNews{.android = android});
    ASSERT_TRUE(news) << android;
    scene().add(news);
    frames(1);
    shot(android ? "login_news_no_browser_android.png" : "login_news_no_browser.png");
    EXPECT_TRUE(shows(text("webview_version_support_tips"))) << android;
    EXPECT_FALSE(shows(text("news_read_in_browser"))) << android;
    EXPECT_FALSE(shows("notice/news_scroll.png")) << android;
    news->remove();
    frames(1);
  }
}

// The words stand alone in the page's place, at every showing of the tab.
TEST_F(NoticeBoard, WithoutABrowserTheNewsTabSaysSo) {
  open(3);
  EXPECT_TRUE(shows(text("webview_version_support_tips")));
  EXPECT_FALSE(shows("notice/news_scroll.png"));
  // Away and back again: the words have to return with the tab.
  tap(text("ui_notcie_friendsHelpLayer_ccLabelFreinds"));
  tap(text("ui_notice_gameupdateLayer_ccLabelUpdate"));
  frames(1);
  EXPECT_TRUE(shows(text("webview_version_support_tips")));
}

}  // namespace
}  // namespace stockade
