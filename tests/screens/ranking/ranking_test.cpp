/*
 * Drives the rankings window and the weekly reward window inside a simulated home scene. A test
 * opens a window through its route, taps texts or pictures, hands in server replies with receive,
 * and then checks the requests sent and what the scene shows. takeSentIds empties the list that it
 * returns, so each check covers the requests since the one before. The windows are reached through
 * their static g_layer pointers, and a frame is run after an action so that the scene catches up
 * before it is examined.
 */
#include "protocol/ranking/rank_reward_packets.h"
#include "protocol/ranking/ranking_packets.h"
#include "screens/ranking/rank_reward_window.h"
#include "screens/ranking/ranking_window.h"
#include "tests/support/screens/test_home_scene.h"
#include "widgets/clan/member_list.h"
#include "widgets/navigation/to_rankings.h"
#include "widgets/navigation/to_social.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Differs from kPlayerId, so an entry with this id counts as somebody else and its row may open
// the pop-up.
constexpr int kStranger = 900;

class RankingWindow : public TestHomeScene {
 protected:
  // Home is entered before the test's body runs, so whatever a body sets up comes after entering.
  RankingWindow() { enterHome(); }

  // Dereferences g_layer, so the window must really have opened. Don't use the reference once the
  // window has closed.
  ui_top_t& open() {
    showScreen(to::Rankings{});
    frames(1);
    return *ui_top_t::g_layer;
  }
  // Takes the text key of a tab's label, not the label as shown, and taps wherever the translated
  // text stands.
  void choose(std::string_view tabKey) {
    tap(text(tabKey));
    frames(1);
  }
  // rank counts from zero: an entry of rank 1 is shown as place 2. The clan id 3 given here is the
  // one that the pop-up test expects back.
  static RankedPlayer entrant(int rank, std::string name, int playerId = kStranger) {
    return {.playerId = playerId, .playerName = std::move(name), .clanId = 3, .clanIcon = 2, .rank = rank};
  }
};

TEST_F(RankingWindow, OpensOnThePowerTabAndAsksEachListOncePerOpening) {
  ui_top_t& window = open();
  EXPECT_EQ(window.currentTab(), TAB_SWORD);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_SWORD_RANK));
  // Ann carries the player's own id, so the line for the own rank is taken from her entry: rank 1,
  // shown as 1 + 1 = 2.
  receive(SwordRankReply{FLAG_GET_RANK_SUCC, {entrant(0, "Wolf"), entrant(1, "Ann", kPlayerId)}});
  frames(1);
  EXPECT_TRUE(shows("Wolf"));
  EXPECT_TRUE(shows(text("ui_notice_my_rank") + ":2"));

  choose("ui_rankingListLayer_ccLabelTopPlayers");
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_PLAYER_RANK));
  EXPECT_FALSE(shows("Wolf"));
  // No entry here has the player's id, and the own line keeps its waiting text instead of a
  // number.
  receive(PlayerRankReply{FLAG_GET_RANK_SUCC, {entrant(0, "Cup")}});
  frames(1);
  EXPECT_TRUE(shows(text("ui_top_clans_node_t_ranking") + ":" + text("please_wait")));

  clock.advance(400);  // Both caches run out, but this opening has its lists.
  choose("player_sword_rankings");
  choose("ui_rankingListLayer_ccLabelTopPlayers");
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_TRUE(shows("Cup"));

  choose("ui_rankingListLayer_ccLabelTopPillage");
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_ROB_RANK));
  // After a failed reply the tab's layer exists but has no table, so code that reaches for table()
  // must allow for null.
  receive(RobRankReply{FLAG_GET_RANK_FAIL});
  frames(1);
  EXPECT_TRUE(ui_top_players_t::g_topPillage_layer);
  EXPECT_FALSE(ui_top_players_t::g_topPillage_layer->table());

  input().tap({4, 4});  // Outside: the window stays.
  frames(1);
  EXPECT_TRUE(ui_top_t::g_layer);
}

// The window asks for the sheets of its lists, their rows and pop-ups as it opens, and gives back those of the lists
// and the chat's plates as it closes; the pop-ups', the events' and the VIP badges' stay.
TEST_F(RankingWindow, AsksForItsSheetsAndGivesBackTheListsOnes) {
  // The order matters: the first five are the sheets given back on closing, the last three those
  // that stay. The loop at the end of the test relies on it.
  const std::vector<std::string> sheets = {"ui/top/top.plist",           "ui/clanIcon/clanIcon.plist",
                                           "ui/top_logo/top_logo.plist", "ui/chat/new_chat_2.plist",
                                           "ui/page_dot/page_dot.plist", "ui/homeLayer/popup_menu.plist",
                                           "ui/activity/activity.plist", "ui/vip/vip.plist"};
  // Takes the counting function as an argument, so the same walk over the sheets reads both the
  // requests and the returns.
  const auto counts = [&](int (*count)(std::string_view)) {
    std::vector<int> found;
    for (const std::string& sheet : sheets) found.push_back(count(g_res_prefix + sheet));
    return found;
  };
  // Read before the window opens, because the checks compare growth from here and not absolute
  // counts.
  std::vector<int> asked = counts(resmng::plistCount), returned = counts(resmng::plistReturns);
  open();
  for (int& count : asked) ++count;
  EXPECT_EQ(counts(resmng::plistCount), asked);
  EXPECT_EQ(counts(resmng::plistReturns), returned);
  ui_top_t::g_layer->close();
  frames(1);
  // Covers the five leading sheets; the other three must still equal their starting counts.
  for (int at = 0; at < 5; ++at) ++returned[at];
  EXPECT_EQ(counts(resmng::plistReturns), returned);
}

TEST_F(RankingWindow, ReopeningWithinFiveMinutesReadsTheCache) {
  open();
  takeSentIds();
  receive(SwordRankReply{FLAG_GET_RANK_SUCC, {entrant(0, "Wolf")}});
  ui_top_t::g_layer->close();
  frames(1);
  // Five minutes are 300 seconds, so 299 is the last whole second at which the cached list must
  // still serve.
  clock.advance(299);
  open();
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_TRUE(shows("Wolf"));
}

TEST_F(RankingWindow, DataForAnotherTabAreBuiltHiddenAndClansAreAskedUntilTheyCome) {
  open();
  choose("ui_rankingListLayer_ccLabelTopClans");
  choose("player_sword_rankings");
  choose("ui_rankingListLayer_ccLabelTopClans");
  // The sword list is asked for once although its tab was chosen again before a reply. The clan
  // list is asked for at each visit until its data arrive, hence twice.
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_SWORD_RANK, C2S_GET_CLAN_RANK, C2S_GET_CLAN_RANK));
  choose("player_sword_rankings");
  // The reply comes while the sword tab is showing: the clan table must be built at once but stay
  // hidden until its tab is chosen.
  receive(ClanRankReply{FLAG_GET_RANK_SUCC, {{.clanId = 4, .clanName = "Oaks", .members = 3}}});
  frames(1);
  ASSERT_TRUE(ui_top_clans_t::g_layer->table());
  EXPECT_FALSE(ui_top_clans_t::g_layer->table()->visible());
  choose("ui_rankingListLayer_ccLabelTopClans");
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_TRUE(shows("Oaks"));
}

TEST_F(RankingWindow, AClanRowShowsItsMembersWithABackButtonInTheClanTabsPlace) {
  open();
  choose("ui_rankingListLayer_ccLabelTopClans");
  takeSentIds();
  receive(ClanRankReply{FLAG_GET_RANK_SUCC, {{.clanId = 4, .clanName = "Oaks", .members = 3}}});
  frames(1);
  EXPECT_TRUE(shows(text("ui_top_clans_t_members") + ":3/20"));
  tap(text("ui_rankingListLayer_ccLabelTopClans"));  // The chosen tab takes no tap.
  tap("Oaks");
  frames(1);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_CLAN_VIEW_CLAN));
  EXPECT_TRUE(ui_top_clans_t::g_layer->isTouchedClan());
  // The back button's picture replaces the tab's label while a clan is being viewed, so the label
  // can't be found until the clan is left.
  EXPECT_FALSE(shows(text("ui_rankingListLayer_ccLabelTopClans")));
  EXPECT_TRUE(shows("home_icon_2/comeback.png"));

  choose("player_sword_rankings");  // Leaving the tab leaves the clan.
  EXPECT_FALSE(ui_top_clans_t::g_layer->isTouchedClan());
  EXPECT_TRUE(shows(text("ui_rankingListLayer_ccLabelTopClans")));
}

TEST_F(RankingWindow, ThePlayersPopUpOpensOnlyForOtherPlayers) {
  std::optional<to::PlayerActions> asked;
  // Receives the requests for the pop-up and keeps the last one. It returns an empty Ref, so no
  // pop-up covers the rows tapped next.
  const Route<to::PlayerActions> popup([&](const to::PlayerActions& to) {
    asked = to;
    return Ref<Node>();
  });
  open();
  receive(SwordRankReply{FLAG_GET_RANK_SUCC, {entrant(0, "Wolf"), entrant(1, "Ann", kPlayerId)}});
  frames(1);
  tap("Ann");
  EXPECT_FALSE(asked);
  // The line with the own rank is held to the same rule as the player's row in the list.
  tap(text("ui_notice_my_rank") + ":2");
  EXPECT_FALSE(asked);
  tap("Wolf");
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->playerId, kStranger);
  EXPECT_EQ(asked->clanId, 3);
  takeSentIds();
  // The request carries the action behind the pop-up's clan button; calling it does what that
  // button would.
  asked->visitClan();
  frames(1);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_CLAN_VIEW_CLAN));
  EXPECT_TRUE(ui_top_players_t::sword_rank_layer->isAtVisitClan());
  // The list is hidden rather than removed, which lets the back button simply show it again below.
  EXPECT_FALSE(ui_top_players_t::sword_rank_layer->table()->visible());
  // The members lie on the window, where the lists lie, not inside the list.
  ASSERT_TRUE(ui_top_clans_players_t::g_layer);
  EXPECT_EQ(ui_top_clans_players_t::g_layer->parent(), ui_top_players_t::sword_rank_layer->parent());
  EXPECT_EQ(ui_top_clans_players_t::g_layer->position(), ui_top_players_t::sword_rank_layer->position());
  tap("home_icon_2/comeback.png");
  EXPECT_TRUE(ui_top_players_t::sword_rank_layer->table()->visible());
}

class RankRewards : public TestHomeScene {
 protected:
  RankRewards() { enterHome(); }

  ui_top_reward_t& open(int rankType) {
    showScreen(to::RankRewards{rankType});
    frames(1);
    return *ui_top_reward_t::g_layer;
  }
  // The label's parent is taken to be the button. find is dereferenced unchecked, so the label
  // must be on screen; a parent of another type counts as not pressable.
  bool pressable() const {
    const auto* button = dynamic_cast<const Button*>(find(text("get_button_tips"))->parent());
    return button && button->enabled();
  }
};

// The same state value 1 has opposite results: with it the sword ranking's button can be pressed
// and the rob ranking's cannot.
TEST_F(RankRewards, TheButtonFollowsEachRankingsOwnMeaningOfItsState) {
  // Both states arrive before any window is open, so each window must read its place, 3 or 5, from
  // what was recorded.
  receive(SwordRankRewardStatePush{3, 1});
  receive(RobRankRewardStatePush{5, 1});
  ui_top_reward_t& sword = open(RANK_TYPE_SWORD);
  EXPECT_EQ(sword.rowCount(), 200);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_LAST_WEEK_ROB_RANK_REWARD_PLAYERS, C2S_GET_SWORD_RANK_REWARD_INFO));
  EXPECT_TRUE(pressable());
  EXPECT_TRUE(shows("3"));
  tap(text("get_button_tips"));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_SWORD_RANK_REWARD));
  receive(SwordRankRewardReply{RANK_CLAIM_DONE, 3, RANK_CLAIM_BY_MAIL});
  frames(1);
  EXPECT_FALSE(pressable());
  sword.close();
  frames(1);

  receive(SwordRankWinnersReply{{{1, 10, "Wolf"}}});
  open(RANK_TYPE_ROB);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_GET_LAST_WEEK_ROB_RANK_REWARD_PLAYERS));
  EXPECT_FALSE(pressable());
  EXPECT_TRUE(shows("5"));
  // Winners of the other ranking must not reach the open window: "Other" stays out while "Robber"
  // comes in.
  receive(SwordRankWinnersReply{{{1, 11, "Other"}}});  // Not this window's.
  receive(RobRankWinnersReply{{{1, 12, "Robber"}}});
  frames(1);
  EXPECT_TRUE(shows("Robber"));
  EXPECT_FALSE(shows("Other"));
  // A rank of 0 means that the player has none: the window says so, and the button stays disabled.
  receive(RobRankRewardStatePush{0, 0});
  frames(1);
  EXPECT_TRUE(shows(text("ui_notice_no_rank")));
  EXPECT_FALSE(pressable());
}

// The constructor itself rejects the type, so nothing has to be shown for the check.
TEST_F(RankRewards, OnlyTheTwoWeeklyRankingsHaveAWindow) { EXPECT_THROW(ui_top_reward_t(2), ScriptError); }

}  // namespace
}  // namespace stockade
