/*
 * Checks the shop from the rules that choose its offers up to the cards, pages and pop-ups that
 * show them. A test arranges the village, the player or the platform facts, enters home, and then
 * either asks the shop's functions for their answer or opens a page and taps its cards. Buildings
 * are put down before enterHome, and a test that adds more enters home again. Screens are reached
 * through static g_layer pointers, which also tell whether a shop is still open after a purchase
 * or a refusal.
 */
#include "config/formulas/gem_prices.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/time_tools.h"
#include "protocol/account/login_packets.h"
#include "protocol/village/building_packets.h"
#include "screens/shop/offer_card.h"
#include "screens/shop/shop_page.h"
#include "screens/shop/shop_screen.h"
#include "session/account/profile.h"
#include "session/bag/offers.h"
#include "session/listeners/tutorial.h"
#include "session/shop/new_buildings.h"
#include "session/village/purchases.h"
#include "tests/support/screens/test_home_scene.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

// These constants are ids of rows in config::shop(). A series takes consecutive ids, so the hut
// after the first is 212 + 1 = 213.
constexpr int kFirstHut = 212;
constexpr int kCannon = 501;
constexpr int kCrossbow = 508;
constexpr int kNightWard = 601;
constexpr int kCrate = 605;
constexpr int kFirstHamper = 613;

// The fixture does not enter home by itself, because many tests must put buildings or set stored
// amounts first.
class Shop : public TestHomeScene {
 protected:
  // Gives the ids in the order in which the shop lists the offers. Leaving subType at 0 lists the
  // category without naming a building type.
  static std::vector<int> listed(ShopCategory category, int subType = 0) {
    std::vector<int> ids;
    for (const shop::ListedOffer& offer : shop::settleAllData(category, subType)) ids.push_back(offer.id());
    return ids;
  }

  // On a page that has only this offer.
  void openOn(int offerId) {
    // The category comes from the offer's own row, so a caller gives just the id. The filter
    // leaves no other card whose texts or pictures a search could find.
    openScreen(
        to::Shop{.category = config::shop().at(offerId).type, .filter = [offerId](int id) { return id == offerId; }});
    frames(1);
  }
  // Cards are exposed under their offer's id written as text. The result is null when the page
  // shows no such card, which the editor's test relies on; a page must be open.
  static ui_shop_base_button_t* card(int offerId) {
    return static_cast<ui_shop_base_button_t*>(ui_shop_sub_layer_t::g_layer->exposed(std::to_string(offerId)));
  }
  // Presses the card through its picture, so the card must have its front side showing.
  void tapOffer(int offerId) { tap(config::shop().at(offerId).icon); }
};

TEST_F(Shop, TheFrontPageReadsNoCategorysPictures) {
  enterHome();
  openScreen(to::Shop{});
  frames(1);
  for (const char* category : {"wealth", "resource", "decorate", "army", "defense", "shield"}) {
    // Every frame named by the six categories' sheets must be absent from the frame store while
    // just the front page is open.
    for (const FrameRef& frame : engine().frames().framesOf(fmt::format("res/ui/shop/{}_sort.plist", category))) {
      EXPECT_FALSE(engine().frames().has(frame->name)) << frame->name;
    }
  }
}

// The shop keeps its one title on a category's page too; the category is named on its button only.
TEST_F(Shop, APageKeepsTheShopsTitle) {
  enterHome();
  openScreen(to::Shop{});
  frames(1);
  tap("shop/wealth_sort.png");
  ASSERT_TRUE(ui_shop_sub_layer_t::g_layer);
  EXPECT_TRUE(shows(text("shopLayer_t_title_shop")));
  EXPECT_FALSE(shows(text("shopLayer_t_title_treasure")));
}

TEST_F(Shop, ListsTheRefillsThatFit) {
  hall.elixir_stored = kElixir * 19 / 10;
  enterHome();
  EXPECT_THAT(listed(GOODS_TYPE_TREASURE), ElementsAre(100, 101, 102, 105));
  // The added gold leaves no room for packs 100 to 102, while 105, of another resource, still
  // fits.
  player.addGold(kGold);
  EXPECT_THAT(listed(GOODS_TYPE_TREASURE), ElementsAre(105));
}

// A pack fills the storages of the first resource its row names, and its card names that resource after the amount.
TEST_F(Shop, ARefillFillsAndNamesItsOwnResource) {
  constexpr int kDarkElixir = 40;
  // Some dark elixir is stored already, so the third case tells capacity less stored from capacity
  // alone.
  put(DARKELIXIRCOLLECTORSTORAGE_TYPE, 1, {8, 8}).dark_elixir_stored = kDarkElixir;
  enterHome();
  const struct {
    OfferContent content;
    CostType resource;
    // An amount of 0 asks for as much as still fits, which is capacity less stored. The second row
    // names two resources and must settle on elixir, the first of them.
    const char* word;
  } cases[] = {{{.gold = 0}, COST_GOLD, "ui_buy_tips_gold"},
               {{.elixir = 0, .dark_elixir = 0}, COST_ELIXIR, "ui_buy_tips_elixir"},
               {{.dark_elixir = 0}, COST_DARKELIXIR, "ui_buy_tips_dark_elixir"}};
  for (const auto& [content, resource, word] : cases) {
    const std::optional<shop::Refill> refill = shop::refillOf(content);
    ASSERT_TRUE(refill) << word;
    const auto [stored, capacity] = player.GetResource(resource);
    EXPECT_EQ(refill->resource, resource);
    EXPECT_EQ(refill->amount, capacity - stored) << word;
    EXPECT_EQ(refill->gems, global::calGemByResource(refill->amount)) << word;

    // Every case uses the same row, 100, so the word and the amount on the card can come only from
    // the refill.
    Node& card = engine().scene().add(
        make<ui_shop_button_one_t>(shop::ListedOffer{&config::shop().at(100), refill}, Size{300, 400}, [] {}),
        {400, 300});
    EXPECT_TRUE(shows(text(word))) << word;
    EXPECT_TRUE(shows(groupedDigits(static_cast<std::int64_t>(refill->amount)))) << word;
    // Removed so that the next case's search can't find the texts of this card.
    card.remove();
  }
}

// A pack sized by a share of the storages can come to a fraction of a coin, and the card says it as the confirmation
// does.
TEST_F(Shop, ARefillsFractionShowsOnItsCard) {
  enterHome();
  const shop::Refill refill{COST_GOLD, 1234.5, 7};
  // The channel decides the separators: 1234.5 reads 1,234.5 on channel 1 and 1.234,5 on channel
  // 7.
  for (const auto& [channel, amount] : {std::pair{1, "1,234.5"}, std::pair{7, "1.234,5"}}) {
    // Lasts until the end of the pass and is set before the card is made, so that the card is
    // written under this channel.
    const ScopedPlatformFacts facts({.channel = channel});
    Node& card = engine().scene().add(
        make<ui_shop_button_one_t>(shop::ListedOffer{&config::shop().at(100), refill}, Size{300, 400}, [] {}),
        {400, 300});
    EXPECT_TRUE(shows(amount)) << amount;
    card.remove();
    frames(1);
  }
}

TEST_F(Shop, ListsOnlyTheNextOfEachSeriesAndNothingWithheld) {
  for (int i = 0; i < 3; ++i) put(AIR_HUMAN_BOMB, 1, {4 + 2 * i, 4});
  for (int i = 0; i < 5; ++i) put(VIP_MIYA_BOMB, 1, {4 + 2 * i, 8});
  enterHome();
  // 213 rather than 212 is next although this test has put no hut yet, so the fixture's home
  // counts one already. The four huts added below bring the count to five, and the series is used
  // up.
  EXPECT_THAT(listed(GOODS_TYPE_RESOURCE, HUTOFBUILDER_TYPE), ElementsAre(kFirstHut + 1));
  EXPECT_THAT(listed(GOODS_TYPE_DEFENSE, AIR_HUMAN_BOMB), ElementsAre(519));
  EXPECT_THAT(listed(GOODS_TYPE_DEFENSE, VIP_MIYA_BOMB), ElementsAre(535));
  EXPECT_THAT(listed(GOODS_TYPE_ARMY), Not(Contains(401)));
  // A withheld id is passed over rather than ending its series: 613 disappears and 614 is listed.
  global::nonBuyGiftId_ = {kFirstHamper};
  EXPECT_THAT(listed(GOODS_TYPE_SHIELD), AllOf(Contains(kFirstHamper + 1), Each(Not(AnyOf(611, kFirstHamper)))));

  for (int i = 0; i < 4; ++i) put(HUTOFBUILDER_TYPE, 1, {4 + 3 * i, 12});
  // Entering again makes the home take up the huts just put; the list is then worked out from the
  // new count.
  enterHome();
  EXPECT_THAT(listed(GOODS_TYPE_RESOURCE, HUTOFBUILDER_TYPE), IsEmpty());
}

TEST_F(Shop, AGreyBuildingSaysWhatStandsInItsWay) {
  const int cannonType = config::getBuildingConfingByGoodsID(kCannon).building.sub_type;
  // Exactly as many cannons are put as town hall level 5 allows, so the card must show the limit
  // reached, the same number on both sides of the stroke.
  const int allowed = config::getBuildingLimitNum(5, cannonType);
  for (int i = 0; i < allowed; ++i) put(cannonType, 1, {4 + 4 * i, 4});
  // Looks upwards from level 6 for the first town hall that allows more cannons, since the tip
  // names that level and not merely the next one. It ends because some later level raises the
  // limit.
  int nextLevel = 6;
  while (config::getBuildingLimitNum(nextLevel, cannonType) == allowed) ++nextLevel;
  enterHome();

  const int hallForCrossbow = config::getBuildingConfingByGoodsID(kCrossbow).building.townhall_level;
  // One offer for each obstacle: the limit is reached, the town hall is too low, the VIP level is
  // too low. Each has one text on the card and another as the tip. The VIP word is looked up at
  // the needed level plus one.
  const std::tuple<int, std::string, std::string> cases[] = {
      {kCannon, fmt::format("{0}/{0}", allowed), text("ui_shop_limit_num_warning", nextLevel)},
      {kCrossbow, text("ui_shop_town_level", hallForCrossbow), text("ui_shop_town_unlock_level", hallForCrossbow)},
      {kFirstHamper, textAt("tWordMap", config::shop().at(kFirstHamper).need_vip_lv + 1), text("ui_vip_check")}};
  for (const auto& [offerId, onCard, tip] : cases) {
    openOn(offerId);
    EXPECT_TRUE(card(offerId)->isGray());
    EXPECT_TRUE(shows(onCard)) << onCard;
    tapOffer(offerId);
    // The exchange empties the list, so each pass sees just the tip of its own press.
    EXPECT_THAT(std::exchange(tips.shown, {}), ElementsAre(tip));
    // A refused press leaves the shop open, unlike a press that starts placing a building.
    EXPECT_TRUE(ui_shop_layer_t::g_layer);
  }
}

// A price keeps its colour whether or not it can be paid; a tablet's page shows the currency at half size.
TEST_F(Shop, APriceKeepsItsColourAndATabletHalvesItsCurrency) {
  // With no gold the cannon can't be paid for, which is the case in which a price might be
  // expected to change colour.
  hall.gold_stored = 0;
  enterHome();
  const Cost price = config::getCostTypeAndVal(config::shop().at(kCannon).cost);
  for (const auto& [tablet, scale] : {std::pair{false, 1.0}, std::pair{true, 0.5}}) {
    // Must be in force before the page opens, because the page is laid out by these facts.
    const ScopedPlatformFacts facts({.tablet = tablet});
    openOn(kCannon);
    const auto* amount = dynamic_cast<const Label*>(find(groupedDigits(price.amount)));
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->style().color, COLOR_WHITE);
    const Node* currency = find(config::imagesForCost(price.type));
    ASSERT_TRUE(currency);
    EXPECT_EQ(currency->scaleX(), scale) << tablet;
  }
}

// An offer with buildings not placed yet wears their count on a badge 10 in from its top left corner.
TEST_F(Shop, ANewBuildingsCountStandsAtItsOffersTopLeft) {
  enterHome();
  // Called for what it records, two cannons not placed yet. It has to run before the page opens,
  // whose card then shows the badge.
  shop::getNewBuildingsCount({{.count = 2, .maxBuy = 3, .shopCfgId = kCannon}});
  openOn(kCannon);
  const Node* badge = find("numItemGround.png");
  ASSERT_TRUE(badge);
  const Rect offer = card(kCannon)->worldBounds();
  const Rect dot = badge->worldBounds();
  EXPECT_NEAR(dot.x - offer.x, 10, 0.5);
  // Heights grow upwards, so a top edge is y plus height. The badge's top must lie 10 below the
  // card's top, as its left edge lies 10 to the right of the card's.
  EXPECT_NEAR(offer.y + offer.height - (dot.y + dot.height), 10, 0.5);
  EXPECT_NEAR(dot.width, 38, 0.5);
  EXPECT_NEAR(dot.height, 40, 0.5);
}

// In the editor a building card heeds only the VIP level: one at its limit and below its town hall is not grey.
TEST_F(Shop, TheEditorsBuildingCardHeedsOnlyTheVipLevel) {
  enterHome();
  const shop::OfferList listed = shop::settleAllData(GOODS_TYPE_DEFENSE);
  // Points into the list above, which therefore has to live as long as this iterator is used.
  const auto cannon = std::ranges::find(listed, kCannon, &shop::ListedOffer::id);
  ASSERT_NE(cannon, listed.end());
  // A copy of the row that needs one VIP level more than the player has. The offer keeps a pointer
  // to it, so it must outlive the cards.
  ShopRow needsVip = *cannon->configData;
  needsVip.need_vip_lv = player.VipLevel + 1;
  shop::ListedOffer offer = *cannon;
  // Gives the offer both obstacles at once, a town hall too low and a limit of 3 out of 3, either
  // of which greys the card in the ordinary shop.
  offer.building->lack = shop::BuildingStanding::Lack::kTownHall;
  offer.building->buildingNum = offer.building->buildingCount = 3;
  const struct {
    const ShopRow* row;
    bool grey;
    std::string onCard;
  } cases[] = {{cannon->configData, false, "3/3"}, {&needsVip, true, text("ui_vip_need")}};
  for (const auto& [row, grey, onCard] : cases) {
    offer.configData = row;
    int bought = 0;
    // The last argument makes it an editor's card; the callback counts the presses that get
    // through.
    auto& card = scene().add(make<ui_shop_button_other_t>(
                                 offer, Size{300, 400}, [&bought] { ++bought; }, true),
                             scene().size().center());
    frames(1);
    EXPECT_EQ(card.isGray(), grey) << onCard;
    EXPECT_TRUE(shows(onCard)) << onCard;
    EXPECT_FALSE(shows(text("ui_shop_town_level", offer.building->row->townhall_level)));
    tap(row->icon);
    // Grey is a matter of looks here: the press reaches the callback even in the case that lacks
    // the VIP level.
    EXPECT_EQ(bought, 1) << onCard;
    card.remove();
    frames(1);
  }
}

TEST_F(Shop, AnOpenerOnACategoryTakesTheOpenShopAwayEvenWhenItOpensNone) {
  enterHome();
  openOn(kCannon);
  // Empties when the first shop is destroyed, which tells a newly opened shop from the old one
  // still standing.
  const Weak<ui_shop_layer_t> first = ui_shop_layer_t::g_layer;
  openShopByType(GOODS_TYPE_TREASURE);
  EXPECT_TRUE(ui_shop_layer_t::g_layer);
  EXPECT_FALSE(first);

  // A home screen that refuses clicks and the opening of a shop for as long as its subscription
  // lives.
  struct Busy final : HomeHud {
    bool isCanClick() const override { return false; }
    bool canOpenShop() const override { return false; }
  } busy;
  const Subscription busyNow = Listeners<HomeHud>::add(busy);
  for (const auto& open : std::initializer_list<std::function<void()>>{[] { openShopByType(GOODS_TYPE_SHIELD); },
                                                                       [] { openShopBySubType(BARRACKS_TYPE); }}) {
    // Opening the screen directly still works while the home is busy; only the two openers under
    // test heed it.
    openScreen(to::Shop{.category = GOODS_TYPE_ARMY});
    ASSERT_TRUE(ui_shop_layer_t::g_layer);
    open();
    // The opener removes the old shop although the busy home then keeps it from opening another,
    // so no shop is left.
    EXPECT_FALSE(ui_shop_layer_t::g_layer);
  }
}

TEST_F(Shop, BothFormsOfTheCrossbowCountAgainstOneLimit) {
  put(BOW_AIR_TYPE, 1, {4, 4});
  put(BOW_ANY_TYPE, 1, {9, 4});
  enterHome();
  // One crossbow of each form stands, and the offer must count both: 1 + 1 = 2.
  EXPECT_EQ(shop::standingOf(config::shop().at(kCrossbow)).buildingNum, 2);
}

TEST_F(Shop, AShieldClosesTheShopAndCoolsDown) {
  enterHome();
  openOn(kNightWard);
  tapOffer(kNightWard);
  // Accepts the question that the press has opened; nothing is bought before this.
  ui_sureLayer_t::g_layer->onHandleOk();
  EXPECT_FALSE(ui_shop_layer_t::g_layer);
  EXPECT_EQ(player.gem_, 60);
  EXPECT_THAT(takeSent<ShoppingRequest>(), ElementsAre(Field(&ShoppingRequest::goodsId, kNightWard)));
  // The cool-down begins with the purchase and is kept in seconds: two days are 172,800.
  EXPECT_EQ(shop::coolDownLeft(config::shop().at(kNightWard)), 2 * 86'400);

  // The stored value is the moment at which the cool-down ends, not its length. Here 3 seconds are
  // left.
  player.buyShieldInfo[kNightWard] = clock.now() + 3;
  openOn(kNightWard);
  tapOffer(kNightWard);
  EXPECT_THAT(tips.shown, Contains(text("ui_shop_cold_time_warning")));
  // Just past the first one-second tick, at which 3 - 1 = 2 seconds remain to be shown.
  play(1.1);
  EXPECT_TRUE(shows(tools::convertTimeSecondsToStr(2)));
  EXPECT_TRUE(card(kNightWard)->isGray());
  // In all 3.1 seconds have passed, more than the 3 of the cool-down, so the card regains its
  // colour and again shows its limitation of two days.
  play(2);
  EXPECT_FALSE(card(kNightWard)->isGray());
  EXPECT_TRUE(shows(text("shieldLimitation")));
  EXPECT_TRUE(shows(std::string(trimmed(tools::timeTableToStr({.d = 2}, 4)))));
}

// A stalled process runs its timers late; the count-down still shows what the server counts.
TEST_F(Shop, ACoolDownFollowsTheClockPastAStall) {
  enterHome();
  player.buyShieldInfo[kNightWard] = clock.now() + 100;
  openOn(kNightWard);
  // Moves the clock without running any frames, so no timer ticks in between.
  clock.advance(90);
  play(1);
  // 90 + 1 seconds have passed, so 100 - 91 = 9 are left. A count lowered by one at each tick
  // would still show 99.
  EXPECT_TRUE(shows(tools::convertTimeSecondsToStr(9))) << "the count lags the clock";
  EXPECT_TRUE(card(kNightWard)->isGray());
  // Brings the total to 90 + 1 + 20 + 1 = 112 seconds, past the end, and the next tick must notice
  // it.
  clock.advance(20);
  play(1);
  EXPECT_FALSE(card(kNightWard)->isGray());
  EXPECT_TRUE(shows(text("shieldLimitation")));
}

TEST_F(Shop, StaysOpenForFestivalGoodsAndRollsItsCounters) {
  enterHome();
  // Large enough for the counter to use its short form. At 99,992 it goes back to all the digits,
  // so both forms are seen.
  player.gem_ = 100'000;
  openOn(kCrate);
  EXPECT_TRUE(shows(text("ten_thousand")));
  tapOffer(kCrate);
  ui_sureLayer_t::g_layer->onHandleOk();
  receive(UpdateGemPush{.total = 99'992});
  // Gives the counter time to roll from the old total to the pushed one before it is read.
  play(2);
  EXPECT_TRUE(shows("99,992"));
  EXPECT_FALSE(shows(text("ten_thousand")));
  // Buying a crate keeps the shop open, whereas buying a shield closes it.
  EXPECT_TRUE(ui_shop_layer_t::g_layer);
}

TEST_F(Shop, ATrialVipCannotBuyHampers) {
  enterHome();
  player.VipLevel = 3;
  // Marks the VIP level set above as a trial, and the hamper is then refused with the VIP tip.
  player.IsExperienceVip = true;
  openOn(kFirstHamper);
  EXPECT_TRUE(card(kFirstHamper)->isGray());
  tapOffer(kFirstHamper);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_vip_check")));
}

TEST_F(Shop, ACardThatIsTurningOverNeitherTurnsAgainNorBuys) {
  enterHome();
  openOn(kCannon);
  tap("info_button.png");
  // The second tap and the press on the offer both fall within the turn that the first tap began,
  // and both must be ignored.
  tap("info_button.png");
  tapOffer(kCannon);
  play(0.5);
  const std::string& description = config::shop().at(kCannon).description;
  // The description is on the card's back, and a tap on it turns the card to the front again.
  tap(description);
  play(0.5);
  EXPECT_FALSE(shows(description));
  // With the card at rest the same press works: the shop closes and the building waits to be
  // placed, with its confirming tick on screen.
  tapOffer(kCannon);
  EXPECT_FALSE(ui_shop_layer_t::g_layer);
  EXPECT_TRUE(shows("dagou.png"));
}

TEST_F(Shop, TheTutorialHearsOfEachPressAndMayRefuseIt) {
  struct Tutorial : Listening<TutorialListener> {
    // Returning true lets the press take effect and false refuses it, so of all the steps only
    // SHOP_5 goes through.
    bool Achieve(const GuideReport& report) override {
      heard.push_back(std::get<std::string>(*report.subject));
      return heard.back() == "SHOP_5";
    }
    std::vector<std::string> heard;
  };
  enterHome();
  Tutorial tutorial;
  openScreen(to::Shop{});
  for (const char* frame : {"shop/army_sort.png", "shop/defense_sort.png", "ground/cannon_1.png",
                            "home_icon_2/comeback.png", "home_icon_2/close.png"}) {
    tap(frame);
  }
  // SHOP_SUP comes from opening the shop. The army button is refused, so the front page stays and
  // the defence button can be tapped. That one is allowed and its page reports SHOP_SUB. The
  // cannon, back and close presses are reported and refused.
  EXPECT_THAT(tutorial.heard, ElementsAre("SHOP_SUP", "SHOP_4", "SHOP_5", "SHOP_SUB", "SHOP_SUB_501", "BACK", "CLOSE"));
  // The page is still there because both the back and the close press were turned down.
  EXPECT_TRUE(ui_shop_sub_layer_t::g_layer);
}

// On a phone a card stands in the middle of its cell; on a tablet the upper stands on a line 5 above the middle and
// the lower hangs from one 5 below it.
TEST_F(Shop, CardsStandByTheMiddleOfTheirCell) {
  enterHome();
  constexpr double kMiddle = kBoard.height / 2;
  openScreen(to::Shop{.category = GOODS_TYPE_DEFENSE});
  EXPECT_NEAR(card(kCannon)->worldBounds().center().y, kMiddle, 0.01);
  const ScopedPlatformFacts tablet({.tablet = true});
  openScreen(to::Shop{.category = GOODS_TYPE_DEFENSE});
  // y is a card's lower edge and top() its upper one, so the two cards are 5 + 5 = 10 apart across
  // the middle line.
  EXPECT_NEAR(card(kCannon)->worldBounds().y, kMiddle + 5, 0.01);
  EXPECT_NEAR(card(kCannon + 1)->worldBounds().top(), kMiddle - 5, 0.01);
}

TEST_F(Shop, ATabletShowsTwoRowsAndTheEditorPagesOfSixThatItPlacesUnchecked) {
  enterHome();
  {
    const ScopedPlatformFacts tablet({.tablet = true});
    openScreen(to::Shop{.category = GOODS_TYPE_DEFENSE});
    // The same x and a greater y put the first cannon directly above the next offer: a column is
    // filled from the top before the next begins.
    EXPECT_EQ(card(kCannon)->worldBounds().x, card(kCannon + 1)->worldBounds().x);
    EXPECT_GT(card(kCannon)->y(), card(kCannon + 1)->y());
  }
  // The tablet facts ended with the block above, so they play no part in the editor's pages.
  openScreen(to::Shop{.category = GOODS_TYPE_DEFENSE, .editor = true});
  // More presses than there are pages: the count stops at 3, and two steps back lead to the first
  // page.
  for (int i = 0; i < 5; ++i) tap("next");
  EXPECT_TRUE(shows("3"));
  tap("pre");
  tap("pre");
  // The town hall is too low for this offer in the ordinary shop, yet the editor lets it be
  // placed.
  tapOffer(kCrossbow);
  EXPECT_FALSE(ui_shop_layer_t::g_layer);
  EXPECT_TRUE(shows("dagou.png"));
}

// The editor's cards are small: a building's picture stands between the name and the time line, clear of both.
TEST_F(Shop, TheEditorsPicturesStandClearOfTheirCardsLines) {
  enterHome();
  openScreen(to::Shop{.category = GOODS_TYPE_DEFENSE, .editor = true});
  frames(1);
  int cards = 0;
  for (const shop::ListedOffer& offer : ui_shop_sub_layer_t::g_layer->offers()) {
    const ui_shop_base_button_t* shown = card(offer.id());
    // Offers on the editor's other pages have no card now, and the count after the loop expects
    // six that do.
    if (!shown) continue;
    ++cards;
    const Node* picture = find(offer.configData->icon);
    ASSERT_TRUE(picture) << offer.id();
    Rect clear = picture->worldBounds();
    // Half a unit is taken off each side, so a picture that merely touches a line, or is off by a
    // rounding, does not count as overlapping.
    clear = {clear.x + 0.5, clear.y + 0.5, clear.width - 1, clear.height - 1};
    std::vector<const Label*> lines;
    // Walks the card's whole tree for visible labels. A lambda can't name itself, so it is handed
    // to itself as self.
    const auto collect = [&lines](const Node& node, const auto& self) -> void {
      if (const auto* line = dynamic_cast<const Label*>(&node); line && line->visible()) lines.push_back(line);
      for (const Ref<Node>& child : node.children()) self(*child, self);
    };
    collect(*shown, collect);
    // Without this an empty list of lines would let the overlap check pass without testing
    // anything.
    EXPECT_THAT(lines, SizeIs(Ge(3))) << "the name, the caption and the time";
    for (const Label* line : lines) EXPECT_FALSE(clear.intersects(line->worldBounds())) << line->text();
  }
  EXPECT_EQ(cards, 6);
}

// The shop, each page and the windows of offers around it ask for the sheets that they draw from as they open and give
// them back as they go; the editor's page asks for no category's.
TEST_F(Shop, ItsScreensAndTheOffersWindowsHoldTheirSheetsWhileTheyLive) {
  enterHome();
  daily_buy::curTime = clock.now();
  global::activitiesKnown = true;
  const std::string shop = "ui/shop/shop.plist", army = "ui/shop/army_sort.plist";
  const std::string activity = "ui/activity/activity.plist", goods = "ui/backpack/goods.plist";
  // Makes an opener that shows the front page, presses the category's button and returns the page.
  // The later remove thus takes away the page alone, not the shop around it.
  const auto page = [](ShopCategory category, bool editor) {
    return [category, editor]() -> Node* {
      openScreen(to::Shop{.editor = editor});
      ui_shop_layer_t::g_layer->onTouchBtnCbf(category);
      return ui_shop_sub_layer_t::g_layer.get();
    };
  };
  // sheets must be asked for and given back exactly once; the counts of unasked must not move at
  // all. A row without such sheets leaves that field out.
  struct Case {
    std::string_view what;
    std::function<Node*()> open;
    std::vector<std::string> sheets;
    std::vector<std::string> unasked{};
  };
  const Case cases[] = {
      {"shop", [] { return openScreen(to::Shop{}); }, {shop}},
      {"editor's shop",
       [] { return openScreen(to::Shop{.category = GOODS_TYPE_ARMY, .editor = true}); },
       {shop},
       {army}},
      {"army page", page(GOODS_TYPE_ARMY, false), {army}},
      {"treasure page", page(GOODS_TYPE_TREASURE, false), {"ui/shop/wealth_sort.plist"}},
      {"shield page", page(GOODS_TYPE_SHIELD, false), {"ui/shop/shield_sort.plist"}},
      {"editor's page", page(GOODS_TYPE_ARMY, true), {}, {army}},
      {"daily pack", [] { return openScreen(to::DailyPack{}); }, {activity, goods, "ui/milestones/milestones.plist"}},
      {"first top-up", [] { return openScreen(to::FirstTopUp{}); }, {activity, goods}},
      {"charge reward",
       [] {
         return openScreen(to::ChargeReward{3, 30});
       },
       {activity, goods, "ui/vip/vip.plist"}},
  };
  for (const auto& [what, open, sheets, unasked] : cases) {
    // Pairs the number of requests for each sheet with the number of its returns.
    const auto counts = [](const std::vector<std::string>& of) {
      std::vector<std::pair<int, int>> found;
      for (const std::string& sheet : of) {
        found.emplace_back(resmng::plistCount(g_res_prefix + sheet), resmng::plistReturns(g_res_prefix + sheet));
      }
      return found;
    };
    const auto before = counts(sheets), beforeUnasked = counts(unasked);
    // Builds the expected pairs from the starting ones: (1, 0) more while the screen is open, (1,
    // 1) more once it has gone.
    const auto more = [&before](int asked, int returned) {
      auto expected = before;
      for (auto& [a, r] : expected) a += asked, r += returned;
      return expected;
    };
    Node* node = open();
    ASSERT_TRUE(node) << what;
    frames(1);
    EXPECT_EQ(counts(sheets), more(1, 0)) << what;
    node->remove();
    frames(1);
    EXPECT_EQ(counts(sheets), more(1, 1)) << what;
    EXPECT_EQ(counts(unasked), beforeUnasked) << what;
    // Removing a page leaves its shop standing, so the shop is taken away here and the next case
    // takes its starting counts without it.
    if (ui_shop_layer_t::g_layer) ui_shop_layer_t::g_layer->remove();
    frames(1);
  }
}

}  // namespace
}  // namespace stockade
