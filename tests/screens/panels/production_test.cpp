#include "config/formulas/gem_prices.h"
#include "config/tables/vip.h"
#include "protocol/village/building_packets.h"
#include "session/village/seals.h"
#include "tests/screens/panels/test_panels.h"
#include "village/ai/soldier_producer.h"
#include "village/presentation/payments.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Holds a barracks and a camp, and the helpers to open the screen, hold a touch and read the
// requests.
class Production : public TestPanels {
 protected:
  void openBarracks() {
    showHome();
    open(to::Training{barracks.id});
  }
  // The barracks' own queue, for comparing with what the screen shows.
  ai_soldier_producer_t& trainer() const { return *obj(barracks).aiAs<ai_soldier_producer_t>(); }
  bool showsTitle(std::string_view key, int used, int capacity) const {
    return shows(formatText("%s %d/%d", text(key), used, capacity));
  }
  void hold(Point at, double seconds) {
    input().press(at);
    play(seconds);
    input().release(at);
  }
  template <class Request>
  std::vector<int> takeCounts() {
    // One entry per request, so the result shows how a hold was cut into steps and not just the
    // total.
    std::vector<int> counts;
    for (const Request& request : takeSent<Request>()) counts.push_back(request.count);
    return counts;
  }

  // Where the head of the queue shows.
  static constexpr Point kHeadSlot{482, 569};

  objData& barracks = put(BARRACKS_TYPE, 7, {10, 10});  // It queues 56.
  objData& camp = put(ARMYCAMP_TYPE, 1, {28, 10});      // It houses 20.
};

TEST_F(Production, AHeldTileAddsMoreAndMoreUntilTheQueueIsFull) {
  openBarracks();
  EXPECT_FALSE(part("finishButton_").shown());
  hold(part("tile_1").worldBounds().center(), 3);
  // Nine single steps, then pairs that grow by two. Up to the 9 they make 48, so the last step is
  // cut to the 8 places left of 56.
  EXPECT_THAT(takeCounts<TrainTroopsRequest>(), ElementsAre(1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 5, 5, 7, 7, 9, 8));
  EXPECT_TRUE(showsTitle("ui_trainTroopsLayer_t_trainTitle", 56, 56));
  EXPECT_FALSE(part("tile_1").enabled());
  EXPECT_TRUE(shows(text("armyCampIsFull")));
  EXPECT_FALSE(part("finishButton_").enabled());

  input().tap(kHeadSlot);
  EXPECT_THAT(takeCounts<CancelTrainTroopsRequest>(), ElementsAre(1));
  EXPECT_TRUE(part("tile_1").enabled());
  // Cancelling one frees a single place, enough for the first tile's troop but not for the
  // fourth's.
  EXPECT_FALSE(part("tile_4").enabled());
}

// A queue that runs when the screen opens shows at the first tick, which finds no head recorded.
TEST_F(Production, NothingOfTheQueueIsDrawnBeforeTheFirstTick) {
  barracks.unit = {{ARMY_ARCHER, 2, 0}};
  objData& library = put(SPELLFACTORY_TYPE, 2, {28, 28});
  library.unit = {{ARMY_SPELL_LIGHTNING, 3, 0}};
  // Takes either kind of destination. Both the button and the count must be missing at first and
  // there after a tenth of a second.
  const auto opensLate = [&](const auto& destination, std::string_view count) {
    open(destination);
    EXPECT_FALSE(part("finishButton_").shown() || shows(count));
    play(0.1);
    EXPECT_TRUE(part("finishButton_").shown() && shows(count));
  };
  showHome();
  opensLate(to::Training{barracks.id}, "2x");
  opensLate(to::SpellProduction{library.id}, "3x");
}

// One touch, never lifted, empties a queue of six kinds: when an entry is used up, the next one
// slides under the finger.
TEST_F(Production, AHeldSlotGoesOnWithTheEntryThatMovesIntoIt) {
  openBarracks();
  for (const char* tile : {"tile_1", "tile_2", "tile_2", "tile_3", "tile_4", "tile_5", "tile_6"}) press(tile);
  hold(kHeadSlot, 2);
  EXPECT_THAT(trainer().queue(), IsEmpty());
  // Everything is paid back in full.
  EXPECT_EQ(gold(), kGold);
  EXPECT_FALSE(part("finishButton_").shown());
}

TEST_F(Production, FinishingTroopsCostsTwiceTheirTimeAndADoublePressChargesOnce) {
  openBarracks();
  press("tile_4");
  // Must be worked out before the press, which empties the queue that the time is taken from.
  const int price = 2 * global::calGemByTime(trainer().totalTime());
  press("finishButton_");
  press("tile_4");
  // Too soon after the first press to count. The list below has only one finishing request, and
  // the troop queued in between stays.
  press("finishButton_");
  EXPECT_EQ(player.gem_, 100 - price);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_TRAIN, C2S_BUILDINGS_TRAIN_FINISH_NOW, C2S_BUILDINGS_TRAIN));

  // After this pause the button answers again.
  play(0.5);
  // One gem short: the screen gives way to the offer of gems, and nothing is sent.
  player.gem_ = price - 1;
  press("finishButton_");
  EXPECT_FALSE(screen);
  EXPECT_FALSE(hud.barHidden);
  EXPECT_TRUE(shows(text("ui_buy_gem_tips_title")));
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

TEST_F(Production, TheTimeBlockFollowsATroopThatWaitsForRoom) {
  openBarracks();
  // With the housing full, a trained troop cannot leave. The queue then reads as finished but
  // still counts both.
  player.usedPopulation_ = player.maxPopulation_;
  press("tile_1");
  press("tile_1");
  ASSERT_TRUE(
      playUntil([&] { return shows(text("ui_trainTroopsLayer_t_trainFinished")) && !part("finishButton_").shown(); }));
  EXPECT_TRUE(shows("2x"));

  // Neither the progress nor the count still to train changes when the stored one leaves.
  player.usedPopulation_ = 0;
  ASSERT_TRUE(playUntil([&] { return trainer().state_ == STATE_PRODUCING; }));
  // With room again the first troop leaves and the second is in training, so there is something to
  // finish once more.
  EXPECT_TRUE(playUntil([&] { return part("finishButton_").shown() && !shows("2x"); }));
}

TEST_F(Production, TheTickWaitsForTheHeadToMoveAndThenRewritesOnlyItsSlot) {
  openBarracks();
  for (const char* tile : {"tile_1", "tile_1", "tile_2"}) press(tile);
  // Built anew at each call, so it always holds the player's present numbers.
  const auto housing = [&] {
    return text("ui_trainTroopsLayer_t_place_format", player.trainPopulation_ + player.usedPopulation_,
                player.maxPopulation_);
  };
  const double percent = trainer().percent();
  // Lines the test up with a move of the head, so that the short wait below falls between two
  // moves.
  ASSERT_TRUE(playUntil([&] { return trainer().percent() != percent; }));
  play(0.15);

  // What the other barracks queue shows once the head has moved on.
  player.trainPopulation_ += 10;
  play(0.3);
  EXPECT_FALSE(shows(housing()));
  EXPECT_TRUE(playUntil([&] { return shows(housing()); }));

  // A change of the head's count leaves the other slots as they were; the tiles' counts follow.
  std::vector<UnitEntry>& entries = obj(barracks).data().unit;
  // The second entry is changed as well, though only the head's slot is rewritten. So 4x comes
  // from its tile, while its slot still says 1x.
  entries[1].unit_count = 4;
  entries[0].unit_count = 3;
  ASSERT_TRUE(playUntil([&] { return shows("3x"); }));
  EXPECT_TRUE(shows("4x"));
  EXPECT_TRUE(shows("1x"));
}

TEST_F(Production, ASealedPriceShowsRoundedUpAndIsRedFromTheStart) {
  seals::g_tOpenSealTime[SEAL_TRAINING_PRICE] = 100;
  // The basic price of 25 times the seal's factor. The screen shows it rounded up, but the exact
  // value is charged.
  const double price = 25 * config::seal_config().at(SEAL_TRAINING_PRICE).effect_param2;
  const std::string shown = numberText(std::ceil(price));
  // Set before opening, so the price must be red at once and not only after a change.
  hall.gold_stored = 1;
  openBarracks();
  EXPECT_TRUE(isRed(shown));

  player.addGold(99);
  play(0.15);
  EXPECT_FALSE(isRed(shown));
  press("tile_1");
  EXPECT_DOUBLE_EQ(payments::held(COST_GOLD), 100 - price);
}

TEST_F(Production, TheTutorialDecidesWhatEachPressDoes) {
  openBarracks();
  // A refusal and a grant of 0 both add nothing; only the grant of 3 reaches the server, as one
  // request for 3.
  for (const GatherAnswer answer : {GatherAnswer{false}, GatherAnswer{true, 0}, GatherAnswer{true, 3}}) {
    tutor.gathered = answer;
    press("tile_1");
  }
  EXPECT_THAT(takeCounts<TrainTroopsRequest>(), ElementsAre(3));

  tutor.refused = {"DECREASE_TRAIN", "FINISH", "ARMY_INFO_1", "CLOSE"};
  input().tap(kHeadSlot);
  for (const char* name : {"finishButton_", "info_1", "closeButton"}) press(name);
  // Each press asks the tutorial by name first, and a refusal stops it before anything is sent or
  // closed.
  EXPECT_THAT(tutor.heard, ElementsAre("DECREASE_TRAIN", "FINISH", "ARMY_INFO_1", "CLOSE"));
  EXPECT_THAT(takeSentIds(), IsEmpty());

  // The info button of a locked troop works too, and the panel keeps touches from the tiles under it.
  tutor.refused.clear();
  press("info_9");
  EXPECT_TRUE(shows(config::getArmyConfig(ARMY_DRAGON, 1).description));
  // Aimed at a tile that lies covered by the panel, so no request may follow.
  press("tile_1");
  tap("home_icon_2/comeback.png");
  EXPECT_TRUE(part("tile_1").shown());
  EXPECT_THAT(takeSentIds(), IsEmpty());
}

// A press cut to what the tutorial still needs sets the step of the held press that follows it.
TEST_F(Production, TheTutorialsCutBecomesThePressesStep) {
  openBarracks();
  tutor.gathered = {true, 2};
  hold(part("tile_1").worldBounds().center(), 1);
  // Until the tenth repeat adds 2 to it.
  std::vector<int> counts = takeCounts<TrainTroopsRequest>();
  // Checked first, because the lines below read the first ten entries.
  ASSERT_GE(counts.size(), 11u);
  EXPECT_THAT(std::vector(counts.begin(), counts.begin() + 9), testing::Each(2));
  // The growth by two starts from the cut step: 2 + 2 = 4, where a plain hold goes from 1 to 3.
  EXPECT_EQ(counts[9], 4);
}

TEST_F(Production, TheArrowsGoRoundTheWorkingBuildings) {
  objData& site = put(BARRACKS_TYPE, 1, {10, 28});
  site.is_building = STATE_CONSTRUCTION;
  site.left_build_time = 500;
  openBarracks();
  // A building under construction does not count, so there is nothing to switch to.
  EXPECT_FALSE(shows("Switching.png"));

  put(SPELLFACTORY_TYPE, 1, {28, 28});
  put(BARRACKS_TYPE, 2, {4, 4});
  openBarracks();
  // Both points are taken once and tapped again after each switch, so the arrows must stay where
  // they are.
  const Point left = part("leftArrow").worldBounds().center();
  const Point right = part("rightArrow").worldBounds().center();
  input().tap(right);
  EXPECT_TRUE(showsTitle("ui_spell_product_trainTitle", 0, 2));
  input().tap(right);
  EXPECT_TRUE(showsTitle("ui_trainTroopsLayer_t_trainTitle", 0, 26));
  input().tap(right);
  // The third step comes back to the first barracks, having passed over the building site.
  EXPECT_TRUE(showsTitle("ui_trainTroopsLayer_t_trainTitle", 0, 56));
  input().tap(left);
  EXPECT_TRUE(showsTitle("ui_trainTroopsLayer_t_trainTitle", 0, 26));
}

TEST_F(Production, AClanMemberHasATabForHeroesWhoseCallClosesTheScreen) {
  std::vector<to::HeroExchange> asked;
  // Stands in for the hero page for as long as this object lives, and records each request for it.
  const Route<to::HeroExchange> exchange([&](const to::HeroExchange& to) {
    asked.push_back(to);
    return make<Node>();
  });
  player.clanId_ = 5;
  openBarracks();
  for (int i = 0; i < 2; ++i) {
    tap(text("ui_hero_callHero_Title"));
    EXPECT_FALSE(part("tile_1").shown());
    tap(text("ui_trainTroopsLayer_t_trainTitle"));
    EXPECT_TRUE(part("tile_1").shown());
  }
  // Two visits but one request: the page is made once and kept while the other tab is open.
  ASSERT_EQ(asked.size(), 1);
  asked.front().closeWindow();
  EXPECT_FALSE(screen);
}

TEST_F(Production, AtTheFastTrainingLevelFinishingIsFree) {
  showHome();
  player.VipLevel = s_nFastTrainSoldierLv;
  open(to::Training{barracks.id});
  press("tile_4");
  tap(text("ui_okCancelLayer_ok"));
  // The 100 gems are untouched although the queue is empty.
  EXPECT_EQ(player.gem_, 100);
  EXPECT_THAT(trainer().queue(), IsEmpty());
}

TEST_F(Production, SpellsFillTheShelfWhichGreysTheTiles) {
  objData& library = put(SPELLFACTORY_TYPE, 2, {28, 28});
  // None left to make and one ready, which already takes one of the three places on the shelf.
  library.unit = {{ARMY_SPELL_CURE, 0, 1}};
  showHome();
  open(to::SpellProduction{library.id});
  EXPECT_TRUE(shows(text("thePreparedSpells", 1, 3)));
  EXPECT_TRUE(shows(text("requires_level_factory", 3)));

  hold(part("tile_101").worldBounds().center(), 2);
  // Ready and queued spells share the shelf, so with one ready the hold stops after two.
  EXPECT_THAT(takeCounts<TrainSpellRequest>(), ElementsAre(1, 1));
  EXPECT_FALSE(part("tile_102").enabled());
  EXPECT_TRUE(shows(text("theSpellsIsFull")));
  input().tap(kHeadSlot);
  EXPECT_TRUE(part("tile_102").enabled());

  // Finishing shows at the next tick.
  press("finishButton_");
  EXPECT_TRUE(part("finishButton_").shown());
  play(0.15);
  EXPECT_FALSE(part("finishButton_").shown());
  // Spells cost the price of their time once, where troops cost it twice.
  EXPECT_EQ(player.gem_, 100 - global::calGemByTime(config::getArmyConfig(ARMY_SPELL_LIGHTNING, 1).training_time));
  EXPECT_TRUE(shows(text("thePreparedSpells", 2, 3)));
  // The tutorial is not asked about any press on this screen.
  EXPECT_THAT(tutor.heard, IsEmpty());

  // Closing gives the sheets back.
  const int returned = resmng::plistReturns(g_res_prefix + "ui/army/army.plist");
  press("closeButton");
  EXPECT_EQ(resmng::plistReturns(g_res_prefix + "ui/army/army.plist"), returned + 1);
}

}  // namespace
}  // namespace stockade
