/*
 * Drives the laboratory's screen by taps and played time, and checks labels and tiles against the
 * elixir, gems, sent messages and the research kept by the building itself. The fixture places a
 * laboratory of level 1 and a barracks of level 3. Most tests set global::homeData before they
 * open the screen, since tiles and prices are built from it. Opening also drops the messages sent
 * so far and what the tutor heard, so later expectations cover only what follows.
 */
#include "config/tables/vip.h"
#include "session/net/connection_events.h"
#include "session/village/seals.h"
#include "tests/screens/panels/test_panels.h"
#include "village/ai/army_upgrade.h"
#include "widgets/controls/tabs.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/level_title.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Laboratory : public TestPanels {
 protected:
  // As a member, the laboratory is put before this body runs. A barracks of level 3 is too low for
  // the goblin's tile, which asks for level 4.
  Laboratory() { put(BARRACKS_TYPE, 3, {10, 10}); }

  void openLaboratory() {
    showHome();
    open(to::Laboratory{laboratory.id});
  }
  void orderSwordhands(int price = 800) { order(ARMY_BARBARIAN, price); }
  // Finds the button by the price written on it, so the price must be the one shown, discounts
  // included; a wrong one leaves nothing to tap. The frame lets the panel appear first, and the
  // quarter second lets the order take effect.
  void order(int type, int price) {
    press(fmt::format("tile_{}", type));
    frames(1);
    tap(groupedDigits(price));
    play(0.25);
  }
  // The word must be on the screen, since the result of find() is used unchecked.
  Rect boundsOf(std::string_view word) const { return find(text(word))->worldBounds(); }
  // Reads the building, not the screen, so it still answers after the screen has closed.
  const std::optional<Research>& research() const { return obj(laboratory).aiAs<ai_army_upgrade_t>()->research(); }

  objData& laboratory = put(LABORATORY_TYPE, 1, {28, 10});
};

TEST_F(Laboratory, AsksForThePageDotsSheetAndGivesItBack) {
  const std::string sheet = g_res_prefix + "ui/page_dot/page_dot.plist";
  // Both counters only run upward and other screens may have moved them, so the test compares
  // rises and not totals.
  const int asked = resmng::plistCount(sheet), returned = resmng::plistReturns(sheet);
  openLaboratory();
  EXPECT_EQ(resmng::plistCount(sheet), asked + 2) << "the screen's and its page dots'";
  press("closeButton");
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 2);
}

TEST_F(Laboratory, AResearchTakesElixirBlocksASecondAndRenewsItsTile) {
  global::homeData.armyLevel[ARMY_GOBLIN] = 1;
  openLaboratory();
  EXPECT_TRUE(shows(text("ui_laboratory_upgrade_need_barrack_lv", 4)));
  EXPECT_FALSE(part("tile_4").enabled());
  orderSwordhands();
  EXPECT_EQ(elixir(), kElixir - 800);
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_UPGRADE_ARMY));
  // open() empties this list after its first frame, so all three names were heard later than that.
  EXPECT_THAT(tutor.heard, ElementsAre("ARMY_UPGRADE_LAYER_1", "UI_ARMY_INFO", "ARMY_UPGRADE_1"));
  EXPECT_TRUE(shows(text("ui_laboratory_upgrade")));

  press("tile_1");
  frames(1);
  EXPECT_TRUE(shows(text("being_upgraded")));
  // With a research under way the price can still be tapped, but no second 800 is taken.
  tap("800");
  EXPECT_EQ(elixir(), kElixir - 800);
  tap("home_icon_2/comeback.png");

  // 450 s count down through the minutes to seconds alone.
  const std::string minutes = text("ui_time_min");
  EXPECT_TRUE(shows(minutes));
  play(400);
  EXPECT_FALSE(shows(minutes));
  ASSERT_TRUE(playUntil([&] { return shows(text("ui_laboratory_normal_tips_big")); }));
  EXPECT_FALSE(shows(text("ui_laboratory_upgrade")));
  EXPECT_FALSE(part("tile_1").enabled());  // Its third level needs a better laboratory.
}

TEST_F(Laboratory, TheCountDownIsLaidOutAgainOnlyWhenItsMinutesChange) {
  global::homeData.armyLevel[ARMY_BARBARIAN] = 4;
  global::homeData.armyUpgradeType = ARMY_BARBARIAN;
  // This is the time already spent: of 10,800 s, 7,190 are gone and 3,610 remain, which is 1 h 0
  // min 10 s.
  global::homeData.armyUpgradeTime = 10'800 - 3'610;
  openLaboratory();
  ASSERT_TRUE(research());
  ASSERT_EQ(research()->leftTime, 3'610);
  EXPECT_TRUE(shows("10"));
  const Rect hours = boundsOf("ui_time_hour");
  const Rect seconds = boundsOf("ui_time_sec");

  play(1);  // A narrower number of seconds moves nothing else.
  EXPECT_TRUE(shows("9"));
  EXPECT_EQ(boundsOf("ui_time_hour"), hours);
  EXPECT_EQ(boundsOf("ui_time_sec"), seconds);

  // About 11 s after opening, some 3,599 s remain, or 59 min 59 s, so the hours go and the minutes
  // take their place.
  play(10);
  EXPECT_FALSE(shows(text("ui_time_hour")));
  EXPECT_TRUE(shows(text("ui_time_min")));
}

// The current dot goes to the second page once the list lies more than 200 points to the left, at the dots' next
// half-second tick, and back when it returns.
TEST_F(Laboratory, ThePageDotsFollowTheListAtTheirTick) {
  openLaboratory();
  auto& list = dynamic_cast<ScrollView&>(*screen->exposed("scrollView_"));
  const auto& dots = dynamic_cast<const CUIPageControl&>(*screen->exposed("pageDots"));
  // Each offset asks for another page than the one before it, so a dot that moved too early or not
  // at all is noticed. Exactly -200 still counts as the first page.
  for (const auto& [offset, page] : {std::pair{-201.0, 2}, {-200.0, 1}, {-300.0, 2}, {0.0, 1}}) {
    SCOPED_TRACE(offset);
    const int before = dots.currentPage();
    list.setOffset({offset, 0});
    frames(1);
    EXPECT_EQ(dots.currentPage(), before);
    play(0.5);
    EXPECT_EQ(dots.currentPage(), page);
  }
}

TEST_F(Laboratory, OneResearchViewServesEachResearchInTurn) {
  global::homeData.armyLevel[ARMY_ARCHER] = 1;
  openLaboratory();
  orderSwordhands();
  const Weak<Node> view = part("finishButton_").parent();
  // Three times 150 s make up the 450 s of the research; the wait is split so that the time of the
  // last operation is reset in between.
  for (int i = 0; i < 3; ++i) {
    play(150);
    global::lastOperateTime = 0;  // Not an idle player.
  }
  ASSERT_TRUE(playUntil([&] { return shows(text("ui_laboratory_normal_tips_big")); }));
  EXPECT_FALSE(view->visible());

  // The price comes from the row of the level to be reached, 2, as the archer stands at 1.
  order(ARMY_ARCHER, ai_army_upgrade_t::researchPrice(*global::armyConfig(ARMY_ARCHER, 2)).amount);
  ASSERT_TRUE(research());
  EXPECT_EQ(research()->type, ARMY_ARCHER);
  EXPECT_EQ(part("finishButton_").parent(), view.get());
  EXPECT_TRUE(view->visible());
  EXPECT_TRUE(shows(levelTitle(config::getArmyConfig(ARMY_ARCHER, 2).name, 2)));
}

// A tile that was open when it was made tells why, should its type have reached what the laboratory allows since.
TEST_F(Laboratory, ATileThatIsNoLongerOpenTellsWhyAndOpensNothing) {
  openLaboratory();
  // Changed only after the tiles were made, so the tile still takes the press. The next level, the
  // third, needs a laboratory of level 2, and this one is of level 1.
  global::homeData.armyLevel[ARMY_BARBARIAN] = 2;
  press("tile_1");
  frames(1);
  EXPECT_THAT(tips.shown, ElementsAre(text("ui_laboratory_upgrade_need_lab_lv_format", 2)));
  EXPECT_THAT(tutor.heard, ElementsAre("ARMY_UPGRADE_LAYER_1"));  // No panel said that it opened.
}

TEST_F(Laboratory, TheSealedPriceIsShownAndPaidAndShortElixirSuggestsARaid) {
  seals::g_tOpenSealTime[SEAL_RESEARCH_PRICE] = 100;
  const int price = static_cast<int>(std::ceil(800 * config::seal_config().at(SEAL_RESEARCH_PRICE).effect_param2));
  // One short of the price, rounded up as on the button; the single elixir added later makes it
  // exactly enough and leaves 0.
  hall.elixir_stored = price - 1;
  openLaboratory();
  EXPECT_TRUE(isRed(std::to_string(price)));
  orderSwordhands(price);
  EXPECT_THAT(takeSentIds(), IsEmpty());
  accept("lack_elixir_res_title");

  player.addElixir(1);
  play(0.25);
  EXPECT_FALSE(isRed(std::to_string(price)));
  orderSwordhands(price);
  EXPECT_TRUE(research());
  EXPECT_EQ(elixir(), 0);
}

TEST_F(Laboratory, TheOfferToFinishOutlivesTheScreenButNotTheVillage) {
  openLaboratory();
  orderSwordhands();
  // Read before the press, because the research is gone once it is finished.
  const int gems = research()->finishGem();
  press("finishButton_");
  EXPECT_FALSE(screen);
  frames(2);
  accept("ui_laboratory_upgrade_finish_title");
  EXPECT_EQ(player.gem_, 100 - gems);
  EXPECT_EQ(global::homeData.armyLevel.at(ARMY_BARBARIAN), 2);

  global::homeData.armyLevel[ARMY_BARBARIAN] = 1;
  open(to::Laboratory{laboratory.id});
  orderSwordhands();
  press("finishButton_");
  // The offer is still unanswered when the village goes. Accepting it afterwards must take no
  // gems, so the sum stays where the first finish left it.
  land().remove();
  frames(2);
  accept("ui_laboratory_upgrade_finish_title");
  EXPECT_EQ(player.gem_, 100 - gems);
}

}  // namespace
}  // namespace stockade
