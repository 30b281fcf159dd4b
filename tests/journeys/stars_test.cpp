// The lucky star screens, reached by touches in both editions: a star is equipped by dragging, divined, picked up
// into the bag and bought for star points, and the server keeps each change.
#include <gmock/gmock.h>

#include <algorithm>

#include "config/text.h"
#include "foundation/text/text_format.h"
#include "screens/stars/astrology_screen.h"
#include "screens/stars/credits_exchange_screen.h"
#include "screens/stars/star_equipment_screen.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kDimHourglass = 6;      // In the late village's bag, at its sixth place.
constexpr int kFirstClosedHole = 11;  // The late village has two rows of its star bag open.

// From the board's points to those of a shot.
Point onShot(Point world) { return {world.x, kBoard.height - world.y}; }

const server::OwnedStar* ownedStar(const server::Player& player, int id) {
  const auto found = std::ranges::find(player.stars.owned, id, &server::OwnedStar::id);
  return found == player.stars.owned.end() ? nullptr : &*found;
}

class Stars : public testing::TestWithParam<bool> {
 protected:
  bool regional() const { return GetParam(); }
  void shot(Journey& game, std::string_view name) const { game.keepShot(name); }
};

TEST_P(Stars, AStarIsDraggedOntoTheHeroDivinedPickedUpAndBought) {
  Journey game({.preset = Preset::kLate, .regional = regional()});
  game.login();
  game.editPlayer([](server::Player& player) { player.starPoints = 350; });
  game.comeBack();

  game.tap("home_icon_2/astrology.png");
  game.waitFor(text("energyPackage"));
  shot(game, "star_equipment");
  const ui_star_equipment_t& equipment = *ui_star_equipment_t::g_layer;
  game.drag(onShot(equipment.worldOf(kDimHourglass)), onShot(equipment.worldOf(23)));
  game.play(1);
  shot(game, "star_equipped");
  const server::Player stored = game.serverPlayer();  // The star below points into it.
  const server::OwnedStar* worn = ownedStar(stored, kDimHourglass);
  ASSERT_TRUE(worn);
  EXPECT_EQ(worn->equipType, EQUIP_STAR_TYPE_HERO);
  EXPECT_EQ(worn->hole, 3);

  game.tap(onShot(equipment.worldOf(1)));
  game.play(0.3);
  EXPECT_TRUE(equipment.popup().isOpen());
  shot(game, "star_info");
  game.drag(onShot(equipment.worldOf(2)), onShot(equipment.worldOf(3)));
  game.play(0.5);
  EXPECT_TRUE(g_mainPlayer.MergeLock);
  shot(game, "star_merge_question");
  game.tap(text("ui_okCancelLayer_cancel"));
  game.play(0.5);
  EXPECT_FALSE(g_mainPlayer.MergeLock);
  game.tap(onShot(equipment.worldOf(kFirstClosedHole)));
  game.play(0.5);
  shot(game, "star_row_offer");
  game.tap(text("ui_okCancelLayer_cancel"));
  game.play(0.5);
  EXPECT_EQ(game.serverPlayer().stars.openRows, 2);

  game.tap(text("astrology"));
  game.waitFor(text("aKeyToAstrology"));
  shot(game, "divination");
  const std::size_t booth = g_mainPlayer.star_booth_.size();
  game.tap("astrology_warrior.png");
  game.play(1);
  EXPECT_EQ(g_mainPlayer.star_booth_.size(), booth + 1);
  EXPECT_EQ(game.serverPlayer().stars.booth.size(), booth + 1);
  game.tap(text("pickAstrologyStar"));
  game.play(0.8);
  shot(game, "divination_pick");
  game.play(3);
  EXPECT_TRUE(game.serverPlayer().stars.booth.empty());
  EXPECT_TRUE(ui_astrology_t::g_layer->shownStars().empty());

  // One key divines again and again, until the booth is full or the last stargazer has come.
  game.tap(text("aKeyToAstrology"));
  game.play(1.2);
  EXPECT_TRUE(game.shows(text("stopAnstrology")));
  shot(game, "divination_one_key");
  game.play(20);
  EXPECT_TRUE(game.shows(text("aKeyToAstrology")));
  const server::Player divined = game.serverPlayer();
  EXPECT_TRUE(divined.stars.booth.size() == 16 || std::ranges::count(divined.stars.stargazers, 5) > 0);
  EXPECT_EQ(g_mainPlayer.star_booth_.size(), divined.stars.booth.size());
  shot(game, "divination_one_key_done");

  game.tap(text("energyPackage"));
  game.waitFor(text("aKeyToSynthesize"));
  game.tap(text("exchangeButton"));
  game.waitFor(text("creditsExchange"));
  shot(game, "star_exchange");
  const Node* exchange =
      ui_credits_exchange_t::g_layer->exposed(fmt::format("exchange{}", creditsExchangeList().front()->id));
  ASSERT_TRUE(exchange);
  game.tap(onShot(exchange->worldBounds().center()));
  game.play(1);
  EXPECT_EQ(game.serverPlayer().starPoints, 350 - creditsExchangeList().front()->worth_point);
  EXPECT_EQ(g_mainPlayer.PlayerStarPoint, game.serverPlayer().starPoints);
  EXPECT_TRUE(game.shows(std::to_string(g_mainPlayer.PlayerStarPoint)));
}

INSTANTIATE_TEST_SUITE_P(BothEditions, Stars, testing::Bool());

}  // namespace
}  // namespace stockade
