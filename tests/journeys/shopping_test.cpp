/*
 * Buys, uses and sells goods by touches in the client, then checks that the client's own sums
 * match what the server has stored. The helpers drive the shop and the backpack, and let some
 * frames pass between touches for windows to open and purchases to go through. Both tests then
 * compare the purse, the storages and the bag before and after a restart of the server and a new
 * login, so a change that only the client made shows up there.
 */
#include <gmock/gmock.h>

#include "config/tables/activities.h"
#include "config/tables/shop.h"
#include "config/text.h"
#include "screens/shop/shop_screen.h"
#include "server/player/player.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"
#include "tools/sight/sight.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/pieces/badges.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// What the client reckons by itself, and must find again in what the server has stored.
auto books() {
  return std::tuple(g_mainPlayer.GetResource(COST_GOLD).stored, g_mainPlayer.GetResource(COST_ELIXIR).stored,
                    g_mainPlayer.gem_, g_mainPlayer.bag_);
}

void expectBooksAreKept(Journey& game) {
  // The second of play before the snapshot gives requests under way time to settle; after the
  // restart the client can only be told what was stored.
  game.play(1);
  const auto before = books();
  game.restartServer();
  game.comeBack();
  game.play(1);
  EXPECT_EQ(books(), before);
}

void buyForGems(Journey& game, std::string_view category, int offerId) {
  game.tap("shop.png");
  game.tap(category);
  game.tap(config::shop().at(offerId).icon);
  // The confirming dialog needs these frames to appear, as g_layer is followed without a check on
  // the next line.
  game.frames(10);
  game.tap(flipped(ui_sureLayer_t::g_layer->okButton().worldBounds().center()));
  game.frames(10);
  EXPECT_FALSE(ui_shop_layer_t::g_layer);
}

void handleGoods(Journey& game, int goodsId, std::string_view actionKey) {
  game.tap(goodsIconFrame(goodsId));
  game.tap(text(actionKey));
  game.tap(text("ui_okCancelLayer_ok"));
  game.play(1);
}

TEST(Shopping, RefillsAShieldAndTheDailyPack) {
  Journey game({.preset = Preset::kLate, .regional = true});
  game.login();
  // The first top-up's icon takes the daily pack's place until its gift has been claimed.
  game.editPlayer([](server::Player& player) {
    player.activities.toppedUp = 100;
    player.activities.topUpGiftsTaken = {ACTIVITY_FIRST_TOP_UP};
  });
  game.comeBack();
  buyForGems(game, "shop/wealth_sort.png", 100);
  buyForGems(game, "shop/wealth_sort.png", 102);
  EXPECT_TRUE(g_mainPlayer.getStorageIsFull(COST_GOLD));
  buyForGems(game, "shop/shield_sort.png", 601);

  const int candles = g_mainPlayer.getBagItemsFromId(22);
  game.tap("home_icon_2/Preferential.png");
  game.tap(text("daily_pack_buy"));
  game.play(1);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(22), candles + 10);
  EXPECT_FALSE(game.shows(text("daily_pack_buy")));

  expectBooksAreKept(game);
  EXPECT_FALSE(game.shows("home_icon_2/Preferential.png"));
  EXPECT_GT(g_mainPlayer.shieldTime_, 9 * 3600);
  game.tap("shop.png");
  game.tap("shop/shield_sort.png");
  game.tap(config::shop().at(601).icon);
  // The shield bought above has started a wait, so the same offer is now answered with a warning
  // instead of a sale.
  game.waitFor(text("ui_shop_cold_time_warning"));
}

TEST(Shopping, OpensBoxesSellsGoodsAndHiresHeroes) {
  constexpr int kPurse = 1;
  constexpr int kCoffer = 92;
  constexpr int kStocking = 113;
  constexpr GridCell kOutskirts{2, 20};  // A station is offered near the middle of the window.
  Journey game({.preset = Preset::kLate});
  game.login();
  game.showTile(kOutskirts);
  game.tap("home_icon_2/backpack.png");
  handleGoods(game, kStocking, "stringUse");
  handleGoods(game, kPurse, "stringUse");
  handleGoods(game, kCoffer, "ui_objAttrLayer_sellButton");
  for (const int gone : {kStocking, kPurse, kCoffer}) EXPECT_FALSE(game.shows(goodsIconFrame(gone))) << gone;

  // Two hero goods are used in turn. The first finds no hero to replace and leaves 1 in the bag;
  // the second asks about the old hero, which takes one more confirmation, and leaves 0.
  for (const bool replaces : {false, true}) {
    handleGoods(game, kHeroGoodsId, "stringUse");
    EXPECT_EQ(game.shows(text("use_add_hero_replace_old")), replaces);
    if (replaces) game.tap(text("ui_okCancelLayer_ok"));
    game.play(1);
    game.tap("dagou.png");
    game.play(1);
    EXPECT_EQ(g_mainPlayer.getBagItemsFromId(kHeroGoodsId), replaces ? 0 : 1);
    game.tapTile({0, 20});
    game.tap("home_icon_2/backpack.png");
  }
  expectBooksAreKept(game);
}

}  // namespace
}  // namespace stockade
