#include "screens/friends/friend_screen.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "protocol/friends/friend_packets.h"
#include "screens/friends/friend_cards.h"
#include "screens/friends/friend_search.h"
#include "screens/friends/invitation_page.h"
#include "session/friends/invitations.h"
#include "session/player/player.h"
#include "tests/support/screens/test_home_scene.h"
#include "widgets/navigation/to_social.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

EditBox* editBoxIn(Node& node) {
  if (auto* box = dynamic_cast<EditBox*>(&node)) return box;
  for (const Ref<Node>& child : node.children()) {
    if (EditBox* box = editBoxIn(*child)) return box;
  }
  return nullptr;
}

std::vector<std::string> shownNames() {
  std::vector<std::string> names;
  for (const friendData& shown : ui_friend_t::g_layer->shownFriends()) names.push_back(shown.playerName);
  return names;
}

class FriendScreenTest : public TestHomeScene {
 protected:
  FriendScreenTest() { enterHome(); }

  void open(std::vector<friendData> friends) {
    global::playerFriendsData.data = std::move(friends);
    openScreen(to::Friends{});
    frames(2);
  }
  void removed(int playerId) {
    player.isMyFriend_[playerId] = {playerId};
    receive(DelFriendReply{DEL_FRIEND_DONE, playerId});
    frames(1);
  }
};

// A card knows its player, not its place: a removal takes that player's card whatever the list's order.
TEST_F(FriendScreenTest, ARemovedFriendTakesOnlyTheirOwnCard) {
  open({{1, "Alpha"}, {2, "Bravo"}, {3, "Charlie"}});
  removed(3);
  EXPECT_THAT(shownNames(), ElementsAre("Alpha", "Bravo"));
  EXPECT_FALSE(shows("Charlie"));
  removed(9);
  EXPECT_THAT(shownNames(), ElementsAre("Alpha", "Bravo"));
  removed(1);
  removed(2);
  EXPECT_THAT(shownNames(), IsEmpty());
  EXPECT_TRUE(shows(text("ui_friend_help")));
  removed(2);
  EXPECT_THAT(shownNames(), IsEmpty());
}

TEST_F(FriendScreenTest, AnAddedFriendJoinsTheEndAndAFullListScrollsToIt) {
  std::vector<friendData> friends;
  for (int id = 1; id <= 6; ++id) friends.push_back({id, formatText("F%d", id)});
  open(friends);
  EXPECT_FALSE(shows(text("ui_friend_help")));
  player.handleFriend_[7] = {7, "F7"};
  receive(AddFriendReply{ADD_FRIEND_DONE, 7});
  frames(1);
  EXPECT_THAT(shownNames(), SizeIs(7));
  EXPECT_TRUE(shows("F7"));

  // Two to a row, the first on the left, in the list's order from the top.
  global::playerFriendsData.data = {{1, "F1"}, {2, "F2"}, {3, "F3"}};
  ui_friend_t::g_layer->setMyFriendData(global::playerFriendsData.data);
  frames(1);
  const Point first = find("F1")->worldBounds().center();
  const Point second = find("F2")->worldBounds().center();
  const Point third = find("F3")->worldBounds().center();
  EXPECT_EQ(first.y, second.y);
  EXPECT_LT(first.x, second.x);
  EXPECT_EQ(first.x, third.x);
  EXPECT_LT(third.y, first.y);
}

// A leader's card says so, a card without a clan has no clan line, and the player's own card leads nowhere.
TEST_F(FriendScreenTest, ACardShowsTheClanPositionAndOnlyOthersCardsLeadOn) {
  friendData leader{.playerId = 5, .playerName = "Chief", .clanId = 2, .clanName = "Bears", .clanIcon = 3};
  leader.position = 1;
  open({leader, {6, "Loner"}, {player.playerId_, "Myself"}});
  EXPECT_TRUE(shows(text("ui_friend_node_t_clanLeader")));
  EXPECT_FALSE(shows(text("ui_friend_node_t_clanMember")));
  EXPECT_TRUE(shows("Bears"));
  tap("Myself");
  frames(1);
  EXPECT_TRUE(ui_friend_t::g_layer);
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) shot(std::filesystem::path(folder) / "friend_cards.png");
}

// A card that offers its chief keeps the clan's lines, which lie level with the Add button, clear of it.
TEST_F(FriendScreenTest, AnOfferedCardsClanLinesEndBeforeItsAddButton) {
  friendData offered{.playerId = 7, .playerName = "Ashgar", .clanId = 2, .clanName = "Emberpack Riders", .clanIcon = 3};
  offered.isRecommend = 1;
  const Ref<ui_friend_node_t> card = make<ui_friend_node_t>(offered, false, nullptr);
  double buttonLeft = card->width();
  std::vector<Rect> clanLines;
  for (const Ref<Node>& child : card->children()) {
    if (dynamic_cast<const Button*>(child.get()) && child->width() < card->width()) {
      buttonLeft = std::min(buttonLeft, child->bounds().x);
    } else if (const auto* line = dynamic_cast<const Label*>(child.get());
               line && (line->text() == offered.clanName || line->text() == text("ui_friend_node_t_clanMember"))) {
      clanLines.push_back(line->bounds());
    }
  }
  ASSERT_LT(buttonLeft, card->width());
  ASSERT_THAT(clanLines, SizeIs(2));
  for (const Rect& line : clanLines) EXPECT_LE(line.x + line.width, buttonLeft);
}

// The target guide opens on the search, and the daily tasks with a friend who can be helped on top.
TEST_F(FriendScreenTest, CallersMayAskForTheSearchOrForHelpableFriendsFirst) {
  global::playerFriendsData.data = {{1, "Alpha"}, {2, "Bravo", 0, 0, 0, 0, 0, 1}};
  openScreen(to::Friends{.helpFirst = true});
  frames(2);
  EXPECT_THAT(shownNames(), ElementsAre("Bravo", "Alpha"));
  // The screen shows the cached list itself, so its other readers see the same order.
  std::vector<std::string> cached;
  for (const friendData& row : global::playerFriendsData.data) cached.push_back(row.playerName);
  EXPECT_THAT(cached, ElementsAre("Bravo", "Alpha"));
  EXPECT_EQ(ui_friend_t::g_layer->tab(), ui_friend_t::Tab::kFriends);
  ui_friend_t::g_layer->close();
  frames(1);
  openScreen(to::Friends{.search = true});
  frames(2);
  EXPECT_EQ(ui_friend_t::g_layer->tab(), ui_friend_t::Tab::kSearch);
  EXPECT_TRUE(shows(text("ui_search_friends_t_searchTips")));
}

// On a server with no other chiefs the search tab says so, and so does a search that finds nobody.
TEST_F(FriendScreenTest, AnEmptySearchTabSaysWhy) {
  openScreen(to::Friends{.search = true});
  frames(2);
  EXPECT_TRUE(shows(text("ui_search_friends_t_nobodyToSuggest")));
  receive(RecommendFriendsReply{{{7, "Grace"}}});
  frames(1);
  EXPECT_TRUE(shows("Grace"));
  EXPECT_FALSE(shows(text("ui_search_friends_t_nobodyToSuggest")));

  EditBox* field = editBoxIn(*ui_search_friend_t::g_layer);
  ASSERT_TRUE(field);
  field->beginEditing();
  engine().input().type("Zed");
  field->endEditing();
  tap(text("ui_search_clans_t_search"));
  receive(SearchFriendReply{});
  frames(1);
  EXPECT_FALSE(shows("Grace"));
  EXPECT_TRUE(shows(text("ui_search_friends_t_nobodyFound")));
  receive(SearchFriendReply{{{8, "Zedekiah"}}});
  frames(1);
  EXPECT_TRUE(shows("Zedekiah"));
  EXPECT_FALSE(shows(text("ui_search_friends_t_nobodyFound")));
}

TEST_F(FriendScreenTest, AListThatComesWhileTheSearchShowsIsTheOneShownAfter) {
  open({{1, "Alpha"}});
  tap(text("ui_friend_t_search"));
  receive(FriendListReply{{{1, "Alpha"}, {2, "Bravo"}}});
  frames(1);
  tap(text("ui_friend_t_friend"));
  frames(1);
  EXPECT_TRUE(shows("Bravo"));
}

// The cards drawn before the search was opened are not the list's once an empty list has come.
TEST_F(FriendScreenTest, AnEmptyListThatComesWhileTheSearchShowsLeavesOnlyTheNotice) {
  open({{1, "Alpha"}, {2, "Bravo"}});
  tap(text("ui_friend_t_search"));
  receive(FriendListReply{});
  frames(1);
  tap(text("ui_friend_t_friend"));
  frames(1);
  EXPECT_FALSE(shows("Alpha"));
  EXPECT_FALSE(shows("Bravo"));
  EXPECT_TRUE(shows(text("ui_friend_help")));
}

// The pop-up of a card belongs to the tab it was opened on, and to the screen.
TEST_F(FriendScreenTest, ACardsPopUpGoesWithItsTabAndWithTheScreen) {
  open({{5, "Alpha"}});
  tap("Alpha");
  frames(1);
  ASSERT_TRUE(shows(text("ui_friend_t_privateChat")));
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) shot(std::filesystem::path(folder) / "friend_popup.png");
  tap(text("ui_friend_t_search"));
  frames(1);
  EXPECT_FALSE(shows(text("ui_friend_t_privateChat")));

  tap(text("ui_friend_t_friend"));
  tap("Alpha");
  frames(1);
  ASSERT_TRUE(shows(text("ui_friend_t_privateChat")));
  ui_friend_t::g_layer->close();
  frames(1);
  EXPECT_FALSE(shows(text("ui_friend_t_privateChat")));
}

// The cards' area is the window less 50 by 80: 762 by 558. The friends' table is 0.98 of it less 95 high, the
// search's 0.75 of it less 75, and a row is the area's width less 20 by a quarter of its height less 7.
TEST_F(FriendScreenTest, TheCardTablesTakeTheirSizesFromTheWindow) {
  const auto count = [](std::string_view sheet) { return resmng::plistCount(g_res_prefix + std::string(sheet)); };
  const std::vector<std::string_view> sheets{"ui/friends/friends.plist", "ui/chat/chat.plist",
                                             "ui/clanIcon/clanIcon.plist", "ui/army/soldier_ui.plist"};
  std::vector<int> expected;
  for (const std::string_view sheet : sheets) expected.push_back(count(sheet) + 1);
  open({{1, "Alpha"}, {2, "Bravo"}, {3, "Charlie"}});
  std::vector<int> asked;
  for (const std::string_view sheet : sheets) asked.push_back(count(sheet));
  EXPECT_EQ(asked, expected);

  const ui_friend_base_t* friendsTable = nullptr;
  const ui_friend_base_t* searchTable = nullptr;
  ui_friend_t::g_layer->ToSearchUI();
  frames(1);
  std::function<void(const Node&)> look = [&](const Node& node) {
    if (const auto* table = dynamic_cast<const ui_friend_base_t*>(&node)) {
      (dynamic_cast<const ui_search_friend_t*>(node.parent()) ? searchTable : friendsTable) = table;
    }
    for (const Ref<Node>& child : node.children()) look(*child);
  };
  look(*ui_friend_t::g_layer);
  ASSERT_TRUE(friendsTable && searchTable);
  EXPECT_EQ(friendsTable->size(), (Size{762, 0.98 * 558 - 95}));
  EXPECT_EQ(searchTable->size(), (Size{762, 0.75 * 558 - 75}));
  EXPECT_EQ(friendsTable->rowSize(), (Size{742, 558.0 / 4 - 7}));
  EXPECT_EQ(searchTable->rowSize(), (Size{742, 558.0 / 4 - 7}));
}

// A touch that ends or is cancelled on the rebate list leaves it open, one off it closes it; a refused rebate leaves
// the page as it was; the code that the server took is the one in the page's box.
TEST_F(FriendScreenTest, TheInvitationPageAnswersForItsListItsRebateAndItsCode) {
  invitations::tFriendsRebatesMsg = {{"Ann", 1}, {"Ben", 2}, {"Cid", 3}, {"Dov", 4}, {"Eve", 5}};
  invitations::friendsRebatsGems = 15;
  open({});
  tap(text("ui_friend_t_FriendInvite"));
  frames(2);
  const std::string lastLine = text("ui_recommended_t_friendRechargeRebateMsg", "Eve", 5);
  EXPECT_FALSE(shows(lastLine));  // The box holds three lines.
  tap(text("ui_recommended_t_friendRechargeRebateMsg", "Ann", 1));
  frames(1);
  ASSERT_TRUE(shows(lastLine));
  const Point onList = find(lastLine)->worldBounds().center();
  const Point offList{8, 8};
  for (const Point at : {onList, offList}) {
    input().press(at);
    frames(1);
    input().cancelTouches();
    frames(1);
    EXPECT_EQ(shows(lastLine), at == onList);
  }

  Button& rebate = ui_recommended_t::g_layer->rewardButton(9);
  ASSERT_TRUE(rebate.enabled());
  receive(FriendRebateReply{1, player.gem_});
  frames(1);
  EXPECT_TRUE(rebate.enabled());
  EXPECT_EQ(invitations::friendsRebatsGems, 0);

  tap(text("ui_recommended_t_acceptedFriendInvite"));
  frames(1);
  EditBox* box = editBoxIn(*ui_recommended_t::g_layer);
  ASSERT_NE(box, nullptr);
  input().tap(box->worldBounds().center());
  input().type("QW12ER");
  frames(1);
  receive(FillInvitationCodeReply{0});
  frames(1);
  EXPECT_EQ(invitations::beInvitedCode, "QW12ER");
  EXPECT_FALSE(box->touchEnabled());
}

}  // namespace
}  // namespace stockade
