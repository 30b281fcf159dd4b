/*
 * Checks how the bag, box openings, hero placement and the daily pack react to server replies,
 * with the player's amounts and the fake screen's records as evidence. A typical test puts goods
 * in the bag, sends a reply through game.receive or the fixture's use, and then reads bag,
 * resources, tips and sent packets. Box openings are a chain in which each reply triggers the next
 * request, so their tests depend on the exact order of replies. The expected amounts rest on a
 * village that starts with 300 gold and 100 gems.
 */
#include "session/bag/goods.h"
#include "config/tables/army.h"
#include "config/tables/goods.h"
#include "config/tables/heroes.h"
#include "config/tables/shop.h"
#include "foundation/time/time_tools.h"
#include "protocol/activities/offer_packets.h"
#include "protocol/bag/bag_packets.h"
#include "session/account/login.h"
#include "session/bag/box_opening.h"
#include "session/bag/offers.h"
#include "tests/session/features/at_home.h"
#include "tests/support/protocol/hex_bytes.h"

namespace stockade {
namespace {

constexpr int kGoldPouch = 1;  // Gives 2000 gold, and sells for 1000.
constexpr int kStarPoints = 19;
constexpr int kRandomBox = 20;
constexpr int kFiveTroops = 87;
constexpr int kCrate = 110;

// Stands in for the bag window and records what the session tells it, so a test can check the
// waiting sign, the number of refreshes and the troops or hero handed over.
struct FakeBagScreen : Listening<BagListener>, Listening<BagScreenListener> {
  void RefreshWaiting(bool show) override { waiting = show; }
  void resetData() override { ++refreshes; }
  void addCampSoldier(int, int level) override { troopLevels.push_back(level); }
  void onGoodsHeroPlaced(const tHero& hero, const GoodsHeroPlacement&) override { placed = hero; }

  bool waiting = false;
  int refreshes = 0;
  std::vector<int> troopLevels;
  std::optional<tHero> placed;
};

class Goods : public AtHome {
 protected:
  void use(const UseGoodsReply& reply) {
    // The predicate is true for the two goods that the tests answer with drawn results. Another
    // item that draws its content has to be added here.
    game.receive(encode(reply, [](int goodsId) { return goodsId == kRandomBox || goodsId == kCrate; }));
  }
  // Answers one crate as successfully used. Without an argument nothing was drawn, so the crate
  // leaves the bag and no new item enters it.
  void answerCrate(std::vector<DrawnResult> drawn = {}) { use({FLAG_S2C_USE_GOODS_SUCC, kCrate, 1, 1, drawn}); }

  FakeBagScreen screen;
};

TEST_F(Goods, ListsKeepTheLaterEntryOfAnIdAndTheBagOnly36) {
  GoodsList stacks(BagReply::kMaxStacks, {kGoldPouch, 9});
  // The list is filled to its limit with one id and its last entry changed to 2, which wins over
  // the earlier 9s. The star points pushed after it lie past the limit and are dropped.
  stacks.back().GoodsNum = 2;
  stacks.push_back({kStarPoints, 1});
  game.receive(BagReply{stacks});
  EXPECT_THAT(g_mainPlayer.bag_, ElementsAre(tGoods{kGoldPouch, 2}));
  // The later entry for an id also wins within a push, but the push adds to the bag: 2 + 1 = 3.
  game.receive(AddGoodsPush{{{kGoldPouch, 5}, {kGoldPouch, 1}}});
  EXPECT_THAT(g_mainPlayer.bag_, ElementsAre(tGoods{kGoldPouch, 3}));
}

TEST_F(Goods, TroopsGiveTheirReservedRoomBackOnAnyResult) {
  g_mainPlayer.maxPopulation_ = 100;
  global::homeData.armyLevel[1] = 3;
  g_mainPlayer.addBagItem(kFiveTroops, 2);
  for (const int result : {FLAG_S2C_USE_GOODS_FAIL, FLAG_S2C_USE_GOODS_SUCC}) {
    // Using troops reserves their room before the server answers. The reply must release it on
    // failure too, or the room would stay taken.
    g_mainPlayer.useBagItem(kFiveTroops, 2);
    EXPECT_GT(g_mainPlayer.usedPopulation_, 0);
    use({result, kFiveTroops, 2, 1});
    EXPECT_EQ(g_mainPlayer.usedPopulation_, 0);
  }
  // Two items were asked for, but the reply reports one as used. That one brings five troops at
  // level 3, the level set for army 1, and takes one item from the bag.
  EXPECT_EQ(screen.troopLevels, std::vector(5, 3));
  EXPECT_EQ(screen.refreshes, 2);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(kFiveTroops), 1);
}

TEST_F(Goods, ARandomBoxAppliesWhatWasDrawnAndOnlyAnnouncesGems) {
  use({FLAG_S2C_USE_GOODS_SUCC,
       kRandomBox,
       1,
       1,
       {{DRAW_AMOUNT, RESOURCE_TYPE_ELIXIR_NUM, 0, 5000},
        {DRAW_AMOUNT, RESOURCE_TYPE_GEM_NUM, 0, 10},
        {DRAW_AMOUNT, RESOURCE_TYPE_SHIELD_NUM, 0, 60},
        {DRAW_AMOUNT, 99, 0, 1},
        {DRAW_OF_KIND, RESOURCE_TYPE_GOODS_NUM, kStarPoints, 3}}});
  // The 5000 elixir is cut to the storage limit of 1000.
  EXPECT_EQ(elixir(), 1000);
  // The ten gems are told in a tip but not added here, so the total stays at 100.
  EXPECT_EQ(g_mainPlayer.gem_, 100);
  EXPECT_EQ(g_mainPlayer.shieldTime_, 60);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(kStarPoints), 3);
  // Five results give four tips, as the unknown resource 99 has none.
  EXPECT_THAT(game.takeTips(), SizeIs(4));
}

TEST_F(Goods, AShieldIsToldAsOneTextWithItsDuration) {
  use({FLAG_S2C_USE_GOODS_SUCC, kRandomBox, 1, 1, {{DRAW_AMOUNT, RESOURCE_TYPE_SHIELD_NUM, 0, 3600}}});
  EXPECT_THAT(game.takeTips(), ElementsAre(text("get_success") + "," + tools::convertTimeSecondsToStr(3600) +
                                           text("ui_buy_tips_shield_time")));
}

TEST_F(Goods, EachRefusalHasItsTipAndALevelLimitOnlyWhenTheLevelIsShort) {
  // The limit is read from the table, so the two level cases sit exactly on either side of it: one
  // level short gives the tip, the needed level itself gives none.
  const int needed = config::goods_config().at(kStarPoints).use_limit_lv;
  const struct {
    int result;
    int playerLv;
    std::vector<std::string> tips;
  } cases[] = {
      {FLAG_S2C_USE_GOODS_INVALID, 1, {text("bag_use_invalid")}},
      {FLAG_S2C_USE_GOODS_POS_INVALID, 1, {text("bag_use_pos_invalid")}},
      {FLAG_S2C_USE_GOODS_FAIL, 1, {text("bag_use_fail")}},
      {FLAG_S2C_USE_GOODS_ARMY_SPACE_LIMIT, 1, {text("bag_use_no_space")}},
      {FLAG_S2C_USE_GOODS_BUILDER_LIMIT, 1, {text("bag_use_builder_limit")}},
      {FLAG_S2C_USE_GOODS_STAR_BAG_SPACE_LIMIT, 1, {text("bag_use_no_space")}},
      {FLAG_S2C_USE_GOODS_STORAGE_SPACE_LIMIT, 1, {text("bag_use_no_space")}},
      {FLAG_S2C_USE_GOODS_BAG_SPACE_LIMIT, 1, {text("bag_space_limit")}},
      {FLAG_S2C_USE_GOODS_PLAYER_LV_LIMIT, needed - 1, {text("bag_use_lv_limit", needed)}},
      {FLAG_S2C_USE_GOODS_PLAYER_LV_LIMIT, needed, {}},
      {99, 1, {}},
  };
  g_mainPlayer.addBagItem(kStarPoints, 1);
  for (const auto& [result, playerLv, tips] : cases) {
    g_mainPlayer.playerLv_ = playerLv;
    use({result, kStarPoints, 1, 1});
    EXPECT_EQ(game.takeTips(), tips) << result << " at level " << playerLv;
  }
  // Every reply above reports one item as used, yet none is taken, because the result was not a
  // success.
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(kStarPoints), 1);
}

TEST_F(Goods, FixedEffectsCountForEachItemAndOnlyAtHome) {
  g_mainPlayer.restCount_ = 12;
  use({FLAG_S2C_USE_GOODS_SUCC, kStaminaGoodsId, 2, 2});
  use({FLAG_S2C_USE_GOODS_SUCC, kStarPoints, 3, 3});
  global::homeData.isOther = true;
  use({FLAG_S2C_USE_GOODS_SUCC, kStarPoints, 1, 1});
  // Each stamina item takes 5 off the count, so two bring 12 down to 2. Three star items give 10
  // points each, and the fourth, used while visiting, gives none.
  EXPECT_EQ(g_mainPlayer.restCount_, 2);
  EXPECT_EQ(g_mainPlayer.PlayerStarPoint, 30);
}

// A pouch sells for 1000, but with 300 gold in a storage of 1000 only 700 fits, and the tip names
// that amount. The second sale finds no room and says the gold is discarded, though the pouch is
// still gone.
TEST_F(Goods, ASaleTellsHowMuchOfItsGoldFitted) {
  g_mainPlayer.addBagItem(kGoldPouch, 2);
  game.receive(SellGoodsReply{FLAG_S2C_SELL_GOODS_SUCC, kGoldPouch, 1});
  game.receive(SellGoodsReply{FLAG_S2C_SELL_GOODS_SUCC, kGoldPouch, 1});
  EXPECT_THAT(game.takeTips(),
              ElementsAre(text("bag_sell_succ", 700, text("ui_buy_tips_gold")), text("discardedItems")));
  EXPECT_THAT(g_mainPlayer.bag_, IsEmpty());
}

TEST_F(Goods, AHeroIsMadeOnceFromItsPlacement) {
  const HeroRow& row = config::hero_config().front();
  g_mainPlayer.addBagItem(kHeroGoodsId, 1);
  // The reply names just its result and the goods, so station, hero row and halo must be stored
  // here before it arrives. They are cleared once the hero is made, and the same placement cannot
  // make a second one.
  global::useGoodsHero = GoodsHeroPlacement{.stationId = 44, .hero = &row, .haloConfigId = 2};
  game.receive(UseGoodsAddHeroReply{0, kHeroGoodsId});
  EXPECT_THAT(screen.placed.value(),
              FieldsAre(row.name, HERO_GOODS, row.id, 2, config::army_config().at(row.army_id).hp, 0, 44, 0, 0, 0, 0));
  EXPECT_THAT(g_mainPlayer.bag_, IsEmpty());
  EXPECT_FALSE(global::useGoodsHero);
}

// Goods placed from the bag name the goods in 32 bits and the tile in 16 bits each; a hero's tile is rounded.
TEST_F(Goods, PlacementsTravelAsGoodsAndTile) {
  // Numbers go high byte first: 300 is 012C, and -2 is FFFE in two's complement.
  EXPECT_EQ(gamesvr::packageUseGoodsAddBuilding(7, 300, -2),
            (Packet{C2S_USE_GOODS_ADD_BUILDING, hexBytes("00000007 012C FFFE")}));
  // The position 13.5 rounds up to 14, which is 000E, and 16.4 rounds down to 16, which is 0010.
  EXPECT_EQ(gamesvr::packageUseGoodsAddHero(21, 13.5, 16.4),
            (Packet{C2S_USE_GOODS_ADD_HERO, hexBytes("00000015 000E 0010")}));
}

TEST_F(Goods, BoxesAreRequestedOneForEachReply) {
  g_mainPlayer.addBagItem(kCrate, 5);
  boxes::open(kCrate, 3);
  for (int box = 0; box < 3; ++box) {
    EXPECT_THAT(game.takeSent<UseGoodsRequest>(), ElementsAre(FieldsAre(kCrate, 1)));
    EXPECT_TRUE(screen.waiting);
    // While boxes are still to come the screen keeps waiting and is not refreshed. Both change
    // once, after the last reply.
    EXPECT_EQ(screen.refreshes, 0);
    answerCrate();
  }
  EXPECT_THAT(game.takeSent<UseGoodsRequest>(), IsEmpty());
  EXPECT_FALSE(screen.waiting);
  EXPECT_EQ(screen.refreshes, 1);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(kCrate), 2);
}

// A full bag stops an opening, and is told of whenever the bag is looked at again, opening or not.
TEST_F(Goods, AFullBagStopsAnOpeningAndIsToldOfAtEveryArrival) {
  // A stack holds 99, so the pouches take 34 places and the crates one, 35 of 36. The first crate
  // draws nothing and the next is requested; the star points from the second take the last place
  // and stop the opening after two requests.
  g_mainPlayer.setBagItems({{kGoldPouch, 34 * 99}, {kCrate, 5}});
  boxes::open(kCrate, 5);
  answerCrate();
  answerCrate({{DRAW_OF_KIND, RESOURCE_TYPE_GOODS_NUM, kStarPoints, 1}});
  EXPECT_THAT(game.takeSent<UseGoodsRequest>(), SizeIs(2));
  EXPECT_THAT(game.takeTips(), Contains(text("ui_use_no_room")));
  EXPECT_FALSE(boxes::isOpening());

  game.receive(BagReply{{{kGoldPouch, 36 * 99}}});
  EXPECT_THAT(game.takeTips(), ElementsAre(text("ui_use_no_room")));
  // With 35 stacks one place is free again, so nothing is told.
  game.receive(BagReply{{{kGoldPouch, 35 * 99}}});
  EXPECT_THAT(game.takeTips(), IsEmpty());
}

TEST_F(Goods, ARefusalAndALoginEachEndAnOpening) {
  g_mainPlayer.addBagItem(kCrate, 9);
  boxes::open(kCrate, 3);
  use({FLAG_S2C_USE_GOODS_FAIL, kCrate, 1, 0});
  EXPECT_FALSE(boxes::isOpening());
  EXPECT_FALSE(screen.waiting);

  boxes::open(kCrate, 3);
  // Clearing the player's data at login must also drop the opening, or it would carry on into the
  // next session.
  cleanPlayerData();
  EXPECT_FALSE(boxes::isOpening());
}

TEST_F(Goods, AReplyAwayFromHomeChangesNothingAndTheBagAtHomeGoesOnWithTheOpening) {
  g_mainPlayer.addBagItem(kCrate, 9);
  boxes::open(kCrate, 3);
  EXPECT_THAT(game.takeSent<UseGoodsRequest>(), SizeIs(1));
  global::homeData.isOther = true;
  global::toOwnHome = false;
  // Remembers the count so far, so the check below is about the ignored reply alone.
  const int refreshes = screen.refreshes;
  answerCrate();
  EXPECT_TRUE(boxes::isOpening());
  EXPECT_TRUE(screen.waiting);
  EXPECT_EQ(screen.refreshes, refreshes);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(kCrate), 9);
  EXPECT_THAT(game.takeSent(), IsEmpty());

  // Coming home asks for the bag, and its list sends the next box.
  global::homeData.isOther = false;
  global::toOwnHome = true;
  // The list shows 8 crates because the server had already used the one whose reply was ignored.
  // The bag takes this number as it comes, and its arrival resumes the chain.
  game.receive(BagReply{{{kCrate, 8}}});
  EXPECT_THAT(game.takeSent<UseGoodsRequest>(), ElementsAre(FieldsAre(kCrate, 1)));
  EXPECT_TRUE(boxes::isOpening());
}

TEST_F(Goods, TheDailyPackIsOrderedAtEachPressAndItsReplyMayComeBeforeTheCounts) {
  // A count below 0 names no pack, and is taken as none bought.
  game.receive(DailyDiscountPush{.buyTimes = -3});
  EXPECT_EQ(daily_buy::buyTimes, 0);
  gamesvr::buyDailyGoods();
  gamesvr::buyDailyGoods();
  EXPECT_THAT(game.takeSentIds(), SizeIs(2));
  game.receive(BuyDailyDiscountReply{DISCOUNT_INTO_BAG});
  // No valid count has come yet, so the purchase is charged at the price of the first pack.
  EXPECT_EQ(g_mainPlayer.gem_, 100 - config::daily_discount_config().front().sale_price);
}

TEST_F(Goods, TheDailyPackIsPaidWhetherItComesByBagOrByMail) {
  const DailyDiscountRow& pack = config::daily_discount_config().back();
  g_mainPlayer.gem_ = 2 * pack.sale_price;
  game.receive(DailyDiscountPush{.buyTimes = 9, .todayBuyTimes = 1});
  // A count past the end is held at 7, and the price paid below is that of the last pack.
  EXPECT_EQ(daily_buy::buyTimes, 7);
  game.receive(BuyDailyDiscountReply{DISCOUNT_FAILED});
  game.receive(BuyDailyDiscountReply{DISCOUNT_BY_MAIL});
  // The failed order costs nothing. The one sent by mail is paid in full but leaves the bag empty,
  // and only the order delivered into the bag adds its goods there.
  EXPECT_EQ(g_mainPlayer.gem_, pack.sale_price);
  EXPECT_THAT(g_mainPlayer.bag_, IsEmpty());
  game.receive(BuyDailyDiscountReply{DISCOUNT_INTO_BAG});
  EXPECT_EQ(g_mainPlayer.gem_, 0);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(pack.goods_list[0].GoodsId), pack.goods_list[0].GoodsNum);
}

}  // namespace
}  // namespace stockade
