// The clan screens by touches: a player without a clan finds, views and founds one; then two accounts of one server
// join, edit, kick out with a reason and hand over the lead, which a restart of the client and the server keeps.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "foundation/text/text_tools.h"
#include "screens/clan/clan_screens.h"
#include "screens/clan/player_actions.h"
#include "server/game/exchange.h"
#include "server/store/friend_store.h"
#include "session/mail/inbox.h"
#include "session/player/player.h"
#include "tests/journeys/clan_steps.h"
#include "tests/support/drive/journey.h"
#include "widgets/clan/member_list.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr const char* kClanButton = "home_icon_2/alliance.png";

class Clans : public testing::TestWithParam<bool> {
 protected:
  Clans() : game({.preset = Preset::kLate, .regional = GetParam()}) {}

  void shot(std::string_view name) {
    if (!Journey::keepsShots()) return;
    game.frames(10);
    game.keepShot(name);
  }

  void openClanScreen() {
    game.selectBuilding(ALLIANCE_CASTLE_TYPE);
    game.tap(kClanButton);
    game.frames(2);
  }

  void closeClanScreen() {
    game.tap("home_icon_2/close.png");
    game.frames(2);
  }

  // Through the search tab, and the clan's header.
  void findAndJoin(const std::string& part, const std::string& clan) {
    openClanScreen();
    game.tap(text("ui_join_clan_t_searchClans"));
    game.fill(1, part);
    game.tap(text("ui_search_clans_t_search"));
    game.tap(clan);
    game.tap(text("ui_join_clan_t_join"));
    game.waitFor(text("successJoinClan"));
    EXPECT_FALSE(ui_join_clan_t::g_layer);
  }

  void openMemberPopup(const std::string& member) {
    openClanScreen();
    game.waitFor(member);
    game.tap(member);
    game.waitUntil("the pop-up", [] { return static_cast<bool>(ui_visit_t::g_layer); });
  }

  Journey game;
};

TEST_P(Clans, APlayerWithoutAClanJoinsFindsAndFounds) {
  game.login();
  openClanScreen();
  ASSERT_TRUE(ui_join_clan_t::g_layer);
  game.waitFor("Oakshield");
  shot("clan_join_list");

  game.tap(text("ui_join_clan_t_searchClans"));
  game.fill(1, "oak");
  game.tap(text("ui_search_clans_t_search"));
  game.waitFor("Oakshield");
  shot("clan_search");
  game.tap("Oakshield");
  game.waitFor(text("ui_join_clan_t_join"));
  shot("clan_members");
  const std::string& leader = ui_top_clans_players_t::g_layer->clan()->members.front().playerName;
  game.tap(leader);
  game.waitUntil("the pop-up", [] { return static_cast<bool>(ui_visit_t::g_layer); });
  shot("clan_popup");
  game.tap(Point{512, 20});  // Outside, which closes it.
  EXPECT_FALSE(ui_visit_t::g_layer);

  game.tap(text("ui_join_clan_t_createClan"));
  shot("clan_create");
  game.tap(std::string(trimmed(text("ui_new_clan_t_browse"))));
  shot("clan_badges");
  game.tap("clanIcon/clanIcon5.png");
  game.fill(2, "Wolfpack");  // Below the notice in the order of the fields.
  game.tap(groupedDigits(20000));
  game.waitFor(text("successCreateClan"));
  EXPECT_GT(g_mainPlayer.clanId_, 0);
  EXPECT_TRUE(g_mainPlayer.isLeader_);
  EXPECT_EQ(g_mainPlayer.clanName_, "Wolfpack");

  openClanScreen();
  game.waitFor(text("ui_top_clans_node_t_editClan"));
  shot("clan_own");
  game.tap(text("ui_top_clans_node_t_editClan"));
  shot("clan_edit");
  game.fill(1, "We howl at night");
  game.tap(text("ui_new_clan_t_commitModify"));
  game.waitFor(text("successModify"));
  EXPECT_EQ(g_mainPlayer.clanIcon_, 5);
}

TEST_P(Clans, TwoPlayersJoinKickOutAndHandOverTheLeadAcrossRestarts) {
  if (GetParam()) return;  // The regional channel names its accounts itself, so the second one is not for it.
  game.server().addAccount("bobbyb01", Journey::kPassword, Preset::kLate, "Bobby");
  game.login();
  clan_steps::foundClan(game, "Wolfpack");
  const int clanId = g_mainPlayer.clanId_;

  game.comeBack("bobbyb01");
  findAndJoin("wolf", "Wolfpack");
  EXPECT_EQ(g_mainPlayer.clanId_, clanId);

  // The leader kicks him out while he is away; the reason waits for him.
  game.comeBack();
  openMemberPopup("Bobby");
  EXPECT_EQ(ui_visit_t::g_layer->buttonKeys().size(), 7u);
  shot("clan_leader_popup");
  game.tap(text("ui_top_clans_players_t_clanKickOut"));
  shot("clan_kick_out");
  game.fill(1, "Too quiet");
  game.tap(text("ui_okCancelLayer_ok"));
  game.waitUntil("the row to go", [] { return ui_top_clans_players_t::kickOutList.size() == 1; });
  closeClanScreen();

  game.comeBack("bobbyb01");
  EXPECT_EQ(g_mainPlayer.clanId_, 0);
  ASSERT_FALSE(global::inBox.empty());
  EXPECT_EQ(global::inBox.back().reason, "Too quiet");
  findAndJoin("wolf", "Wolfpack");

  game.comeBack();
  openMemberPopup("Bobby");
  game.tap(text("ui_top_clans_players_t_transfer"));
  game.tap(text("ui_okCancelLayer_ok"));
  game.waitUntil("the lead to pass", [] { return !g_mainPlayer.isLeader_; });

  game.restartServer();
  game.comeBack();
  EXPECT_EQ(g_mainPlayer.clanId_, clanId);
  EXPECT_FALSE(g_mainPlayer.isLeader_);
  game.comeBack("bobbyb01");
  EXPECT_EQ(g_mainPlayer.clanId_, clanId);
  EXPECT_TRUE(g_mainPlayer.isLeader_);

  game.comeBack();  // The question to leave is asked inside the clan screen.
  openClanScreen();
  game.tap(text("ui_top_clans_node_t_leave"));
  shot("clan_leave");
  game.tap(text("ui_okCancelLayer_ok"));
  game.waitUntil("the clan to be left", [] { return g_mainPlayer.clanId_ == 0; });
}

// The mates who helped a veteran while it was away are its friends: from the login on, their pop-ups offer to end the
// friendship and the other mates' to begin one, without the friend screen opened first.
class VeteransClan : public testing::TestWithParam<bool> {
 protected:
  VeteransClan() : veteran({.preset = Preset::kVeteran, .regional = GetParam()}) {}

  Journey veteran;
};

TEST_P(VeteransClan, PopUpsKnowWhichMatesAreFriends) {
  veteran.login();
  std::vector<int> friends;
  veteran.server().editWorld([&](server::Exchange& exchange) {
    friends = server::FriendStore(exchange.store().database()).friendsOf(g_mainPlayer.playerId_);
  });
  ASSERT_FALSE(friends.empty());
  veteran.tap("home_icon_2/close.png");  // The raids while away greet it first.
  veteran.frames(2);
  veteran.selectBuilding(ALLIANCE_CASTLE_TYPE);
  veteran.tap(kClanButton);
  veteran.waitUntil("the members",
                    [] { return ui_top_clans_players_t::g_layer && ui_top_clans_players_t::g_layer->clan(); });
  // The rows in sight.
  constexpr int kShownRows = 4;
  std::vector<ClanMember> members = ui_top_clans_players_t::g_layer->clan()->members;
  members.resize(std::min<std::size_t>(members.size(), kShownRows));
  std::set<bool> offered;
  for (const ClanMember& member : members) {
    if (member.playerId == g_mainPlayer.playerId_) continue;
    SCOPED_TRACE(member.playerName);
    const bool isFriend = std::ranges::count(friends, member.playerId) != 0;
    veteran.tap(member.playerName);
    veteran.waitUntil("the pop-up", [] { return static_cast<bool>(ui_visit_t::g_layer); });
    const std::vector<std::string>& keys = ui_visit_t::g_layer->buttonKeys();
    EXPECT_EQ(std::ranges::count(keys, "ui_friend_t_delFriend"), isFriend ? 1 : 0);
    EXPECT_EQ(std::ranges::count(keys, "ui_friend_t_addFriend"), isFriend ? 0 : 1);
    offered.insert(isFriend);
    veteran.tap(Point{512, 20});  // Outside, which closes it.
  }
  EXPECT_THAT(offered, testing::SizeIs(2));
}

INSTANTIATE_TEST_SUITE_P(Editions, Clans, testing::Bool(),
                         [](const auto& edition) { return edition.param ? "vi" : "en"; });
INSTANTIATE_TEST_SUITE_P(Editions, VeteransClan, testing::Bool(),
                         [](const auto& edition) { return edition.param ? "vi" : "en"; });

}  // namespace
}  // namespace stockade
