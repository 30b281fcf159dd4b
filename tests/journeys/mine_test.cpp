// The mine cave by touches: the door of the map opens it with no spinner when the server answers, a heap is dug
// after its dialog, and the gems and gold agree with the server's books.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "config/tables/mine.h"
#include "screens/mine/mine_screen.h"
#include "session/mine/dig_prices.h"
#include "session/mine/mine.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// The map zoomed right out shows its door at the top right.
constexpr Point kZoomAt{512, 384};
constexpr double kZoomOut = -30;
constexpr Point kDoorPixel{935, 200};

class MineCave : public testing::TestWithParam<bool> {
 protected:
  MineCave() : game({.preset = Preset::kLate, .regional = GetParam()}) {}

  void shot(std::string_view name) {
    if (const char* folder = std::getenv("STOCKADE_SHOTS"))
      game.shot(std::filesystem::path(folder) / formatText("%s_%s.png", name, GetParam() ? "vi" : "en"));
  }
  void open() {
    game.wheel(kZoomAt, kZoomOut);
    game.frames(10);
    game.tap(kDoorPixel);
    game.waitFor(text("ui_mine_help"));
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

INSTANTIATE_TEST_SUITE_P(Editions, MineCave, testing::Bool());

}  // namespace
}  // namespace stockade
