/*
 * Feeds village, visit and gold purchase replies to a test session and checks what they leave in
 * the global player and home state, then checks the prices that the shop shows. The reply tests
 * log in first, hand in a reply with receive, and read the globals or take what the session sent
 * and reported. FakeVillage and FakeScenes supply the stocks, heroes and scene changes that a
 * running game would.
 */
#include <gmock/gmock.h>

#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "config/formulas/gem_prices.h"
#include "config/tables/buildings.h"
#include "config/tables/shop.h"
#include "config/text.h"
#include "protocol/village/building_packets.h"
#include "protocol/village/village_packets.h"
#include "session/account/login.h"
#include "session/battle/battle_state.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/purchases.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;
using testing::IsEmpty;

// A level 1 building of the given type; the housed troops go into extra_unit.
objData building(int subType, ObjectState state = STATE_NORMAL, std::vector<UnitEntry> housed = {}) {
  return {.buildingId = buildingRowId(subType, 1), .is_building = state, .extra_unit = std::move(housed)};
}

TEST(Home, AVillageGivesItsBuildersHousingAndArmy) {
  TestSession game;
  game.logIn();
  const BuildingsDataReply reply{
      {.buildings = {building(HUTOFBUILDER_TYPE), building(HUTOFBUILDER_TYPE, STATE_CONSTRUCTION),
                     building(ARMYCAMP_TYPE, STATE_UPGRADING, {{1, 5}, {2, 1}}),
                     building(ARMYCAMP_TYPE, STATE_CONSTRUCTION, {{1, 7}})},
       .armyLevel = {{1, 3}}}};
  game.receive(reply);
  // The same village again: its totals must replace the first ones, not add to them.
  game.receive(reply);
  EXPECT_EQ(g_mainPlayer.builderFree_, 2);
  // One camp's space: the camp under upgrade counts, the one under construction does not.
  EXPECT_EQ(g_mainPlayer.maxPopulation_, config::getBuildingConfig(ARMYCAMP_TYPE, 1).housing_space);

  FakeVillage village;
  village.heroes = {{{.Name = "hurt"}}, {{.Name = "called", .BelongType = HERO_CALL}}};
  const AttackForces forces = global::getArmyFromHomeData();
  // Troops count even in the camp under construction: 5 + 7 = 12 of type 1, at level 3 from
  // armyLevel. Type 2 has no entry there and gets level 1.
  EXPECT_EQ(forces.army, (std::map<int, ArmyEntry>{{1, {1, 3, 12}}, {2, {2, 1, 1}}}));
  EXPECT_THAT(forces.heroes, ElementsAre(village.heroes[1].record));
  // With true, the hero that the plain call leaves out comes along too.
  EXPECT_EQ(global::getArmyFromHomeData(true).heroes.size(), 2u);
}

// Both replies that carry a village must refuse it as a whole and report one error.
TEST(Home, AVillageWithAnUnknownBuildingChangesNothing) {
  TestSession game;
  game.logIn();
  // Gives the player a builder to lose, so that a refused village which still reset the count
  // would show.
  g_mainPlayer.addBuilder();
  const VillageRecord village{.buildings = {{.buildingId = 5}}};
  game.receive(BuildingsDataReply{village});
  EXPECT_EQ(game.takeErrors().size(), 1u);
  game.receive(BuildingsVisitReply{.village = village});
  EXPECT_EQ(game.takeErrors().size(), 1u);
  EXPECT_EQ(g_mainPlayer.builderAmount_, 1);
  EXPECT_FALSE(global::isDataReady);
}

TEST(Home, AVisitShowsTheHostButKeepsTheOwnGemsAndShieldReminder) {
  TestSession game;
  FakeScenes scenes;
  game.logIn();
  // A reference, so the checks further down see the reminders as they are by then.
  const auto& reminders = MessagePush::getMessagePushInstance().pending();
  g_mainPlayer.setMyFriendData({{.playerId = 9, .isCanHelp = 1}});
  g_mainPlayer.addGems(-30);

  global::toOwnHome = false;
  game.receive(BuildingsVisitReply{9, 5000, {"", 12, 0, 999, 3600, 0, 4, "Oaks", 3, 9}});
  EXPECT_TRUE(global::homeData.isOther);
  EXPECT_TRUE(global::g_canHelpFriend);
  // The level is the host's 12, but the gems are the player's own after the 30 taken off, not the
  // host's 999.
  EXPECT_EQ(std::tie(g_mainPlayer.playerName_, g_mainPlayer.playerLv_, g_mainPlayer.gem_), std::tuple("hero", 12, 70));
  // The host's 3600 seconds of shield must not become a reminder for this player; the own 60
  // seconds do further down.
  EXPECT_THAT(reminders, IsEmpty());
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_GET_PHOTO_NAME_VERSION));

  gamesvr::requestOwnVillage();
  EXPECT_EQ(game.takeSent<BuildingsVisitRequest>().at(0).playerId, TestSession::kPlayerId);
  game.receive(BuildingsVisitReply{TestSession::kPlayerId, 0, {"Ann", 1, 0, 80, 60}});
  EXPECT_TRUE(global::isOwnHome());
  EXPECT_FALSE(global::g_canHelpFriend);
  EXPECT_EQ(std::tie(g_mainPlayer.clanName_, g_mainPlayer.gem_), std::tuple("", 80));
  EXPECT_EQ(reminders.at("7shieldtime").due, game.clock.now() + 60);
  EXPECT_THAT(scenes.steps, ElementsAre("open", "open"));
}

// Buys gold and plays the server's answer. The number in the request is what ties a reply to the
// step waiting for it, so buy returns it and answer sends it back.
class GoldPurchase : public testing::Test {
 protected:
  GoldPurchase() { game.logIn(); }

  int buy(const Lifetime& buyer) {
    // The step only counts its runs; whether it may still run depends on the buyer's lifetime.
    global::BuyGoldByAutoDigMind(100, buyer, [this] { ++stepsRun; });
    return game.takeSent<AutoDigMineRequest>().at(0).number;
  }
  void answer(int number, int result = AUTO_DIG_BOUGHT, int playerId = TestSession::kPlayerId) {
    game.receive(AutoDigMineReply{result, playerId, 100, number});
  }

  TestSession game;
  FakeVillage village;
  Lifetime owner;
  int stepsRun = 0;
};

TEST_F(GoldPurchase, TheStepRunsOnceAndOnlyOnSuccess) {
  const int refused = buy(owner);
  const int bought = buy(owner);
  answer(refused, AUTO_DIG_NO_GEMS);
  EXPECT_THAT(game.takeTips(), ElementsAre(text("auto_dig_mine_gem_not_enough")));
  answer(bought);
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_GET_WORKER_STATE));
  // Further successes for both numbers: the step of the first has already run and that of the
  // second went with the refusal, so the count stays at 1. The gold is added each time all the
  // same, 300 + 3 * 100 = 600.
  answer(bought);
  answer(refused);
  EXPECT_EQ(stepsRun, 1);
  EXPECT_EQ(village.stocks[COST_GOLD].stored, 600);

  // Two purchases are made above, so these 62 reach number 64, and the one after starts again at
  // 1.
  for (int number = 3; number <= 64; ++number) buy(owner);
  EXPECT_EQ(buy(owner), 1);
}

TEST_F(GoldPurchase, AStepOutlivesNeitherItsOwnerNorTheLogin) {
  // The temporary owner is gone once this line ends, before the answer comes. The gold still
  // arrives, 300 + 100, but the step is dropped.
  const int orphan = buy(Lifetime());
  answer(orphan);
  EXPECT_EQ(village.stocks[COST_GOLD].stored, 400);

  const int number = buy(owner);
  // A success meant for another player adds no gold here.
  answer(number, AUTO_DIG_BOUGHT, TestSession::kPlayerId + 1);
  EXPECT_EQ(village.stocks[COST_GOLD].stored, 400);
  game.logIn();
  answer(number);
  EXPECT_EQ(stepsRun, 0);
}

// The numbers go on over a login, so that a late reply to a purchase from before it never runs the step of one after.
TEST_F(GoldPurchase, AReplyFromBeforeTheLoginIsNoneOfTheNextPurchasesBusiness) {
  const int before = buy(owner);
  game.logIn();
  const int after = buy(owner);
  EXPECT_NE(after, before);
  answer(before);
  EXPECT_EQ(stepsRun, 0);
  // The late reply still brings its 100 gold; only its step is gone.
  EXPECT_EQ(village.stocks[COST_GOLD].stored, 400);
  answer(after);
  EXPECT_EQ(stepsRun, 1);
}

// Shield offers must have tips, and value() throws if one has none; other offers may have none.
TEST(ShopTips, RefillsArePricedByTheStoragesAndTheRestByTheirRow) {
  TestSession game;
  FakeVillage village;
  std::set<double> goldAmounts;
  for (const ShopRow& offer : config::shop()) {
    const std::optional<ShopTips> tips = global::getTipsInfoForShop(offer.id);
    if (offer.type == GOODS_TYPE_SHIELD) {
      EXPECT_EQ(tips.value().gems, offer.cost.gem.value_or(0));
      EXPECT_EQ(tips->type, offer.buy_something.GoodsId ? COST_GOODS : COST_SHIELD);
    } else if (tips && tips->type == COST_GOLD) {
      // The price follows from the amount of gold offered, not from a price in the row.
      EXPECT_EQ(tips->gems, global::calGemByResource(tips->value));
      goldAmounts.insert(tips->value);
    }
  }
  // Without this the loop would also pass if no offer gave gold at all.
  EXPECT_THAT(goldAmounts, testing::IsSupersetOf({500, 700}));
}

}  // namespace
}  // namespace stockade
