// The hero screens and the goddess's blessing, reached by touches in both editions.
#include <gmock/gmock.h>

#include <ranges>

#include "config/pictures.h"
#include "config/text.h"
#include "foundation/text/text_format.h"
#include "logic/objects/hero.h"
#include "logic/village.h"
#include "screens/blessing/blessing_screen.h"
#include "screens/blessing/communion_dialog.h"
#include "screens/heroes/hero_exchange.h"
#include "screens/heroes/hero_selection.h"
#include "screens/heroes/hero_window.h"
#include "screens/shop/shop_screen.h"
#include "server/player/heroes.h"
#include "session/clan/clan.h"
#include "session/net/resmng.h"
#include "session/player/bag.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/drive/journey.h"
#include "tools/sight/sight.h"
#include "village/land/land.h"
#include "widgets/pieces/badges.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// One test burns twenty of them, and 30 - 20 leaves ten, so the bag still has this entry when at()
// reads it again.
constexpr int kWishingCandle = 22;  // The late village's bag holds thirty.
constexpr int kOakshield = 1;       // A made-up clan that anyone may join.
constexpr GridCell kOutskirts{2, 20};
constexpr int kCalledStation = 1;     // After the own hero's.
constexpr double kBannerSeconds = 6;  // Until the achievements earned at the login have been announced.

// The parameter is the edition and is passed to the Journey that each test builds for itself, so
// the tests share no game through the fixture. testing::Bool() runs each test twice, with false
// and with true.
class Heroes : public testing::TestWithParam<bool> {
 protected:
  bool regional() const { return GetParam(); }
};

TEST_P(Heroes, ANewChiefChoosesAHeroThatStaysChosen) {
  Journey game({.regional = regional()});
  game.login();
  // The edit changes the server's record of the player. As in the other tests that edit, comeBack
  // follows before the screens are judged.
  game.editPlayer([](server::Player& player) {
    player.level = 10;
    for (server::Hero& hero : player.heroes) hero.rowId = 10;  // The starting hero at its last level.
  });
  game.comeBack();
  game.play(3);
  // Nothing was tapped, so the selection has to open by itself after the return. The assertion
  // stops the test here because the touches below need the layer.
  ASSERT_TRUE(CUIHeroSelect::g_layer);
  game.keepShot("hero_selection");
  // A pull of 30 to the right brings the neighbouring hero to the front, and the two seconds after
  // it let the movement end before the choice is made.
  game.drag({300, 500}, {330, 500});
  game.play(2);
  // Two buttons in a row carry this same text: the first takes the hero in front, the second
  // answers the question that follows. The wait between them lets the question open.
  game.tap(text("ui_okCancelLayer_ok"));
  game.play(0.5);
  game.keepShot("hero_confirmation");
  game.tap(text("ui_okCancelLayer_ok"));
  game.play(2);
  EXPECT_FALSE(CUIHeroSelect::g_layer);
  // The server keeps a row of the hero table, and a row stands for a level as well as a type, so
  // the type is looked up before it is compared.
  const int chosen = config::hero_config().at(game.serverPlayer().heroes.front().rowId).type;
  EXPECT_EQ(chosen, 2);  // The attack hero came round from the left.

  game.comeBack();
  game.play(3);
  EXPECT_FALSE(CUIHeroSelect::g_layer);  // The choice is made once.
  EXPECT_EQ(land_t::current()->village().GetMyHero()->GetHeroType(), 2);
}

TEST_P(Heroes, AClanMatesHeroIsCalledToAStationOfItsOwn) {
  Journey game({.preset = server::Preset::kLate, .regional = regional()});
  game.login();
  // The clan is joined by a packet, without going through the clan screens, and the game is given
  // a second before the return.
  resmng::sendGsData(gamesvr::packJoinClan(kOakshield));
  game.play(1);
  game.comeBack();
  game.selectBuilding(ALLIANCE_CASTLE_TYPE);
  game.tap("home_icon_2/alliance.png");
  game.tap(text("allianceHero"));
  game.waitFor("hero_exchange_callBtn_bg.png");
  game.keepShot("clan_heroes");
  game.tap("home_icon_2/close.png");
  game.play(0.5);
  game.selectBuilding(BARRACKS_TYPE);
  game.tap("home_icon_2/trainTroops.png");
  game.tap(text("ui_hero_callHero_Title"));
  game.waitFor("hero_exchange_callBtn_bg.png");
  game.keepShot("hero_exchange");

  ASSERT_TRUE(CUIHeroExchange::g_layer);
  game.tap("hero_exchange_heroItem_infoBtn.png");
  game.waitFor(text("ui_hero_attribute_move_speed_title"));
  game.keepShot("hero_exchange_detail");
  // This goes back from the details to the list. The list has to stay open, since the offers are
  // read from its layer next.
  game.tap("home_icon_2/comeback.png");
  game.play(0.5);

  const auto& offers = CUIHeroExchange::g_layer->offers();
  // The card is later tapped by name without any scrolling, so only offers on the first page will
  // do. With fewer offers than a page holds, take() simply yields them all.
  const auto firstPage = offers | std::views::take(CUIHeroExchange::kCardsInColumn * CUIHeroExchange::kColumnsInPage);
  // A usable offer has no rest left and belongs to another player, as the player's own hero cannot
  // stand for a clan mate's.
  const auto ready = std::ranges::find_if(firstPage, [](const OfferRef& offer) {
    return offer->restLeft() == 0 && offer->data.PlayerId != g_mainPlayer.playerId_;
  });
  ASSERT_NE(ready, firstPage.end());
  // A copy, because offers() is a reference into the layer that the next tap closes, while the
  // name and the table ids are needed until the end of the test.
  const clanHeroData called = (*ready)->data;
  game.tap("home_icon_2/close.png");
  game.showTile(kOutskirts);  // Free ground in sight, where the station can go.
  game.selectBuilding(BARRACKS_TYPE);
  game.tap("home_icon_2/trainTroops.png");
  game.tap(text("ui_hero_callHero_Title"));
  game.waitFor(called.Name);
  // The tap on the card only begins the placing of the station; the call is settled by the button
  // awaited next.
  game.tap(called.Name);
  game.waitFor("dagou.png");
  game.keepShot("hero_call_placement");
  game.tap("dagou.png");
  game.play(2);
  const CLogicHero* hero = land_t::current()->village().GetClanHero();
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->GetServerData().Name, called.Name);
  game.keepShot("hero_called");

  // The list marks the called hero's card with its tag, which leaves the card's count of calls in sight.
  game.selectBuilding(BARRACKS_TYPE);
  game.tap("home_icon_2/trainTroops.png");
  game.tap(text("ui_hero_callHero_Title"));
  game.waitFor("hero_exchange_heroItem_calledTag.png");
  game.keepShot("hero_exchange_called");
  const std::optional<Sighting> tag = lookFor("hero_exchange_heroItem_calledTag.png");
  ASSERT_TRUE(tag);
  // Every count label in sight is held against the tag, not just the one on the called hero's
  // card.
  for (const Sighting& seen : lookAround()) {
    if (seen.name == text("ui_hero_exchange_heroCalledCount")) {
      EXPECT_FALSE(seen.area.intersects(tag->area));
    }
  }
  game.tap("home_icon_2/close.png");
  game.play(0.5);

  // The called hero's station shows it as the clan mate's: its halo is told of, not offered for an upgrade.
  game.selectBuilding(HERO_STATION, kCalledStation);
  game.tap("home_icon_2/hero.png");
  // The title is the name, a space, the level label and the number joined directly to it, so a row
  // with lv 12 ends in the label followed by 12.
  game.waitFor(called.Name + " " + text("ui_hero_attribute_heroLevel") +
               std::to_string(config::hero_config().at(called.HeroConfigId).lv));
  game.keepShot("called_hero_detail");
  game.tap("home_icon_2/close.png");
  game.play(0.5);
  game.selectBuilding(HERO_STATION, kCalledStation);
  game.tap(global::haloIconOf(config::hero_config().at(called.HeroConfigId).halo_type));  // The HUD's, of its own halo.
  game.waitFor(text("ui_hero_halo_name") + " " + text("ui_hero_attribute_heroLevel") +
               std::to_string(config::halo_config().at(called.HaloConfigId).lv));
  game.keepShot("called_hero_halo");
  // This is the text by which the own hero's test recognises the upgrade panel, so its absence
  // shows that nothing is offered here.
  EXPECT_FALSE(game.shows(text("ui_hero_halo_update_costTime")));
}

TEST_P(Heroes, TheGoddessAnswersACommunion) {
  Journey game({.preset = server::Preset::kLate, .regional = regional()});
  game.login();
  game.editPlayer([](server::Player& player) { player.level = 25; });  // When the goddess button shows.
  game.comeBack();
  game.tap("home_icon_2/goddess_icon.png");
  game.waitFor(text("ui_bless_title"));
  // This picks the slot that is read as at(2) below, both in the client's list and in the
  // server's.
  game.tap("blessing/blessing_icon_2.png");
  game.keepShot("blessing");
  // Read before the communion starts, so that the gain can be measured against it.
  const int exp = global::homeData.tWish.at(2).Exp;
  game.tap("blessing/blessing_icon_communication.png");
  game.play(0.6);
  game.keepShot("blessing_communion");
  game.play(2);
  EXPECT_EQ(global::nFreeWishCnt, 1);
  EXPECT_GT(global::homeData.tWish.at(2).Exp, exp);
  // The client's figure and the server's must agree, not merely both grow.
  EXPECT_EQ(game.serverPlayer().blessings.slots.at(2).exp, global::homeData.tWish.at(2).Exp);
}

TEST_P(Heroes, TheOwnHeroShowsItsWindowAndStartsItsHalo) {
  Journey game({.preset = server::Preset::kLate, .regional = regional()});
  game.login();
  game.play(kBannerSeconds);
  // Without an index this selects the own hero's station; the called hero's needs kCalledStation.
  game.selectBuilding(HERO_STATION);
  game.tap("home_icon_2/hero.png");
  game.waitFor(text("ui_hero_attribute_move_speed_title"));
  game.keepShot("hero_detail");
  game.tap("home_icon_2/close.png");
  game.play(0.5);
  EXPECT_FALSE(game.shows(text("ui_hero_attribute_move_speed_title")));

  game.selectBuilding(HERO_STATION);
  game.tap("halo_icon_attack.png");  // The HUD's halo button, beside the station's bar.
  game.waitFor(text("ui_hero_halo_update_costTime"));
  game.keepShot("halo_upgrade");
  const server::Hero before = server::ownHero(game.serverPlayer());
  const HaloRow& halo = config::halo_config().at(before.haloId);
  // The button is found by its price, written with grouped digits. Gold is taken if the row has
  // it, otherwise elixir: with no gold and 5000 elixir, the number sought is 5000.
  game.tap(groupedDigits(halo.upgrade_cost.gold.value_or(halo.upgrade_cost.elixir.value_or(0))));
  game.play(1);
  EXPECT_TRUE(game.shows(text("ui_hero_halo_updating")));
  game.keepShot("halo_upgrading");
  EXPECT_GT(server::ownHero(game.serverPlayer()).haloWorkLeft, 0);
}

TEST_P(Heroes, AHeldCommunionAsksHowManyCandlesToBurn) {
  Journey game({.preset = server::Preset::kLate, .regional = regional()});
  game.login();
  game.editPlayer([](server::Player& player) {
    player.level = 25;
    // With the day's free wishes used up, the communions below have to be paid for in candles.
    player.today.freeWishes = DAILY_FREE_WISH_COUNT;
  });
  game.comeBack();
  game.tap("home_icon_2/goddess_icon.png");
  game.waitFor(text("ui_bless_title"));
  const std::optional<Sighting> button = lookFor("blessing/blessing_icon_communication.png");
  ASSERT_TRUE(button);
  // A sighting and a touch count the height from opposite edges of the board, hence the flip. A
  // short tap on this button communes once, while holding it for 1.5 seconds opens the dialog for
  // many.
  game.hold(flipped(button->area.center()), 1.5);
  game.play(0.5);
  ASSERT_TRUE(ui_mutil_communicate_t::g_layer);
  game.keepShot("blessing_many");
  const int candles = game.serverPlayer().bag.at(kWishingCandle);
  game.tap("backpack_add.png");
  game.play(0.2);
  // One tap on the plus must bring the number to 20, and the candle count checked below rests on
  // it.
  EXPECT_EQ(ui_mutil_communicate_t::g_layer->times(), 20);
  game.tap(text("ui_bless_double"));
  game.play(6);
  EXPECT_FALSE(ui_mutil_communicate_t::g_layer);
  EXPECT_EQ(game.serverPlayer().bag.at(kWishingCandle), candles - 20);
  // No slot was picked in this test, so the communions go to slot 1, unlike the test above, which
  // taps its way to slot 2.
  EXPECT_EQ(game.serverPlayer().blessings.slots.at(1).exp, global::homeData.tWish.at(1).Exp);

  // With no candles left either, the next communion is priced in gems.
  game.editPlayer([](server::Player& player) { player.bag.erase(kWishingCandle); });
  game.comeBack();
  game.tap("home_icon_2/goddess_icon.png");
  game.waitFor(text("ui_bless_title"));
  EXPECT_TRUE(game.shows("home_icon_2/jewel.png"));
  game.keepShot("blessing_gems");
}

TEST_P(Heroes, AHeroScrollTurnsTheHeroIntoTheOneInFront) {
  Journey game({.preset = server::Preset::kLate, .regional = regional()});
  game.login();
  game.play(kBannerSeconds);
  const int scrolls = game.serverPlayer().bag.at(kHeroSelectionGoodsId);
  game.tap("home_icon_2/backpack.png");
  game.tap(goodsIconFrame(kHeroSelectionGoodsId));
  game.tap(text("stringUse"));
  // The first of three such buttons agrees to use the scroll; the two after the shot choose the
  // hero in front and confirm the choice.
  game.tap(text("ui_okCancelLayer_ok"));
  game.play(1);
  ASSERT_TRUE(CUIHeroSelect::g_layer);
  game.keepShot("hero_transform");
  game.tap(text("ui_okCancelLayer_ok"));
  game.play(0.5);
  game.tap(text("ui_okCancelLayer_ok"));
  game.play(2);
  EXPECT_FALSE(CUIHeroSelect::g_layer);
  EXPECT_EQ(config::hero_config().at(server::ownHero(game.serverPlayer()).rowId).type, 3);  // The defender.
  EXPECT_EQ(game.serverPlayer().bag.at(kHeroSelectionGoodsId), scrolls - 1);
  // The server's bag and the client's must each have lost exactly one scroll.
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(kHeroSelectionGoodsId), scrolls - 1);
  // There is no comeBack in this test, so the village on screen has to change its hero while the
  // game runs on.
  EXPECT_EQ(land_t::current()->village().GetMyHero()->GetHeroType(), 3);
}

// A hero that rests, with the day's free revivals spent and no gems for the priced one: the question offers the shop.
TEST_P(Heroes, ARevivalShortOfGemsOffersTheShop) {
  Journey game({.preset = server::Preset::kLate, .regional = regional()});
  game.login();
  game.editPlayer([](server::Player& player) {
    // The VIP level is set before vip() is asked, so that the free revivals marked as spent are
    // the number that level 4 grants.
    player.vipLevel = 4;
    player.today.freeRevivals = player.vip().hero_renew_free_count;
    player.purse[COST_GEMS] = 0;
    server::ownHero(player).hp = 1;
  });
  game.comeBack();
  game.play(kBannerSeconds);
  game.selectBuilding(HERO_STATION);
  game.tap(text("ui_hero_resetNow"));
  game.waitFor(text("tipBuyGem"));
  EXPECT_FALSE(game.shows(text("attentionTitle")));
  game.keepShot("revival_short_of_gems");
  game.tap(text("ui_okCancelLayer_ok"));
  game.play(1);
  EXPECT_TRUE(ui_shop_layer_t::g_layer);
  EXPECT_EQ(game.serverPlayer().today.paidRevivals, 0);  // Nothing was paid.
}

INSTANTIATE_TEST_SUITE_P(BothEditions, Heroes, testing::Bool());

}  // namespace
}  // namespace stockade
