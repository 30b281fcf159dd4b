/*
 * Checks how the player's bag stacks, spends, announces and limits goods. The tests act on the one
 * global player under a fresh TestSession, and read the result from its bag, the tips shown and
 * the requests sent. Stack sizes, housing and level limits come from the config tables, so most
 * expectations are computed from a row and not written as fixed numbers. Where room in the
 * storages matters, a FakeVillage stands behind the player.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "config/tables/buildings.h"
#include "config/tables/goods.h"
#include "config/tables/heroes.h"
#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "protocol/bag/bag_packets.h"
#include "session/player/player.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::ThrowsMessage;

// Finds a row by what it does, so that a test need not fix its id. The reference points into the
// config table; if no row fits, require ends the test with a clear message.
const GoodsRow& firstGoods(const std::function<bool(const GoodsRow&)>& fits) {
  const auto found = std::ranges::find_if(config::goods_config(), fits);
  require(found != config::goods_config().end(), "the table has no such goods");
  return *found;
}

constexpr int kGoods = 1;

int fullStack() { return config::goods_config().at(kGoods).overlay_num; }

TEST(Bag, StacksAreMergedAndSplitAfterEveryChange) {
  TestSession game;
  const int full = fullStack();
  // The sum is 2 * full + 1, so two full stacks and a single one remain. stacksOf lists the
  // smallest stack first, which is the order of spending.
  g_mainPlayer.setBagItems({{kGoods, full - 1}});
  g_mainPlayer.addBagItem(kGoods, full + 2);
  EXPECT_EQ(g_mainPlayer.bag_, (GoodsList{{kGoods, full}, {kGoods, full}, {kGoods, 1}}));
  EXPECT_EQ(g_mainPlayer.stacksOf(kGoods).front().GoodsNum, 1);

  // Taking full + 2 from 2 * full + 1 leaves full - 1. The unknown id -1 changes nothing, and
  // asking for more than is held empties the bag without going below zero.
  g_mainPlayer.removeBagItemById({kGoods, full + 2});
  g_mainPlayer.removeBagItemById({-1, 3});
  EXPECT_EQ(g_mainPlayer.bag_, (GoodsList{{kGoods, full - 1}}));
  g_mainPlayer.removeBagItemById({kGoods, 2 * full});
  EXPECT_THAT(g_mainPlayer.bag_, IsEmpty());

  // Written straight into the field, past the merging that the methods do, so that arrangeBagItems
  // alone has to turn 1, full and 2 into full and 3.
  g_mainPlayer.bag_ = {{kGoods, 1}, {kGoods, full}, {kGoods, 2}};
  g_mainPlayer.arrangeBagItems();
  EXPECT_EQ(g_mainPlayer.bag_, (GoodsList{{kGoods, full}, {kGoods, 3}}));
}

TEST(Bag, GoodsOfAnEffectAreSpentFromTheSmallestStack) {
  TestSession game;
  const GoodsRow& wish =
      firstGoods([](const GoodsRow& row) { return !row.effect.empty() && row.effect[0].type == "wish"; });
  EXPECT_EQ(g_mainPlayer.getBagItemCount(), (tGoods{-1, 0}));
  g_mainPlayer.setBagItems({{kFireworksGoodsId, 1}, {wish.id, wish.overlay_num + 1}});
  EXPECT_EQ(g_mainPlayer.getBagItemsFromType("wish"), (GoodsList{{wish.id, 1}, {wish.id, wish.overlay_num}}));
  // The count is that of the wish goods over both their stacks; the fireworks in the same bag are
  // left out.
  EXPECT_EQ(g_mainPlayer.getBagItemCount(), (tGoods{wish.id, wish.overlay_num + 1}));
}

TEST(Bag, UnknownGoodsAndAbsurdCountsLeaveItAsItWas) {
  TestSession game;
  g_mainPlayer.setBagItems({{kGoods, 1}});
  // The first gift is valid and the second is not. With the default show the error comes from
  // addBagItems, while a silent gift gets as far as arrangeBagItems; either way the valid gift
  // must not stay behind.
  EXPECT_THAT(
      [] {
        g_mainPlayer.addBagItems({{kGoods, 1}, {-5, 1}});
      },
      ThrowsMessage<ScriptError>(HasSubstr("addBagItems error! GoodsNum:1, GoodsId:-5")));
  EXPECT_THAT(
      [] {
        g_mainPlayer.addBagItems({{kGoods, 1}, {-5, 1}}, GiftShow::kSilent);
      },
      ThrowsMessage<ScriptError>(HasSubstr("arrangeBagItems error! k:-5")));
  // Added to the one already held, this count would overflow an int.
  EXPECT_THROW(g_mainPlayer.addBagItem(kGoods, INT_MAX), ScriptError);
  EXPECT_EQ(g_mainPlayer.bag_, (GoodsList{{kGoods, 1}}));
  EXPECT_THAT(game.takeTips(), IsEmpty());
}

TEST(Bag, AListOfGiftsGetsATipEachAndOneFlyIn) {
  struct Gains : Listening<GainListener> {
    void queueGiftIcon(int) override { steps += "q"; }
    void playGiftIcons() override { steps += "p"; }
    std::string steps;
  } gains;
  TestSession game;
  // Two gifts are added three times: silently with no step, queued only as "qq", and flown in as
  // "qqp". The two shows that are not silent give two tips each.
  for (const GiftShow show : {GiftShow::kSilent, GiftShow::kQueueOnly, GiftShow::kFlyIn})
    g_mainPlayer.addBagItems({{1, 1}, {2, 1}}, show);
  EXPECT_EQ(gains.steps, "qqqqp");
  EXPECT_EQ(game.takeTips().size(), 4u);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(2), 3);
}

TEST(Bag, OverflowIsForetoldWithoutChangingAnything) {
  TestSession game;
  FakeVillage village;
  // All 36 places are taken and the last stack lacks one. One more of the same goods fits, while
  // other goods would need a 37th place.
  g_mainPlayer.setBagItems({{kGoods, 36 * fullStack() - 1}});
  EXPECT_TRUE(g_mainPlayer.CanAddBag(kGoods, 1));
  EXPECT_FALSE(g_mainPlayer.CanAddBag(kFireworksGoodsId, 1));

  // The fake village has room for 700 of either resource, so 750 elixir leaves 50 over.
  EXPECT_EQ(g_mainPlayer.getRewardResOverStr({}, 700, 750).text, "50 elixir");
  // One unit fills the last stack; the remaining fullStack() + 1 would need two more places.
  const RewardOverflow over = g_mainPlayer.getRewardResOverStr({{kGoods, fullStack() + 2}}, 701, 0);
  EXPECT_EQ(over.text, "1 gold,2× bag space");
  EXPECT_EQ(g_mainPlayer.getRewardResOverStr({}, 5700, 12700).text, "5,000 gold,12,000 elixir");
  EXPECT_EQ(g_mainPlayer.bag_.size(), 36u);
}

TEST(Bag, TroopGoodsAreUsedAsFarAsTheCampsHaveRoom) {
  TestSession game;
  game.logIn();
  const int id = firstGoods([](const GoodsRow& row) { return housingOfGoods(row.id) > 0; }).id;
  g_mainPlayer.playerLv_ = 50;
  // One short of room for three: of the five asked for, two are used, and what is left cannot
  // house another.
  g_mainPlayer.maxPopulation_ = 3 * housingOfGoods(id) - 1;

  g_mainPlayer.useBagItem(id, 5);
  EXPECT_EQ(game.takeSent<UseGoodsRequest>().at(0).count, 2);
  EXPECT_EQ(g_mainPlayer.usedPopulation_, 2 * housingOfGoods(id));
  g_mainPlayer.useBagItem(id, 1);
  // The tip names the camps by their own name, among what may be full.
  const std::string camps = config::getBuildingConfig(ARMYCAMP_TYPE, 1).name;
  EXPECT_THAT(game.takeTips(), ElementsAre(testing::AllOf(text("bag_use_no_space"), testing::HasSubstr(camps))));
  EXPECT_THAT(game.takeSent(), IsEmpty());
}

TEST(Bag, AHeroFromGoodsNeedsItsLevelAndIsPlacedBeforeAnythingIsSent) {
  struct Screens : Listening<GoodsUseListener> {
    void openHeroSelection() override {}
    void placeGoodsHero(int, const HeroRow& hero) override { levels.push_back(hero.lv); }
    std::vector<int> levels;
  } screens;
  TestSession game;
  game.logIn();
  // Level 1 is below the limit of the goods and gets the tip. Level 30 places a hero of level 30,
  // while level 500 is held to a hero of level 100.
  for (const int level : {1, 30, 500}) {
    g_mainPlayer.playerLv_ = level;
    g_mainPlayer.useBagItem(kHeroGoodsId, 1);
  }
  EXPECT_THAT(game.takeTips(),
              ElementsAre(text("bag_use_lv_limit", config::goods_config().at(kHeroGoodsId).use_limit_lv)));
  EXPECT_THAT(screens.levels, ElementsAre(30, 100));
  EXPECT_THAT(game.takeSent(), IsEmpty());
}

}  // namespace
}  // namespace stockade
