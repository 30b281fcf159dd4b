// The way into a friend's mine by touches, which the mine's journey and the two players' journey both take.
#pragma once

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/text/text_tools.h"
#include "screens/mine/mine_heap_layer.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/processes.h"

namespace stockade::mine_visits {

// The map zoomed right out shows the mine's door at the top right.
inline constexpr Point kZoomAt{512, 384};
inline constexpr double kZoomOut = -30;
inline constexpr Point kDoorPixel{935, 200};
inline constexpr Point kCaveClose{986, 38};

// From the map to the own cave.
inline void openOwnCave(Journey& game) {
  game.wheel(kZoomAt, kZoomOut);
  game.frames(10);
  game.tap(kDoorPixel);
  game.waitFor(text("ui_mine_help"));
}

// From the map to the own cave, its list of friends and the mine of the one named. Returns where that mine's bread
// button stands, from the board's top, or nothing where no bread can be given.
inline std::optional<Point> visitFriendsMine(Journey& game, const std::string& friendName) {
  game.play(7);
  openOwnCave(game);
  game.tap("gemstone_mine/friends2.png");
  game.waitFor(friendName);
  game.play(1);
  game.tap(friendName);
  game.waitFor(text("ui_mine_back_my_mine"));
  if (!ui_mineheap_layer_t::g_layer) return std::nullopt;
  const Node* gift = ui_mineheap_layer_t::g_layer->sendFoodButton();
  if (!gift) return std::nullopt;
  return Point{gift->worldBounds().center().x, kBoard.height - gift->worldBounds().center().y};
}

// Gives the bread at `giftAt` in the mine that visitFriendsMine opened, and goes back to the own cave.
inline void giveBread(Journey& game, Point giftAt) {
  game.tap(giftAt);
  game.play(1);
  EXPECT_FALSE(ui_mineheap_layer_t::g_layer->sendFoodButton()) << "the bread was not given";
  game.tap(text("ui_mine_back_my_mine"));
  game.frames(5);
}

// The commands for a friend in another process who has just been given bread by `giver`: from the map to the own
// cave, where the gift is told, then through the list of friends to the first one's mine, where the bread button
// stands at `giftAt` as it did in the giver's view, and bread is given back.
inline std::vector<std::string> giveBackCommands(const std::string& giver, Point giftAt) {
  const Point firstFriend{kBoard.width - 152, 188};
  return {fmt::format("wheel {} {} {}", kZoomAt.x, kZoomAt.y, kZoomOut),
          "frames 10",
          fmt::format("tap {} {}", kDoorPixel.x, kDoorPixel.y),
          "wait " + inQuotes(text("ui_mine_give_you")),
          "wait " + inQuotes(giver),
          "tap " + inQuotes("gemstone_mine/friends2.png"),
          "frames 40",
          fmt::format("tap {} {}", firstFriend.x, firstFriend.y),
          "wait " + inQuotes(text("ui_mine_back_my_mine")),
          fmt::format("tap {} {}", giftAt.x, giftAt.y),
          "frames 30"};
}

}  // namespace stockade::mine_visits
