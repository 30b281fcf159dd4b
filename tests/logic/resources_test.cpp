/*
 * Checks how gold moves between mines, stores and a raid's loot. The two helpers build stores and
 * mines from made-up rows on a TestField, and the tests then push amounts through the village, let
 * ticks pass or strike the buildings. Results are read back from each building's server record,
 * from the attached view or from the battle recorder. The upgrade test takes its rows from the
 * real config instead, since it needs a next level to move to.
 */
#include <gmock/gmock.h>

#include "logic/components/resource_storage.h"
#include "tests/logic/test_field.h"

namespace stockade {
namespace {

CLogicBuilding& goldStore(TestField& field, BuildingKind kind, int capacity, objData record, int hp = 1000) {
  BuildingRow row = houseRow(kind, kind == BUILDING_TYPE_TOWN_HALL ? TOWNHALL_TYPE : GOLDSTROAGE_TYPE);
  // Just gold gets room here, so the capacity is the one limit a test has to reckon with; what the
  // store already holds comes in through the record.
  row.max_stored.gold = capacity;
  return field.build(row, {.hp = hp}, {10, 10}, record);
}

CLogicBuilding& goldMine(TestField& field, objData record, int hp = 1000) {
  BuildingRow row = houseRow(BUILDING_TYPE_RESOURCE, GOLDMINE_TYPE);
  // 500 an hour is one unit every 3600 / 500 = 7.2 seconds, the figure behind the tick counts in
  // the tests below.
  row.resource_per_hour.gold = 500;
  row.resource_max.gold = 2000;
  return field.build(row, {.hp = hp}, {20, 20}, record);
}

// Handed to the field by pointer and read when the rules ask, so a test can flip a flag between
// two calls. It must be declared before the field to outlive it.
struct Circumstances final : PlayerCircumstances {
  bool isRepairRunning() const override { return repairing; }
  bool isHelpingFriend() const override { return helping; }
  bool repairing = false;
  bool helping = false;
};

struct CollectorView final : QuietView {
  void OnSetCollectIconVisible(bool visible) override { iconAllowed = visible; }
  void OnCollectRefusedForRepair() override { ++refusals; }
  void removeBoostEffect() override { boostEnded = true; }
  bool iconAllowed = false;
  bool boostEnded = false;
  int refusals = 0;
};

TEST(Stores, FillTheHallFirstEmptyItLastAndShareTheRest) {
  // The town hall comes first; every store holds up to 100.
  const struct {
    // An amount that does not fit is cut, as is one that is not there: 500 into {90} ends at 100,
    // and -99 from {50, 2} ends at zero. In the first case the hall is full, the store at 98 takes
    // 2, and the other two share the remaining 8 as 4 and 4. Taking 20 from {50, 2, 10} empties
    // the stores of 12 first and then costs the hall 8.
    std::vector<int> before;
    int amount;
    std::vector<int> after;
  } cases[] = {
      {{100, 0, 98, 0}, 10, {100, 4, 100, 4}},
      {{50, 2, 10}, -7, {50, 0, 5}},
      {{90, 0, 0}, 11, {100, 0, 1}},
      {{100, 0, 100}, 1, {100, 1, 100}},
      {{50, 2, 10}, -20, {42, 0, 0}},
      {{50, 2}, -99, {0, 0}},
      {{90}, 500, {100}},
  };
  for (const auto& each : cases) {
    TestField field(VILLAGEMODE_HOME);
    std::vector<CLogicBuilding*> stores;
    for (const int gold : each.before) {
      // The first entry of each case becomes the town hall, so the order of the numbers in the
      // table matters.
      const BuildingKind kind = stores.empty() ? BUILDING_TYPE_TOWN_HALL : BUILDING_TYPE_RESOURCE;
      stores.push_back(&goldStore(field, kind, 100, {.gold_stored = gold}));
    }
    field.village().AddResource(COST_GOLD, each.amount);
    std::vector<int> after;
    for (const CLogicBuilding* store : stores) {
      after.push_back(store->GetServerData().gold_stored);
      EXPECT_EQ(store->GetComponent<CLogicResStorageComponent>()->IsFull(COST_GOLD), after.back() >= 100);
    }
    EXPECT_EQ(after, each.after);
  }

  // Each kind is full at its own capacity; a kind the store has no room for is always full.
  const struct {
    int gold, elixir;
    bool goldFull, elixirFull;
  } levels[] = {{99, 50, false, true}, {100, 49, true, false}, {101, 51, true, true}, {0, 0, false, false}};
  for (const auto& each : levels) {
    TestField field(VILLAGEMODE_HOME);
    BuildingRow row = houseRow(BUILDING_TYPE_RESOURCE, GOLDSTROAGE_TYPE);
    row.max_stored.gold = 100;
    row.max_stored.elixir = 50;
    CLogicBuilding& store = field.build(row, {.hp = 1000}, {10, 10}, {});
    // Writing to the record goes round AddResource and its limit, which is how a store comes to
    // hold 101 of 100 and must still count as full.
    store.GetServerData().gold_stored = each.gold;
    store.GetServerData().elixir_stored = each.elixir;
    const auto& storage = *store.GetComponent<CLogicResStorageComponent>();
    EXPECT_EQ(storage.IsFull(COST_GOLD), each.goldFull) << each.gold;
    EXPECT_EQ(storage.IsFull(COST_ELIXIR), each.elixirFull) << each.elixir;
    EXPECT_TRUE(storage.IsFull(COST_DARKELIXIR));
  }
}

TEST(Stores, CapacityFollowsConstructionAndUpgrade) {
  CLogicAvatar avatar;
  const BuildingRow& first = config::getBuildingConfig(GOLDSTROAGE_TYPE, 1);
  // The test keeps its own pointer to the record that the building uses, so that it can raise the
  // level from outside further down.
  const auto record = std::make_shared<objData>(objData{.id = 1, .buildingId = first.id});
  CLogicBuilding& storage = avatar.spawner().spawnBuilding(avatar, record);
  CLogicVillage& village = avatar.GetVillage();

  storage.StartConstruction(true);
  // A store under construction offers no capacity, so the 10 gold find no room and the village's
  // stock stays at its empty value.
  village.AddResource(COST_GOLD, 10);
  EXPECT_EQ(village.GetResource(COST_GOLD), ResourceStock{});
  // Moves the record on to the next level, whose id is taken to be one higher. This has to come
  // before FinishConstruction, which makes the new level's capacity count.
  ++record->buildingId;
  storage.FinishConstruction();
  EXPECT_EQ(village.GetResource(COST_GOLD).capacity, config::nextLevelOf(first)->max_stored.gold);
  EXPECT_THROW(village.GetResource(COST_GEMS), ScriptError);
}

TEST(Collector, ProducesWholeUnitsAndFasterWhileBoosted) {
  TestField field(VILLAGEMODE_HOME);
  // Both mines live on one field and share its clock, so each wait for the plain mine also moves
  // the boosted one on.
  const objData& plain = goldMine(field, {}).GetServerData();
  CLogicBuilding& boosted = goldMine(field, {.isBoost_ = true, .boostSpeed_ = 4, .boostTime_ = 10});
  CollectorView view;
  boosted.SetObjectStateListener(&view);

  // One unit takes 7.2 seconds, and the first second ends on the eleventh tick.
  EXPECT_EQ(field.ticksUntil([&] { return plain.producted_resource == 1; }), 81);
  EXPECT_EQ(boosted.GetServerData().producted_resource, 4);
  EXPECT_EQ(field.ticksUntil([&] { return plain.producted_resource == 2; }), 70);
  EXPECT_TRUE(view.boostEnded);
  EXPECT_EQ(boosted.GetServerData().boostSpeed_, 1);
}

// The server is told the seconds that a collect's units took and the units themselves: where a boost sped some of them,
// the seconds alone do not tell how many there were.
TEST(Collector, ACollectNamesTheUnitsMadeSinceTheLastAndTheSecondsTheyTook) {
  TestField field(VILLAGEMODE_HOME);
  goldStore(field, BUILDING_TYPE_TOWN_HALL, 1000, {});
  CLogicBuilding& mine = goldMine(field, {.isBoost_ = true, .boostSpeed_ = 4, .boostTime_ = 100});
  const objData& record = mine.GetServerData();
  // At four times the speed a second yields 4 / 7.2 = 0.56 units, so the count cannot jump past 8
  // and the wait for equality is sure to end.
  field.ticksUntil([&] { return record.producted_resource == 8; });
  const CollectResult first = mine.CollectResource(false);
  EXPECT_EQ(first.made, 8);
  EXPECT_DOUBLE_EQ(first.producedTime, 8 * 1.8);
  // The collect emptied the mine, so the count starts again from zero and 6 means six new units,
  // not fourteen in all.
  field.ticksUntil([&] { return record.producted_resource == 6; });
  EXPECT_EQ(mine.CollectResource(false).made, 6);
}

TEST(Collector, GivesWhatFitsUnlessItIsTooLittleOrARepairRuns) {
  Circumstances player;
  TestField field(VILLAGEMODE_HOME, 0, &player);
  goldStore(field, BUILDING_TYPE_TOWN_HALL, 100, {.gold_stored = 70});
  CLogicBuilding& mine = goldMine(field, {.producted_resource = 50});
  CollectorView view;
  mine.SetObjectStateListener(&view);

  player.helping = true;
  EXPECT_FALSE(mine.CollectResource(true).collected);
  player.helping = false;
  // Both circumstances refuse the collect, but just the repair is reported to the view: after the
  // two attempts there is one refusal.
  player.repairing = true;
  field.ticks(30);
  EXPECT_FALSE(mine.CollectResource(true).collected || view.iconAllowed);
  EXPECT_EQ(view.refusals, 1);

  player.repairing = false;
  // The hall has room for 100 - 70 = 30 of the 50 units, and the other 20 stay in the mine.
  EXPECT_EQ(mine.CollectResource(true).amount, 30);
  EXPECT_EQ(mine.GetServerData().producted_resource, 20);
  EXPECT_FALSE(mine.CollectResource(true).collected) << "the hall is full";
  // The field has run 30 + 20 ticks by then, 5 seconds in all and less than the 7.2 a unit takes,
  // so the icon returns for the 20 units left over and not for new ones.
  EXPECT_EQ(field.ticksUntil([&] { return view.iconAllowed; }), 20);
}

TEST(Loot, EachHitTakesItsShareAndTheLastTheRest) {
  TestField field;
  CLogicBuilding& mine = goldMine(field, {.producted_resource = 1234}, 400);
  CLogicBuilding& hall = goldStore(field, BUILDING_TYPE_TOWN_HALL, 100, {.gold_stored = 100}, 100);
  CLogicBuilding& storage =
      goldStore(field, BUILDING_TYPE_RESOURCE, 100000, {.gold_stored = 100000, .robbe_resource = 20000});
  // A hit takes the share of the loot that it takes of the full hit points: 100 of 400 from 1234
  // is 308.5, cut to 308, which leaves 926. The negative hit heals and gives nothing back. For the
  // hall, 0.58 * 100 lies just below 58 in double arithmetic, hence 57. The storage's share is
  // reckoned from robbe_resource, 20000 / 4 = 5000, and not from what it holds.
  hit(mine, 100);
  hit(mine, -50);
  hit(hall, 58);
  hit(storage, 250);
  field.ticks(100);
  EXPECT_EQ(mine.GetServerData().producted_resource, 926);
  EXPECT_EQ(storage.GetServerData().gold_stored, 19250);
  EXPECT_THAT(field.recorder().tallies().summary().loot,
              testing::ElementsAre(LootTally{101, 308}, LootTally{102, 57}, LootTally{103, 5000}));

  // The killing hits bring each total up to the full lootable amount, so the fractions cut off
  // earlier are not lost.
  for (CLogicBuilding* building : {&mine, &hall, &storage}) kill(*building);
  EXPECT_EQ(field.recorder().loot().gold, 1234 + 100 + 20000);
}

TEST(Loot, TheArenaHasNone) {
  TestField field;
  // The mode has to be set before the kill, because loot is counted as the hits land.
  field.recorder().SetBattleMode(BATTLE_MODE_ARENA);
  kill(goldMine(field, {.producted_resource = 1234}));
  EXPECT_EQ(field.recorder().loot(), BattleLoot{});
}

}  // namespace
}  // namespace stockade
