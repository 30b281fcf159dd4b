// The mine cave by touches: the door of the map opens it with no spinner when the server answers, a heap is dug
// after its dialog, and the gems and gold agree with the server's books. Two friends visit each other's mines and
// give each other bread.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "config/tables/mine.h"
#include "screens/mine/mine_heap_layer.h"
#include "screens/mine/mine_screen.h"
#include "session/mine/dig_prices.h"
#include "session/mine/mine.h"
#include "session/player/player.h"
#include "tests/journeys/friend_steps.h"
#include "tests/journeys/mine_visits.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/processes.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

using namespace mine_visits;

class MineCave : public testing::TestWithParam<bool> {
 protected:
  MineCave() : game({.preset = Preset::kLate, .regional = GetParam()}) {}

  void shot(std::string_view name) { game.keepShot(name); }
  void open() {
    game.play(7);  // The stars of a new achievement, which greet a late account, have flown off by then.
    game.wheel(kZoomAt, kZoomOut);
    game.frames(10);
    game.tap(kDoorPixel);
    game.waitFor(text("ui_mine_help"));
  }

  // Both ways, from the friends' search.
  void befriend(const std::string& name) {
    game.tap("home_icon_2/friends.png");
    game.waitFor(text("ui_friend_t_friend"));
    game.frames(3);
    friend_steps::befriend(game, name);
    game.tap("home_icon_2/close.png");
    game.frames(2);
  }
  std::string nameOfThePlayer() const { return game.serverPlayer().profile.name; }

  // From the cave's list of friends to that friend's mine, where bread is given.
  void giveBreadTo(const std::string& name, std::string_view shotName) {
    game.tap("gemstone_mine/friends2.png");
    game.waitFor(name);
    game.play(1);
    game.tap(name);
    game.waitFor(text("ui_mine_title_content", name));
    game.waitFor(text("ui_mine_back_my_mine"));
    ASSERT_TRUE(ui_mineheap_layer_t::g_layer);
    Node* gift = ui_mineheap_layer_t::g_layer->sendFoodButton();
    ASSERT_TRUE(gift) << "no bread to give";
    game.play(1);
    shot(shotName);
    const Point middle = gift->worldBounds().center();
    game.tap(Point{middle.x, kBoard.height - middle.y});  // In the shot's pixels, from the top.
    game.play(1);
    EXPECT_FALSE(ui_mineheap_layer_t::g_layer->sendFoodButton()) << "the bread was not given";
    game.tap(text("ui_mine_back_my_mine"));
    game.frames(5);
  }

  Journey game;
};

TEST_P(MineCave, TheDoorOpensTheCaveAndAHeapIsDugAfterItsDialog) {
  game.login();
  open();
  EXPECT_FALSE(ui_mine_layer_t::g_mineLayer->waitingShown());
  shot("mine");
  ASSERT_FALSE(mine::mineHeap.empty());
  const auto [slot, kind] =
      *std::ranges::find_if(mine::mineHeap, [](const auto& heap) { return heap.second == MINE_SMALL; });
  const int gems = mine::calGemWithCount(config::mine_info_config().at(kind).expend_power);
  const int gemsBefore = g_mainPlayer.gem_;
  const Point heap = mine_coordinate[slot - 1];
  game.tap(Point{heap.x + 3, kBoard.height - (heap.y - 10)});
  game.waitFor(text("ui_dig_mine_tips_title", text("ui_mine_type_small")));
  shot("mine_dig");
  game.tap(text("ui_okCancelLayer_ok"));
  game.play(3);
  EXPECT_EQ(g_mainPlayer.gem_, gemsBefore - gems);
  EXPECT_EQ(game.serverPlayer().mine.heaps, mine::mineHeap);

  game.tap(text("ui_mine_help"));
  game.waitFor(text("ui_mine_help_content_1"));
  shot("mine_help");
  game.tap("home_icon_2/close.png");
  game.frames(5);

  // Without friends the list asks the player to find some.
  game.tap("gemstone_mine/friends2.png");
  game.waitFor(text("ui_mine_search_friend_tips"));
  game.play(1);
  shot("mine_friends");
}

TEST_P(MineCave, TwoFriendsVisitEachOthersMinesAndGiveEachOtherBread) {
  game.login("tester");
  const std::string tester = nameOfThePlayer();
  const std::string testerAccount = game.account();
  game.comeBack("friend01");
  const std::string ally = nameOfThePlayer();
  befriend(tester);
  game.comeBack("tester");
  befriend(ally);

  open();
  giveBreadTo(ally, "mine_friend_mine");
  EXPECT_EQ(game.server().player(testerAccount).mine.fedToday.size(), 1u);

  game.comeBack("friend01");
  open();
  // The gift waits in the strip of records, with a free dig.
  game.waitFor(tester);
  game.waitFor(text("ui_mine_give_you"));
  ASSERT_TRUE(ui_mineheap_layer_t::g_layer);
  EXPECT_TRUE(ui_mineheap_layer_t::g_layer->freeDigButton());
  EXPECT_EQ(mine::foods.at(FOOD_BREAD).num, 1);
  game.play(1);
  shot("mine_gift_received");
  giveBreadTo(tester, "mine_friend_mine_back");

  const server::Player ann = game.server().player(testerAccount);
  EXPECT_EQ(ann.mine.bread, 1);
  ASSERT_EQ(ann.mine.gifts.size(), 1u);
  EXPECT_EQ(ann.mine.gifts.front().senderName, ally);
  EXPECT_TRUE(ann.mine.freeDig);
}

INSTANTIATE_TEST_SUITE_P(Editions, MineCave, testing::Bool());

// Both on line at once, each in a process of its own: the bread given in one mine shows in the other's records.
TEST(MineTwoPlayers, EachGivesTheOtherBreadWhileBothPlay) {
  ServerProcess server({"--preset", "late"});
  DriveProcess bob(server.servicesUrl());
  bob.run("login bobbyb01");
  Journey ann({.preset = Preset::kLate, .services = server.servicesUrl()});
  ann.login("annabel1");

  ann.tap("home_icon_2/friends.png");
  ann.waitFor(text("ui_friend_t_friend"));
  ann.frames(3);
  friend_steps::befriend(ann, "bobbyb01");
  ann.tap("home_icon_2/close.png");
  std::vector<std::string> steps{"tap " + inQuotes("home_icon_2/friends.png"), "frames 3"};
  std::ranges::move(friend_steps::befriendCommands("annabel1"), std::back_inserter(steps));
  steps.insert(steps.end(), {"tap " + inQuotes("home_icon_2/close.png"), "frames 2"});
  for (const std::string& step : steps) bob.run(step);

  const std::optional<Point> giftAt = mine_visits::visitFriendsMine(ann, "bobbyb01");
  ASSERT_TRUE(giftAt);
  mine_visits::giveBread(ann, *giftAt);

  // Bob finds Ann's bread in his cave, and gives one back from her mine, first in his list.
  for (const std::string& step : mine_visits::giveBackCommands("annabel1", *giftAt)) bob.run(step);

  // Word of a gift comes as a free dig; its record, with the next opening of the cave.
  ann.waitUntil("Bob's bread",
                [] { return ui_mineheap_layer_t::g_layer && ui_mineheap_layer_t::g_layer->freeDigButton(); });
  ann.tap(kCaveClose);
  ann.frames(5);
  ann.tap(kDoorPixel);
  ann.waitFor(text("ui_mine_give_you"));
  ASSERT_FALSE(mine::sendFoodInfo.empty());
  EXPECT_EQ(mine::sendFoodInfo.back().senderName, "bobbyb01");
}

}  // namespace
}  // namespace stockade
