// Tips, counter rolls and reward flights.
#include <gmock/gmock.h>

#include "config/tables/stars.h"
#include "config/tables/vip.h"
#include "foundation/constants/board.h"
#include "session/listeners/any_listener.h"
#include "session/listeners/hud.h"
#include "session/player/player.h"
#include "session/stars/star_requests.h"
#include "session/village/home.h"
#include "tests/support/widgets/test_stage.h"
#include "tools/sight/sight.h"
#include "widgets/animation/animations.h"
#include "widgets/animation/reward_shows.h"
#include "widgets/dialogs/tips.h"
#include "widgets/effects/graphic_object_manager.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"
#include "widgets/stars/star_labels.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using namespace ani_factory_t;

class Shows : public testing::Test, protected TestStage {
 protected:
  // What `read` answers now and over the next seconds, without repeats.
  std::vector<std::string> watch(double seconds, const std::function<std::string()>& read) {
    std::vector<std::string> seen{read()};
    for (const double end = engine().time() + seconds; engine().time() < end;) {
      frames(1);
      if (read() != seen.back()) seen.push_back(read());
    }
    return seen;
  }

  const std::vector<Ref<Node>>& onLayer() { return scene().children().back()->children(); }

  static bool holdsText(const Node& node, const std::string& text) {
    const auto* label = dynamic_cast<const Label*>(&node);
    return (label && label->text() == text) ||
           std::ranges::any_of(node.children(), [&](const Ref<Node>& child) { return holdsText(*child, text); });
  }
};

TEST_F(Shows, TipsFollowEachOtherAndNeverMoreThanThreeFloat) {
  for (int tip = 0; tip < 10; ++tip) showColorTips(std::to_string(tip));
  std::vector<double> starts;
  for (Ref<Node> newest; engine().time() < 12; frames(1)) {
    ASSERT_LE(onLayer().size(), 3u);
    if (onLayer().empty() || onLayer().back() == newest) continue;
    newest = onLayer().back();
    starts.push_back(engine().time());
  }
  ASSERT_EQ(starts.size(), 10u);
  const double expected[] = {0, 1.5, 2.3125, 3, 3.8125, 4.5};
  for (int tip = 0; tip < std::ssize(expected); ++tip) EXPECT_NEAR(starts[tip], expected[tip], kFrameSeconds);
  EXPECT_THAT(onLayer(), IsEmpty());
}

// A text waits at most twice over, and the copy in sight does not count: three repeats behind another tip show twice,
// three with nothing in sight show three times.
TEST_F(Shows, ATipIsStyledByItsTagAndWaitsAtMostTwiceOver) {
  const std::string full = "<font color=#ff0000 size=14px>Full";
  // How many tips of the text start over the next seconds, counting one in sight now.
  const auto startsOf = [&](const std::string& text) {
    int starts = 0;
    for (Ref<Node> newest; onLayer().size() || !newest; frames(1)) {
      if (onLayer().empty() || onLayer().back() == newest) continue;
      newest = onLayer().back();
      if (holdsText(*newest, text)) ++starts;
    }
    return starts;
  };
  showColorTips("Other");
  for (int repeat = 0; repeat < 3; ++repeat) showColorTips(full);
  EXPECT_EQ(startsOf("Full"), 2);
  for (int repeat = 0; repeat < 3; ++repeat) showColorTips(full);
  play(1);
  EXPECT_EQ(find("Full")->color(), COLOR_RED);
  EXPECT_EQ(dynamic_cast<Label&>(*find("Full")).style().size, 14);
  EXPECT_EQ(startsOf("Full"), 3);
}

// A tip's text starts with its bottom at 0.65 of the board's height, 150 right of 0.35 of its width, on a plate 35
// wider and 4 taller whose bottom lies 2 below the text's; in a second it has risen 15.
TEST_F(Shows, ATipStartsOnItsPlateAtItsPlace) {
  showColorTips("Placed");
  play(1);
  ASSERT_TRUE(shows("Placed"));
  const Rect text = find("Placed")->worldBounds();
  const Rect plate = find("Placed")->parent()->worldBounds();
  EXPECT_NEAR(text.y, kBoard.height * 0.65 + 15, 1e-6);
  EXPECT_DOUBLE_EQ(text.center().x, kBoard.width * 0.35 + 150);
  EXPECT_DOUBLE_EQ(plate.y, text.y - 2);
  EXPECT_EQ(plate.size(), (Size{text.width + 35, text.height + 4}));
}

// The tips stand at the board's origin, whatever else shows: a request lifts all tips in sight by its offset, and the
// next one without an offset takes them back.
TEST_F(Shows, TipsStandAtTheOriginOfTheBoardLiftedOnlyByTheirOffset) {
  scene().add(make<Window>(Size{520, 300}, "You got 3 x Plunder Crate", [] {}), kBoard.at(0.5, 0.7), anchor::kCenter);
  scene().add(ribbon("Your VIP level is active", 400), kBoard.at(0.5, 0.72), anchor::kCenter);
  const double lowered = -0.3 * kBoard.height;
  ui_tips_layer_t::showTips("Lowered", lowered);
  play(1);
  ASSERT_TRUE(find("Lowered"));
  EXPECT_NEAR(find("Lowered")->worldBounds().y, kBoard.height * 0.65 + 15 + lowered, 1e-6);
  EXPECT_DOUBLE_EQ(find("Lowered")->worldBounds().center().x, kBoard.width * 0.35 + 150);
  showColorTips("Back");
  EXPECT_NEAR(find("Lowered")->worldBounds().y, kBoard.height * 0.65 + 15, 1e-6);
  // It starts 1.5 s after the one in sight, and has risen half of its first 15 half a second later.
  play(1);
  ASSERT_TRUE(find("Back"));
  EXPECT_NEAR(find("Back")->worldBounds().y, kBoard.height * 0.65 + 7.5, 1e-3);
}

// A tip that starts while one floats sends that one straight up to the top of the course at 80 a second: from 15 up,
// 65 to go take it 0.8125 s.
TEST_F(Shows, ANewTipSendsTheOnesInSightStraightToTheTop) {
  showColorTips("First");
  play(0.2);
  showColorTips("Second");
  play(1.3 + kFrameSeconds);
  ASSERT_TRUE(find("Second"));
  const double from = find("First")->worldBounds().y;
  EXPECT_NEAR(from, kBoard.height * 0.65 + 15 + kFrameSeconds * 80, 1e-3);
  for (int step = 1; step <= 7; ++step) {
    play(0.1);
    ASSERT_TRUE(find("First")) << step;
    EXPECT_NEAR(find("First")->worldBounds().y, from + 8 * step, 1e-3) << step;
  }
  play(0.1);
  EXPECT_FALSE(find("First"));
}

// Each kind has its queue, and neither waits for the other: a coloured tip starts at its place by its anchor whatever
// plain tips float, and plain ones start under it as they would without it.
TEST_F(Shows, ColouredAndPlainTipsGoTheirOwnWays) {
  ui_tips_layer_t::showTipsWithColor({{"pieces"}}, 30);
  showColorTips("plain");
  play(0.3);
  EXPECT_THAT(texts(), ElementsAre("pieces", "plain"));
  const Rect pieces = find("pieces")->parent()->parent()->worldBounds();
  EXPECT_NEAR(pieces.center().x, kBoard.width * 0.35, 1e-6);
  EXPECT_NEAR(pieces.y, kBoard.height * 0.65 + 20, 1e-6);

  const Point at = kBoard.at(0.5, 0.3);
  ui_tips_layer_t::showTipsWithColor({{"more pieces"}}, 30, at, {0, 1});
  play(0.6);
  ASSERT_TRUE(find("more pieces"));
  const Rect more = find("more pieces")->parent()->parent()->worldBounds();
  EXPECT_NEAR(more.x, at.x, 1e-6);
  EXPECT_NEAR(more.top(), at.y + 20, 1);
}

TEST_F(Shows, ATipThatFollowsAChangeOfSceneShowsOnTheNewOne) {
  showColorTips("old");
  ui_tips_layer_t::showTipsWithColor({{"stale"}}, 20);
  replaceScene(make<Scene>());
  replaceScene(nullptr);
  showColorTips("new");
  ui_tips_layer_t::showTipsWithColor({{"first"}}, 20);
  ui_tips_layer_t::showTipsWithColor({{"second"}, {"!", COLOR_RED}}, 20);
  play(0.5);
  EXPECT_THAT(texts(), ElementsAre("new", "first"));
  play(0.2);
  EXPECT_THAT(texts(), ElementsAre("new", "first", "second", "!"));
}

TEST_F(Shows, ADivinedStarIsToldInTheColourOfItsGradeBetweenGreenWords) {
  const StarRow& star = config::star_luck_config().at(kMisfortuneStarId);
  for (const std::string after : {"", " and a new stargazer"}) {
    EXPECT_TRUE(anyListener(&DivinationListener::showDivinedStar, std::string("You gained "), star, after));
    play(1);
    std::vector<std::pair<std::string, Color>> pieces;
    for (const Sighting& seen : lookAround()) {
      if (const auto* words = dynamic_cast<const Label*>(seen.node)) {
        pieces.emplace_back(seen.name, words->style().color);
        EXPECT_EQ(words->style().size, 30);
      }
    }
    std::vector<std::pair<std::string, Color>> expected{{"You gained ", COLOR_GREEN},
                                                        {star.name, tLuckyColor.at(star.color)}};
    if (!after.empty()) expected.emplace_back(after, COLOR_GREEN);
    EXPECT_THAT(pieces, testing::IsSupersetOf(expected)) << after;
    play(5);
  }
}

TEST_F(Shows, ACounterRollsToItsEndAndANewRollReplacesIt) {
  Label& counter = scene().add(label("start"));
  const auto read = [&] { return counter.text(); };
  int ended = 0;
  autoStepsChangeLabelToEnd(counter, 0, 1000, 20, "%d", [&] { ended += 10; });
  autoStepsChangeLabelToEnd(counter, 10, 3, 3, "+%d", [&] { ++ended; });
  EXPECT_THAT(watch(2, read), ElementsAre("start", "+7", "+4", "+3"));
  EXPECT_EQ(ended, 1);
}

// Whatever else was set going on the label ends with the roll, which leaves it at its end.
TEST_F(Shows, ACounterThatReachesItsEndStopsEverythingOnItsLabel) {
  Label& counter = scene().add(label("0"));
  int ended = 0;
  autoStepsChangeLabelToEnd(counter, 0, 3, 20, "%d", [&] { ++ended; });
  counter.run(forever(sequence(tintTo(0.5, COLOR_RED), tintTo(0.5, COLOR_WHITE))), 77);
  play(0.1);
  EXPECT_TRUE(counter.hasAction(77));
  play(0.2);
  EXPECT_EQ(counter.text(), "3");
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(counter.actionCount(), 0);
}

// The blink fades out over 1.4 s, comes back in one frame, and starts again, for as long as it runs.
TEST_F(Shows, TheBlinkFadesSlowlyAndComesBackAtOnce) {
  Node& blinking = scene().add<Node>();
  blinking.run(createFadeAni(), BUILDING_T_ACTION_SETSELECTED_TAG);
  const double start = engine().time();
  const auto at = [&](double seconds) {
    play(start + seconds - engine().time());
    return blinking.opacity();
  };
  EXPECT_NEAR(at(0.7), 128, 4);
  EXPECT_LE(at(1.4), 4);
  EXPECT_GE(at(1.5), 236);
  EXPECT_NEAR(at(1.43 + 0.7), 128, 4);
  EXPECT_NEAR(at(10 * 1.43 + 0.7), 128, 4);
  EXPECT_TRUE(blinking.hasAction(BUILDING_T_ACTION_SETSELECTED_TAG));
}

TEST_F(Shows, PowerDigitsNeverPassTheGain) {
  const auto digits = [] {
    std::string number;
    for (const Sighting& digit : lookAround()) number += digit.name.substr(std::string_view("tips_num/num_").size(), 1);
    return number;
  };
  createAnimation(0.96, 111, 100, scene());
  EXPECT_THAT(watch(7, digits), ElementsAre("1", "3", "5", "7", "9", "11", ""));
  createAnimation(0.96, 95, 0, scene());
  EXPECT_THAT(watch(7, digits), ElementsAre("1", "11", "21", "31", "41", "51", "61", "71", "81", "95", ""));
  createAnimation(0.96, 5, 6, scene());
  EXPECT_THAT(scene().children(), IsEmpty());
}

// The stars' sheet is asked for once a show, and given back when the last star has landed.
TEST_F(Shows, SixStarsMakeOneImpactAndHoldTheirSheetUntilTheLastLands) {
  const std::string sheet = g_res_prefix + "effects/star_effects.plist";
  resmng::resetPlistCounts();
  const auto held = [&] { return std::pair(resmng::plistCount(sheet), resmng::plistReturns(sheet)); };
  const CGraphicObjectManager effects;
  createStarEffect(scene(), 132);
  EXPECT_EQ(scene().children().size(), 6u);
  EXPECT_EQ(held(), std::pair(1, 0));
  play(0.45);
  EXPECT_EQ(held(), std::pair(1, 0));
  play(0.65);
  EXPECT_EQ(effects.objectCount(), 1);
  EXPECT_EQ(held(), std::pair(1, 1));
}

TEST_F(Shows, GiftsFlyInTurnAndSurviveAChangeOfScene) {
  FakeHud hud;
  const auto queueFive = [&] {
    hud.bag = scene().add<Node>();
    for (int gift = 0; gift < 5; ++gift) showGetVipGiftBagAni({}, kFireworksGoodsId, true);
    showGetVipGiftBagAni();
  };
  const auto flying = [&] { return std::to_string(onLayer().size()); };
  queueFive();
  play(0.5);
  replaceScene(make<Scene>());
  frames(1);

  queueFive();
  play(0.5);
  stopAndCleanShowGetVipGiftBagAni();
  EXPECT_THAT(watch(2, flying), ElementsAre("2", "1", "0"));

  global::homeData.isOther = true;
  showGetVipGiftBagAni({}, kFireworksGoodsId);
  EXPECT_EQ(flying(), "0");
}

// The goods' sheet is asked for when a chain sets out and given back when the last of its gifts lands, also where the
// waiting ones were dropped after the third had set out.
TEST_F(Shows, GiftsHoldTheGoodsSheetUntilTheLastOfThemLands) {
  const std::string sheet = g_res_prefix + "ui/backpack/goods.plist";
  const auto held = [&] { return std::pair(resmng::plistCount(sheet), resmng::plistReturns(sheet)); };
  FakeHud hud;
  hud.bag = scene().add<Node>();
  engine().frames().clear();
  resmng::resetPlistCounts();
  for (int gift = 0; gift < 10; ++gift) showGetVipGiftBagAni({}, kFireworksGoodsId, true);
  EXPECT_EQ(held(), std::pair(0, 0));
  showGetVipGiftBagAni();
  play(0.4 * 9 + 0.8);
  EXPECT_EQ(held(), std::pair(1, 0));
  play(0.2);
  EXPECT_EQ(held(), std::pair(1, 1));

  engine().frames().clear();
  resmng::resetPlistCounts();
  for (int gift = 0; gift < 5; ++gift) showGetVipGiftBagAni({}, kFireworksGoodsId, true);
  showGetVipGiftBagAni();
  play(0.9);
  stopAndCleanShowGetVipGiftBagAni();
  play(0.7);
  EXPECT_EQ(held(), std::pair(1, 0));
  play(0.2);
  EXPECT_EQ(held(), std::pair(1, 1));
  EXPECT_THAT(onLayer(), IsEmpty());
}

// A VIP reward flies every goods entry of its list.
TEST_F(Shows, AVipRewardFliesEachOfItsGoods) {
  FakeHud hud;
  hud.bag = scene().add<Node>();
  std::set<const Node*> flown;
  showGetVipGiftBagAni(1);
  for (const double end = engine().time() + 3; engine().time() < end; frames(1)) {
    for (const Ref<Node>& gift : onLayer()) flown.insert(gift.get());
  }
  EXPECT_EQ(flown.size(), config::vip_reward_config().at(1).goods_list.size());
  EXPECT_THAT(onLayer(), IsEmpty());
}

// Goods queued to wait are kept across a change of scene, and fly on the next scene when a flight is asked for there.
TEST_F(Shows, GiftsQueuedToWaitFlyOnTheNextScene) {
  FakeHud hud;
  hud.bag = scene().add<Node>();
  for (int gift = 0; gift < 3; ++gift) showGetVipGiftBagAni({}, kFireworksGoodsId, true);
  replaceScene(make<Scene>());
  frames(1);
  hud.bag = scene().add<Node>();
  showGetVipGiftBagAni();
  std::set<const Node*> flown;
  for (const double end = engine().time() + 3; engine().time() < end; frames(1)) {
    for (const Ref<Node>& gift : onLayer()) flown.insert(gift.get());
  }
  EXPECT_EQ(flown.size(), 3u);
  EXPECT_THAT(onLayer(), IsEmpty());
}

// A chain keeps the path it started with: a gift that sets out after the bag's slot has moved still lands where the
// first one did.
TEST_F(Shows, AChainOfGiftsKeepsItsPath) {
  struct MovingBag final : FakeHud {
    Point bagSlot() const override { return slot; }
    Point slot{100, 100};
  } hud;
  hud.bag = scene().add<Node>();
  for (int gift = 0; gift < 2; ++gift) showGetVipGiftBagAni({}, kFireworksGoodsId, true);
  showGetVipGiftBagAni();
  play(0.1);
  hud.slot = {900, 600};
  std::map<const Node*, Point> lastSeen;
  for (const double end = engine().time() + 2; engine().time() < end; frames(1)) {
    for (const Ref<Node>& gift : onLayer()) lastSeen[gift.get()] = gift->position();
  }
  ASSERT_EQ(lastSeen.size(), 2u);
  for (const auto& [gift, at] : lastSeen) EXPECT_LT((at - Point{100, 100}).length(), 50) << at.x << ", " << at.y;
}

TEST_F(Shows, PassingShowsClearUpAfterThemselves) {
  int ended = 0;
  collectAction(scene().add(sprite("home_icon_2/gold.png")), 100, 100, -1);
  createFloatResAmountAni(scene(), kBoard.center(), PRODUCT_RESOURCE_GOLD, 25);
  Node& pulsing = scene().add<Node>();
  for (const Action& action :
       {subLayerAni(), fadeOutAndFadeIn([&] { ++ended; }), objAttrBtnHideAni(-256, [&] { ++ended; })}) {
    pulsing.run(action);
  }
  Listeners<GainListener>::notify(&GainListener::showAddHeroExp, [&] { ++ended; });
  play(2);
  EXPECT_EQ(ended, 3);
  EXPECT_THAT(lookAround(), IsEmpty());
  EXPECT_EQ(pulsing.bounds(), (Rect{0, -256, 0, 0}));
  EXPECT_EQ(pulsing.opacity(), 255);
}

TEST_F(Shows, TheExperienceFliesAtTwoFifthsOfItsBadge) {
  Listeners<GainListener>::notify(&GainListener::showAddHeroExp, nullptr);
  play(0.1);
  const std::vector<Sighting> inSight = lookAround();
  const auto flying = std::ranges::find(inSight, "home_icon_2/level.png", &Sighting::name);
  ASSERT_NE(flying, inSight.end());
  EXPECT_DOUBLE_EQ(flying->node->scaleX(), 0.4);
}

TEST_F(Shows, TheGiftBoxWobblesAndComesBackUpright) {
  Node& box = scene().add<Node>();
  box.run(createGiftBoxAni());
  play(0.1);
  EXPECT_NE(box.rotation(), 0);
  play(1.4);  // One round.
  EXPECT_NEAR(box.rotation(), 0, 1e-6);
}

TEST_F(Shows, LoopsFindTheirFrames) {
  Sprite& figure = scene().add<Sprite>();
  const auto shown = [&](const Action& loop) {
    figure.stopActions();
    figure.run(loop);
    play(0.25);
    return figure.frame()->name;
  };
  EXPECT_EQ(shown(createConstructionAni(3)), "support_2_2.png");
  EXPECT_EQ(shown(createConstructionAni(4)), "support_3_3.png");
  EXPECT_EQ(shown(newAnimation("%s_%03d.png", "ducks_running", 0, 7, 0.1)), "ducks_running_002.png");
  EXPECT_THAT(shown(createUpgradeAni()), testing::StartsWith("1/1/"));
  EXPECT_THROW(newAnimation("%s_%03d.png", "ducks_running", 0, 8, 0.1), ScriptError);
  EXPECT_EQ(framesWhilePresent("ducks_running_%03d.png", 0, 20, 0.1).frames.size(), 8u);
}

// A loop on a building asks for the sheet of its frames when it starts, and gives it back when it is stopped or its
// sprite goes: the scaffold its own, the trial figure the running duck's, where our art draws it.
TEST_F(Shows, BuildingLoopsHoldTheSheetsOfTheirFramesWhileTheyRun) {
  const std::pair<Action, std::string> loops[] = {
      {createConstructionAni(5), g_res_prefix + "ui/building/support.plist"},
      {createUpgradeAni(), "res/effects/ducks_running.plist"},
  };
  for (const auto& [loop, sheet] : loops) {
    SCOPED_TRACE(sheet);
    resmng::resetPlistCounts();
    const auto held = [&] { return std::pair(resmng::plistCount(sheet), resmng::plistReturns(sheet)); };
    Sprite& stopped = scene().add<Sprite>();
    Sprite& removed = scene().add<Sprite>();
    stopped.run(loop, ANI_FACTORY_T_BUILDINGANI_TAG);
    removed.run(loop, ANI_FACTORY_T_BUILDINGANI_TAG);
    play(0.5);
    EXPECT_EQ(held(), std::pair(2, 0));
    stopped.stopAction(ANI_FACTORY_T_BUILDINGANI_TAG);
    frames(2);
    EXPECT_EQ(held(), std::pair(2, 1));
    removed.remove();
    frames(2);
    EXPECT_EQ(held(), std::pair(2, 2));
  }
}

}  // namespace
}  // namespace stockade
