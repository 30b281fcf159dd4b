// The lookups and formulas over the tables.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "config/formulas/calc.h"
#include "config/formulas/digging.h"
#include "config/formulas/gem_prices.h"
#include "config/pictures.h"
#include "config/tables/heroes.h"
#include "config/tables/levels.h"
#include "config/tables/rankings.h"
#include "config/tables/shop.h"
#include "config/tables/social.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/serializable.h"
#include "tests/support/config/scoped_data.h"
#include "tests/support/foundation/captured_log.h"

namespace stockade::config {
namespace {

using testing::ElementsAre;
using testing::ThrowsMessage;

// Rows are compared by address, so the lookup must hand back a reference into the loaded table. A
// copy with equal fields would not do.
TEST(Lookups, FindRowsByTypeAndLevel) {
  EXPECT_EQ(&getBuildingConfig(GOLDMINE_TYPE, 3), &buildings().at(10303));
  EXPECT_EQ(getArmyConfigID(ARMY_SPELL_CURE, 5), 30405);
  // The castle's levels start at 0, so level 0 is a real row with a successor. The town hall's
  // level 9 is its last, and the step past it gives null, which callers must check.
  EXPECT_EQ(nextLevelOf(getBuildingConfig(ALLIANCE_CASTLE_TYPE, 0))->level, 1);
  EXPECT_EQ(nextLevelOf(getBuildingConfig(TOWNHALL_TYPE, 9)), nullptr);
  // A missing hero or wish comes back as null, while a missing building or unit, as checked below,
  // throws.
  EXPECT_EQ(global::getHeroConfigByTypeAndLevel(1, 11), nullptr);
  EXPECT_EQ(global::getWishConfigByTypeAndLv(4, 1), nullptr);
  EXPECT_FALSE(global::town_level_limit_hero(10));

  // The matcher compares the whole message, so the wording, spacing and punctuation of these
  // errors are fixed here.
  EXPECT_THAT([] { getBuildingConfigID(1, 10); },
              ThrowsMessage<ScriptError>("Can not find building config!, type:1, lv:10"));
  EXPECT_THAT([] { getArmyConfig(11, 1); }, ThrowsMessage<ScriptError>("Can not find army config! 11 1"));
}

TEST(Lookups, PricesAndProductsGoByWhichKeyIsPresent) {
  // A record without any price still yields a currency: gold, at 0.
  EXPECT_EQ(getCostTypeAndVal({}), (Cost{COST_GOLD, 0}));
  // A key counts as present even when its value is 0, so gold 0 wins over elixir 9. Testing for a
  // non-zero amount would pick elixir instead.
  EXPECT_EQ(getCostTypeAndVal({.gold = 0, .elixir = 9}), (Cost{COST_GOLD, 0}));
  // Gems and dark elixir rank differently in the two functions. The same record costs 2 gems here
  // but 9 dark elixir in saleCostOf, which turns to gems when no dark elixir is written.
  EXPECT_EQ(getCostTypeAndVal({.dark_elixir = 9, .gem = 2}), (Cost{COST_GEMS, 2}));
  EXPECT_EQ(saleCostOf({.dark_elixir = 9, .gem = 2}), (Cost{COST_DARKELIXIR, 9}));
  EXPECT_EQ(saleCostOf({.gem = 2}), (Cost{COST_GEMS, 2}));

  // Elixir is written as 0 and gold as 5, yet the product is elixir: presence decides here too,
  // and elixir is looked at ahead of gold.
  const auto product = getProductionTypeAndIconRes({.resource_per_hour = {.gold = 5, .elixir = 0}});
  EXPECT_THAT(product.value(), testing::FieldsAre(PRODUCT_RESOURCE_ELIXIR, "home_icon_2/elixir.png"));
  EXPECT_FALSE(getProductionTypeAndIconRes({}));
  EXPECT_EQ(global::getResourceTypeStrByCollectType(PRODUCT_RESOURCE_DARKELIXIR), "dark_elixir");
  // The cast makes a value outside the named products, which must throw rather than return some
  // default name.
  EXPECT_THROW(global::getResourceTypeStrByCollectType(ProductResource{9}), ScriptError);
}

// Goods 213 and 214 sell the same building at different gem prices. Both results are held at once,
// so a price written into the shared building row would make the second lookup change the first.
TEST(Lookups, OffersOfOneBuildingKeepTheirOwnPrices) {
  const OfferedBuilding second = getBuildingConfingByGoodsID(213);
  const OfferedBuilding third = getBuildingConfingByGoodsID(214);
  EXPECT_EQ(&second.building, &third.building);
  EXPECT_LT(second.goodsConfig.cost.gem, third.goodsConfig.cost.gem);
  // The longer resource list has exactly four more entries. The sizes are unsigned, so a shorter
  // list would wrap to a huge number and fail as well.
  EXPECT_EQ(getGoodsList1(GOODS_TYPE_RESOURCE).size() - getGoodsList(GOODS_TYPE_RESOURCE).size(), 4U);
  EXPECT_EQ(getGoodsList(GOODS_TYPE_SHIELD), getGoodsList1(GOODS_TYPE_SHIELD));

  EXPECT_THAT([] { getBuildingConfingByGoodsID(1); }, ThrowsMessage<ScriptError>("Goods config not found!"));
  // Goods 601 exists but sells no building, so the search passes its first step and fails at the
  // second, with a different message.
  EXPECT_THAT([] { getBuildingConfingByGoodsID(601); }, ThrowsMessage<ScriptError>("Building config not found!"));
}

// The id is the town hall level, three zeros and the building type written one after another, so
// its length varies: 3 and 12 give 300012, but 3 and 5 give 30005. Multiplying the level by a
// fixed power of ten would give 300005 for the second.
TEST(Lookups, LimitIdsJoinDigits) {
  EXPECT_EQ(buildingLimitId(3, 12), 300012);
  EXPECT_EQ(buildingLimitId(3, 5), 30005);
  EXPECT_EQ(buildingLimitId(10, 1), 100001);
  // No limit for a level and type means that none may be built; the lookup answers 0 and does not
  // throw.
  EXPECT_EQ(getBuildingLimitNum(10, CANNON_TYPE), 0);
}

TEST(Lookups, DerivedFieldsAndTables) {
  EXPECT_EQ(getBuildingConfig(BARRACKS_TYPE, 1).partPoint, (Point{2.75, 1.5}));
  // The castle cannot be moved at level 0 and can be from level 1, so this field depends on the
  // level as well as on the type.
  EXPECT_FALSE(getBuildingConfig(ALLIANCE_CASTLE_TYPE, 0).can_move);
  EXPECT_TRUE(getBuildingConfig(ALLIANCE_CASTLE_TYPE, 1).can_move);
  EXPECT_FALSE(getBuildingConfig(STONE1_TYPE, 1).can_move || getBuildingConfig(TOMBSTONE_TYPE, 1).can_move);

  // The rank that stands for being off the list is one past that of the last row, so it moves when
  // the table grows.
  EXPECT_EQ(overRank(), arena_rank_config().back().rank + 1);
  // The group holds pointers to the table's own rows, so it is valid for no longer than the table.
  EXPECT_THAT(global::arenaRankConfig().at(3), ElementsAre(&arena_rank_config().at(4), &arena_rank_config().at(5)));
  EXPECT_EQ(clanTrophyChoices().size(), 26U);

  // Two bands cover ranks 1 to 3 and 4 to 999. The map spreads them into one entry for each rank
  // but stops at 200, so the upper end of the second band is cut off. Both ends of a band belong
  // to it: rank 3 still maps to row 1.
  const ScopedData data("tables/rob_rank_award_config.json", R"({"defaults": {"goods_list": ""}, "rows": [
    {"id": 1, "rank_floor": 1, "rank_ceil": 3}, {"id": 2, "rank_floor": 4, "rank_ceil": 999}]})");
  EXPECT_EQ(g_tRobRankAwardMap().size(), 200U);
  EXPECT_EQ(g_tRobRankAwardMap().at(3), 1);
  EXPECT_EQ(g_tRobRankAwardMap().at(200), 2);
}

TEST(GemPrices, FollowTheCurves) {
  using Prices = std::vector<std::pair<double, int>>;
  // Zero seconds are free, yet -3 seconds cost a gem, so a caller must not count on a passed
  // deadline being free. The second hour adds 10 gems where the first cost 20: longer waits are
  // cheaper by the hour.
  for (const auto& [seconds, gems] :
       Prices{{0, 0}, {-3, 1}, {60, 1}, {600, 4}, {3600, 20}, {7200, 30}, {1209600, 1863}}) {
    EXPECT_EQ(global::calGemByTime(seconds), gems) << seconds;
  }
  // The price steps from 5 to 6 between 1224 and 1225. An amount far beyond the curve stops at the
  // largest int, as converting so large a double to int would be undefined.
  for (const auto& [amount, gems] : Prices{{500, 3}, {1224, 5}, {1225, 6}, {50000, 69}, {1e300, 2147483647}}) {
    EXPECT_EQ(global::calGemByResource(amount), gems) << amount;
  }
  EXPECT_EQ(global::calGemByDarkElixir(0.5), 1);
  EXPECT_EQ(global::calGemByDarkElixir(50), 14);
}

TEST(GemPrices, RepairsGoByStartedMinutesAndRestsByTheTimeLeftAfterTheReduction) {
  // Each started minute costs two gems, up to 20: 541 seconds are ten started minutes and cost 20,
  // 540 are nine and cost 18, and 601 would be eleven but stay at 20. Zero and negative times are
  // free.
  const std::pair<int, int> repairs[] = {{601, 20}, {541, 20}, {540, 18}, {61, 4}, {60, 2}, {1, 2}, {0, 0}, {-5, 0}};
  for (const auto& [seconds, gems] : repairs) EXPECT_EQ(global::calGemByRepair(seconds), gems) << seconds;
  // These cases fit one gem for each started 80 seconds: 800 gives 10 and 801 gives 11. The
  // reduction comes off the time first, so half of 800 leaves 400 seconds, or 5 gems.
  EXPECT_EQ(global::calGemByRest(800, 0), 10);
  EXPECT_EQ(global::calGemByRest(801, 0), 11);
  EXPECT_EQ(global::calGemByRest(800, 0.5), 5);
  EXPECT_EQ(global::calGemByRest(0, 0.5), 0);
}

TEST(Pictures, FallBackForUnknownLevelsAndFollowTheEdition) {
  // These levels lie just outside the two ranges in use, 1 to 10 and 101 to 110, or between them.
  // The icon falls back to that of level 1, the word to a picture of its own.
  for (const int level : {-1, 0, 11, 100, 111}) {
    EXPECT_EQ(global::getVipIcon(level), global::getVipIcon(1));
    EXPECT_EQ(global::getVipWordPng(level), "vip/vip_zero_word.png");
  }
  EXPECT_EQ(global::getVipIcon(105), global::getVipIcon(5));
  EXPECT_EQ(global::getVipWordPng(107), "vip/vip_silver_word2.png");
  EXPECT_EQ(global::hero_model_res(6), "");
  EXPECT_EQ(global::hero_icon_res(5), "hero_Ranger_big.png");
  // INT_MAX guards against using the type as an index without a range check.
  for (const int heroType : {0, 6, INT_MAX}) EXPECT_EQ(global::hero_icon_res(heroType), "") << heroType;
  EXPECT_EQ(global::building_png_format(TRUNK3_TYPE), "res/ui/buildings/stone/stone4.png");

  // The facts hold until the end of the test, so checks of the standard edition must stay above
  // this line.
  const ScopedPlatformFacts regional({.channel = 8});
  // The %d stays in the result; the caller fills it in.
  EXPECT_EQ(global::building_png_format(CANNON_TYPE), "res_vietnam/ui/buildings/cannon/cannon_%d.png");
  EXPECT_EQ(global::building_png_format(TOWNHALL_TYPE), "res_vietnam/ui/1px.png");
}

TEST(Calc, ListsTheBuildingsThatATownHallLevelAdds) {
  // Cannons go from 2 to 4 to 3; elixir stills rise too, but are never announced.
  const ScopedData data("tables/town_limit_config.json", R"({"defaults": {"$repeat": 3}, "rows": [
    {"id": {"$from": 400015, "$plus": 100000}, "limit_value": {"$each": [2, 4, 3]}},
    {"id": {"$from": 40002, "$plus": 10000}, "limit_value": {"$from": 1}}]})");

  // The result holds the old count and the new one, 2 and 4. Elixir stills rise from 1 to 2 in the
  // same step and must be missing from the list.
  EXPECT_THAT(calc::calcNewBuilding(4, 5), ElementsAre(calc::Allowance{2, 4, 11401, 501, false}));
  EXPECT_THAT(calc::calcNewBuilding(4, 4), testing::IsEmpty());
  // From level 5 to 6 the cannons fall from 4 to 3. A limit that shrinks is refused as bad data,
  // with another message than the bad levels below.
  EXPECT_THAT([] { calc::calcNewBuilding(5, 6); }, ThrowsMessage<ScriptError>("invalid config"));
  for (const Point levels : {Point{0, 1}, Point{3, 2}, Point{9, 10}}) {
    EXPECT_THAT([&] { calc::calcNewBuilding(levels.x, levels.y); }, ThrowsMessage<ScriptError>("error"));
  }
  // Being a static_assert, this also requires the formula to stay constexpr.
  static_assert(calc::calcAAtkB(ArmyRow{}, ArmyRow{}).gold == 10);
}

// What a refused unlock list logs can be loaded back: the allowances of a known level and the limit rows that clash.
TEST(Calc, ARefusedUnlockListLogsWhatItFound) {
  const ScopedData data("tables/town_limit_config.json", R"({"defaults": {"$repeat": 3}, "rows": [
    {"id": {"$from": 400015, "$plus": 100000}, "limit_value": {"$each": [2, 4, 3]}}]})");
  // The log is captured before the call, and EXPECT_THROW swallows the error, so the lines written
  // on the way to it can still be returned.
  const auto logged = [](auto call) {
    CapturedLog log;
    EXPECT_THROW(call(), ScriptError);
    return log.lines;
  };

  // Level 0 is refused with the two levels alone in the line, without any allowances.
  EXPECT_THAT(logged([] { calc::calcNewBuilding(0, 1); }),
              ElementsAre("calcNewBuilding1 invalid _level:0, _nextlevel:1"));

  const std::vector<std::string> absent = logged([] { calc::calcNewBuilding(5, 10); });
  ASSERT_EQ(absent.size(), 1U);
  const std::string_view prefix = "calcNewBuilding2 invalid _level:5, _nextlevel:10, countConfig:";
  const std::string_view suffix = ", countNextConfig:nil";
  // This must be an assertion that stops the test: the length cut out below is unsigned and would
  // wrap if the line were shorter than prefix and suffix together.
  ASSERT_TRUE(absent[0].starts_with(prefix) && absent[0].ends_with(suffix)) << absent[0];
  const serializable::Value levelFive = serializable::unserialize(
      std::string_view(absent[0]).substr(prefix.size(), absent[0].size() - prefix.size() - suffix.size()));
  EXPECT_EQ(levelFive[CANNON_TYPE]["count"], 4);
  EXPECT_EQ(levelFive[CANNON_TYPE]["isNew"], true);

  // The limit falls from 4 to 3, and both rows are logged, the current level's first.
  const std::vector<std::string> fewer = logged([] { calc::calcNewBuilding(5, 6); });
  ASSERT_EQ(fewer.size(), 2U);
  EXPECT_EQ(serializable::unserialize(fewer[0]), (serializable::Table{{"id", 500015}, {"limit_value", 4}}));
  EXPECT_EQ(serializable::unserialize(fewer[1]), (serializable::Table{{"id", 600015}, {"limit_value", 3}}));
}

TEST(Calc, ForecastContinuesTheLastStep) {
  // The move goes along the axis on which the position changed more, by 2 for x and 3 for y. From
  // {8, 4} to {5, 5} x fell by 3 and y rose by 1, so the next point is {3, 5}. Equal changes go to
  // x + 2, even from {6, 6}, and no change at all goes to y - 3.
  const std::pair<Point, Point> cases[] = {{{3, 5}, {7, 5}}, {{8, 4}, {3, 5}}, {{5, 7}, {5, 2}}, {{4, 1}, {5, 8}},
                                           {{4, 4}, {7, 5}}, {{6, 6}, {7, 5}}, {{5, 5}, {5, 2}}};
  for (const auto& [earlier, next] : cases) {
    EXPECT_EQ(calc::forecastNextPos({5, 5}, {5, 5}, earlier, {2, 3}), next) << earlier.x << "," << earlier.y;
  }
}

// A point of the miner's power costs five gems more for every five spent, with the first step two points long, and a
// miner with more power than the VIP level gives never digs for less than nothing; a dig for missing gold earns whole
// coins, and one dig more than the gold divides into.
TEST(Digging, PowerGetsDearerAsItIsSpentAndGoldNeedsWholeDigs) {
  struct Price {
    int points;
    long long spent;
    int gems;
  };
  // Ten points from nothing spent cost 2 x 5, 5 x 10 and 3 x 15, or 105. The floor of 0 applies to
  // the total and not to each point: 30 points after -20 cost 85, less than the last ten of them
  // alone, because the surplus is set off against them.
  for (const Price price : {Price{1, 0, 5}, Price{10, 0, 105}, Price{30, 0, 615}, Price{1, 2, 10}, Price{2, 0, 10},
                            Price{1, -20, 0}, Price{10, -20, 0}, Price{30, -20, 85}}) {
    EXPECT_EQ(calc::gemsForPower(price.points, price.spent), price.gems) << price.points << " after " << price.spent;
  }
  const double firstHall = calc::goldOfDig(1, 1);
  EXPECT_EQ(firstHall, 8080);
  // 8080 holds one whole dig and so gives 2, 8079 holds none and gives 1. Even no missing gold
  // gives one dig.
  for (const auto& [gold, digs] : {std::pair{10'000, 2}, {8080, 2}, {8079, 1}, {0, 1}}) {
    EXPECT_EQ(calc::digsForGold(gold, firstHall), digs) << gold;
  }
  // Just below 10,880 in doubles, so a dig earns 10,879.
  EXPECT_EQ(calc::digsForGold(10'879, calc::goldOfDig(36, 1)), 2);
  // One coin less than a whole dig, so the count drops to 1. Together with the line above this
  // fixes the earnings at 10,879, rounded down and not to the nearest coin.
  EXPECT_EQ(calc::digsForGold(10'878, calc::goldOfDig(36, 1)), 1);
}

}  // namespace
}  // namespace stockade::config
