// The server keeps the same books as a client that builds, collects, trains and shops without waiting for answers.
#include <fmt/format.h>

#include <cmath>
#include <string>
#include <utility>

#include "config/formulas/gem_prices.h"
#include "config/tables/goods.h"
#include "config/tables/vip.h"
#include "config/text.h"
#include "foundation/constants/units.h"
#include "logic/components/production_count.h"
#include "protocol/activities/offer_packets.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/village/building_packets.h"
#include "protocol/village/hero_packets.h"
#include "protocol/vip/privilege_packets.h"
#include "server/player/army.h"
#include "server/player/heroes.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "session/bag/goods.h"
#include "session/mine/dig_prices.h"
#include "session/net/heartbeat.h"
#include "session/village/building_requests.h"
#include "session/village/home.h"
#include "session/village/purchases.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using namespace gamesvr;
using global::g_mainPlayer;
using global::homeData;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;

constexpr int kHall = 37, kMine = 14, kBarracks = 29, kCannon = 41;
constexpr int kMineOffer = 203, kTreasuryOffer = 204, kWallOffer = 503, kRationsOffer = 604;

class Books : public ServedGame {
 protected:
  int gold() { return amountOf(ann(), COST_GOLD); }
  int gems() { return amountOf(ann(), COST_GEMS); }
  int idOf(int subType) { return firstOfType(ann(), subType)->id; }
};

TEST_F(Books, WorksArePaidTakeABuilderAndEndWhileThePlayerIsAway) {
  begin(Preset::kStarter);
  const int newId = homeData.maxBuildingId + 1;
  send(packShoppingData(kMineOffer, 14, 17));
  send(packUpgrade(BUILDING_TYPE_TOWN_HALL, kHall));
  EXPECT_EQ(gold(), 2500 - 150 - 700);
  expectRefused(packUpgrade(BUILDING_TYPE_RESOURCE, kMine));  // Both builders are busy.

  game.clock.advance(9);  // The client's count of ten seconds can end this early.
  send(packUpgrade(BUILDING_TYPE_RESOURCE, kMine));
  send(packCancelUpgrade(BUILDING_TYPE_RESOURCE, kMine));
  EXPECT_EQ(gold(), 1650 - 150);

  game.clock.advance(91);
  restartServer();
  logIn("ann");
  EXPECT_EQ(shown(newId).is_building, STATE_NORMAL);
  EXPECT_EQ(shown(newId).producted_resource, 45);
  EXPECT_EQ(shown(kHall).left_build_time, 200);

  send(packUpgradeComplete(BUILDING_TYPE_TOWN_HALL, kHall));
  comeHome();
  EXPECT_EQ(shown(kHall).buildingId, buildingRowId(TOWNHALL_TYPE, 2));
  EXPECT_EQ(g_mainPlayer.gem_, 505 - global::calGemByTime(200));
}

TEST_F(Books, CancellingARestoredConstructionMakesNoGold) {
  begin(Preset::kStarter);
  send(packShoppingData(kTreasuryOffer, 14, 17));
  comeHome();
  FakeVillage village;
  global::isInHome = true;
  village.stocks[COST_GOLD] = {2250 + 900 / 2, 4000};  // As the client refunds it.
  send(packCancelUpgrade(BUILDING_TYPE_RESOURCE, homeData.maxBuildingId));
  EXPECT_EQ(gold(), 2250 + 250 / 2);
  EXPECT_EQ(village.stocks[COST_GOLD].stored, gold());
}

TEST_F(Books, WhatCannotBeHonouredChangesNothing) {
  server->addAccount("bob", "secret", Preset::kLate, "Bob");
  const Player bob = server->player("bob");
  begin(Preset::kStarter);
  for (const Packet& request : {
           packShoppingData(kMineOffer, 18, 18),  // On the town hall.
           packShoppingData(kMineOffer, 42, 5),   // Over the edge.
           packShoppingData(404, 13, 17),         // Needs town hall 2.
           packShoppingData(212, 14, 17),         // The first lodge's price for the third.
           packShoppingData(9999, 14, 17),
           packUpgrade(BUILDING_TYPE_DEFENSE, bob.maxBuildingId - 100),  // Only Bob has it.
           packUpgrade(BUILDING_TYPE_WALL, kCannon),
           packUpgradeComplete(BUILDING_TYPE_DEFENSE, kCannon),
           packCancelUpgrade(BUILDING_TYPE_DEFENSE, kCannon),
           packSellDecos(BUILDING_TYPE_TOWN_HALL, kHall),
           packSetPosition(BUILDING_TYPE_DEFENSE, kCannon, 19, 19),
           packTrainTroops(kBarracks, ARMY_DRAGON, 1),
           packTrainTroops(kBarracks, ARMY_BARBARIAN, 21),
           packTrainTroops(kBarracks, ARMY_BARBARIAN, -5),
           packCancelTrainTroops(kBarracks, ARMY_BARBARIAN, 1),
           packTrainSpell(kBarracks, ARMY_SPELL_CURE, 1),
           packArmyUpgrade(ARMY_BARBARIAN),
           packBuyResourceByValue(COST_GEMS, 1000),
           packBuyResourceByValue(COST_GOLD, -1000),
           encode(UseGoodsRequest{1, 1}),
           encode(SellGoodsRequest{1, -1}),
           packageUseGoodsAddBuilding(1, 14, 17),
           encode(SelectHeroRequest{2}),
       }) {
    expectRefused(request);
  }
  EXPECT_TRUE(server->player("bob") == bob);
}

TEST_F(Books, ARowOfWallsMovesOverItself) {
  begin(Preset::kStarter);
  const int first = homeData.maxBuildingId + 1;
  for (int i = 0; i < 3; ++i) send(packShoppingData(kWallOffer, 14 + i, 17));
  for (int i = 0; i < 3; ++i) send(packSetPosition(BUILDING_TYPE_WALL, first + i, 15 + i, 17));
  comeHome();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(shown(first + i).x, 15 + i);
}

TEST_F(Books, CollectingFollowsTheClientsFasterClockButNoFurther) {
  begin(Preset::kStarter);
  game.clock.advance(100);
  send(packCollectResource(kMine, 120));
  EXPECT_EQ(gold(), 2500 + 100 + 60);

  game.clock.advance(100);
  send(packCollectResource(kMine, 100'000));
  EXPECT_NEAR(gold(), 2660 + 60, 2);

  send(packBuildingBoost(kMine));
  game.clock.advance(2000);
  const int room = 4000 - gold();
  send(packCollectResource(kMine, 1500));
  comeHome();
  EXPECT_EQ(shownAmount(COST_GOLD), 4000);
  EXPECT_EQ(shown(kMine).producted_resource, 1500 - room);
  EXPECT_THAT(homeData.boostBuildings, ElementsAre(Pair(kMine, 2000)));
}

// An upgrade pays first and then collects, and the client sends the collect before the upgrade: what the full storages
// had no room for at the collect goes in once the price is paid, so long as nothing came between the two.
TEST_F(Books, AnUpgradeTakesInWhatItsCollectJustBeforeHadNoRoomFor) {
  const int price = config::getBuildingConfig(GOLDMINE_TYPE, 2).build_cost.amountOf(COST_GOLD).value();
  begin(Preset::kStarter);
  for (const bool isStraightAfter : {true, false}) {
    SCOPED_TRACE(isStraightAfter);
    server->edit("ann", [](Player& player) {
      player.purse[COST_GOLD] = capacityOf(player, COST_GOLD);
      player.progress.achievements.clear();
      Building& mine = buildingOf(player, kMine);
      mine.rowId = buildingRowId(GOLDMINE_TYPE, 1);
      mine.state = STATE_NORMAL;
      mine.workLeft = 0;
      mine.yield = {.told = 500};
    });
    const int full = gold();
    send(packCollectResource(kMine, 0));
    EXPECT_EQ(gold(), full);
    if (!isStraightAfter) send(packGsHeart());
    send(packUpgrade(BUILDING_TYPE_RESOURCE, kMine));
    const int taken = isStraightAfter ? price : 0;
    EXPECT_EQ(gold(), full - price + taken);
    Player player = ann();
    EXPECT_EQ(buildingOf(player, kMine).yield->told, 500 - taken);
    EXPECT_EQ(player.progress.achievements[ACHIEVEMENT_TYPE_COLLECT_RESOURCE][COST_GOLD], taken);
  }
}

// A boost bought just before a collect sped the client's last second or none, and the server books what the client's
// seconds made, though its own clock ran a share of them boosted. A mine of the top level makes 10,000 an hour.
TEST_F(Books, ABoostJustBeforeACollectSpeedsOnlyTheSecondsThatItSped) {
  const struct {
    double plain;
    double boosted;
    int seconds;  // As the client names them.
    int units;
  } cases[] = {
      {1.35, 1.2, 3, 5 + 6},  // Two plain seconds, then a boosted one: 2.88 seconds spent.
      {39, 0.2, 47, 130},     // Forty-seven plain seconds on the client's faster clock: 46.8 spent.
  };
  begin(Preset::kStarter);
  for (const auto& each : cases) {
    SCOPED_TRACE(each.plain);
    server->edit("ann", [](Player& player) {
      Building& mine = buildingOf(player, kMine);
      mine.rowId = buildingRowId(GOLDMINE_TYPE, 10);
      mine.yield = Yield{};
      mine.boostLeft = 0;
      player.purse[COST_GOLD] = 0;
    });
    game.clock.advance(each.plain);
    send(packBuildingBoost(kMine));
    game.clock.advance(each.boosted);
    send(packCollectResource(kMine, each.seconds));
    EXPECT_EQ(gold(), each.units);
  }
}

// The client counts nothing while its village loads, which may take seconds after the server sent it, and a boost
// bought later speeds the client's last seconds, at the client's pace up to the collect: the server books what they
// made, though the seconds of the client are fewer than its own clock allows.
TEST_F(Books, ABoostAfterASlowVillageLoadSpeedsTheClientsLastSeconds) {
  constexpr double kLoading = 6.5, kPlain = 42.3, kBoosted = 35;
  constexpr double kPace = 1.2;  // The client's seconds in each of the server's.
  begin(Preset::kStarter);
  server->edit("ann", [](Player& player) {
    Building& mine = buildingOf(player, kMine);
    mine.rowId = buildingRowId(GOLDMINE_TYPE, 10);
    mine.yield = Yield{};
    mine.boostLeft = 0;
    player.purse[COST_GOLD] = 0;
  });
  const BuildingRow& row = config::getBuildingConfig(GOLDMINE_TYPE, 10);
  const int perHour = row.resource_per_hour.amountOf(COST_GOLD).value();
  ProductionCount client;
  int made = 0;
  const auto count = [&](double seconds, double speed) {
    for (int second = 0; second < static_cast<int>(seconds * kPace); ++second)
      made += countOneSecond(client, unitTimeOf(perHour, speed));
  };
  game.clock.advance(kPlain);
  count(kPlain - kLoading, 1);
  send(packBuildingBoost(kMine));
  game.clock.advance(kBoosted);
  count(kBoosted, row.boost_speed);
  send(packCollectResource(kMine, reportedSeconds(client.spent)));
  EXPECT_EQ(gold(), made);
}

// The mines of the two top levels make two or three coins a second, and each collect after the first starts from a part
// of a coin that the client carried over. Whatever the count of seconds since the last collect, the second that the
// client names books the coins that its count made.
TEST_F(Books, EachCollectOfAMineThatMakesCoinsFasterThanSecondsBooksTheClientsCount) {
  begin(Preset::kStarter);
  for (const int level : {9, 10}) {
    SCOPED_TRACE(level);
    server->edit("ann", [level](Player& player) {
      Building& mine = buildingOf(player, kMine);
      mine.rowId = buildingRowId(GOLDMINE_TYPE, level);
      mine.yield = Yield{};
      player.purse[COST_GOLD] = 0;
    });
    const int perHour = config::getBuildingConfig(GOLDMINE_TYPE, level).resource_per_hour.amountOf(COST_GOLD).value();
    ProductionCount client;
    int made = 0;
    for (int seconds = 3; seconds <= 40; ++seconds) {
      for (int second = 0; second < seconds; ++second) made += countOneSecond(client, unitTimeOf(perHour, 1));
      game.clock.advance(seconds);
      send(packCollectResource(kMine, reportedSeconds(std::exchange(client.spent, 0))));
      ASSERT_EQ(gold(), made) << "after a collect of " << seconds << " seconds";
    }
  }
}

// The client counts its seconds on a grid of its own, which no packet shows the server, and a boost bought at any
// point of one of those seconds speeds the next. A mine of the first level makes a coin in two plain seconds and in
// one boosted, so a second placed on the wrong side of the boost is a coin: whatever the points of the client's
// seconds at which the boost is bought and the mine collected, and however late the boost reaches the server, the
// server books what the client's count made.
TEST_F(Books, ABoostAndACollectAtAnyPointOfTheClientsSecondsBookTheClientsCount) {
  constexpr double kPace = 1.2;  // The client's seconds in each of the server's.
  constexpr int kPoints = 10;    // Points of each of the client's seconds.
  begin(Preset::kStarter);
  const BuildingRow& row = config::getBuildingConfig(GOLDMINE_TYPE, 1);
  const int perHour = row.resource_per_hour.amountOf(COST_GOLD).value();
  int cases = 0;
  std::vector<std::string> wrong;
  for (const double late : {0.0, 0.5}) {  // Seconds between the purchase and the server's hearing of it.
    for (const int plain : {4, 5}) {
      for (int bought = 0; bought < kPoints; ++bought) {
        for (int boosted = 1; boosted <= 6; ++boosted) {
          for (int collected = 0; collected < kPoints; ++collected) {
            server->edit("ann", [](Player& player) {
              Building& mine = buildingOf(player, kMine);
              mine.rowId = buildingRowId(GOLDMINE_TYPE, 1);
              mine.yield = Yield{};
              mine.boostLeft = 0;
              player.purse[COST_GOLD] = 0;
              player.purse[COST_GEMS] = 505;
            });
            ProductionCount client;
            for (int second = 0; second < plain; ++second) countOneSecond(client, unitTimeOf(perHour, 1));
            for (int second = 0; second < boosted; ++second)
              countOneSecond(client, unitTimeOf(perHour, row.boost_speed));
            // By the server's clock the client's k-th second ends at (k - 0.6) / pace.
            const double boughtAt = (plain - 0.6 + (bought + 0.5) / kPoints) / kPace;
            const double collectedAt = (plain + boosted - 0.6 + (collected + 0.5) / kPoints) / kPace;
            if (boughtAt + late >= collectedAt) continue;
            game.clock.advance(boughtAt + late);
            send(packBuildingBoost(kMine));
            game.clock.advance(collectedAt - boughtAt - late);
            send(packCollectResource(kMine, reportedSeconds(client.spent), client.made));
            ++cases;
            if (gold() != client.made) {
              wrong.push_back(
                  fmt::format("{} plain and {} boosted seconds, bought at {} and collected at {} of a "
                              "second, {} s late: {} booked for {}",
                              plain, boosted, bought, collected, late, gold(), client.made));
            }
          }
        }
      }
    }
  }
  EXPECT_GT(cases, 2000);
  EXPECT_THAT(wrong, IsEmpty()) << "of " << cases << " collects";
}

// Thirty plain seconds and ten boosted make 25 coins by the clock. A collect may name the units of the boost begun two
// of its seconds earlier or later, 26 or 24, but no more: otherwise the clock's count is booked.
TEST_F(Books, ACollectIsBookedTheUnitsItNamesOnlyWithinTwoSecondsOfTheBoostByTheClock) {
  constexpr double kPace = 1.2;
  const struct {
    int named;
    int booked;
  } cases[] = {{26, 26}, {24, 24}, {27, 25}, {23, 25}, {40, 25}, {-1, 25}};
  begin(Preset::kStarter);
  for (const auto& each : cases) {
    SCOPED_TRACE(each.named);
    server->edit("ann", [](Player& player) {
      Building& mine = buildingOf(player, kMine);
      mine.rowId = buildingRowId(GOLDMINE_TYPE, 1);
      mine.yield = Yield{};
      mine.boostLeft = 0;
      player.purse[COST_GOLD] = 0;
    });
    game.clock.advance(30 / kPace);
    send(packBuildingBoost(kMine));
    game.clock.advance(10 / kPace);
    send(packCollectResource(kMine, 40, each.named));
    EXPECT_EQ(gold(), each.booked);
  }
}

// The client counts a boost down in its own seconds, which run faster than the server's, so it runs out there a fifth
// sooner: from its purchase, and again from a village that tells what is left of it. Collects every 300 of the
// client's seconds through the end book what the client's count made, a boosted coin a second before and half of one
// after.
TEST_F(Books, ABoostEndsForTheCollectsWhereItEndsOnTheClient) {
  constexpr double kPace = 1.2;
  constexpr int kCollectEvery = 300;
  begin(Preset::kStarter, [](Player& player) {
    Building& mine = buildingOf(player, kMine);
    mine.rowId = buildingRowId(GOLDMINE_TYPE, 1);
    mine.yield = Yield{};
  });
  const BuildingRow& row = config::getBuildingConfig(GOLDMINE_TYPE, 1);
  const int perHour = row.resource_per_hour.amountOf(COST_GOLD).value();
  for (const bool isToldByVillage : {false, true}) {
    SCOPED_TRACE(isToldByVillage);
    send(packBuildingBoost(kMine));
    int boostLeft = row.boost_time;  // As the client counts it.
    if (isToldByVillage) {
      game.clock.advance(1000);
      comeHome();
      boostLeft = row.boost_time - homeData.boostBuildings.at(kMine);
      // What the mine made before the village is collected with the next, and is none of the count's.
      server->edit("ann", [](Player& player) { buildingOf(player, kMine).yield->told = 0; });
    }
    ProductionCount client;
    std::vector<std::pair<int, int>> booked;  // The server's and the client's coins of each collect.
    for (int collect = 0; boostLeft > -2 * kCollectEvery; ++collect) {
      for (int second = 0; second < kCollectEvery; ++second) {
        const bool isBoosted = --boostLeft > 0;
        countOneSecond(client, unitTimeOf(perHour, isBoosted ? row.boost_speed : 1));
      }
      game.clock.advance(kCollectEvery / kPace);
      server->edit("ann", [](Player& player) { player.purse[COST_GOLD] = 0; });
      send(packCollectResource(kMine, reportedSeconds(std::exchange(client.spent, 0)), client.made));
      booked.emplace_back(gold(), std::exchange(client.made, 0));
    }
    for (const auto& [server, onClient] : booked) EXPECT_EQ(server, onClient);
    server->edit("ann", [](Player& player) { buildingOf(player, kMine).boostLeft = 0; });
  }
}

TEST_F(Books, AClearedObstacleGivesGemsAndExperience) {
  begin(Preset::kStarter, [](Player& player) { player.exp = 19; });
  const objData stone = shownOfType(STONE1_TYPE);
  FakeVillage village;
  send(packUpgrade(BUILDING_TYPE_OBSTACLES, stone.id));
  expectRefused(packRemoveComplete(BUILDING_TYPE_OBSTACLES, stone.id));
  game.clock.advance(9.5);
  send(packRemoveComplete(BUILDING_TYPE_OBSTACLES, stone.id));
  EXPECT_EQ(g_mainPlayer.playerLv_, 2);
  EXPECT_EQ(g_mainPlayer.playerCurExp_, stone.random_exp - 1);
  EXPECT_EQ(gems(), 505 + stone.random_gem);
  EXPECT_EQ(rowOf(ownHero(ann())).lv, 2);
}

TEST_F(Books, TroopsTrainUntilTheCampIsFullAndGoOnWhenItGrows) {
  begin(Preset::kStarter);
  const int price = config::getArmyConfig(ARMY_BARBARIAN, 1).training_cost.gold.value();
  send(packTrainTroops(kBarracks, ARMY_BARBARIAN, 20));
  send(packCancelTrainTroops(kBarracks, ARMY_BARBARIAN, 2));
  EXPECT_EQ(gold(), 2500 - 18 * price);
  game.clock.advance(13);
  comeHome();
  EXPECT_EQ(shown(kBarracks).train_left_time, 3);
  EXPECT_EQ(shownOfType(ARMYCAMP_TYPE).space_used, 7);
  expectRefused(packTrainSoldierFinishNow(kBarracks));

  game.clock.advance(3600);
  comeHome();
  EXPECT_THAT(shown(kBarracks).unit, ElementsAre(UnitEntry{ARMY_BARBARIAN, 2, 1}));

  server->edit("ann", [](Player& player) { buildingOf(player, kHall).rowId++; });
  send(packUpgrade(BUILDING_TYPE_ARMY, idOf(ARMYCAMP_TYPE)));
  game.clock.advance(120 + 6);
  EXPECT_EQ(ann().troops.at(ARMY_BARBARIAN), 22);
  send(packTrainSoldierFinishNow(kBarracks));
  EXPECT_EQ(ann().troops.at(ARMY_BARBARIAN), 23);
  EXPECT_EQ(gems(), 505 - 2);
}

// Under the seal a troop costs 18.75 gold and half of it comes back for one cancelled: the client pays the whole units
// that each amount takes beyond what it kept of the last, until it is sent its village again.
TEST_F(Books, WhatIsNotWholeOfAPriceCountsTowardsTheNextUntilTheVillageComesAgain) {
  begin(Preset::kStarter, [](Player& player) { player.privileges.seals[SEAL_TRAINING_PRICE] = 4e9; });
  const int start = gold();
  std::vector<int> paid;
  for (int troop = 0; troop < 4; ++troop) {
    const int before = gold();
    send(packTrainTroops(kBarracks, ARMY_BARBARIAN, 1));
    paid.push_back(before - gold());
  }
  EXPECT_THAT(paid, ElementsAre(19, 19, 19, 18));
  send(packCancelTrainTroops(kBarracks, ARMY_BARBARIAN, 1));
  EXPECT_EQ(gold(), start - 75 + 18);

  comeHome();
  const int before = gold();
  send(packTrainTroops(kBarracks, ARMY_BARBARIAN, 1));
  EXPECT_EQ(before - gold(), 19);
}

// The client prices a finish by its own clock, which may run a little ahead of the server's or behind it: whatever it
// took off, it holds the server's total afterwards.
TEST_F(Books, AFinishForGemsLeavesTheClientWithTheServersTotal) {
  begin(Preset::kStarter);
  const struct {
    const char* finish;
    Packet start;
    Packet end;
  } cases[] = {
      {"training", packTrainTroops(kBarracks, ARMY_BARBARIAN, 5), packTrainSoldierFinishNow(kBarracks)},
      {"building", packUpgrade(BUILDING_TYPE_TOWN_HALL, kHall), packUpgradeComplete(BUILDING_TYPE_TOWN_HALL, kHall)},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.finish);
    send(each.start);
    game.clock.advance(5);
    const int held = gems();
    g_mainPlayer.gem_ = held - 1;  // What the client's own count took off.
    send(each.end);
    ASSERT_LT(gems(), held) << "the finish was free";
    EXPECT_EQ(g_mainPlayer.gem_, gems());
  }
}

// A refill costs what the storages lack on the server, which a raid may have made more than the client knows of.
TEST_F(Books, ARefillLeavesTheClientWithTheServersTotal) {
  constexpr int kGoldRefill = 100;
  constexpr int kRaided = 500;
  begin(Preset::kStarter);
  server->edit("ann", [](Player& player) { player.purse[COST_GOLD] -= kRaided; });
  const int held = gems();
  g_mainPlayer.gem_ = held - 1;  // What the client's count of the gold took off.
  send(packShoppingData(kGoldRefill, 0, 0));
  ASSERT_LT(gems(), held);
  EXPECT_EQ(g_mainPlayer.gem_, gems());
}

TEST_F(Books, SpellsStayInTheirFactoryAndResearchPausesWithItsLaboratory) {
  begin(Preset::kLate, [](Player& player) {
    buildingOf(player, firstOfType(player, LABORATORY_TYPE)->id).rowId = buildingRowId(LABORATORY_TYPE, 7);
  });
  const int factory = idOf(SPELLFACTORY_TYPE), laboratory = idOf(LABORATORY_TYPE);
  send(packTrainSpell(factory, ARMY_SPELL_WILD, 1));
  send(packTrainSpell(factory, ARMY_SPELL_JUMP, 1));
  expectRefused(packTrainSpell(factory, ARMY_SPELL_CURE, 1));
  const int level = homeData.armyLevel.at(ARMY_ARCHER);
  send(packArmyUpgrade(ARMY_ARCHER));
  comeHome();
  EXPECT_EQ(homeData.armyUpgradeTime, 1);

  game.clock.advance(500);
  send(packUpgrade(BUILDING_TYPE_ARMY, laboratory));
  game.clock.advance(100);
  comeHome();
  EXPECT_EQ(shown(factory).unit.front(), (UnitEntry{ARMY_SPELL_JUMP, 1, 0}));
  EXPECT_EQ(shown(factory).train_left_time, 120);
  EXPECT_EQ(forcesOf(ann()).at(ARMY_SPELL_WILD), 2);
  EXPECT_EQ(homeData.armyUpgradeTime, 500);

  game.clock.advance(30 * 86400);
  comeHome();
  EXPECT_EQ(homeData.armyUpgradeType, 0);
  EXPECT_EQ(homeData.armyLevel.at(ARMY_ARCHER), level + 1);
}

TEST_F(Books, GemsBuyGoldShieldsAndTheDailyPackAtThePricesThatTheClientShows) {
  begin(Preset::kStarter);
  FakeVillage village;
  int expected = 505;
  for (int i = 0; i < 5; ++i) {
    expected -= mine::calGemByGold(100).gems;
    global::BuyGoldByAutoDigMind(100, Lifetime(), [] {});
    settle();
    EXPECT_EQ(g_mainPlayer.gem_, expected);
  }
  expectRefused(AutoDigMineRequest{100, 1});  // The miner is tired.

  send(BuyDailyDiscountRequest{});
  EXPECT_EQ(g_mainPlayer.gem_, expected -= 60);
  EXPECT_EQ(g_mainPlayer.getBagItemsFromId(22), ann().bag.at(22));
  expectRefused(BuyDailyDiscountRequest{});

  send(packShoppingData(102, 0, 0));
  send(packShoppingData(601, 0, 0));
  expectRefused(packShoppingData(601, 0, 0));
  send(packShoppingData(kRationsOffer, 0, 0));  // The client takes no gems for goods, and is told.
  EXPECT_EQ(g_mainPlayer.gem_, gems());
  game.clock.advance(3600);
  comeHome();
  EXPECT_EQ(shownAmount(COST_GOLD), 4000);
  EXPECT_EQ(g_mainPlayer.gem_, expected - global::calGemByResource(1000) - 40 - 15);
  EXPECT_EQ(g_mainPlayer.shieldTime_, 9 * 3600);
  EXPECT_EQ(g_mainPlayer.buyShieldInfo.at(601), game.clock.now() + 47 * 3600);

  game.clock.advance(86400);
  send(BuyDailyDiscountRequest{});
  EXPECT_EQ(ann().discountPacks, 2);
}

// The gold offer shows the mine's price, and the client asks for the digging without looking at the gems or the
// miner's power: the answer tells the player which is short, and nothing is bought.
TEST_F(Books, DiggingForMissingGoldIsTurnedDownWithTheReasonWhenGemsOrPowerAreShort) {
  begin(Preset::kStarter);
  FakeVillage village;
  struct Case {
    const char* name;
    std::function<void(Player&)> shortOf;
    const char* reason;
    std::vector<std::string> tips;
  };
  const Case cases[] = {
      {"gems",
       [](Player& player) { player.purse[COST_GEMS] = mine::calGemByGold(100).gems - 1; },
       "too few gems",
       {text("auto_dig_mine_gem_not_enough")}},
      {"power", [](Player& player) { player.today.digs = player.vip().worker_power; }, "lacks the power", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->edit("ann", c.shortOf);
    comeHome();
    const Player before = ann();
    game.takeTips();
    bool bought = false;
    global::BuyGoldByAutoDigMind(100, Lifetime(), [&] { bought = true; });
    settle();
    EXPECT_THAT(server->takeRefusals(RefusalKind::kTold), ElementsAre(testing::HasSubstr(c.reason)));
    EXPECT_THAT(server->takeRefusals(), testing::IsEmpty());
    EXPECT_THAT(game.takeTips(), testing::ElementsAreArray(c.tips));
    EXPECT_FALSE(bought);
    EXPECT_TRUE(ann() == before);
    EXPECT_EQ(g_mainPlayer.gem_, gems());
  }
}

TEST_F(Books, ClientAndServerAgreeAfterEveryKindOfGoodsIsUsedOrSold) {
  begin(Preset::kLate, [](Player& player) { player.staminaUsed = 12; });
  FakeVillage village;
  global::isInHome = true;
  for (auto& [resource, stock] : village.stocks) stock = {amountOf(ann(), resource), capacityOf(ann(), resource)};
  send(BagRequest{});
  for (const int goodsId : {1, 2, 3, 11, 19, 20, 20, 109, 110, 110, 113}) send(UseGoodsRequest{goodsId, 2});
  send(SellGoodsRequest{22, 7});
  expectRefused(UseGoodsRequest{87, 1});  // The camps are full.
  expectRefused(SellGoodsRequest{3, 1});

  const Player player = ann();
  for (const auto& [resource, stock] : village.stocks) EXPECT_EQ(stock.stored, amountOf(player, resource));
  for (const GoodsRow& goods : config::goods_config()) {
    EXPECT_EQ(g_mainPlayer.getBagItemsFromId(goods.id), countInBag(player, goods.id)) << goods.name;
  }
  EXPECT_EQ(g_mainPlayer.gem_, gems());
  EXPECT_EQ(g_mainPlayer.PlayerStarPoint, player.starPoints);
  EXPECT_EQ(g_mainPlayer.shieldTime_, player.shieldLeft);
  EXPECT_EQ(g_mainPlayer.restCount_, player.staminaUsed);
}

TEST_F(Books, AHeroIsChosenRestsGrowsItsHaloAndGetsCompany) {
  begin(Preset::kStarter, [](Player& player) {
    player.level = 12;
    player.bag = {{18, 1}, {21, 2}};
    player.purse[COST_ELIXIR] = 5000;
  });
  send(SelectHeroRequest{3});
  send(UpgradeHaloRequest{});
  game.clock.advance(600);
  expectRefused(UpgradeHaloRequest{});  // The next takes level 15.
  send(TransformHeroRequest{4});
  // The client asks without looking at the hero's kind or the bag, and tells the player the answer.
  for (const auto& [kind, tip] :
       {std::pair{4, "flag_s2c_transform_hero_type_limit"}, std::pair{3, "flag_s2c_transform_hero_no_goods"}}) {
    game.takeTips();
    const Player before = ann();
    send(TransformHeroRequest{kind});
    EXPECT_THAT(server->takeRefusals(RefusalKind::kTold), SizeIs(1)) << kind;
    EXPECT_THAT(game.takeTips(), ElementsAre(text(tip)));
    EXPECT_TRUE(ann() == before);
  }
  for (const int x : {14, 16}) send(UseGoodsAddHeroRequest{21, x, 17});

  server->edit("ann", [](Player& player) { ownHero(player).hp /= 2; });
  game.clock.advance(80);
  send(HeroRestNowRequest{});
  comeHome();
  EXPECT_EQ(g_mainPlayer.gem_, 505 - 400 / 80);
  ASSERT_EQ(homeData.tHeros.size(), 2u);
  EXPECT_EQ(homeData.tHeros[0].HeroConfigId, global::getHeroConfigByTypeAndLevel(4, 12)->id);
  EXPECT_EQ(homeData.tHeros[0].HaloConfigId, global::getHaloConfigByTypeAndLevel(3, 2)->id);
  EXPECT_EQ(homeData.tHeros[0].hp, fullHpOf(ownHero(ann())));
  EXPECT_EQ(shown(homeData.tHeros[1].HeroBuildingId).x, 16);
  EXPECT_EQ(countOfType(ann(), HERO_STATION), 2);
}

// The village tells whole hit points, and the client counts the rest from them in whole seconds once the village shows,
// which may be a second after the server sent it.
TEST_F(Books, ARestEndsNoSoonerThanTheClientsCountFromTheVillageShown) {
  begin(Preset::kStarter);
  const double full = fullHpOf(ownHero(ann()));
  for (const double lost : {0.45, 2.6}) {
    server->edit("ann", [&](Player& player) { ownHero(player).hp = full - lost; });
    comeHome();
    const int told = homeData.tHeros.at(0).hp;
    const int count = static_cast<int>(std::ceil((full - told) * kHeroFullRestSeconds / full));
    game.clock.advance(0.9);  // The home is built and opens.
    send(AutoResumeStateRequest{});
    game.clock.advance(count - 0.2);
    EXPECT_LT(ownHero(ann()).hp, full) << lost;
    game.clock.advance(0.25);
    EXPECT_EQ(ownHero(ann()).hp, full) << lost;
  }
  // Ended in its last moment, as a player may, it is paid for; once over, there is nothing to end.
  server->edit("ann", [&](Player& player) { ownHero(player).hp = full - 0.45; });
  comeHome();
  game.clock.advance(0.9);
  send(AutoResumeStateRequest{});
  game.clock.advance(0.9);
  send(HeroRestNowRequest{});
  EXPECT_EQ(ownHero(ann()).hp, full);
  game.clock.advance(5);
  expectRefused(HeroRestNowRequest{});
}

}  // namespace
}  // namespace stockade::server
