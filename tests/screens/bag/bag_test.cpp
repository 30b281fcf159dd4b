/*
 * Plays the bag, hero goods and daily pack screens the way a player would, on a test home scene:
 * tests tap texts and pictures, then look at what is shown, which tips appeared and which requests
 * would go to the server. The fixtures fill the player's goods and enter the home before a screen
 * opens, since a screen builds its cells from the goods it finds. Whether a layer is open is read
 * from its global g_layer pointer, null once it is closed. Sent requests are drained when taken,
 * so each check sees just what came after the last one. Changing the goods under an open bag
 * leaves its cells alone until boxes::useBox() rebuilds them.
 */
#include <cmath>
#include <ctime>

#include "config/tables/goods.h"
#include "config/tables/heroes.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "protocol/bag/bag_packets.h"
#include "screens/bag/bag_screen.h"
#include "screens/bag/hero_goods.h"
#include "screens/bag/use_popup.h"
#include "screens/discount/goods_bar.h"
#include "session/bag/box_opening.h"
#include "session/bag/offers.h"
#include "session/progress/targets.h"
#include "tests/support/screens/test_home_scene.h"
#include "village/land/listeners.h"
#include "widgets/bases/scenes.h"
#include "widgets/dialogs/questions.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/navigation/to_village.h"
#include "widgets/pieces/badges.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

constexpr int kPurse = 1;  // Holds 2000 gold, and sells for 1000.
constexpr int kStardust = 19;
constexpr int kCandle = 22;
constexpr int kRations = 109;
constexpr int kCrate = 110;
constexpr int kWrit = 133;

class Bag : public TestHomeScene {
 protected:
  Bag() {
    enterHome();
    // High enough for the goods used here: stardust needs level 15, which a later test undercuts
    // with 14.
    player.playerLv_ = 30;
  }

  // The goods are set before the screen opens, because its cells are built from them. The single
  // frame lets the new screen settle before anything is looked for on it.
  void open(const GoodsList& goods) {
    player.setBagItems(goods);
    openScreen(to::Bag{});
    frames(1);
  }
  void pick(int goodsId) { tap(goodsIconFrame(goodsId)); }
  void confirm() { tap(text("ui_okCancelLayer_ok")); }
  // The whole path of a use: the cell opens the popup, its button brings the question, and the
  // question is accepted. Tests that look at the popup or the question itself stop earlier and tap
  // the steps one by one.
  void use(int goodsId) {
    pick(goodsId);
    tap(text("stringUse"));
    confirm();
  }

  // Built after the base scene but before the constructor's body, so it already exists when
  // enterHome() runs, and it is destroyed before the scene.
  HeroGoods heroGoods;
};

TEST_F(Bag, ShowsTheTargetsGoodsFirstOnTwoPages) {
  global::nTargetFirstGoodId = kWrit;
  // Goods stack by 99, so this makes 17 purse cells, one crate and one writ: 19 cells for a page
  // of 18. With the writ moved to the front, the crate falls to the second page.
  open({{kPurse, 17 * 99}, {kCrate, 1}, {kWrit, 1}});
  EXPECT_EQ(player.bag_.front().GoodsId, kWrit);
  EXPECT_FALSE(shows(goodsIconFrame(kCrate)));
  // A swipe to the left turns to the second page, and the second of play lets the turn finish
  // before the crate is tapped.
  drag({800, 400}, {100, 400});
  play(1);
  pick(kCrate);
  EXPECT_TRUE(ui_use_bag_t::g_layer);

  input().tap({5, 5});
  EXPECT_FALSE(ui_use_bag_t::g_layer);
  // The goods vanish without a rebuild, so the crate's cell is still there to tap. A cell whose
  // goods are gone must open no popup, and the bag must stay open.
  player.setBagItems({});
  pick(kCrate);
  EXPECT_FALSE(ui_use_bag_t::g_layer);
  EXPECT_TRUE(ui_pack_t::g_layer);
}

// Two pages hold the whole bag: a longer list is a broken invariant, on opening and at each rebuild.
TEST_F(Bag, MoreStacksThanTwoPagesHoldStopTheRebuild) {
  // 36 full stacks fill both pages of 18 exactly, the largest bag that is accepted. One crate more
  // makes the 37 named in the error.
  player.setBagItems({{kPurse, 36 * 99}});
  openScreen(to::Bag{});
  ASSERT_TRUE(ui_pack_t::g_layer);
  player.setBagItems({{kPurse, 36 * 99}, {kCrate, 1}});
  // The rebuild runs inside useBox() itself, so the error reaches the caller at once and not in a
  // later frame.
  EXPECT_THAT([] { boxes::useBox(); }, ThrowsMessage<ScriptError>(StrEq("invalid bag count 37")));
  ui_pack_t::g_layer->close();
  frames(1);
  EXPECT_THAT([] { openScreen(to::Bag{}); }, ThrowsMessage<ScriptError>(StrEq("invalid bag count 37")));
}

TEST_F(Bag, HoldsItsSheetsWhileOpen) {
  const std::string sheets[] = {"ui/backpack/backpack.plist", "ui/page_dot/page_dot.plist", "ui/backpack/goods.plist"};
  // Asks and returns are running totals that other screens may already have raised, so the test
  // compares against the totals from before the bag opened.
  std::vector<std::pair<int, int>> before;
  for (const std::string& sheet : sheets) {
    before.emplace_back(resmng::plistCount(g_res_prefix + sheet), resmng::plistReturns(g_res_prefix + sheet));
  }
  // The page dots ask for their sheet themselves, besides the bag.
  const int holders[] = {1, 2, 1};
  open({{kPurse, 1}});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(resmng::plistCount(g_res_prefix + sheets[i]), before[i].first + holders[i]) << sheets[i];
    EXPECT_EQ(resmng::plistReturns(g_res_prefix + sheets[i]), before[i].second) << sheets[i];
  }
  ui_pack_t::g_layer->close();
  // The sheets are counted as returned after a frame has passed since the close.
  frames(1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(resmng::plistReturns(g_res_prefix + sheets[i]), before[i].second + holders[i]) << sheets[i];
  }
}

// The names under the cells are larger on the phone whose names are short.
TEST_F(Bag, NamesAreLargerOnTheOtherPhone) {
  const auto nameSize = [this] {
    const auto* name = dynamic_cast<const Label*>(find(config::goods_config().at(kPurse).name));
    // A missing label gives 0, which the last check rules out; without it, a name not found on the
    // first phone would let the comparison pass.
    return name ? name->style().size : 0.0;
  };
  open({{kPurse, 1}});
  const double here = nameSize();
  ui_pack_t::g_layer->close();
  frames(1);
  const ScopedPlatformFacts facts({.android = true});
  open({{kPurse, 1}});
  EXPECT_GT(nameSize(), here);
  EXPECT_GT(here, 0);
}

// An empty bag shows its two pages of empty places, with nothing to touch, until goods come.
TEST_F(Bag, AnEmptyBagShowsEmptyPlaces) {
  open({});
  EXPECT_TRUE(shows("backpack_cell_bg.png"));
  // Places are exposed by number, from 1 to 36 over both pages, and an empty place exposes
  // nothing.
  for (int place = 1; place <= 36; ++place) EXPECT_EQ(ui_pack_t::g_layer->exposed(std::to_string(place)), nullptr);
  player.setBagItems({{kPurse, 1}});
  boxes::useBox();  // As every arrival of goods does.
  frames(1);
  EXPECT_TRUE(shows(goodsIconFrame(kPurse)));
  EXPECT_NE(ui_pack_t::g_layer->exposed("1"), nullptr);
}

// The popup starts with the whole amount. One less than 500 is 499, worth 199,600 at 400 each; two
// more pass 500 and come round to 1.
TEST_F(Bag, TheCountWrapsAroundAndHastensWhileHeld) {
  open({{kStardust, 500}});
  pick(kStardust);
  tap("backpack_sub.png");
  EXPECT_TRUE(shows("499") && shows("199,600"));
  tap("backpack_add.png");
  tap("backpack_add.png");
  EXPECT_TRUE(shows("1"));

  const Point plus = find("backpack_add.png")->worldBounds().center();
  input().press(plus);
  // The steps add up as 1 + 9 = 10, + 22 = 32, + 46 = 78, + 37 = 115. The single tap after the
  // release adds 1 again, so the haste does not outlast the hold.
  EXPECT_TRUE(playUntil([this] { return shows("115"); }, 2));  // 1, nine single steps, then 11, 11, 23, 23 and 37.
  input().release(plus);
  tap("backpack_add.png");
  EXPECT_TRUE(shows("116"));
}

TEST_F(Bag, WarnsOfWhatTheStoragesCannotHold) {
  open({{kPurse, 7}});
  pick(kPurse);
  tap(text("stringUse"));
  // Seven purses of 2000 hold 14,000 gold, and the warning names the part for which there is no
  // room.
  EXPECT_TRUE(shows(text("useBagWarningTips", 14'000 - kGold, text("ui_buy_tips_gold"))));
  tap(text("iThinkAgain"));
  pick(kPurse);
  tap(text("ui_objAttrLayer_sellButton"));
  // Selling seven at 1000 brings 7,000: 6,000 still fits and 1,000 is lost. The sale may go on
  // after this warning, and one request carries all seven.
  EXPECT_THAT(texts(), Contains(HasSubstr("6,000;1,000")));
  confirm();
  EXPECT_THAT(takeSent<SellGoodsRequest>(), ElementsAre(FieldsAre(kPurse, 7)));

  // Now nothing fits, so the text says that the storage is full and the entire 7,000 is lost.
  hall.gold_stored = 12'000;
  open({{kPurse, 7}});
  pick(kPurse);
  tap(text("ui_objAttrLayer_sellButton"));
  EXPECT_THAT(texts(), Contains(HasSubstr(text("storageIsFull") + ";7,000")));
  tap(text("iThinkAgain"));

  pick(kPurse);
  // One purse goes while the popup stands open for seven. With six left, the use must end before
  // any question appears.
  player.removeBagItemById({kPurse, 1});
  tap(text("stringUse"));
  EXPECT_FALSE(ui_confirm_t::g_layer);
}

TEST_F(Bag, SomeGoodsAreNotUsedFromIt) {
  player.playerLv_ = 14;
  open({{kStardust, 1}, {kRations, 1}, {kFireworksGoodsId, 1}, {kWrit, 1}});
  // These three are refused after the question has been accepted. The fireworks are refused at the
  // popup's own button, which leaves the popup open, so they are tapped apart and their tip comes
  // last.
  for (const int goodsId : {kStardust, kRations, kWrit}) use(goodsId);
  pick(kFireworksGoodsId);
  tap(text("stringUse"));
  EXPECT_TRUE(ui_use_bag_t::g_layer);
  EXPECT_THAT(tips.shown, ElementsAre(text("bag_use_lv_limit", 15), text("ui_use_levy_no_room"),
                                      text("ui_use_specify_attack_card"), text("fireworks_shells_uses_tips")));
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

TEST_F(Bag, CandlesAndOathScrollsLeadToTheirScreens) {
  int opened = 0;
  // Stands in for both screens: it counts the visit and returns an empty node. The parameter is
  // generic because the two routes pass different destination types.
  const auto count = [&opened](const auto&) { return ++opened, make<Node>(); };
  const Route<to::Blessing> blessing(count);
  const Route<to::HeroSelection> selection(count);
  for (const int goodsId : {kCandle, kHeroSelectionGoodsId}) {
    open({{goodsId, 1}});
    use(goodsId);
    EXPECT_FALSE(ui_pack_t::g_layer);
  }
  EXPECT_EQ(opened, 2);
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

// A hero is chosen or placed one at a time: the question names the one scroll that goes, not the stack.
TEST_F(Bag, TheQuestionNamesHowManyWillReallyBeUsed) {
  // Each case owns three of its goods; used is the number the question must name.
  const struct {
    int goodsId;
    int used;
  } cases[] = {{kHeroSelectionGoodsId, 1}, {kHeroGoodsId, 1}, {kStardust, 3}};
  for (const auto& [goodsId, used] : cases) {
    open({{goodsId, 3}});
    pick(goodsId);
    tap(text("stringUse"));
    const std::string& name = config::goods_config().at(goodsId).name;
    EXPECT_TRUE(shows(text("confirmUseBag", name, used))) << goodsId;
    if (used == 1) {
      EXPECT_FALSE(shows(text("confirmUseBag", name, 3))) << goodsId;
    }
    tap(text("ui_okCancelLayer_cancel"));
  }
}

TEST_F(Bag, StaysOpenUntilTheOpeningOfBoxesHasEnded) {
  open({{kCrate, 3}});
  use(kCrate);
  // While the reply is awaited, a tap on the crate opens no popup and the close button does
  // nothing.
  pick(kCrate);
  tap("home_icon_2/close.png");
  EXPECT_FALSE(ui_use_bag_t::g_layer);
  ASSERT_TRUE(ui_pack_t::g_layer);
  // A failed reply ends the opening as well, so the bag can be closed again and is not held open
  // for good.
  receive(encode(UseGoodsReply{FLAG_S2C_USE_GOODS_FAIL, kCrate, 1}, [](int) { return true; }));
  tap("home_icon_2/close.png");
  EXPECT_FALSE(ui_pack_t::g_layer);
}

// A use of other goods starts afresh: an opening of boxes that was under way is forgotten.
TEST_F(Bag, AUseForgetsAnOpeningOfBoxesUnderWay) {
  open({{kCrate, 3}, {kStardust, 2}});
  use(kCrate);
  ASSERT_TRUE(boxes::isOpening());
  // The popup is shown directly, since tapping a cell opens none while boxes are being opened. The
  // opening is already forgotten at the use button, before the question is answered.
  show<ui_use_bag_t>(tGoods{kStardust, 2}, Point{200, 384}, 59.0);
  tap(text("stringUse"));
  EXPECT_FALSE(boxes::isOpening());
}

// Half the cell frame's width apart from the cell's middle, on the side where the popup has room.
TEST_F(Bag, ThePopupStandsHalfACellBesideItsCell) {
  open({{kStardust, 2}});
  const Node* cell = find(goodsIconFrame(kStardust));
  ASSERT_TRUE(cell);
  pick(kStardust);
  ASSERT_TRUE(ui_use_bag_t::g_layer);
  // The popup may stand on either side, so the distance is compared without its sign.
  const double beside = ui_use_bag_t::g_layer->position().x - cell->worldBounds().center().x;
  EXPECT_NEAR(std::abs(beside), 118.0 / 2, 0.01);
}

class GoodsHero : public TestHomeScene {
 protected:
  HeroGoods heroGoods;
};

// The question comes only over a hero from goods that stands already, in white at 25 points.
TEST_F(GoodsHero, TheQuestionOfItsReplacementIsWhite) {
  // The station and its hero are put into the home data before the home is entered, so the scene
  // starts with the place already taken.
  const objData& station = put(HERO_STATION, 1, {10, 10});
  const HeroRow& row = *global::getHeroConfigByTypeAndLevel(2, 10);
  global::homeData.tHeros.push_back({.Name = "Ann",
                                     .BelongType = HERO_GOODS,
                                     .HeroConfigId = row.id,
                                     .hp = config::heroFullHp(row.id),
                                     .HeroBuildingId = station.id});
  enterHome();
  player.playerLv_ = 30;
  player.addBagItem(kHeroGoodsId, 1);
  player.useBagItem(kHeroGoodsId, 1);
  frames(1);
  const auto* question = dynamic_cast<const Label*>(find(text("use_add_hero_replace_old")));
  ASSERT_TRUE(question);
  EXPECT_EQ(question->style().size, 25);
  EXPECT_EQ(question->style().color, COLOR_WHITE);
  EXPECT_TRUE(question->style().outline);
  EXPECT_TRUE(shows(text("iThinkAgain")));
}

// The hero's picture on the station comes from its sheet, held from the placing until the station is given up.
TEST_F(GoodsHero, HoldsTheHeroPicturesWhileItsStationIsPlaced) {
  const std::string sheet = g_res_prefix + "ui/hero/hero_model.plist";
  enterHome();
  player.playerLv_ = 30;
  // Counted after the home is entered, so that whatever the home itself asked for is left out.
  const int asked = resmng::plistCount(sheet);
  const int returned = resmng::plistReturns(sheet);
  player.addBagItem(kHeroGoodsId, 1);
  // With no earlier hero from goods, the use goes straight to placing a new station, which
  // newObj() returns until it is placed or given up.
  player.useBagItem(kHeroGoodsId, 1);
  frames(1);
  const obj_t* station = Listeners<HomeSceneListener>::current()->newObj();
  ASSERT_TRUE(station && station->is(HERO_STATION));
  EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
  EXPECT_EQ(resmng::plistReturns(sheet), returned);

  // The station's close button can be tapped only when it is in view, so the station is brought to
  // the middle first.
  bringToMiddle(station->footprint().center());
  play(0.5);
  tap("home_icon_2/close.png");
  frames(1);
  EXPECT_FALSE(Listeners<HomeSceneListener>::current()->newObj());
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
}

using DailyPack = Bag;

TEST_F(DailyPack, WaitsForItsCountsAndCostsTheNextPriceOfTheLadder) {
  // Without its time and purchase count the pack does not open.
  EXPECT_FALSE(openScreen(to::DailyPack{}));
  daily_buy::curTime = clock.now();
  daily_buy::buyTimes = 7;
  // After seven purchases the next costs 180 gems. With exactly 180 one request goes out and the
  // screen stays; with 179 nothing is sent and the question about gems takes its place.
  for (const int gems : {180, 179}) {
    player.gem_ = gems;
    frames(60);  // The HUD's counter has caught up.
    openScreen(to::DailyPack{});
    tap(text("daily_pack_buy"));
    EXPECT_EQ(shows(text("daily_pack_buy")), gems == 180);
    EXPECT_EQ(takeSentIds().size(), gems == 180);
  }
  EXPECT_TRUE(shows(text("ui_buy_gem_tips_title")));
}

// The digit pictures in drawing order, the month's before the prices', with their widths in their rows.
void collectDigits(const Node& node, std::vector<std::pair<std::string, double>>& found) {
  if (const auto* sprite = dynamic_cast<const Sprite*>(&node);
      sprite && sprite->frame() && sprite->frame()->name.starts_with("activity/Preferential_")) {
    found.emplace_back(sprite->frame()->name, sprite->bounds().width);
  }
  for (const Ref<Node>& child : node.children()) collectDigits(*child, found);
}

TEST_F(DailyPack, ShowsTheMonthInOneSquareAndThePacksGoodsInABarOfTheirCount) {
  const struct {
    int month;
    std::vector<std::string> digits;
  } cases[] = {{3, {"activity/Preferential_3.png"}},
               {11, {"activity/Preferential_1.png", "activity/Preferential_1.png"}}};
  for (const auto& [month, digits] : cases) {
    // Months count from 0 in std::tm, so November is 10. The middle of the month keeps clear of
    // time zone shifts, and -1 leaves summer time to mktime.
    std::tm date{.tm_mday = 15, .tm_mon = month - 1, .tm_year = 126, .tm_isdst = -1};
    daily_buy::curTime = static_cast<int>(std::mktime(&date));
    daily_buy::buyTimes = 0;
    Node* screen = openScreen(to::DailyPack{});
    ASSERT_TRUE(screen);
    frames(1);
    std::vector<std::pair<std::string, double>> found;
    collectDigits(*screen, found);
    // The prices' digits are collected too, so there may be more than the month needs; only the
    // leading ones are compared.
    ASSERT_GE(found.size(), digits.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
      EXPECT_EQ(found[i].first, digits[i]) << month;
      // The digits share a width of 62: March's single digit takes it all, and November's two take
      // 31 each.
      EXPECT_NEAR(found[i].second * static_cast<double>(digits.size()), 62, 1) << month;
    }
    const Node* bar = find("activity/item_bar_bg.png");
    ASSERT_TRUE(bar);
    // Three goods at 75 each and 40 for the ends make a bar 265 wide.
    EXPECT_EQ(bar->size(), (Size{40 + 75 * 3, 95}));
    EXPECT_TRUE(shows("X10"));
    tap("home_icon_2/close.png");
  }
}

// The bar's own child that holds the label of the text.
const Node* slotShowing(const Node& bar, std::string_view shown) {
  for (const Ref<Node>& child : bar.children()) {
    std::vector<const Node*> open{child.get()};
    while (!open.empty()) {
      const Node* node = open.back();
      open.pop_back();
      if (const auto* words = dynamic_cast<const Label*>(node); words && words->text() == shown) return child.get();
      for (const Ref<Node>& inner : node->children()) open.push_back(inner.get());
    }
  }
  return nullptr;
}

// Resources follow the goods' slots, each 10 after the one before, in a bar still as wide as a slot for each.
TEST_F(DailyPack, ItsResourcesFollowTheGoodsTenApart) {
  const DailyDiscountRow pack{.goods_list = {{92, 1}, {22, 10}}, .resource = {.gold = 5000, .elixir = 3000}};
  const Ref<Node> bar = goodsBar(pack);
  // Two goods and two resources count as four slots, so the bar is 340 wide.
  EXPECT_EQ(bar->size(), (Size{40 + 75 * 4, 95}));
  const Node* gold = slotShowing(*bar, "5000");
  const Node* elixir = slotShowing(*bar, "3000");
  ASSERT_TRUE(gold && elixir);
  // Gold begins where a third goods slot would, at 20 + 150 = 170. Elixir is then placed from
  // gold's right edge and not from the 75 grid.
  EXPECT_NEAR(gold->bounds().x, 20 + 75 * 2, 0.01);
  EXPECT_NEAR(elixir->bounds().x, gold->bounds().right() + 10, 0.01);
}

}  // namespace
}  // namespace stockade
