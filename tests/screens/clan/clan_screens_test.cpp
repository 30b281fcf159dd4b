// The clan screens, the member list and the player's pop-up, against a scripted server.
#include "screens/clan/clan_screens.h"
#include <cstdlib>

#include "engine/controls/edit_box.h"
#include "foundation/platform_facts.h"
#include "foundation/text/keyword_filter.h"
#include "protocol/clan/clan_packets.h"
#include "protocol/vip/privilege_packets.h"
#include "screens/clan/kick_out_dialog.h"
#include "screens/clan/player_actions.h"
#include "session/chat/chat.h"
#include "session/friends/friends.h"
#include "session/village/visits.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/screens/test_home_scene.h"
#include "tests/support/session/stand_ins.h"
#include "widgets/clan/clan_lists.h"
#include "widgets/clan/member_list.h"
#include "widgets/navigation/to_social.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

// Drives the screens through a home scene in which the test plays the server: it opens a screen,
// takes the requests that went out, and hands back a reply with receive(). ClanScreens sets up the
// village and the player, PlayerPopup adds the pop-up about one player, and ClanGallery runs the
// leader's path once per edition. Screens are reached through static g_layer pointers, so a test
// must open one before it uses it. A take removes the requests it returns, so a later count covers
// only what was sent since. The clan list cache and the keyword dictionary are global and outlive
// a screen.
constexpr int kWrit = 133;  // A specified-attack card.

// The leader comes first and the others get the id 100 + position, so clanOf(9, 7, leader) holds
// the leader and 101 to 106. The last number falls by one from member to member, 500, 499 and so
// on, which gives the list a known order.
ClanDetails clanOf(int clanId, int members, int leaderId) {
  ClanDetails clan{clanId, fmt::format("Clan{}", clanId), leaderId, {2, "Hello", CLAN_JOIN_ANYONE, 0}, 900};
  for (int member = 0; member < members; ++member) {
    clan.members.push_back({member == 0 ? leaderId : 100 + member, fmt::format("Member{}", member), 20, 500 - member});
  }
  return clan;
}

// The stored gold is enough to found a clan and the player starts in none, so the join screen is
// what opens unless a test sets clanId_ first.
class ClanScreens : public TestHomeScene {
 protected:
  ClanScreens() {
    put(ALLIANCE_CASTLE_TYPE, 1, {30, 30});
    put(GOLDSTROAGE_TYPE, 6, {10, 30}).gold_stored = 20'000;
    player.playerLv_ = 30;
    enterHome();
  }
  // The dictionary is global. Emptying it here, where even a failed ASSERT leads, keeps a test's
  // forbidden words out of the tests that run after it.
  ~ClanScreens() override { KeywordFilter::LoadDictionay({}); }

  void openJoin() {
    openScreen(to::Clan{.actionBar = true});
    frames(1);
  }
  // Both look the object up anew at each call, so they stay right after a close and a second
  // openJoin(). The form is reached through the join screen, and the tests switch to the create
  // tab before they ask for it.
  ui_join_clan_t& join() const { return *ui_join_clan_t::g_layer; }
  ui_new_clan_t& form() const { return *join().createForm(); }
  // Of the member list: the rows of the table in sight.
  int rows() const { return ui_top_clans_players_t::g_layer->table()->count(); }

  // Goes through the engine's input as a keyboard does, so the box must be in editing before the
  // text is typed. setText(), used elsewhere, puts a text in without that path.
  void typeInto(EditBox& box, std::string_view typed) {
    box.beginEditing();
    engine().input().type(typed);
    box.endEditing();
  }
};

TEST_F(ClanScreens, TheJoinScreenAsksForItsListOnlyWhenTheCacheHasExpired) {
  openJoin();
  EXPECT_THAT(takeSent<ClanListRequest>(), SizeIs(1));
  EXPECT_TRUE(shows(text("there_are_no_players_create_alliances")));
  receive(ClanListReply{{{7, "Oaks", 1, CLAN_JOIN_ANYONE, 3, 900}}});
  EXPECT_TRUE(shows("Oaks"));
  EXPECT_FALSE(shows(text("there_are_no_players_create_alliances")));

  // Back from another tab, and opened again within 30 s: the list shows without a request.
  join().onButtons(JOIN_TAB_SEARCH);
  EXPECT_FALSE(shows("Oaks"));
  join().onButtons(JOIN_TAB_LIST);
  join().close();
  openJoin();
  EXPECT_TRUE(shows("Oaks"));
  // One second past the 30 for which the list counts as fresh. The old rows still show while the
  // new list is on its way.
  advance(31);
  join().close();
  openJoin();
  EXPECT_TRUE(shows("Oaks"));
  // Counts from the take at the top of the test: the reopening within 30 s sent nothing, and the
  // one after 31 s sent this one.
  EXPECT_THAT(takeSent<ClanListRequest>(), SizeIs(1));
}

TEST_F(ClanScreens, TheFormStepsRoundItsChoicesAndChecksWhatItSends) {
  openJoin();
  join().onButtons(JOIN_TAB_CREATE);
  std::vector<int> types;
  // Three steps each way go once round the three types: from 1 to 2, 3 and back to 1, then
  // backwards to 3, 2 and 1.
  for (const int direction : {1, 1, 1, -1, -1, -1}) {
    form().stepClanType(direction);
    types.push_back(form().settings().joinType);
  }
  EXPECT_THAT(types, ElementsAre(2, 3, 1, 3, 2, 1));
  // The cup requirement wraps as well: one step down from 0 lands on the highest choice, 3000, and
  // one step up from there returns to 0.
  form().stepJoinCup(-1);
  EXPECT_EQ(form().settings().joinCup, 3000);
  form().stepJoinCup(1);
  EXPECT_EQ(form().settings().joinCup, 0);

  // No name typed: nothing. A notice of 61 bytes is refused; 20 characters of three bytes pass.
  form().commit();
  typeInto(*form().nameField(), "Wolves");
  form().descriptionBox().setText(std::string(61, 'x'));
  form().commit();
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_new_clan_t_invalidDescription")));
  std::string wide;
  // 20 times 3 bytes makes 60, exactly the limit. It shows that the limit counts bytes and that 60
  // itself still passes.
  for (int i = 0; i < 20; ++i) wide += "\xE1\xBB\x9D";
  form().descriptionBox().setText(wide);
  form().openIconBrowser();
  tap(clanIconFrame(7));
  form().commit();
  // A single request proves that the commit without a name and the one with 61 bytes sent nothing.
  // The 7 is the icon picked in the browser; the type 1 and the cups 0 are where the steps above
  // ended.
  ASSERT_THAT(takeSent<CreateClanRequest>(), ElementsAre(FieldsAre("Wolves", FieldsAre(7, wide, 1, 0))));
  // The name is the player's only when the clan is founded.
  EXPECT_EQ(player.clanName_, "");
  EXPECT_FALSE(ui_join_clan_t::g_layer);
  // The refusal arrives when the join screen is already gone, so handling it must not depend on
  // the screen.
  receive(CreateClanReply{FLAG_CREATE_CLAN_FAIL_NAME_EXIST});
  EXPECT_EQ(player.clanName_, "");
}

// A new clan's name and notice both hold no forbidden word, as the notice of a clan that is edited does.
TEST_F(ClanScreens, TheFormRefusesAShortPurseAndForbiddenWords) {
  KeywordFilter::LoadDictionay({KeywordConvert::Convert("rude")});
  openJoin();
  join().onButtons(JOIN_TAB_CREATE);
  typeInto(*form().nameField(), "rudewolf");
  form().commit();
  // A commit that sends closes the join screen, so a screen that is still open is the sign of a
  // refusal.
  EXPECT_TRUE(ui_join_clan_t::g_layer);
  join().close();
  openJoin();
  join().onButtons(JOIN_TAB_CREATE);
  typeInto(*form().nameField(), "Wolves");
  // The blanks between the letters do not hide the word: the filter finds it all the same.
  form().descriptionBox().setText("We are r u d e");
  form().commit();
  ASSERT_TRUE(ui_join_clan_t::g_layer) << "a notice with a forbidden word was sent";
  join().close();

  // Takes half of the 20'000 that the fixture stored. What is left does not pay for a clan, while
  // the name and the empty notice are in order, so gold is the only reason to refuse.
  player.addGold(-10'000);
  openJoin();
  join().onButtons(JOIN_TAB_CREATE);
  typeInto(*form().nameField(), "Wolves");
  form().commit();
  // The tips pile up over the three attempts, in their order: the name, the notice, the gold.
  EXPECT_THAT(tips.shown, ElementsAre(text("chat_msg_filte"), text("chat_msg_filte"), text("goldIsNotEnough")));
  EXPECT_THAT(takeSent<CreateClanRequest>(), IsEmpty());
}

// The notice goes as its box shows it, blanks and all: an untouched one is the one blank that the box starts with, and
// a blank at the end counts towards the 60 bytes.
TEST_F(ClanScreens, TheFormSendsTheNoticeAsItsBoxShowsIt) {
  openJoin();
  join().onButtons(JOIN_TAB_CREATE);
  typeInto(*form().nameField(), "Wolves");
  // 60 letters and one blank are 61 bytes. If the form trimmed the blank before counting, the
  // notice would pass and this test would fail.
  form().descriptionBox().setText(std::string(60, 'x') + " ");
  form().commit();
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_new_clan_t_invalidDescription")));
  EXPECT_THAT(takeSent<CreateClanRequest>(), IsEmpty());
  join().close();

  openJoin();
  join().onButtons(JOIN_TAB_CREATE);
  typeInto(*form().nameField(), "Wolves");
  form().commit();
  EXPECT_THAT(takeSent<CreateClanRequest>(), ElementsAre(FieldsAre("Wolves", FieldsAre(1, " ", 1, 0))));
}

// Each screen holds its sheets while it shows, and gives them back when it goes.
TEST_F(ClanScreens, TheScreensHoldTheirSheetsWhileTheyShow) {
  const std::vector<std::string> screenSheets{"ui/top/top.plist", "ui/clanIcon/clanIcon.plist",
                                              "ui/top_logo/top_logo.plist", "ui/chat/new_chat_2.plist",
                                              "ui/page_dot/page_dot.plist"};
  std::vector<std::string> formSheets = screenSheets;
  // The sheets that only the form adds must stand behind the others: the loop below tells the two
  // groups apart by position.
  formSheets.insert(formSheets.end(), {"ui/login/account_manager.plist", "ui/loading/loading.plist"});
  // The number of holds still open on a sheet: times taken less times given back. The home scene
  // may hold some of its own, so the test compares differences and not the bare numbers.
  const auto held = [](std::string_view sheet) {
    const std::string path = g_res_prefix + std::string(sheet);
    return resmng::plistCount(path) - resmng::plistReturns(path);
  };
  const auto heldNow = [&](const std::vector<std::string>& sheets) {
    std::vector<int> counts;
    for (const std::string& sheet : sheets) counts.push_back(held(sheet));
    return counts;
  };
  const std::vector<int> before = heldNow(formSheets);
  // Fills the cache as a fresh reply would, so the clan can be tapped at once without an answer
  // from the server.
  global::clanListData.update({{7, "Oaks", 1, CLAN_JOIN_ANYONE, 3, 900}}, global::clanListDataExpireTime);
  openJoin();
  tap("Oaks");
  const int withMembers = held("ui/top_logo/top_logo.plist");
  tap("home_icon_2/comeback.png");
  frames(1);
  EXPECT_EQ(held("ui/top_logo/top_logo.plist"), withMembers - 1) << "the member list's banners";
  join().onButtons(JOIN_TAB_CREATE);
  const std::vector<int> open = heldNow(formSheets);
  for (std::size_t sheet = 0; sheet < formSheets.size(); ++sheet) {
    // With the create tab open, each of the first five sheets has two holds more than before, and
    // the two of the form have one.
    EXPECT_EQ(open[sheet] - before[sheet], sheet < screenSheets.size() ? 2 : 1) << formSheets[sheet];
  }
  join().close();
  frames(1);
  EXPECT_EQ(heldNow(formSheets), before);

  // A player in a clan gets the clan screen from the same request that opened the join screen
  // above.
  player.clanId_ = 9;
  const std::vector<int> mine = heldNow(screenSheets);
  openScreen(to::Clan{});
  const std::vector<int> shown = heldNow(screenSheets);
  // Asks only that each sheet gained a hold, not how many. The exact check is the one after
  // closing, where the numbers must be back where they were.
  for (std::size_t sheet = 0; sheet < screenSheets.size(); ++sheet) EXPECT_GT(shown[sheet], mine[sheet]);
  ui_my_clan_t::g_layer->close();
  frames(1);
  EXPECT_EQ(heldNow(screenSheets), mine);
}

// The join screen brings the building's action bar back however it goes; the clan screen that another takes the place
// of leaves it to that one.
TEST_F(ClanScreens, TheJoinScreenBringsTheActionBarBackWhenAnotherScreenTakesItsPlace) {
  // Stands in for the home screen's listener and remembers the last word it was given about hiding
  // the bar.
  struct Bar : Listening<HomeHud> {
    void setObjAttrBtnHide(bool hide) override { hidden = hide; }
    bool hidden = false;
  } bar;
  openJoin();
  // Set by hand, so that a false afterwards can only come from the join screen's going.
  bar.hidden = true;
  player.clanId_ = 9;
  openScreen(to::Clan{.actionBar = true});
  EXPECT_FALSE(ui_join_clan_t::g_layer);
  EXPECT_FALSE(bar.hidden);

  bar.hidden = true;
  // Here a clan screen replaces a clan screen. Had the outgoing one brought the bar back, it would
  // show under the new screen, which was opened for the same building.
  openScreen(to::Clan{.actionBar = true, .clanId = 4});
  EXPECT_TRUE(bar.hidden);
}

TEST_F(ClanScreens, AJoinableListOfEightClansCanBeDragged) {
  // The two counts on either side of the limit: seven rows fit and stay still, eight can be
  // dragged.
  for (const int clans : {7, 8}) {
    std::vector<ClanSummary> list;
    for (int clan = 1; clan <= clans; ++clan) list.push_back({clan, fmt::format("Clan{}", clan), 1, 1, 3, 100});
    global::clanListData.update(list, global::clanListDataExpireTime);
    openJoin();
    EXPECT_EQ(join().listPanel()->table()->dragEnabled(), clans == 8);
    join().close();
  }
}

TEST_F(ClanScreens, ATouchedClanShowsItsMembersAskingOnlyWhenItMust) {
  global::clanListData.update({{7, "Oaks", 1, CLAN_JOIN_ANYONE, 3, 900}}, global::clanListDataExpireTime);
  openJoin();
  tap("Oaks");
  // A row of the list carries only a summary, so the members have to be asked for; the search
  // result further down has them already.
  EXPECT_THAT(takeSent<ViewClanRequest>(), ElementsAre(Field(&ViewClanRequest::clanId, 7)));
  receive(ViewClanReply{clanOf(7, 3, 70)});
  EXPECT_TRUE(shows("Member2"));
  tap("home_icon_2/comeback.png");
  EXPECT_FALSE(ui_top_clans_players_t::g_layer);
  EXPECT_TRUE(join().listPanel()->table()->visible());

  // A search result brings its members along, in the order of the reply.
  join().onButtons(JOIN_TAB_SEARCH);
  ClanDetails found = clanOf(5, 2, 50);
  // After the reversal Member1 stands before Member0, the leader. Finding Member1 in front shows
  // that the list keeps the order it was given and does not sort by cups or put the leader first.
  std::ranges::reverse(found.members);
  receive(ClanSearchReply{{found}});
  tap("Clan5");
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_EQ(ui_top_clans_players_t::g_layer->clan()->members.front().playerName, "Member1");
}

TEST_F(ClanScreens, TextsThatATabSwitchTookFromTheFieldsAreNotSent) {
  openJoin();
  join().onButtons(JOIN_TAB_CREATE);
  typeInto(*form().nameField(), "Wolves");
  join().onButtons(JOIN_TAB_SEARCH);
  // The reference is kept across the tab switches below: the panel stays while another tab shows,
  // and only its field loses the text.
  ui_search_clans_t& search = *join().searchPanel();
  EXPECT_TRUE(shows(text("ui_search_clans_t_resultsHere")));
  typeInto(search.field(), "oak");
  join().onButtons(JOIN_TAB_CREATE);
  form().commit();
  join().onButtons(JOIN_TAB_SEARCH);
  search.search();
  // Only the request from opening the screen. Both the commit and the search found an empty field
  // and sent nothing.
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_CLAN_REQUEST_CLAN_LIST));

  typeInto(search.field(), "oak");
  search.search();
  EXPECT_THAT(takeSent<ClanSearchRequest>(), ElementsAre(Field(&ClanSearchRequest::text, "oak")));
  EXPECT_EQ(search.field().text(), "");
  receive(ClanSearchReply{{clanOf(5, 2, 50)}});
  EXPECT_EQ(search.count(), 1);
  EXPECT_FALSE(shows(text("ui_search_clans_t_nobodyFound")));

  // A search that finds nothing empties the table, under a tip that names the text, and says that none was found.
  typeInto(search.field(), "%s zz");
  search.search();
  receive(ClanSearchReply{});
  EXPECT_EQ(search.count(), 0);
  EXPECT_EQ(search.tip(), text("ui_search_clans_t_displaySearchResult", "%s zz"));
  EXPECT_TRUE(shows(text("ui_search_clans_t_nobodyFound")));

  // Results that come while another tab shows wait for the search tab.
  typeInto(search.field(), "oak");
  search.search();
  join().onButtons(JOIN_TAB_LIST);
  receive(ClanSearchReply{{clanOf(5, 2, 50)}});
  EXPECT_FALSE(search.table()->visible());
  join().onButtons(JOIN_TAB_SEARCH);
  EXPECT_TRUE(search.table()->visible());
}

TEST_F(ClanScreens, TheClanScreenAsksForItsClanOnceAndFollowsItsMembers) {
  player.clanId_ = 9;
  openScreen(to::Clan{.heroTab = true});
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_REQUEST_HERO_CLAN));  // The heroes' page asks for its list.
  ui_my_clan_t& screen = *ui_my_clan_t::g_layer;
  screen.showTab(CLAN_TAB_CLAN);
  screen.showTab(CLAN_TAB_HEROES);
  // The clan's page is shown twice but asks once, although no reply has come in between; going
  // back to the heroes' page does not ask again either.
  screen.showTab(CLAN_TAB_CLAN);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_CLAN_INFO));

  // Eight rows can be dragged, seven cannot.
  receive(MyClanReply{clanOf(9, 6, player.playerId_)});
  // The table has one row more than the clan has members, so six members make seven rows and seven
  // members make eight.
  EXPECT_FALSE(ui_top_clans_players_t::g_layer->table()->dragEnabled());
  receive(MyClanReply{clanOf(9, 7, player.playerId_)});
  EXPECT_TRUE(ui_top_clans_players_t::g_layer->table()->dragEnabled());
  // The header stands at the top of the list's place, under the tabs, with no band above it.
  const ui_top_clans_players_t& list = *ui_top_clans_players_t::g_layer;
  // Compares the upper edge of the table with that of the list in world coordinates, where y grows
  // upwards. A band above the header would put the table's edge lower.
  EXPECT_EQ(list.table()->toWorld({0, list.table()->height()}).y, list.toWorld({0, list.height()}).y);

  // One who joins comes last; one who leaves is found by id, however the rows have moved.
  receive(ClanChangesPush{{{CLAN_CHANGE_JOINED, 9, "Clan9", 300, "Newcomer", 5, 0, 0, 9999}}});
  EXPECT_EQ(ui_top_clans_players_t::g_layer->clan()->members.back().playerName, "Newcomer");
  // kickOutList maps a player's id to the place in the list, counted from 1: behind seven members
  // the newcomer is the eighth.
  EXPECT_EQ(ui_top_clans_players_t::kickOutList.at(300), 8);
  // When 102 leaves from the middle, everyone behind moves up, and 300 goes from place 8 to 7.
  // Removing 300 by the place it had on joining would miss.
  for (const int leaving : {102, 300}) receive(ClanChangesPush{{{CLAN_CHANGE_LEFT, 9, "Clan9", leaving}}});
  // Eight members less two are six, and the table's extra row makes seven.
  EXPECT_EQ(rows(), 7);
  EXPECT_THAT(ui_top_clans_players_t::kickOutList, Not(Contains(testing::Key(102))));
  // 103 was fourth, behind the leader, 101 and 102, and moved up to third. A map that was not
  // renumbered would still say 4.
  EXPECT_EQ(ui_top_clans_players_t::kickOutList.at(103), 3);
  // A leave of one the list has no row for is logged and passed over; the rest of the notice still counts.
  struct HeardChat : Listening<ChatListener> {
    void recvChatMsg(const chatData& message) override { heard.push_back(message.playerId); }
    std::vector<int> heard;
  } chat;
  const CapturedLog log;
  // The unknown member comes first on purpose: if handling stopped at that entry, Latecomer would
  // never get a row.
  receive(ClanChangesPush{{{CLAN_CHANGE_LEFT, 9, "Clan9", 555}, {CLAN_CHANGE_JOINED, 9, "Clan9", 301, "Latecomer"}}});
  EXPECT_THAT(takeErrors(), IsEmpty());
  EXPECT_THAT(log.lines, Contains(HasSubstr("555")));
  EXPECT_EQ(rows(), 8);
  EXPECT_EQ(ui_top_clans_players_t::g_layer->clan()->members.back().playerName, "Latecomer");
  // The chat hears of both changes, even of the leave that had no row to remove.
  EXPECT_THAT(chat.heard, ElementsAre(555, 301));

  // The list and its static map of places go with the screen, so no place from this clan is left
  // for the next one.
  screen.close();
  EXPECT_FALSE(ui_top_clans_players_t::g_layer);
  EXPECT_THAT(ui_top_clans_players_t::kickOutList, IsEmpty());
}

TEST_F(ClanScreens, AnotherClanHasNoTabsAndTheEditFormKeepsWhatWasLeftInIt) {
  player.clanId_ = 9;
  openScreen(to::Clan{.clanId = 4});
  EXPECT_THAT(takeSent<ViewClanRequest>(), ElementsAre(Field(&ViewClanRequest::clanId, 4)));
  EXPECT_FALSE(shows(text("allianceHero")));
  ui_my_clan_t::g_layer->close();

  openScreen(to::Clan{});
  ui_my_clan_t& screen = *ui_my_clan_t::g_layer;
  screen.onClanEdit({"Clan9", {3, "Old", CLAN_JOIN_CLOSED, 400}});
  screen.editForm()->descriptionBox().setText("New");
  screen.onBack();
  // The second call brings the old description again, yet the form must keep the "New" typed
  // before going back.
  screen.onClanEdit({"Clan9", {3, "Old", CLAN_JOIN_CLOSED, 400}});
  // Drops the requests made by opening the screen, so that the take below sees only what the
  // commit sends.
  takeSent();
  screen.editForm()->commit();
  EXPECT_THAT(takeSent<ModifyClanRequest>(),
              ElementsAre(Field(&ModifyClanRequest::settings, FieldsAre(3, "New", 3, 400))));
  // As with founding a clan, a commit that sends closes the screen.
  EXPECT_FALSE(ui_my_clan_t::g_layer);
}

// The server may keep a description longer than the box takes, from a client that checked nothing: it fills the box
// only as far as typing could.
TEST_F(ClanScreens, TheEditFormHoldsALongDescriptionToItsBox) {
  player.clanId_ = 9;
  openScreen(to::Clan{});
  ui_my_clan_t& screen = *ui_my_clan_t::g_layer;
  screen.onClanEdit({"Clan9", {3, std::string(10'000, 'W'), CLAN_JOIN_CLOSED, 400}});
  EXPECT_EQ(screen.editForm()->descriptionBox().text(), std::string(ui_new_clan_t::kDescriptionCharacters, 'W'));
}

TEST_F(ClanScreens, AKickOutSendsTheDefaultReasonOnlyForNothingTyped) {
  // Only an empty box stands for the default reason. A single blank goes as a blank, and the
  // percent signs go as typed instead of being read as a format.
  for (const auto& [typed, sent] :
       {std::pair{"", text("ui_kick_out_commit_t_kickOut_reason")}, {" ", " "}, {"%s%n", "%s%n"}}) {
    auto& dialog = scene().add(make<ui_kick_out_commit_t>(KickOutMember{"Bob", 55, 3}));
    EXPECT_TRUE(shows(text("ui_kick_out_commit_t_kickOut") + " : Bob ?"));
    dialog.reasonBox().setText(typed);
    dialog.onOk();
    EXPECT_THAT(takeSent<ClanKickOutRequest>(), ElementsAre(FieldsAre(55, sent)));
    // The 3 given with the member ends up in kickOutList under the id 55. The kicked player's
    // place can then be found when only the id is known.
    EXPECT_EQ(ui_top_clans_players_t::kickOutList.at(55), 3);
  }
  scene().add(make<ui_kick_out_commit_t>(KickOutMember{"Bob", 55, 3}));
  tap(text("ui_okCancelLayer_cancel"));
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_FALSE(shows(text("ui_kick_out_commit_t_kickOut") + " : Bob ?"));
}

class PlayerPopup : public ClanScreens {
 protected:
  // The parameter hides the fixture's own `player`: here it is the person the pop-up is about. The
  // reference holds only while that pop-up is open, so tests call open() again after it has closed
  // or when the details change.
  ui_visit_t& open(to::PlayerActions player) {
    showScreen(player);
    frames(1);
    return *ui_visit_t::g_layer;
  }
  static to::PlayerActions member(Point at = {300, 400}) {
    return {.playerId = 55, .playerName = "Bob", .clanId = 9, .at = at, .type = 4, .leaderId = 7, .index = 2};
  }
};

TEST_F(PlayerPopup, ALeaderSeesSevenActionsOnAMemberOfTheOwnClan) {
  player.isLeader_ = true;
  EXPECT_THAT(open(member()).buttonKeys(),
              ElementsAre("ui_battleLogLayer_ccLabelVisit", "ui_friend_t_privateChat", "ui_friend_t_addFriend",
                          "ui_battleLogLayer_ccLabelSpecifyAttack", "ui_top_clans_players_t_clanKickOut",
                          "ui_top_clans_players_t_transfer", "ui_visit_check"));
  // For these seven actions the pop-up takes 0.45 + 3 * 0.09 = 0.72 of the board's height.
  EXPECT_NEAR(ui_visit_t::g_layer->height(), kBoard.height * (0.45 + 3 * 0.09), 0.01);

  // The transfer asks with the pop-up still open.
  tap(text("ui_top_clans_players_t_transfer"));
  // Nothing has been sent yet at this point. Only the confirmation sends the transfer, and it
  // closes the pop-up too.
  EXPECT_TRUE(ui_visit_t::g_layer);
  tap(text("ui_okCancelLayer_ok"));
  EXPECT_THAT(takeSent<ClanTransferRequest>(), SizeIs(1));
  EXPECT_FALSE(ui_visit_t::g_layer);

  int visited = 0;
  auto ranked = member();
  ranked.type = 2;
  ranked.visitClan = [&visited] { ++visited; };
  EXPECT_THAT(open(ranked).buttonKeys(), Contains("ui_battleLogLayer_ccLabelVisitClan"));
  // The same person without a clan: the pop-up then offers an invitation.
  ranked.clanId = 0;
  EXPECT_THAT(open(ranked).buttonKeys(), Contains("ui_top_clans_players_t_clanInvite"));
  enterVisit();
  EXPECT_THAT(open(ranked).buttonKeys(),
              Not(AnyOf(Contains("ui_battleLogLayer_ccLabelVisitClan"), Contains("ui_friend_t_privateChat"))));
}

TEST_F(PlayerPopup, HoldsItsSheetWhileItShowsAndAddsAFriend) {
  const std::string sheet = g_res_prefix + "ui/homeLayer/popup_menu.plist";
  const auto held = [&] { return resmng::plistCount(sheet) - resmng::plistReturns(sheet); };
  const int before = held();
  open(member());
  EXPECT_EQ(held(), before + 1);
  // Empties the list of requests, so that the check below sees only what the tap sends.
  takeSentIds();
  tap(text("ui_friend_t_addFriend"));
  frames(1);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_ADD_FRIEND, C2S_GET_FRIEND_LIST));
  EXPECT_FALSE(ui_visit_t::g_layer);
  EXPECT_EQ(held(), before);
  EXPECT_TRUE(player.handleFriend_.contains(55));
}

// Away from home, where the village on show is another's, a visit of no one asks for nothing and leaves all as it was.
TEST_F(PlayerPopup, AVisitOfNoPlayerStops) {
  enterVisit();
  // Values that a visit which had begun would overwrite. The checks at the end find them
  // unchanged.
  global::g_canHelpFriendID = 55;
  global::toOwnHome = true;
  global::otherPlayerId = 55;
  EXPECT_FALSE(visits::onVisitFriend(0));
  frames(1);
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_EQ(global::otherPlayerId, 55);
  EXPECT_TRUE(global::toOwnHome);
}

TEST_F(PlayerPopup, StandsBesideTheTouchWhereverThereIsRoom) {
  // A touch at x 300 leaves room on the right, one at x 1000 does not, so that pop-up opens to the
  // left. Near the lower edge, y 20, the pop-up is moved up and its arrow sits at 0.15 of the
  // height; near the upper edge, y 760, at 0.85; otherwise in the middle.
  for (const auto& [at, left, share] : {std::tuple{Point{300, 400}, false, 0.5},
                                        {Point{1000, 400}, true, 0.5},
                                        {Point{300, 20}, false, 0.15},
                                        {Point{300, 760}, false, 0.85}}) {
    const ui_visit_t& popup = open(member(at));
    EXPECT_EQ(popup.opensToTheLeft(), left);
    EXPECT_EQ(popup.arrowShare(), share);
    EXPECT_TRUE(Rect(0, 0, kBoard.width, kBoard.height).contains(popup.worldBounds().center()));
  }
}

TEST_F(PlayerPopup, ASpecifiedAttackTakesTheCardOnlyWhenTheRequestGoes) {
  // The three values agree with 5 * (n + 1): 5 for 0, 30 for 5 and 50 for 9.
  EXPECT_THAT((std::vector{specified_attack::price(0), specified_attack::price(5), specified_attack::price(9)}),
              ElementsAre(5, 30, 50));
  // Without troops the attack would stop at the tip about missing units. The fixture entered home
  // before this camp stood, so home is entered again.
  put(ARMYCAMP_TYPE, 1, {2, 2}).extra_unit = {{1, 20}};
  enterHome();
  player.setBagItems({{kWrit, 2}});
  // Less than the lowest price of 5, so the attack fails for want of gems even though cards are in
  // the bag. Both cards must still be there afterwards.
  player.gem_ = 3;
  open(member()).specifiedAttack();
  EXPECT_THAT(tips.shown, ElementsAre(text("battle_use_bag_attack_card"), text("ui_buy_gem_tips_title")));
  EXPECT_EQ(player.getBagItemsFromId(kWrit), 2);
  EXPECT_FALSE(friends::g_is_visit_friend);
  EXPECT_THAT(takeSentIds(), IsEmpty());

  player.gem_ = 100;
  open(member()).specifiedAttack();
  // The card leaves the bag as the request goes, without waiting for the reply; a refusal
  // therefore has to put it back.
  EXPECT_EQ(player.getBagItemsFromId(kWrit), 1);
  EXPECT_TRUE(friends::g_is_visit_friend);
  EXPECT_THAT(takeSent<SpecifyAttackRequest>(), ElementsAre(FieldsAre(55, SPECIFY_ATTACK_BY_CARD)));

  // The server keeps the card when it refuses, here because the player is online, and so does the bag.
  receive(SpecifyAttackReply{FLAG_S2C_SPECIFY_ATTACK_ENEMY_ONLINE});
  EXPECT_EQ(player.getBagItemsFromId(kWrit), 2);
  // The same refusal once more: the returned card must be forgotten after the first, or the bag
  // would grow to 3.
  receive(SpecifyAttackReply{FLAG_S2C_SPECIFY_ATTACK_ENEMY_ONLINE});
  EXPECT_EQ(player.getBagItemsFromId(kWrit), 2) << "a card comes back once";
}

TEST_F(PlayerPopup, WhileVisitingTheOwnLevelAndArmyDecide) {
  // The own camps are empty; the visited village is full of troops, and its owner is at level 5.
  visits::cachePlayerSelfData();
  // Must come after the caching above: this camp belongs to the visited village, and cached with
  // the player's own data it would count as the own army.
  put(ARMYCAMP_TYPE, 1, {2, 2}).extra_unit = {{1, 20}};
  enterVisit();
  player.playerLv_ = 5;
  open(member()).specifiedAttack();
  // The single tip is about the missing units. The level 5 of the visited owner brings no
  // complaint, since the player's own level is 30.
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_battlelog_cell_noUnit")));
}

TEST_F(PlayerPopup, WithoutACardGemsNeedVipTwo) {
  player.gem_ = 100;
  put(ARMYCAMP_TYPE, 1, {2, 2}).extra_unit = {{1, 20}};
  enterHome();
  // One below the level needed. With troops in the camp and 100 gems, nothing else stands in the
  // way.
  player.VipLevel = 1;
  open(member()).specifiedAttack();
  // Has to end the test on failure, because the next line goes through this pointer.
  ASSERT_TRUE(ui_sureLayer_t::g_layer);
  ui_sureLayer_t::g_layer->onHandleOk();
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_vip_lv_not_enough")));
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

// The leader's view of a member, in both editions. With STOCKADE_SHOTS naming a folder, it leaves pictures there.
class ClanGallery : public PlayerPopup, public WithParamInterface<int> {
 protected:
  void look(const std::string& name) {
    // Draws a frame first, so that a picture shows what was just opened. The edition's number is
    // part of the file name, as in clan_screen_7.png, which keeps the second run from overwriting
    // the first one's pictures. Without the variable no picture is taken, but the checks of the
    // test still run.
    frames(1);
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) shot(fmt::format("{}/{}_{}.png", folder, name, GetParam()));
  }

  // Members are made after the base class, so the fixture has already entered home under the usual
  // facts. The edition applies to the screens that the test opens, and ends before the base is
  // torn down.
  ScopedPlatformFacts edition{{.channel = GetParam()}};
};

TEST_P(ClanGallery, ShowsTheLeadersActionsAndTheKickOut) {
  player.clanId_ = 9;
  player.isLeader_ = true;
  openScreen(to::Clan{});
  // The reply names the player as leader, in agreement with isLeader_ set above.
  receive(MyClanReply{clanOf(9, 3, player.playerId_)});
  look("clan_screen");
  open(member({600, 500}));
  look("clan_leader_popup");
  tap(text("ui_top_clans_players_t_clanKickOut"));
  look("clan_kick_out");
  ASSERT_TRUE(ui_kick_out_commit_t::g_layer && ui_my_clan_t::g_layer);
  // The dialog is a child of the clan screen and centred on it, which is why closing the screen
  // below takes the dialog along.
  EXPECT_TRUE(ui_kick_out_commit_t::g_layer->isInside(*ui_my_clan_t::g_layer));
  EXPECT_EQ(ui_kick_out_commit_t::g_layer->toWorld(ui_kick_out_commit_t::g_layer->size().center()),
            ui_my_clan_t::g_layer->toWorld(ui_my_clan_t::g_layer->size().center()));
  ui_my_clan_t::g_layer->closeWindow();
  frames(1);
  EXPECT_FALSE(ui_kick_out_commit_t::g_layer);
}

// The numbers are the channel values given to the platform facts; the test runs once for each.
INSTANTIATE_TEST_SUITE_P(Editions, ClanGallery, Values(1, 7));

}  // namespace
}  // namespace stockade
