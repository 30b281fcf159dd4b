/*
 * Drives upgrades, constructions, removals, collections and sales through the building objects of
 * a loaded village, and checks the effects on stores, builders, the map and the packets sent. A
 * test puts records into the home and loads it with showHome; obj, building and view then reach
 * what the map built from a record, so prices and config rows are changed after the load. Time
 * passes by Tick for one building, by play for the whole village, or by moving the clock. Server
 * answers are fed in with receive. takeSent and takeSentIds also empty the list of sent packets,
 * so each check covers what was sent since the last one.
 */
#include "protocol/friends/help_packets.h"
#include "protocol/village/building_packets.h"
#include "server/world/sample_raid.h"
#include "tests/support/village/test_home.h"
#include "village/ai/ai_base.h"
#include "village/presentation/payments.h"

namespace stockade {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr int kCampOffer = 402;
constexpr int kBarracksOffer = 403;
constexpr int kFreeHutOffer = 212;

// The fixture places a level 1 cannon in every test's home, beside what TestHome already puts
// there. One builder is free after a plain load, so a single timed work is enough to make the next
// start meet a busy builder.
class Works : public TestHome {
 protected:
  // Gives the cannon's next level another price and time.
  void priceUpgrade(ResourceMap cost, int seconds) {
    // The row is copied before it is changed because the original is config shared with other
    // buildings. The map object keeps a pointer to the copy, which is why the copy is a member and
    // outlives the call. The village must be loaded first, and loading it again makes a new map
    // object that needs pricing again. A second call on the same object reuses the copy and
    // replaces its whole cost, so a gold price does not linger beside an elixir one.
    nextLevel = *obj(cannon).nextConfig;
    nextLevel.build_cost = cost;
    nextLevel.build_time = seconds;
    obj(cannon).nextConfig = &nextLevel;
  }
  objData& putStone(int x) { return put(STONE1_TYPE, 1, {x, 10}); }
  // Leaves the player visiting a village where helping is allowed. The home is loaded on the way,
  // so works running there report their progress targets again. The packets sent by both loads are
  // dropped, so that a later check sees the help's own.
  void helpFriend() {
    showHome();
    player.RefResource();
    global::g_canHelpFriend = true;
    global::g_canHelpFriendID = 42;
    showVisit();
    takeSent();
  }

  objData& cannon = put(CANNON_TYPE, 1, {26, 20});
  BuildingRow nextLevel;
};

// VIP level 10 cuts a fifth of the time: 1001 seconds become 800.8, which counts as 801. The price
// is all the gold held, so a second charge could not go unnoticed, and the repeated start must
// send no second packet.
TEST_F(Works, AVipsUpgradeIsShorterAndHoldsABuilderUntilItEnds) {
  player.VipLevel = 10;
  showHome();
  priceUpgrade({.gold = kGold}, 1001);
  ASSERT_TRUE(building(cannon).startUpgrade());
  EXPECT_FALSE(building(cannon).startUpgrade());
  EXPECT_EQ(gold(), 0);
  EXPECT_EQ(building(cannon).upgradeAllTime(), 801);
  EXPECT_EQ(reminder(std::to_string(cannon.id)), 801);
  EXPECT_EQ(player.builderFree_, 0);
  EXPECT_TRUE(shows("rail_2_2.png"));
  EXPECT_TRUE(view(cannon).progressBar());
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_UPGRADE));

  // After 800 steps of one second, one of the 801 seconds is left and the level must still be 1.
  // The next step ends the work, frees the builder and reports level 2 as a target, all without a
  // packet to the server.
  for (int second = 0; second < 800; ++second) building(cannon).Tick(1);
  EXPECT_EQ(obj(cannon).configData->level, 1);
  building(cannon).Tick(1);
  EXPECT_EQ(obj(cannon).configData->level, 2);
  EXPECT_EQ(player.builderFree_, 1);
  EXPECT_FALSE(view(cannon).progressBar());
  EXPECT_FALSE(building(cannon).GetLogicObject()->IsInConstruction());
  EXPECT_THAT(progress.targets, Contains(std::array<int, 4>{TARGET_TYPE_BUILDING_LV, CANNON_TYPE, 0, 2}));
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

// The server counts real time, so after a stall the client's timer catches up at once rather than lag for good.
TEST_F(Works, AWorkFollowsTheClockPastAStall) {
  showHome();
  priceUpgrade({.gold = kGold}, 1001);
  ASSERT_TRUE(building(cannon).startUpgrade());
  // Only a single frame runs after the 600 seconds, so the time left can fall to about 401 only if
  // the work reads the clock instead of adding up frame steps.
  clock.advance(600);
  frames(1);
  EXPECT_NEAR(building(cannon).upgradeLeftTime(), 1001 - 600, 1);

  clock.advance(0.5);
  play(1);
  EXPECT_NEAR(building(cannon).upgradeLeftTime(), 1001 - 601, 1);
  // The jump goes far beyond the roughly 400 seconds left; the work must end once and return one
  // builder, not run below zero.
  clock.advance(1000);
  frames(1);
  EXPECT_FALSE(building(cannon).isBuilding());
  EXPECT_EQ(obj(cannon).configData->level, 2);
  EXPECT_EQ(player.builderFree_, 1);
}

// The wall's next level has no build time, so the start itself raises the level, and neither a
// builder nor a reminder is left behind. The level 10 wall has no further level and is refused
// without a packet, hence the single upgrade packet for two calls.
TEST_F(Works, ALevelWithoutTimeIsReachedAtOnce) {
  const objData& wall = put(WALL_TYPE, 1, {10, 10});
  const objData& best = put(WALL_TYPE, 10, {12, 10});
  showHome();
  EXPECT_TRUE(building(wall).startUpgrade());
  EXPECT_FALSE(building(best).startUpgrade());
  EXPECT_EQ(obj(wall).configData->level, 2);
  EXPECT_EQ(player.builderFree_, 1);
  EXPECT_FALSE(reminder(std::to_string(wall.id)));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_UPGRADE));
}

// Of 1001 gold paid, 500.5 comes back, so the store ends exactly 500.5 below where it began. The
// check uses payments::held because the half coin matters here.
TEST_F(Works, CancellingRefundsHalfUnroundedAndOnlyIfItFits) {
  showHome();
  priceUpgrade({.gold = 1001}, 60);
  building(cannon).startUpgrade();
  building(cannon).cancelUpgrade();
  EXPECT_EQ(payments::held(COST_GOLD), kGold - 500.5);
  EXPECT_EQ(player.builderFree_, 1);
  EXPECT_EQ(cannon.is_building, STATE_NORMAL);
  EXPECT_FALSE(reminder(std::to_string(cannon.id)));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_UPGRADE, C2S_BUILDINGS_CANCEL_CONSTRUCT));

  building(cannon).startUpgrade();
  // Fills the store until less room is left than the refund of 500.5 needs. The cancel must then
  // leave the gold as it was: the refund is dropped whole, not cut down to the room left.
  player.AddResource(COST_GOLD, 2 * kGold - 100 - gold());
  building(cannon).cancelUpgrade();
  EXPECT_EQ(gold(), 2 * kGold - 100);
}

// The two resources take different paths. Gold short by 50 is asked for from the server, and the
// upgrade starts when the reply arrives. Elixir short by 50 is bought on confirmation, and the
// upgrade follows at once without waiting for a reply.
TEST_F(Works, MissingGoldIsDugAndMissingElixirIsBought) {
  showHome();
  priceUpgrade({.gold = kGold + 50}, 60);
  EXPECT_FALSE(building(cannon).startUpgrade());
  accept("ui_buy_gold_tips_title");
  const AutoDigMineRequest dig = takeSent<AutoDigMineRequest>().at(0);
  EXPECT_EQ(dig.gold, 50);
  // The reply repeats the number and amount of the request, which ties it to the start that is
  // waiting.
  receive(AutoDigMineReply{AUTO_DIG_BOUGHT, kPlayerId, dig.gold, dig.number});
  EXPECT_TRUE(building(cannon).isBuilding());
  building(cannon).cancelUpgrade();
  takeSent();

  priceUpgrade({.elixir = kElixir + 50}, 60);
  EXPECT_FALSE(building(cannon).startUpgrade());
  ui_sureLayer_t::g_layer->onHandleOk();
  EXPECT_EQ(elixir(), 0);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUY_RESOURCE, C2S_BUILDINGS_UPGRADE));
}

TEST_F(Works, ARetryDoesNotOutliveItsVillage) {
  showHome();
  priceUpgrade({.gold = kGold + 50}, 60);
  building(cannon).startUpgrade();
  accept("ui_buy_gold_tips_title");
  const AutoDigMineRequest dig = takeSent<AutoDigMineRequest>().at(0);
  // Loading the home again replaces the map objects while the request is still open. The reply
  // then carries the right number, but the waiting start belonged to the old village and must not
  // run on the new one.
  showHome();
  receive(AutoDigMineReply{AUTO_DIG_BOUGHT, kPlayerId, dig.gold, dig.number});
  EXPECT_THAT(takeSent<UpgradeRequest>(), IsEmpty());
}

// A VIP's shortened total may be less than the time left on the server's record, and then the work takes that total;
// without a VIP level the record's time left holds, even beyond the next level's time.
TEST_F(Works, ARestoredUpgradeKeepsItsTimeLeftUnlessAVipShortensIt) {
  struct Case {
    int vipLevel;
    double left;
  };
  objData& mine = put(GOLDMINE_TYPE, 1, {10, 10});
  mine.is_building = STATE_UPGRADING;
  // The mine's next level takes 30 seconds. Without a VIP level the 500 seconds of the record
  // stand; at level 10 the total is 30 less a fifth, 24, which is below 500 and replaces it.
  for (const Case c : {Case{0, 500}, Case{10, 24}}) {
    player.VipLevel = c.vipLevel;
    // Set again for each round, since the load takes the time left from the record and the
    // previous round may have changed it.
    mine.left_build_time = 500;
    showHome();
    EXPECT_EQ(building(mine).upgradeLeftTime(), c.left) << "VIP level " << c.vipLevel;
  }
}

TEST_F(Works, WithoutAFreeBuilderTheSoonestWorkCanBeFinishedForGems) {
  objData& mine = put(GOLDMINE_TYPE, 1, {10, 10});
  mine.is_building = STATE_UPGRADING;
  mine.left_build_time = 30;
  showHome();
  EXPECT_EQ(building(mine).upgradeLeftTime(), 30);
  // The player holds 100 gems, so a price of 101 is refused and the work goes on.
  EXPECT_FALSE(building(mine).finishNow(101));

  EXPECT_FALSE(building(cannon).startUpgrade());
  // Accepting the offer does two things in a fixed order: the mine's work is finished for gems,
  // which frees its builder, and then the refused cannon upgrade starts. The server must receive
  // the two packets in that same order.
  accept("ui_builder_busy_tip_title");
  EXPECT_EQ(obj(mine).configData->level, 2);
  EXPECT_TRUE(building(cannon).isBuilding());
  EXPECT_LT(player.gem_, 100);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_COMPLETE_CONSTRUCT, C2S_BUILDINGS_UPGRADE));
}

// A village without a lodge has no work whose end would free a builder: the player learns why nothing starts.
TEST_F(Works, WithoutABuilderAtAllTheStartSaysWhereOneComesFrom) {
  // The lodge's record has to go before the load, which is when the builders are counted.
  std::erase_if(global::homeData.buildingsData, [this](const ObjDataPtr& record) { return record->id == hut.id; });
  showHome();
  ASSERT_EQ(player.builderAmount_, 0);

  EXPECT_FALSE(building(cannon).startUpgrade());
  // A bought building is on the map before it is paid for. A refused start must therefore also
  // cancel the purchase, or the camp would stay there with no gold spent.
  obj_t& camp = buy(ARMYCAMP_TYPE, 1, {10, 10}, kCampOffer);
  EXPECT_FALSE(camp.building().startConstruction());
  EXPECT_THAT(tips.shown, ElementsAre(text("no_free_builder_tip"), text("no_free_builder_tip")));
  EXPECT_FALSE(ui_sureLayer_t::g_layer);
  EXPECT_THAT(above.takeCalls(), Contains("cancelBuyBuilding"));
  EXPECT_EQ(gold(), kGold);
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

// The purchase is settled when the construction starts, which is when the 200 gold goes. The
// camp's room for 20 counts only once it stands, so the population limit is still 0 in between.
TEST_F(Works, AConstructionSettlesItsPurchaseAndCountsOnceItStands) {
  showHome();
  obj_t& camp = buy(ARMYCAMP_TYPE, 1, {10, 10}, kCampOffer);
  ASSERT_TRUE(camp.building().startConstruction());
  EXPECT_THAT(above.takeCalls(), Contains("sureBuyBuilding"));
  EXPECT_EQ(gold(), kGold - 200);
  EXPECT_EQ(player.maxPopulation_, 0);
  // Before the building's first step.
  ASSERT_TRUE(camp.building().finishNow(1));
  EXPECT_EQ(player.maxPopulation_, 20);
  EXPECT_FALSE(camp.building().startConstruction());
}

// A building without an AI of its own has its AI take the state of its works, from the record or at the first step of
// the works, and keep it once they have ended.
TEST_F(Works, APlainBuildingsAiTakesTheStateOfItsWorksAndKeepsIt) {
  objData& mine = put(GOLDMINE_TYPE, 1, {10, 10});
  mine.is_building = STATE_UPGRADING;
  mine.left_build_time = 500;
  // With these two huts there are builders for the mine's restored upgrade, the cannon's upgrade
  // and the camp's construction.
  put(HUTOFBUILDER_TYPE, 1, {20, 24});
  put(HUTOFBUILDER_TYPE, 1, {24, 24});
  showHome();
  EXPECT_EQ(obj(mine).ai()->state_, STATE_UPGRADING);
  EXPECT_EQ(obj(cannon).ai()->state_, STATE_NORMAL);

  priceUpgrade({.gold = 1}, 2);
  ASSERT_TRUE(building(cannon).startUpgrade());
  // The price gave this work 2 seconds: the first step hands the state to the AI and the second
  // ends the work, after which the AI still holds STATE_UPGRADING although the building is no
  // longer at work.
  building(cannon).Tick(1);
  EXPECT_EQ(obj(cannon).ai()->state_, STATE_UPGRADING);
  building(cannon).Tick(1);
  ASSERT_FALSE(building(cannon).isBuilding());
  EXPECT_EQ(obj(cannon).ai()->state_, STATE_UPGRADING);

  obj_t& camp = buy(ARMYCAMP_TYPE, 1, {16, 10}, kCampOffer);
  EXPECT_EQ(camp.ai()->state_, STATE_NOT_START);
  ASSERT_TRUE(camp.building().startConstruction());
  EXPECT_EQ(camp.ai()->state_, STATE_NOT_START);
  camp.building().Tick(1);
  EXPECT_EQ(camp.ai()->state_, STATE_CONSTRUCTION);
}

// A construction takes the time of the level that it builds, whatever the next level takes.
TEST_F(Works, AConstructionIsTimedByItsOwnLevel) {
  showHome();
  // Each round gives a time to one row and zero to the other. With 30 in its own row the camp is
  // timed and holds the builder; with 30 in the next row alone it stands at once and the builder
  // stays free.
  for (const auto& [own, next, isTimed] : {std::tuple{30, 0, true}, {0, 30, false}}) {
    obj_t& camp = buy(ARMYCAMP_TYPE, 1, {10, 10}, kCampOffer);
    BuildingRow first = *camp.configData;
    BuildingRow second = *camp.nextConfig;
    first.build_time = own;
    second.build_time = next;
    camp.configData = &first;
    camp.nextConfig = &second;
    ASSERT_TRUE(camp.building().startConstruction());
    EXPECT_EQ(camp.building().isBuilding(), isTimed) << own;
    EXPECT_EQ(player.builderFree_, isTimed ? 0 : 1) << own;
    if (isTimed) camp.building().cancelUpgrade();
    // The camp points at rows that live for one round, so it is removed, and a second is played,
    // while they still exist. This also clears the tiles for the next round's camp.
    land().objects().removeBuilding(camp);
    play(1);
  }
}

// The barracks take the one builder, so the camp's start opens the offer to finish the barracks'
// work. Closing that offer refuses the camp, which must leave the map. Cancelling the barracks
// returns half the price, and their tiles must be free again.
TEST_F(Works, ACancelledOrRefusedConstructionLeavesTheMap) {
  showHome();
  obj_t& barracks = buy(BARRACKS_TYPE, 1, {10, 10}, kBarracksOffer);
  barracks.building().startConstruction();
  play(2);

  obj_t& camp = buy(ARMYCAMP_TYPE, 1, {14, 10}, kCampOffer);
  EXPECT_FALSE(camp.building().startConstruction());
  ui_sureLayer_t::g_layer->closeButton().tap();
  EXPECT_TRUE(camp.isGone());

  barracks.building().cancelUpgrade();
  play(2);
  EXPECT_TRUE(barracks.isGone());
  EXPECT_EQ(gold(), kGold - 100);
  EXPECT_EQ(player.builderFree_, 1);
  EXPECT_FALSE(land().pather().getObjOnTile({11, 11}));
}

// The lodge can start while the cannon holds the sole builder, and it adds its own builder as soon
// as it is under way: 2 in all, 1 free. Cancelling must take back exactly that one. Counting a
// returned builder as well would leave 1 free while the cannon is still being upgraded.
TEST_F(Works, AWorkGivesBackOnlyTheBuildersThatItTook) {
  showHome();
  building(cannon).startUpgrade();
  obj_t& lodge = buy(HUTOFBUILDER_TYPE, 1, {10, 10}, kFreeHutOffer);
  BuildingRow slowLodge = *lodge.configData;
  // Gives the lodge a build time, so that there is a running work to cancel.
  slowLodge.build_time = 60;
  lodge.configData = &slowLodge;
  ASSERT_TRUE(lodge.building().startConstruction());
  EXPECT_EQ(player.builderAmount_, 2);
  EXPECT_EQ(player.builderFree_, 1);

  lodge.building().cancelUpgrade();
  EXPECT_EQ(player.builderAmount_, 1);
  EXPECT_EQ(player.builderFree_, 0);
  // Lets the village settle while slowLodge, which the lodge points at, still exists.
  play(1);
}

TEST_F(Works, AClearedObstaclePaysItsGemsAndGoes) {
  objData& stone = putStone(10);
  stone.random_exp = 5;
  stone.random_gem = 2;
  showHome();
  obj_t& obstacle = obj(stone);
  // A removal cancelled at once costs nothing: the gold is back in full, unlike the half returned
  // for an upgrade.
  obstacle.building().toRemove();
  obstacle.building().cancelRemove();
  EXPECT_EQ(gold(), kGold);
  EXPECT_FALSE(obstacle.building().GetLogicObject()->IsInConstruction());
  takeSent();

  // The obstacle is selected on purpose: when it goes, the selection must be cleared with it, not
  // left on an object that is gone. The 2 gems then raise the player's 100 to 102.
  land().selection().touchAtObj(&obstacle);
  obstacle.building().toRemove();
  ASSERT_TRUE(playUntil([&] { return obstacle.isGone(); }, 15));
  EXPECT_EQ(player.gem_, 102);
  EXPECT_EQ(player.builderFree_, 1);
  EXPECT_FALSE(land().selection().selectedObj());
  EXPECT_THAT(tips.shown, ElementsAre(text("GAMEBUILDING_REMOVE_GET_EXP_GEM", 5, 2)));
  EXPECT_THAT(takeSent<RemoveCompleteRequest>(), SizeIs(1));
}

TEST_F(Works, AFriendsRemovalAtHomeTakesNoBuilder) {
  const objData& stone = putStone(10);
  showHome();
  // Occupies the one builder, so the friend's removal can finish only if it needs none.
  building(cannon).startUpgrade();
  receive(HelpRemoveNotice{stone.id, "Bo"});
  const obj_t& obstacle = obj(stone);
  ASSERT_TRUE(playUntil([&] { return obstacle.isGone(); }, 15));
  EXPECT_EQ(player.builderFree_, 0);
  EXPECT_EQ(gold(), kGold - 600);
}

// While the player is at home, a friend's collection empties the collector on the map and the store takes the
// server's count, which may differ a little from what the map gathered; on a visit the notice changes nothing.
TEST_F(Works, AFriendsCollectionEmptiesTheCollectorOnTheMap) {
  objData& mine = put(GOLDMINE_TYPE, 1, {10, 10});
  mine.producted_resource = 100;
  showHome();
  takeSent();
  receive(HelpCollectedNotice{.BuildingId = mine.id, .CurResource = kGold + 90, .HelperName = "Bo"});
  // The map had gathered 100, yet the store rises by 90, because the server's count wins.
  EXPECT_EQ(mine.producted_resource, 0);
  EXPECT_EQ(gold(), kGold + 90);
  EXPECT_THAT(tips.shown, ElementsAre(text("help_online_collect", "Bo")));
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_COLLECT_RESOURCE));

  mine.producted_resource = 100;
  helpFriend();
  receive(HelpCollectedNotice{.BuildingId = mine.id, .CurResource = kGold, .HelperName = "Bo"});
  EXPECT_EQ(mine.producted_resource, 100);
  EXPECT_EQ(gold(), kGold + 90);
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

// A friend's removal marks the obstacle as boosted; a cancel must not leave a boost's glow on the rock.
TEST_F(Works, ACancelledFriendsRemovalLeavesNoGlow) {
  // The glow is animated, so any of its ten frames counts as glowing.
  const auto glows = [this] {
    for (const char digit : std::string_view("0123456789")) {
      if (shows(std::string("effect_hardworking_0000") + digit + ".png")) return true;
    }
    return false;
  };
  const objData& stone = putStone(20);
  objData& mine = put(GOLDMINE_TYPE, 1, {16, 10});
  global::homeData.boostBuildings[mine.id] = 200;
  showHome();
  receive(HelpRemoveNotice{stone.id, "Bo"});
  play(1);
  // The boosted mine proves that the check can see a glow at all; without it, the final check
  // would also pass if the image names were wrong. The mine's own boost is then removed, so a glow
  // that remains could come only from the rock.
  ASSERT_TRUE(glows()) << "the boosted mine's glow shows where one is seen";
  mine.isBoost_ = false;
  obj(mine).buildingView().removeBoostEffect();

  building(stone).cancelRemove();
  play(1);
  EXPECT_TRUE(land().objects().getBuildingById(stone.id));
  EXPECT_FALSE(glows());
}

TEST_F(Works, HelpIsLimitedAndARefusalUndoesIt) {
  // Three helps are sent; the fourth is stopped on the client with a tip and no packet.
  const std::array stones{&putStone(4), &putStone(7), &putStone(10), &putStone(13)};
  helpFriend();
  for (const objData* stone : stones) building(*stone).toRemove();
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_HELP_REMOVE, C2S_HELP_REMOVE, C2S_HELP_REMOVE));
  EXPECT_THAT(tips.shown, ElementsAre(text("help_exceed_remove_count")));

  // The replies name no stone and are matched in the order of the requests, so the refusal in the
  // middle belongs to stones[1]. That stone stays and its work ends, while the helps before and
  // after it run on.
  receive(HelpRemoveReply{FLAG_HELP_COLLECT_SUCC, 1, 2});
  receive(HelpRemoveReply{FLAG_HELP_REMOVE_LIMIT});
  receive(HelpRemoveReply{FLAG_HELP_COLLECT_SUCC, 3, 4});
  EXPECT_EQ(gold(), kGold - 100);
  tips.shown.clear();
  // Long enough for the accepted removals to end, which is when their rewards are announced. The
  // helper sends no completion packet, whereas a removal of one's own does.
  play(14);
  EXPECT_THAT(tips.shown, ElementsAre(text("help_remove_succ", 1, 2), text("help_remove_succ", 3, 4)));
  EXPECT_FALSE(land().objects().getBuildingById(stones[0]->id));
  EXPECT_FALSE(building(*stones[1]).isBuilding());
  EXPECT_TRUE(land().objects().getBuildingById(stones[1]->id));
  EXPECT_EQ(global::g_helpRemoveCount, 0);
  EXPECT_THAT(takeSent<RemoveCompleteRequest>(), IsEmpty());
}

TEST_F(Works, AHelpThatWaitedForGoldIsStillAHelp) {
  const objData& stone = putStone(10);
  // Too little for the removal, so the help has to wait for the gold request. The retry must send
  // a help request and count as one, not turn into a removal in the player's own village.
  hall.gold_stored = 10;
  helpFriend();
  building(stone).toRemove();
  accept("ui_buy_gold_tips_title");
  const AutoDigMineRequest dig = takeSent<AutoDigMineRequest>().at(0);
  receive(AutoDigMineReply{AUTO_DIG_BOUGHT, kPlayerId, dig.gold, dig.number});
  EXPECT_THAT(takeSent<HelpRemoveRequest>(), SizeIs(1));
  EXPECT_EQ(global::g_helpRemoveCount, 1);
}

// Whoever's village the work stands in, each start counts toward the upgrade targets; a work found running counts
// only when the player's own village loads.
TEST_F(Works, EveryStartCountsTowardTheUpgradeTargets) {
  const auto counted = [this](int subType) {
    return std::ranges::count(progress.targets, std::array<int, 4>{TARGET_TYPE_BUILDING_UPGRADE, subType, 1, 0});
  };
  objData& mine = put(GOLDMINE_TYPE, 1, {10, 14});
  mine.is_building = STATE_UPGRADING;
  mine.left_build_time = 100;
  const objData& ownStone = putStone(4);
  // Together with the home's own builder these serve the mine, the cannon and the player's stone
  // at once.
  for (const int x : {30, 33}) put(HUTOFBUILDER_TYPE, 1, {x, 30});
  showHome();
  EXPECT_EQ(counted(GOLDMINE_TYPE), 1) << "restored at home";
  ASSERT_TRUE(building(cannon).startUpgrade());
  EXPECT_EQ(counted(CANNON_TYPE), 1) << "an upgrade";
  ASSERT_TRUE(building(ownStone).toRemove());
  EXPECT_EQ(counted(STONE1_TYPE), 1) << "an own removal";

  const objData& friendsStone = putStone(7);
  helpFriend();
  // helpFriend loads the home again, which counts the works still running there, so those entries
  // are dropped before the help is counted.
  progress.targets.clear();
  ASSERT_TRUE(building(friendsStone).toRemove());
  EXPECT_EQ(counted(STONE1_TYPE), 1) << "a help in a friend's village";
}

// Without the right to help, a work with 2 seconds left is still running after 3. With it, the
// work runs out and the new level shows, but nothing is sent and no progress of the player's is
// counted.
TEST_F(Works, AnotherVillagesWorksAreOnlyShown) {
  cannon.is_building = STATE_UPGRADING;
  cannon.left_build_time = 2;
  showVisit();
  play(3);
  EXPECT_EQ(view(cannon).status(), STATE_UPGRADING);
  EXPECT_EQ(player.builderFree_, 1);

  global::g_canHelpFriend = true;
  play(3);
  EXPECT_EQ(obj(cannon).configData->level, 2);
  EXPECT_THAT(progress.targets, IsEmpty());
  EXPECT_THAT(progress.actions, IsEmpty());
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

// A campaign stage is not marked as another player's village, yet its works stand still just the same.
TEST_F(Works, ARaidedVillagesWorksStandStill) {
  for (const BattleMode mode : {BATTLE_MODE_PVP, BATTLE_MODE_PVE}) {
    battleData battle{.battleMode = mode};
    battle.buildingsData = server::battleRecordsOf({{&config::getBuildingConfig(CANNON_TYPE, 1), 10, 10}});
    battle.buildingsData.front()->is_building = STATE_UPGRADING;
    battle.buildingsData.front()->left_build_time = 2;
    battle.army[ARMY_GIANT] = {ARMY_GIANT, 1, 5};
    // Set by hand for each battle, so that a builder taken or given back by the defender's work
    // would show.
    player.builderAmount_ = player.builderFree_ = 2;
    showBattle(battle);
    play(4);
    const obj_t& defence = *land().objects().getBuildingsByType(CANNON_TYPE).at(0);
    EXPECT_EQ(defence.building().GetBuildingState(), STATE_UPGRADING);
    EXPECT_EQ(defence.configData->level, 1);
    EXPECT_EQ(player.builderFree_, 2);
    EXPECT_THAT(progress.targets, IsEmpty());
    EXPECT_THAT(progress.actions, IsEmpty());
    EXPECT_THAT(takeSentIds(), IsEmpty());
    leave();
  }
}

// The 25 gem price yields 2.5, of which 2 are paid: 100 become 102. The flag gets a gem price
// through a copied row, so both currencies are covered.
TEST_F(Works, ADecorationSellsForATenth) {
  const objData& torch = put(FIRE_TORCH, 1, {10, 10});
  const objData& flag = put(WHITE_FLAG, 1, {12, 10});
  showHome();
  BuildingRow precious = *obj(flag).configData;
  precious.build_cost = {.gem = 25};
  obj(flag).configData = &precious;
  building(torch).sellDecos();
  building(flag).sellDecos();
  EXPECT_EQ(gold(), kGold + 30);
  EXPECT_EQ(payments::held(COST_GEMS), 102);
  EXPECT_FALSE(land().objects().getBuildingById(torch.id));
  EXPECT_THAT(takeSent<SellDecosRequest>(), SizeIs(2));
}

TEST_F(Works, AnUpgradeCollectsFirstAndEndsTheBoost) {
  objData& mine = put(GOLDMINE_TYPE, 1, {10, 10});
  mine.producted_resource = 100;
  global::homeData.boostBuildings[mine.id] = 200;
  showHome();
  // The 200 on the record is time already used, so the boost keeps the rest of its configured
  // time.
  EXPECT_EQ(mine.boostTime_, obj(mine).configData->boost_time - 200);
  building(mine).startUpgrade();
  // The 100 gathered is collected before the 300 is paid, and the server hears of both in that
  // order. While the upgrade runs, collecting is refused.
  EXPECT_EQ(gold(), kGold + 100 - 300);
  EXPECT_FALSE(building(mine).CollectResource());
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_COLLECT_RESOURCE, C2S_BUILDINGS_UPGRADE));
  EXPECT_THAT(progress.actions, ElementsAre(std::array<int, 3>{ACHIEVEMENT_TYPE_COLLECT_RESOURCE, 1, 100}));
  // The upgrade takes 30 seconds: it is still running after 29 and over by 33. The boost must not
  // come back once it has ended.
  play(29);
  EXPECT_TRUE(building(mine).isBuilding());
  play(4);
  EXPECT_FALSE(building(mine).isBuilding());
  EXPECT_FALSE(mine.isBoost_);
}

}  // namespace
}  // namespace stockade
