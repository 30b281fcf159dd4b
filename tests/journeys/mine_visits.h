// The way into a friend's mine by touches, which the mine's journey and the two players' journey both take.
#pragma once

#include <optional>
#include <string>

#include "foundation/text/text_tools.h"
#include "screens/mine/mine_heap_layer.h"
#include "tests/support/drive/journey.h"

namespace stockade::mine_visits {

// The map zoomed right out shows the mine's door at the top right.
inline constexpr Point kZoomAt{512, 384};
inline constexpr double kZoomOut = -30;
inline constexpr Point kDoorPixel{935, 200};
inline constexpr Point kCaveClose{986, 38};

// From the map to the own cave, its list of friends and the mine of the one named. Returns where that mine's bread
// button stands, from the board's top, or nothing where no bread can be given.
inline std::optional<Point> visitFriendsMine(Journey& game, const std::string& friendName) {
  game.play(7);
  game.wheel(kZoomAt, kZoomOut);
  game.frames(10);
  game.tap(kDoorPixel);
  game.waitFor(text("ui_mine_help"));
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

}  // namespace stockade::mine_visits
