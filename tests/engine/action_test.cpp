/*
 * Checks actions and timers by stepping the engine frame by frame, at 30 frames to the second, and
 * comparing a node's position, look or log with what that moment calls for. Steps built with mark
 * write their name and frame number, so both order and timing show. Durations that are no whole
 * number of frames show whether the remainder is carried on.
 */
#include "engine/graphics/texture.h"
#include "tests/engine/engine_fixture.h"

namespace stockade {
namespace {

class ActionTest : public EngineTest {
 protected:
  // The frame number is read when the step runs, not when the action is built.
  static Action mark(const std::string& entry) {
    return call([entry] { log.push_back(fmt::format("{}@{}", entry, engine().frameCount())); });
  }

  Sprite& node = scene().add(make<Sprite>(), {100, 100});
};

TEST_F(ActionTest, MovementsPassTheirMiddleAndEndOnTheMark) {
  const Action across = moveBy(1, {100, 0});
  struct Case {
    const char* name;
    Action action;
    Point middle, end;
  };
  // Expected points count from (100, 100). The jumpBy peaks halfway, at 100 + 40, while the jumpTo
  // with two jumps is then just landing between them. easeIn with 2 has covered 0.5 squared, a
  // quarter of the way, hence 125. The repeat fits 100 moves into 30 frames, so several must
  // finish within one frame.
  const Case cases[] = {
      {"moveTo", moveTo(1, {0, 50}), {50, 75}, {0, 50}},
      {"jumpBy", jumpBy(1, {100, 0}, 40), {150, 140}, {200, 100}},
      {"jumpTo", jumpTo(1, {0, 0}, 40, 2), {50, 50}, {0, 0}},
      {"bezierBy", bezierBy(1, {0, 80}, {80, 80}, {80, 0}), {140, 160}, {180, 100}},
      {"splineBy", splineBy(1, {{0, 0}, {10, 50}, {40, 0}}), {110, 150}, {140, 100}},
      {"together", together(across, moveBy(0.5, {0, 10})), {150, 110}, {200, 110}},
      {"repeat", repeat(moveBy(0.01, {1, 0}), 100), {150, 100}, {200, 100}},
      {"easeIn", easeIn(across, 2), {125, 100}, {200, 100}},
      {"easeOut", easeOut(across, 2), {175, 100}, {200, 100}},
      {"sineOut", sineOut(across), {170.71, 100}, {200, 100}},
      {"exponentialIn", exponentialIn(across), {103.125, 100}, {200, 100}},
      {"elasticOut overshoots", elasticOut(sequence(across)), {201.5625, 100}, {200, 100}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // The relative moves start from wherever the node stands, so each case puts it back first.
    node.setPosition(100, 100).run(each.action);
    frames(15);
    EXPECT_THAT(node.position(), IsAt(each.middle.x, each.middle.y));
    frames(15);
    EXPECT_THAT(node.position(), IsAt(each.end.x, each.end.y));
    EXPECT_EQ(node.actionCount(), 0);
  }
}

TEST_F(ActionTest, ChangesTheLook) {
  node.setRotation(350).setScale(2);
  node.run(together(rotateTo(1, 10), scaleBy(1, 2, 0), fadeTo(1, 55), tintTo(1, {55, 255, 155}), blink(1, 2)));
  frames(15);
  // From 350 to 10 the node turns the short way, 20 degrees through 360, and is halfway here.
  EXPECT_DOUBLE_EQ(node.rotation(), 360);
  // Scaling by (2, 0) leads from 2 to 4 across and to 0 upright, so the middle is 3 and 1.
  EXPECT_THAT((Point{node.scaleX(), node.scaleY()}), IsAt(3, 1));
  EXPECT_EQ(node.color().withAlpha(node.opacity()), Color(155, 255, 205, 155));
  // Two blinks in 30 frames take 15 each, so frame 16 lies in the hidden start of the second.
  frames(1);
  EXPECT_FALSE(node.visible());
  frames(14);
  EXPECT_TRUE(node.visible());
}

TEST_F(ActionTest, AShakeLeavesTheNodeWhereOtherMovesPutIt) {
  node.run(shake(0.5, 5, 0));
  frames(3);
  EXPECT_NE(node.x(), 100);
  // Moved while the shake runs: at its end the shake may only take back its own sway, not restore
  // the place it began at.
  node.setY(40);
  play(0.5);
  EXPECT_THAT(node.position(), IsAt(100, 40));
}

TEST_F(ActionTest, StepsComeOnTheirFrameWithoutDrift) {
  // A delay of 0.05 is 1.5 frames, so the marks fall due at 4.5, 6, 7.5 and 9 and come on frames
  // 5, 6, 8 and 9. Rounding each delay up by itself would drift to 5, 7, 9 and 11.
  node.run(sequence(mark("a"), delay(0.1), mark("b"), mark("c"), repeat(sequence(delay(0.05), mark("d")), 4)));
  node.run(sequence(delay(0.4), forever(mark("e"))));
  frames(13);
  EXPECT_EQ(takeLog(), (Log{"a@1", "b@3", "c@3", "d@5", "d@6", "d@8", "d@9", "e@12", "e@13"}));
}

TEST_F(ActionTest, StopsByTagAndAfterRemovalRunsOnlyTheInstantSteps) {
  node.run(sequence(delay(0.1), mark("stopped")), 7);
  // Once the node is removed, steps that take no time still run in that frame, but even the
  // shortest delay ends the sequence.
  node.run(sequence(delay(0.2), removeSelf(), mark("instant"), delay(0.001), mark("late")), 8);
  node.stopAction(7);
  EXPECT_FALSE(node.hasAction(7));
  EXPECT_TRUE(node.hasAction(8));
  play(1);
  EXPECT_EQ(takeLog(), Log{"instant@6"});
}

TEST_F(ActionTest, PlaysFrames) {
  const FrameRef still = makeFrame("still", Image(1, 1));
  engine().frames().addAnimation("walk", {{makeFrame("one", Image(2, 2)), makeFrame("two", Image(4, 4))}, 0.1});
  // The `true` brings back the frame shown before, which is why "still" comes last.
  node.setFrame(still).run(animate("walk", true));
  for (int frame = 0; frame < 6; ++frame) {
    frames(1);
    log.push_back(node.frame()->name);
  }
  EXPECT_EQ(takeLog(), (Log{"one", "one", "two", "two", "two", "still"}));
}

TEST_F(ActionTest, TimersKeepTheirRateAndMayCancelThemselves) {
  int calls = 0;
  double total = 0;
  Timer timer;
  timer = engine().scheduler().every(0.05, [&](double elapsed) {
    total += elapsed;
    // The callback cancels the timer that is calling it. Without that, two seconds would give
    // about 40 calls.
    if (++calls == 20) timer.cancel();
  });
  play(2);
  EXPECT_EQ(calls, 20);
  EXPECT_NEAR(total, 1, 1e-9);
  EXPECT_FALSE(timer);
}

TEST_F(ActionTest, AnErrorGoesToTheHandlerAndSparesTheRestOfTheFrame) {
  // Despite `forever`, the action's error is reported once in three frames: an action that throws
  // is not run again.
  node.run(forever(call([] { fail("action"); })));
  node.after(0, [] { fail("timer"); });
  node.after(0, note("next"));
  frames(3);
  EXPECT_EQ(takeErrors(), (Log{"action", "timer"}));
  EXPECT_EQ(takeLog(), Log{"next"});
}

}  // namespace
}  // namespace stockade
