/*
 * Runs the barracks, the spell factory and the laboratory of a test village through their queues,
 * payments, seals, boosts and upgrades. A test fills in the saved building records first, then
 * shows the home or a visit, which builds the objects whose producers the `ai()` helpers fetch.
 * Time then passes through `play`, `frames` or direct ticks, and the results are read back from
 * the same records, the player's totals and the packets sent. A `UnitEntry` holds a type, the
 * number still to be made and the number finished but kept in the building. Saved training and
 * research times count what is already spent, not what is left.
 */
#include "config/formulas/gem_prices.h"
#include "foundation/time/time_tools.h"
#include "protocol/village/building_packets.h"
#include "protocol/village/seal_packets.h"
#include "session/village/seals.h"
#include "tests/support/village/test_home.h"
#include "village/ai/army_upgrade.h"

#include "village/ai/soldier_producer.h"
#include "village/ai/spell_producer.h"
#include "village/presentation/payments.h"

namespace stockade {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A first-level swordsman takes 5 s, 25 gold and 1 space. The barracks holds 26 and the camp 20.
class Barracks : public TestHome {
 protected:
  // Usable once the village is shown, as the object that carries the producer is built from the
  // record then.
  ai_soldier_producer_t& ai() const { return *obj(barracks).aiAs<ai_soldier_producer_t>(); }
  // Call it before the village is shown, so that the army's total is counted from the filled camp.
  // The count of troops equals the space because a swordsman takes 1.
  void fillCamp(int space) {
    camp.space_used = space;
    camp.extra_unit = {{ARMY_BARBARIAN, space}};
  }

  objData& barracks = put(BARRACKS_TYPE, 2, {10, 10});
  objData& camp = put(ARMYCAMP_TYPE, 1, {14, 10});
};

TEST_F(Barracks, QueuesWhatFitsAndSendsEachFinishedTroopToACamp) {
  barracks.unit = {{ARMY_BARBARIAN, 22}};
  // Two of the first troop's 5 seconds are spent, hence 3 left and 2 / 5 = 40 percent.
  barracks.train_left_time = 2;
  showHome();
  EXPECT_EQ(ai().trainLeftTime(), 3);
  EXPECT_EQ(ai().percent(), 40);
  EXPECT_EQ(ai().timeStr(), tools::convertSecToStr(3));
  EXPECT_FALSE(view(barracks).progressBar());
  // Ten are asked for, but 22 of the 26 spaces are taken, so four are queued and paid for at 4 *
  // 25 = 100 gold. The next request finds no space and costs nothing.
  EXPECT_EQ(ai().addOneToTrain(ARMY_BARBARIAN, 1, 10), 4);
  EXPECT_EQ(ai().addOneToTrain(ARMY_BARBARIAN, 1), 0);
  EXPECT_EQ(gold(), kGold - 100);
  EXPECT_EQ(takeSent<TrainTroopsRequest>().at(0).count, 4);
  // The reminder covers the whole queue: 26 troops of 5 seconds, less the 2 spent, is 128.
  EXPECT_EQ(reminder("troops"), 26 * 5 - 2);

  // The first troop needs its remaining 3 seconds and the second a full 5, so exactly two are out
  // after 8.
  play(8);
  EXPECT_THAT(barracks.unit, ElementsAre(UnitEntry{ARMY_BARBARIAN, 24}));
  EXPECT_THAT(land().objects().defNPCs(), SizeIs(2));
  EXPECT_EQ(player.usedPopulation_, 2);
  EXPECT_EQ(player.trainPopulation_, 24);
  EXPECT_TRUE(view(barracks).progressBar());
}

// A barracks of our rows houses nothing; one whose row gives it room keeps the troops it trains before any camp does.
TEST_F(Barracks, OffersItsOwnRoomFirstToTheTroopItTrained) {
  barracks.unit = {{ARMY_BARBARIAN, 1}};
  showHome();
  // A copy of the row is changed, so the shared configuration keeps its values for the other
  // tests.
  BuildingRow roomy = *obj(barracks).configData;
  roomy.housing_space = 5;
  obj(barracks).configData = &roomy;
  play(5);
  EXPECT_EQ(barracks.space_used, 1);
  EXPECT_EQ(camp.space_used, 0);
}

// The barracks trains on while its own upgrade runs. Its first troop is done after 5 seconds,
// finds the camp full and is stored, and the two behind it wait without progress until it has
// left.
TEST_F(Barracks, StoresATroopWhileTheCampsAreFullAndLetsOnlyThatOneOut) {
  fillCamp(20);
  showHome();
  ai().addOneToTrain(ARMY_BARBARIAN, 1, 3);
  building(barracks).startUpgrade();
  play(7);
  EXPECT_EQ(ai().state_, STATE_FULL);
  EXPECT_THAT(barracks.unit, ElementsAre(UnitEntry{ARMY_BARBARIAN, 2, 1}));
  building(barracks).finishNow(0);

  // The camp's own space and the army's total are separate counts, and a stored troop needs room
  // in both, so both are lowered here.
  camp.space_used -= 5;
  land().housing().addPopulation(-5);
  frames(5);
  // There is room for five, yet the two queued troops stay: they still have to be trained, and the
  // next one starts with its full 5 seconds.
  EXPECT_THAT(barracks.unit, ElementsAre(UnitEntry{ARMY_BARBARIAN, 2}));
  EXPECT_EQ(ai().state_, STATE_PRODUCING);
  EXPECT_EQ(ai().trainLeftTime(), 5);
}

// The army's total has room again, but the camp is as full as it was: the troop that no camp took stays in the
// barracks.
TEST_F(Barracks, AStoredTroopThatNoCampTakesStaysStored) {
  fillCamp(20);
  barracks.unit = {{ARMY_BARBARIAN, 1, 1}};
  showHome();
  // Lowers the total alone, while the camp's record still says 20 of 20.
  land().housing().addPopulation(-1);
  frames(3);
  EXPECT_THAT(barracks.unit, ElementsAre(UnitEntry{ARMY_BARBARIAN, 1, 1}));
  EXPECT_EQ(ai().state_, STATE_FULL);
  // One queued and one stored troop make 2, as a stored troop goes on counting among those in
  // training.
  EXPECT_EQ(player.trainPopulation_, 2);
}

// Two barracks hold a troop each while the camp is full. The first is emptied and room is made: it leaves the list in
// that frame, and the second lets its troop out only in the next.
TEST_F(Barracks, ABarracksThatLeavesTheWaitingListEndsTheFrame) {
  fillCamp(20);
  barracks.unit = {{ARMY_BARBARIAN, 0, 1}};
  objData& second = put(BARRACKS_TYPE, 2, {18, 10});
  second.unit = {{ARMY_BARBARIAN, 0, 1}};
  showHome();
  // The entry has nothing queued, so the cancel removes the stored troop and leaves this barracks
  // empty.
  ai().cancelOneFromTrain(ARMY_BARBARIAN, 1, 1);
  camp.space_used -= 1;
  land().housing().addPopulation(-1);
  frames(1);
  EXPECT_THAT(second.unit, ElementsAre(UnitEntry{ARMY_BARBARIAN, 0, 1}));
  frames(1);
  EXPECT_THAT(second.unit, IsEmpty());
  EXPECT_EQ(player.usedPopulation_, 20);
}

// Cancelling queued troops spares the progress of the one in training while another of its type is
// left. Once the type is gone, the next type starts from its full time.
TEST_F(Barracks, CancellingKeepsTheTimesRight) {
  showHome();
  ai().addOneToTrain(ARMY_BARBARIAN, 1, 4);
  ai().addOneToTrain(ARMY_ARCHER, 1, 2);
  play(2);
  // Two of the four swordsmen remain, one with 3 seconds left and one with 5, before two archers
  // of 7 seconds each.
  ai().cancelOneFromTrain(ARMY_BARBARIAN, 1, 2);
  EXPECT_EQ(ai().trainLeftTime(), 3);
  EXPECT_EQ(ai().totalTime(), 3 + 5 + 14);
  // Three are asked for but two are left, so the request sent carries 2.
  ai().cancelOneFromTrain(ARMY_BARBARIAN, 1, 3);
  EXPECT_EQ(takeSent<CancelTrainTroopsRequest>().at(1).count, 2);
  EXPECT_EQ(ai().trainLeftTime(), 7);
  EXPECT_EQ(ai().totalTime(), 14);

  // The count is cut to the two archers there are. The gold is back at its starting sum, so a
  // cancelled troop is refunded in full, even one whose training had begun.
  ai().cancelOneFromTrain(ARMY_ARCHER, 1, 9);
  EXPECT_EQ(ai().state_, STATE_NORMAL);
  EXPECT_EQ(gold(), kGold);
  EXPECT_EQ(player.trainPopulation_, 0);
  EXPECT_FALSE(view(barracks).progressBar());
}

// With both seals open a swordsman costs 25 * 0.75 = 18.75 gold and takes 5 * 0.7 = 3.5 seconds.
TEST_F(Barracks, SealsShortenTheTimeAndTheShortfall) {
  hall.gold_stored = 50;
  showHome();
  seals::g_tOpenSealTime = {{SEAL_TRAINING_TIME, 99}, {SEAL_TRAINING_PRICE, 99}};
  ai().addOneToTrain(ARMY_BARBARIAN, 1);
  EXPECT_EQ(payments::held(COST_GOLD), 50 - 18.75);
  EXPECT_DOUBLE_EQ(ai().trainLeftTime(), 3.5);

  // Four more cost 75 and 31.25 is held, so 43.75 is lacking, which is asked for as 44. Nothing is
  // queued until the reply to the purchase arrives; then the four join the first, for 5 spaces.
  EXPECT_EQ(ai().addOneToTrain(ARMY_BARBARIAN, 1, 4), 0);
  accept("ui_buy_gold_tips_title");
  const AutoDigMineRequest dig = takeSent<AutoDigMineRequest>().at(0);
  EXPECT_EQ(dig.gold, 44);
  receive(AutoDigMineReply{AUTO_DIG_BOUGHT, kPlayerId, dig.gold, dig.number});
  EXPECT_EQ(ai().useSpace(), 5);
  EXPECT_TRUE(ai().m_bNeedRefresh);
}

// An ironclad costs more gold than the hall holds, but not with the price seal open: the gold it lacks can be dug.
TEST_F(Barracks, TheShortfallIsWhatTheSealedPriceLacks) {
  hall.gold_stored = 100;
  showHome();
  seals::g_tOpenSealTime = {{SEAL_TRAINING_PRICE, 99}};
  EXPECT_EQ(ai().addOneToTrain(ARMY_IRONCLAD, 1), 0);
  accept("ui_buy_gold_tips_title");
  const AutoDigMineRequest dig = takeSent<AutoDigMineRequest>().at(0);
  // The sealed price is 11250, so 11150 is lacking. Working from the full price would ask for
  // 14900.
  EXPECT_EQ(dig.gold, 15000 * 0.75 - 100);
  receive(AutoDigMineReply{AUTO_DIG_BOUGHT, kPlayerId, dig.gold, dig.number});
  EXPECT_THAT(barracks.unit, ElementsAre(UnitEntry{ARMY_IRONCLAD, 1}));
  EXPECT_EQ(gold(), 0);
}

// The troops that book the camps up have the reminder fall due when they are trained, not when those before them are;
// a cancel that leaves the camps booked up brings it forward by the cancelled troops' time.
TEST_F(Barracks, TheRemindersTimeCountsTheTroopsThatBookTheCampsUp) {
  fillCamp(15);
  showHome();
  // Four troops bring the camp to 19 of 20, so no reminder is set. The fifth fills it and sets one
  // for all five, at 25 seconds.
  EXPECT_EQ(ai().addOneToTrain(ARMY_BARBARIAN, 1, 4), 4);
  EXPECT_FALSE(reminder("troops"));
  ai().addOneToTrain(ARMY_BARBARIAN, 1);
  EXPECT_EQ(reminder("troops"), 5 * 5);
  // The sixth troop goes beyond the camp's room, and cancelling it brings the reminder back to 25
  // seconds.
  ai().addOneToTrain(ARMY_BARBARIAN, 1);
  ai().cancelOneFromTrain(ARMY_BARBARIAN, 1);
  EXPECT_EQ(reminder("troops"), 5 * 5);
}

// A new login builds the village before the seal times arrive; the troop in progress then counts with them.
TEST_F(Barracks, ARestoredTroopTakesTheSealTimesThatArriveAfterTheVillage) {
  barracks.unit = {{ARMY_BARBARIAN, 2}, {ARMY_ARCHER, 1}};
  barracks.train_left_time = 1;
  showHome();
  EXPECT_EQ(ai().trainLeftTime(), 4);
  receive(SealInfoReply{{{SEAL_TRAINING_TIME, 99}}});
  EXPECT_DOUBLE_EQ(ai().trainLeftTime(), 3.5 - 1);
  EXPECT_DOUBLE_EQ(ai().totalTime(), 0.7 * (2 * 5 + 7) - 1);
  // A second reply with the seal still open must not shorten the troop again: 3.5 * 0.7 - 1 would
  // leave 1.45 seconds instead of 2.5.
  receive(SealInfoReply{{{SEAL_TRAINING_TIME, 98}}});
  EXPECT_DOUBLE_EQ(ai().trainLeftTime(), 3.5 - 1);

  // A troop started since keeps the time it started with, as one started before a seal opens.
  play(3);
  EXPECT_THAT(barracks.unit, ElementsAre(UnitEntry{ARMY_BARBARIAN, 1}, UnitEntry{ARMY_ARCHER, 1}));
  const double started = ai().trainLeftTime();
  receive(SealInfoReply{{{SEAL_TRAINING_TIME, 0}}});
  EXPECT_DOUBLE_EQ(ai().trainLeftTime(), started);
}

// The seal shortens the troop below what it has spent already: it shows as done, and the next step lets it out.
TEST_F(Barracks, ARestoredTroopThatTheSealMakesOverdueShowsAsDone) {
  barracks.unit = {{ARMY_BARBARIAN, 2}};
  barracks.train_left_time = 4;
  showHome();
  receive(SealInfoReply{{{SEAL_TRAINING_TIME, 99}}});
  // 3.5 seconds needed less 4 spent gives -0.5. The time may go below zero, but the percentage
  // stops at 100, where 4 / 3.5 would give about 114.
  EXPECT_DOUBLE_EQ(ai().trainLeftTime(), -0.5);
  EXPECT_EQ(ai().percent(), 100);
  play(1);
  EXPECT_THAT(barracks.unit, ElementsAre(UnitEntry{ARMY_BARBARIAN, 1}));
}

TEST_F(Barracks, ABoostTrainsFasterUntilItRunsOut) {
  barracks.unit = {{ARMY_BARBARIAN, 10}};
  // The entry holds the boost time already used, so this leaves 2 seconds of it.
  global::homeData.boostBuildings[barracks.id] = config::buildings().at(barracks.buildingId).boost_time - 2;
  showHome();
  play(4.5);
  EXPECT_FALSE(barracks.isBoost_);
  // Each boosted second takes 3 off the queue and each plain one takes 1: 50 - 6 - 2 = 42, give or
  // take one.
  EXPECT_NEAR(ai().totalTime(), 50 - 2 * 3 - 2, 1);
}

// The camp has two spaces left, which go to the first two swordsmen. The third and both archers
// are finished too but stay stored, and with nothing left to train the reminder is withdrawn.
TEST_F(Barracks, FinishingAllKeepsTheSpaceOfTroopsThatFindNoRoom) {
  fillCamp(18);
  showHome();
  ai().addOneToTrain(ARMY_BARBARIAN, 1, 3);
  ai().addOneToTrain(ARMY_ARCHER, 1, 2);
  ai().finishAllSoldier();
  EXPECT_THAT(barracks.unit, ElementsAre(UnitEntry{ARMY_BARBARIAN, 0, 1}, UnitEntry{ARMY_ARCHER, 0, 2}));
  EXPECT_EQ(ai().useSpace(), 3);
  EXPECT_FALSE(reminder("troops"));

  camp.space_used -= 3;
  land().housing().addPopulation(-3);
  frames(3);
  EXPECT_THAT(barracks.unit, IsEmpty());
  EXPECT_EQ(player.trainPopulation_, 0);
}

// Stored troops count in no time, so cancelling them takes none off; the troops queued next count in full.
TEST_F(Barracks, CancelledStoredTroopsTakeNoTimeOff) {
  fillCamp(18);
  showHome();
  ai().addOneToTrain(ARMY_BARBARIAN, 1, 3);
  ai().addOneToTrain(ARMY_ARCHER, 1, 2);
  ai().finishAllSoldier();
  // Both archers are stored by now. Taking off 7 seconds for each would leave the total at -14,
  // and the archer queued next would then show -7.
  ai().cancelOneFromTrain(ARMY_ARCHER, 1, 2);
  EXPECT_EQ(ai().totalTime(), 0);
  ai().addOneToTrain(ARMY_ARCHER, 1);
  EXPECT_EQ(ai().totalTime(), 7);
}

TEST_F(Barracks, ShowsItsWorkingGlowOnceUntilItIsTakenAway) {
  // The effect runs through four pictures, and which one is up after a given time does not matter,
  // so any of them counts.
  const auto glows = [this] {
    for (const char frame : std::string_view("1234")) {
      if (shows(std::string("levy_room_effect_working_") + frame + ".png")) return true;
    }
    return false;
  };
  barracks.x = barracks.y = 15;  // in sight as a whole
  showHome();
  // Added twice and taken away once: a second effect, had one been made, would still be showing at
  // the end.
  ai().addProductEffect();
  ai().addProductEffect();
  play(1);
  EXPECT_TRUE(glows());
  ai().removeProductEffect();
  play(1);
  EXPECT_FALSE(glows());
}

// On a visit a finished troop leaves the queue on screen, but nothing is credited to the player:
// no progress, no population, no reminder, and the player's own research stays as it was.
TEST_F(Barracks, AVisitOnlyCountsDown) {
  barracks.unit = {{ARMY_BARBARIAN, 25}};
  put(SPELLFACTORY_TYPE, 1, {10, 14}).unit = {{ARMY_SPELL_LIGHTNING, 1}};
  // The last building is the spell factory just placed, so this has to come before the laboratory
  // is. The time spent is far beyond what the spell needs, as is the research time below, so both
  // are due at once.
  global::homeData.buildingsData.back()->train_left_time = 1'000'000;
  put(LABORATORY_TYPE, 1, {14, 15});
  global::homeData.armyUpgradeType = ARMY_BARBARIAN;
  global::homeData.armyUpgradeTime = 1'000'000;
  player.upgrade_army_type.set(ARMY_ARCHER);
  showVisit();
  play(6);
  EXPECT_EQ(barracks.unit.at(0).unit_count, 24);
  EXPECT_THAT(progress.actions, IsEmpty());
  EXPECT_EQ(player.trainPopulation_, 0);
  EXPECT_EQ(player.upgrade_army_type.get(), ARMY_ARCHER);
  EXPECT_FALSE(reminder("troops"));
}

class SpellFactory : public TestHome {
 protected:
  static constexpr int kLightning = ARMY_SPELL_LIGHTNING;
  static constexpr int kCure = ARMY_SPELL_CURE;
  static constexpr int kWild = ARMY_SPELL_WILD;

  ai_spell_producer_t& ai() const { return *obj(factory).aiAs<ai_spell_producer_t>(); }
  static const ArmyRow& spell(int type) { return config::getArmyConfig(type, 1); }

  objData& factory = put(SPELLFACTORY_TYPE, 4, {10, 10});
};

// Entries with spells still to brew stand before those that hold finished ones alone, so the new
// type goes in between.
TEST_F(SpellFactory, KeepsWhatIsBrewingInFrontAndRefundsHalf) {
  factory.unit = {{kCure, 0, 1}, {kLightning, 1, 1}};
  showHome();
  ai().addOneToTrain(kWild, 1);
  EXPECT_THAT(factory.unit, ElementsAre(UnitEntry{kLightning, 1, 1}, UnitEntry{kWild, 1}, UnitEntry{kCure, 0, 1}));
  play(2);
  const int before = elixir();
  // The cancelled lightning spell gives back half its elixir. The cure entry has nothing queued,
  // so the second cancel refunds nothing, sends nothing and keeps the finished spell, unlike a
  // barracks, which gives up stored troops.
  ai().cancelOneFromTrain(kLightning, 1);
  ai().cancelOneFromTrain(kCure, 1);
  EXPECT_EQ(elixir() - before, *spell(kLightning).training_cost.elixir / 2);
  EXPECT_THAT(factory.unit, ElementsAre(UnitEntry{kWild, 1}, UnitEntry{kLightning, 0, 1}, UnitEntry{kCure, 0, 1}));
  // The 2 seconds spent on the cancelled spell are not carried over to the one that moves to the
  // front.
  EXPECT_EQ(ai().totalTime(), spell(kWild).training_time);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_SPELL_TRAIN, C2S_BUILDINGS_SPELL_CANCEL_TRAIN));
}

// Finished spells go to no camp; they stay and take up the factory's room. Of the two lightning
// spells asked for, the first makes five in all and the second is refused.
TEST_F(SpellFactory, FinishedSpellsStayAndFillIt) {
  factory.unit = {{kLightning, 2}, {kCure, 2}};
  showHome();
  ai().addOneToTrain(kLightning, 1);
  ai().addOneToTrain(kLightning, 1);
  ai().finishAllSoldier();
  EXPECT_THAT(factory.unit, ElementsAre(UnitEntry{kLightning, 0, 3}, UnitEntry{kCure, 0, 2}));
  EXPECT_EQ(ai().state_, STATE_FULL);
  EXPECT_EQ(view(factory).bubbleText(), text("ui_vm_building_full"));
  EXPECT_THAT(progress.actions, SizeIs(5));
}

// The finished spells fill the factory; the upgrade that ends then makes room for one more, and the factory reads idle.
TEST_F(SpellFactory, ASpellBrewedAfterAFinishedQueueCountsOnlyItsOwnTime) {
  // The record is replaced as a whole but keeps its id, so it remains the building that was
  // placed.
  factory = {.id = factory.id,
             .buildingId = buildingRowId(SPELLFACTORY_TYPE, 3),
             .is_building = STATE_UPGRADING,
             .left_build_time = 2,
             .x = 10,
             .y = 10,
             .unit = {{kLightning, 2}, {kCure, 2}}};
  showHome();
  ai().finishAllSoldier();
  ASSERT_EQ(ai().getState(), STATE_FULL);
  play(3);
  ASSERT_EQ(ai().state_, STATE_NORMAL);
  // Any time left over from the finished queue would show here and be added to the next spell's.
  EXPECT_EQ(ai().timeStr(), "0s");
  ai().addOneToTrain(kWild, 1);
  EXPECT_EQ(ai().totalTime(), spell(kWild).training_time);
}

// Both calls work on the front entry: the first takes its finished spell, the second the one still
// to brew, which removes the entry. The used space counts both kinds, so it falls by one spell's
// space each time.
TEST_F(SpellFactory, TakingOneOutTakesAStoredSpellFirst) {
  factory.unit = {{kLightning, 1, 1}, {kCure, 0, 1}};
  showHome();
  const int before = ai().useSpace();
  ai().reduceOneData();
  EXPECT_THAT(factory.unit, ElementsAre(UnitEntry{kLightning, 1}, UnitEntry{kCure, 0, 1}));
  ai().reduceOneData();
  EXPECT_THAT(factory.unit, ElementsAre(UnitEntry{kCure, 0, 1}));
  EXPECT_EQ(ai().useSpace(), before - 2 * spell(kLightning).housing_space);
}

// The 3 seconds played first all go to the upgrade, so the spell still has its full time. The next
// 2 count for the spell. A barracks, by contrast, trains on during its upgrade.
TEST_F(SpellFactory, PausesDuringItsUpgrade) {
  factory = {.id = factory.id,
             .buildingId = buildingRowId(SPELLFACTORY_TYPE, 1),
             .is_building = STATE_UPGRADING,
             .left_build_time = 3,
             .x = 10,
             .y = 10,
             .unit = {{kLightning, 1}}};
  showHome();
  play(3);
  EXPECT_EQ(ai().trainLeftTime(), spell(kLightning).training_time);
  play(2);
  EXPECT_EQ(ai().trainLeftTime(), spell(kLightning).training_time - 2);
}

TEST_F(SpellFactory, SuggestsARaidWhenElixirIsShort) {
  // Takes the action bar's place as listener and counts the raids asked for. It has to exist
  // before the dialog is accepted.
  struct Hud : Listening<ActionBarListener> {
    void onAttack() override { ++attacks; }
    int attacks = 0;
  } hud;
  hall.elixir_stored = 1;
  showHome();
  ai().addOneToTrain(kLightning, 1);
  accept("lack_elixir_res_title");
  EXPECT_EQ(hud.attacks, 1);
  EXPECT_EQ(ai().useSpace(), 0);
}

class Laboratory : public TestHome {
 protected:
  ai_army_upgrade_t& ai() const { return *obj(lab).aiAs<ai_army_upgrade_t>(); }

  objData& lab = put(LABORATORY_TYPE, 1, {10, 10});
  // A copy of the second-level row, so that a test can give it a research time of its own.
  ArmyRow next = config::getArmyConfig(ARMY_BARBARIAN, 2);
};

TEST_F(Laboratory, AVipsResearchIsShorterAndRaisesTheLevel) {
  player.VipLevel = 5;
  // The VIP level takes a tenth off: 101 * 0.9 = 90.9, which comes to 91 whole seconds.
  next.upgrade_time = 101;
  showHome();
  EXPECT_EQ(view(lab).bubbleText(), text("ui_vm_building_free"));
  ai().sendUpgrade(next);
  EXPECT_EQ(reminder("lab_1"), 91);
  EXPECT_EQ(player.upgrade_army_level.get(), 1);
  // The bubble still reads as free here, since it is brought up to date on the next tick and not
  // by the upgrade call.
  EXPECT_EQ(view(lab).bubbleText(), text("ui_vm_building_free"));
  building(lab).Tick(1);
  EXPECT_EQ(view(lab).bubbleText(), "");
  // With the tick above, these 89 make 90, one short of the end, so the research is still running.
  // The 91st tick finishes it.
  for (int second = 1; second < 90; ++second) building(lab).Tick(1);
  EXPECT_TRUE(view(lab).progressBar());
  building(lab).Tick(1);
  EXPECT_FALSE(ai().research());
  EXPECT_EQ(global::homeData.armyLevel[ARMY_BARBARIAN], 2);
  EXPECT_EQ(player.upgrade_army_type.get(), 0);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_laboratory_upgrade_end_tips", next.name, 2)));
}

TEST_F(Laboratory, ARestoredResearchWaitsForTheLaboratoryAndCanBeBought) {
  global::homeData.armyUpgradeType = ARMY_BARBARIAN;
  global::homeData.armyUpgradeTime = 50;
  lab.is_building = STATE_UPGRADING;
  lab.left_build_time = 2;
  showHome();
  play(3);
  // Of the 3 seconds played, 2 finish the laboratory itself and one goes to the research, which
  // had 50 behind it.
  const int left = next.upgrade_time - 51;
  EXPECT_EQ(ai().research()->leftTime, left);

  ai().sendFinish();
  // The first call has ended the research, so the second finds none: gems are taken once and one
  // request is sent.
  ai().sendFinish();
  EXPECT_EQ(player.gem_, 100 - global::calGemByTime(left));
  EXPECT_EQ(global::homeData.armyLevel[ARMY_BARBARIAN], 2);
  EXPECT_THAT(takeSent<ArmyUpgradeNowRequest>(), SizeIs(1));
}

// The level rises within the call itself, without a tick, and no reminder is left behind for a
// research that is already over.
TEST_F(Laboratory, AResearchWithoutTimeEndsAtOnce) {
  next.upgrade_time = 0;
  showHome();
  ai().sendUpgrade(next);
  EXPECT_EQ(global::homeData.armyLevel[ARMY_BARBARIAN], 2);
  EXPECT_EQ(ai().state_, STATE_NORMAL);
  EXPECT_FALSE(reminder("lab_1"));
}

}  // namespace
}  // namespace stockade
