// Two players on one server in a process of its own, as clan mates: one founds a clan and the other joins it, asks for
// troops and is given them from the chat, and the two befriend each other, one from the chat and one from the search.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "config/pictures.h"
#include "config/tables/army.h"
#include "foundation/text/text_tools.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/donation_popup.h"
#include "screens/friends/friend_screen.h"
#include "session/battle/battle_state.h"
#include "session/chat/chat_store.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/journeys/clan_steps.h"
#include "tests/journeys/friend_steps.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/processes.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

void shot(Journey& game, std::string_view name) {
  if (!Journey::keepsShots()) return;
  game.frames(10);
  game.keepShot(name);
}

TEST(ClanMates, OneAsksForTroopsTheOtherGivesThemAndTheyBefriendEachOther) {
  ServerProcess server({"--preset", "late"});
  Journey ann({.preset = Preset::kLate, .services = server.servicesUrl()});
  ann.login("annabel1");
  clan_steps::foundClan(ann, "Wolfpack");
  ann.play(3);
  ann.tapTile({22, 2});  // Open ground, which puts the castle's action bar away.

  DriveProcess bob(server.servicesUrl());
  bob.run("login bobbyb01");
  bob.run(fmt::format("select {}", static_cast<int>(ALLIANCE_CASTLE_TYPE)));
  bob.run("tap \"home_icon_2/alliance.png\"");
  bob.run("tap " + inQuotes(text("ui_join_clan_t_searchClans")));
  bob.run("fill 1 \"wolf\"");
  bob.run("tap " + inQuotes(text("ui_search_clans_t_search")));
  bob.run("tap \"Wolfpack\"");
  bob.run("tap " + inQuotes(text("ui_join_clan_t_join")));
  bob.run("wait " + inQuotes(text("successJoinClan")));
  bob.run("frames 90");
  bob.run(fmt::format("select {}", static_cast<int>(ALLIANCE_CASTLE_TYPE)));
  bob.run("tap \"home_icon_2/request.png\"");
  bob.run("frames 5");

  // Ann gives one unit from the call in her clan chat; it leaves her camps at once.
  ann.tap("home_icon_2/chat_icon.png");
  ann.tap(text("ui_chat_t_clan_button"));
  ann.waitFor(text("chat_msg_node_t_donateButton"));
  shot(ann, "chat_clan_call");
  ann.tap(text("chat_msg_node_t_donateButton"));
  ASSERT_TRUE(ui_donate_layer_t::g_layer);
  shot(ann, "chat_donation");
  const int type = clan_steps::troopThatFits(ui_donate_layer_t::g_layer->need());
  ASSERT_GT(type, 0);
  const int before = global::armyData_[type].count;
  ann.tap(std::string(global::soldierRes(type)));
  EXPECT_EQ(global::armyData_[type].count, before - 1);
  const ChatRecord call = ChatStore::running()->list(CLAN_CHAT).back();
  EXPECT_EQ(call->myDonateCount, 1);
  EXPECT_GT(call->presentAmount, 0);

  // The unit reaches Bob's castle, and he is told who gave it.
  const int level = global::homeData.armyLevel.contains(type) ? global::homeData.armyLevel.at(type) : 1;
  bob.run("wait " + inQuotes(text("receiveDonate", "annabel1", global::armyConfig(type, level)->name)));

  // Ann asks Bob to be her friend from his row, and he takes her from the players the search offers him.
  if (ui_donate_layer_t::g_layer) ann.tap(Point{512, 20});  // Outside, which closes it.
  ann.frames(2);
  ann.tap("chat/tips_icon.png");
  ann.tap(text("ui_friend_t_addFriend"));
  ann.waitFor(text("successAddFriend"));
  ann.tap("home_icon_2/close.png");
  ann.frames(5);
  ASSERT_FALSE(ui_chat_t::instance);

  bob.run("restart");  // Back to a home with no building chosen.
  bob.run("login bobbyb01");
  bob.run("tap \"home_icon_2/friends.png\"");
  for (const std::string& step : friend_steps::befriendCommands("annabel1")) bob.run(step);
  bob.run("tap " + inQuotes(text("ui_friend_t_friend")));
  bob.run("wait \"annabel1\"");

  if (!ann.shows("home_icon_2/friends.png")) ann.tap("home_icon_2/cross_ground.png");  // The HUD's folded menu.
  ann.tap("home_icon_2/friends.png");
  ann.waitFor("bobbyb01");
  ASSERT_EQ(global::playerFriendsData.data.size(), 1u);
  EXPECT_EQ(global::playerFriendsData.data[0].playerName, "bobbyb01");
  EXPECT_EQ(global::playerFriendsData.data[0].isMutualFriend, 1);
  shot(ann, "friends_mutual");
}

}  // namespace
}  // namespace stockade
