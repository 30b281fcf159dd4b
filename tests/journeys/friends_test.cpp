// Friends by touches: two accounts befriend each other from the recommended players, a lone player befriends a
// made-up chief and visits its village and mine, the list puts a friend who can be helped first, the invitation page
// shows how far the invitees have come, and an inviter takes the rebate on what an invitee spends.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "config/tables/social.h"
#include "protocol/friends/invitation_packets.h"
#include "screens/friends/friend_screen.h"
#include "screens/friends/invitation_page.h"
#include "session/friends/friends.h"
#include "session/friends/invitations.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/visits.h"
#include "tests/journeys/friend_steps.h"
#include "tests/journeys/mine_visits.h"
#include "tests/journeys/shop_steps.h"
#include "tests/support/drive/journey.h"
#include "widgets/navigation/to_shop.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kRebateButton = 9;  // The tag of the invitation page's rebate button.

class FriendScreen : public testing::TestWithParam<bool> {
 protected:
  FriendScreen() : game({.preset = Preset::kLate, .regional = GetParam()}) {}

  void shot(std::string_view name) { game.keepShot(name); }
  void open() {
    game.play(3);  // The achievement that greets a login fades, so that the shots show the screen whole.
    game.tap("home_icon_2/friends.png");
    game.waitFor(text("ui_friend_t_friend"));
    game.frames(3);
  }
  // By the search, as the recommended players may hold the one wanted out of sight.
  void addFromSearch(const std::string& name) {
    game.tap(text("ui_friend_t_search"));
    game.waitFor(text("ui_search_friend_t_add_friend"));
    shot("friends_search");
    friend_steps::befriend(game, name);
    game.tap(text("ui_friend_t_friend"));
    game.waitFor(name);
  }

  Journey game;
};

TEST_P(FriendScreen, TwoAccountsBefriendEachOther) {
  game.server().addAccount("friend01", Journey::kPassword, Preset::kLate, "Ally");
  game.login();
  open();
  EXPECT_TRUE(game.shows(text("ui_friend_help")));
  shot("friends_none");
  addFromSearch("Ally");
  EXPECT_FALSE(game.shows(text("ui_friend_help")));
  shot("friends_one");
  game.tap("home_icon_2/close.png");
  game.frames(2);
  EXPECT_FALSE(friends::g_is_visit_friend);

  if (GetParam()) return;  // The regional channel names its accounts itself, so the other one is not for it.
  game.comeBack("friend01");
  open();
  addFromSearch(game.server().player("tester").profile.name);
  game.tap("home_icon_2/close.png");
  game.frames(2);
  open();
  ASSERT_EQ(global::playerFriendsData.data.size(), 1u);
  EXPECT_EQ(global::playerFriendsData.data[0].isMutualFriend, 1);

  // The card's pop-up opens over the screen, and its removal takes the card away.
  const std::string tester = game.server().player("tester").profile.name;
  game.tap(tester);
  game.tap(text("ui_friend_t_delFriend"));
  game.tap(text("ui_okCancelLayer_ok"));
  game.frames(5);
  ASSERT_TRUE(ui_friend_t::g_layer);
  EXPECT_TRUE(ui_friend_t::g_layer->shownFriends().empty());
  EXPECT_TRUE(game.shows(text("ui_friend_help")));
}

TEST_P(FriendScreen, AFriendWhoCanBeHelpedComesFirstAndTheBarsShowTheInvitees) {
  game.login();
  open();
  ui_friend_t& screen = *ui_friend_t::g_layer;
  screen.setHelpFriendsFirst();
  global::playerFriendsData.data = {
      {1, "Alpha"}, {2, "Bravo", 0, 0, 0, 0, 0, 1}, {3, "Charlie"}, {4, "Delta", 0, 0, 0, 0, 0, 1}};
  screen.setMyFriendData(global::playerFriendsData.data);
  game.frames(2);
  std::vector<std::string> names;
  for (const friendData& shown : screen.shownFriends()) names.push_back(shown.playerName);
  EXPECT_THAT(names, testing::ElementsAre("Bravo", "Alpha", "Charlie", "Delta"));
  EXPECT_TRUE(game.shows("friends/help_hand.png"));
  shot("friends_help_first");

  if (GetParam()) {
    EXPECT_FALSE(game.shows(text("ui_friend_t_FriendInvite")));
    return;
  }
  game.tap(text("ui_friend_t_FriendInvite"));
  game.waitFor(text("ui_recommended_t_myInvitationCode"));
  for (const auto& [level, fill] :
       std::vector<std::pair<int, double>>{{10, 8}, {25, 20}, {50, 70}, {55, 80}, {56, 100}}) {
    InvitationDataReply data{.inviteCode = "ABC123", .highestInvitedLevel = level};
    for (const auto& row : config::invitee_lvup_reward_config()) data.levelAwards.push_back({row.invitee_level});
    data.levelAwards[0].canGetCount = 1;
    game.server().push(encode(data, data.levelAwards.size()));
    game.frames(2);
    EXPECT_NEAR(ui_recommended_t::g_layer->levelFill(), fill, 1e-6) << level;
  }
  EXPECT_TRUE(ui_recommended_t::g_layer->rewardButton(1).enabled());
  EXPECT_FALSE(ui_recommended_t::g_layer->rewardButton(2).enabled());
  shot("friends_invitation");

  // Five rebates: the box under the rebate shows three, and its list all five.
  InvitationDataReply rebates{.inviteCode = "ABC123", .friendsRebatsGems = 12};
  for (const std::string_view name : {"Ash", "Birch", "Cedar", "Dogwood", "Elm"}) {
    rebates.rebates.push_back({std::string(name), 3});
  }
  for (const auto& row : config::invitee_lvup_reward_config()) rebates.levelAwards.push_back({row.invitee_level});
  game.server().push(encode(rebates, rebates.levelAwards.size()));
  game.frames(2);
  const auto line = [](std::string_view name) { return text("ui_recommended_t_friendRechargeRebateMsg", name, 3); };
  EXPECT_TRUE(game.shows(line("Cedar")));
  EXPECT_FALSE(game.shows(line("Dogwood")));
  EXPECT_TRUE(ui_recommended_t::g_layer->rewardButton(9).enabled());
  shot("friends_rebate_box");
  game.tap(line("Ash"));
  game.waitFor(line("Elm"));
  shot("friends_rebates");
  game.tap(Point{512, 20});  // Outside, which closes the list.
  game.frames(2);
  EXPECT_FALSE(game.shows(line("Elm")));
  game.tap(text("ui_recommended_t_copyInvitationCode"));
  game.waitFor(text("ui_recommended_t_pasteboardCopyTextSucc"));
  game.play(2);  // The tip fades.
  game.tap(text("ui_recommended_t_acceptedFriendInvite"));
  game.fill(1, "abcdé");  // Five letters, though six bytes: the page keeps it.
  game.tap(text("ui_okCancelLayer_ok"));
  game.waitFor(text("ui_recommended_t_invalidInvitedCode"));
  shot("friends_code");
  game.play(2);
  game.fill(1, "abcdéf");  // Six letters go to the server, which knows no such code.
  game.tap(text("ui_okCancelLayer_ok"));
  game.waitFor(text("ui_recommended_t_fillInvitationCodeError1"));
}

// Alone on the server, the player befriends one of the made-up chiefs that the search offers, visits that friend's
// village, and gives bread in that friend's mine; a new login shows the same friend.
TEST_P(FriendScreen, ALonePlayerBefriendsAResidentAndVisitsItsVillageAndMine) {
  game.login();
  open();
  game.waitUntil("the recommended players", [] { return !global::tRecommendFriends.empty(); });
  const friendData chief = global::tRecommendFriends.begin()->second;
  addFromSearch(chief.playerName);
  // Added from the pop-up, which knows only the name, the friend is listed with its level and trophies.
  game.waitUntil("the friend's row", [&chief] {
    return std::ranges::any_of(global::playerFriendsData.data, [&chief](const friendData& row) {
      return row.playerId == chief.playerId && row.playerLevel == chief.playerLevel &&
             row.playerCups == chief.playerCups;
    });
  });
  EXPECT_FALSE(game.shows(text("ui_friend_help")));
  shot("friends_resident");

  game.tap(chief.playerName);
  game.tap(text("ui_battleLogLayer_ccLabelVisit"));
  game.waitUntil("the visit", [] { return global::homeData.isOther; });
  game.waitFor(text("theNext"));
  EXPECT_EQ(global::g_canHelpFriendID, chief.playerId);
  game.play(3);  // The clouds part.
  shot("friends_resident_village");
  game.tap(text("ui_home_return_home"));
  game.waitForVillage();

  const std::optional<Point> giftAt = mine_visits::visitFriendsMine(game, chief.playerName);
  ASSERT_TRUE(giftAt) << "no bread to give";
  shot("friends_resident_mine");
  game.tap(*giftAt);
  game.play(1);
  EXPECT_FALSE(ui_mineheap_layer_t::g_layer->sendFoodButton()) << "the bread was not given";
  EXPECT_TRUE(game.serverPlayer().mine.fedToday.contains(chief.playerId));

  game.comeBack();
  open();
  ASSERT_EQ(global::playerFriendsData.data.size(), 1u);
  EXPECT_EQ(global::playerFriendsData.data[0].playerId, chief.playerId);
}

// Only a visit or an attack, which take the player to another scene, keeps the mark that the friend screen was left
// for it; another screen in its place clears it.
TEST_P(FriendScreen, LeavingForAnotherScreenForgetsTheFriendsVisit) {
  game.login();
  open();
  EXPECT_TRUE(friends::g_is_visit_friend);
  openScreen(to::Bag{.actionBar = true});
  game.frames(2);
  EXPECT_FALSE(ui_friend_t::g_layer);
  EXPECT_FALSE(friends::g_is_visit_friend);

  game.tap("home_icon_2/close.png");
  game.frames(2);
  open();
  // A visit, as the player pop-up of a card asks for one: the visited village offers the next friend.
  const int ally = game.server().addAccount("friend01", Journey::kPassword, Preset::kLate, "Ally");
  visits::onVisitFriend(ally);
  game.waitUntil("the visit", [] { return global::homeData.isOther; });
  game.waitFor(text("theNext"));
}

// Bob joins with Ann's code and spends gems; at her next login Ann finds her share waiting on the invitation page, and
// takes it once.
TEST(Invitations, TheInviterTakesTheRebateOnWhatTheInviteeSpendsOnce) {
  Journey game({.preset = Preset::kLate});
  const auto openInvitations = [&game] {
    game.play(3);
    game.tap("home_icon_2/friends.png");
    game.tap(text("ui_friend_t_FriendInvite"));
    game.waitFor(text("ui_recommended_t_myInvitationCode"));
    game.frames(3);
  };
  game.login("annabel1");
  openInvitations();
  const std::string code = invitations::inviteCode;
  ASSERT_EQ(code.size(), invitations::kCodeLength);

  game.restartClient();
  game.login("bobbyb01");
  openInvitations();
  game.tap(text("ui_recommended_t_acceptedFriendInvite"));
  game.fill(1, code);
  game.tap(text("ui_okCancelLayer_ok"));
  game.waitFor(text("ui_recommended_t_fillInvitationCodeSucc"));
  game.tap("home_icon_2/close.png");
  game.play(2);
  const int before = g_mainPlayer.gem_;
  shop_steps::buyGoldRefill(game);
  const int spent = before - g_mainPlayer.gem_;
  ASSERT_GT(spent, 0);

  game.restartClient();
  game.login("annabel1");
  openInvitations();
  const int rebate = spent / 10;
  EXPECT_EQ(invitations::friendsRebatsGems, rebate);
  EXPECT_TRUE(game.shows(text("ui_recommended_t_friendRechargeRebateMsg", "bobbyb01", rebate)));
  ASSERT_TRUE(ui_recommended_t::g_layer->rewardButton(kRebateButton).enabled());
  game.keepShot("friends_rebate_waiting");
  const int gems = g_mainPlayer.gem_;
  game.tap(flipped(ui_recommended_t::g_layer->rewardButton(kRebateButton).worldBounds().center()));
  game.waitFor(text("get_success"));
  EXPECT_EQ(g_mainPlayer.gem_, gems + rebate);
  EXPECT_EQ(game.serverPlayer().purse.at(COST_GEMS), gems + rebate);
  EXPECT_FALSE(ui_recommended_t::g_layer->rewardButton(kRebateButton).enabled());

  // Once taken, it is gone for good.
  game.tap("home_icon_2/close.png");
  openInvitations();
  EXPECT_EQ(invitations::friendsRebatsGems, 0);
  EXPECT_EQ(game.serverPlayer().purse.at(COST_GEMS), gems + rebate);
}

INSTANTIATE_TEST_SUITE_P(Editions, FriendScreen, testing::Bool(),
                         [](const auto& edition) { return edition.param ? "vi" : "en"; });

}  // namespace
}  // namespace stockade
