/*
 * Checks who gets a touch, a wheel turn or a key, and in what order. Helpers put listeners and
 * buttons into the scene that append their names to the fixture's log; a test then drives input()
 * and compares the log through takeLog(), which also empties it for the next part. What is kept
 * from a listener therefore shows as a missing name.
 */
#include "tests/engine/engine_fixture.h"

namespace stockade {
namespace {

class TouchTest : public EngineTest {
 protected:
  // A layer that does not claim logs its name but gets no end or cancel; one that claims without
  // swallowing lets the touch go on to others. The lambda copies the name, as it is called after
  // this function has returned.
  static Node& layer(Node& parent, const std::string& name, int priority, bool claims, bool swallows = true) {
    auto node = make<Node>();
    node->onTouch({.priority = priority,
                   .swallows = swallows,
                   .began = [=](const Touch&) { return log.push_back(name), claims; },
                   .ended = note(name + " ended"),
                   .cancelled = note(name + " cancelled")});
    return parent.add(node);
  }
  // For all its low number the map comes after a layer at 0: listeners set with onTouch are served
  // before those set with onTouches.
  void addMap() {
    scene().add<Node>().onTouches({.priority = -999, .began = note("map"), .cancelled = note("map cancelled")});
  }
  // The position is the button's centre, so by default it takes touches from 30 to 70 both ways.
  static Button& button(Node& parent, const std::string& name, Point at = {50, 50}) {
    return parent.add(make<Button>(Size{40, 40}, note(name)), at);
  }
};

TEST_F(TouchTest, ServesByPriorityThenNewestFirstUntilOneSwallows) {
  addMap();
  layer(scene(), "last", 0, true);
  Node& modal = layer(scene(), "modal", -128, true);
  // The lower number goes first: "first" at -129 declines, the newer child goes before the modal
  // at the same -128 and shares the touch, and the modal swallows it before "last" and the map.
  layer(modal, "child", -128, true, false);
  layer(scene(), "first", -129, false);
  input().tap({});
  EXPECT_EQ(takeLog(), (Log{"first", "child", "modal", "child ended", "modal ended"}));

  scene().removeChildren();
  addMap();
  layer(scene(), "sharer", 0, true, false);
  input().tap({});
  EXPECT_EQ(takeLog(), (Log{"sharer", "map", "sharer ended"}));
}

// A village under a HUD: the map takes only the touches that begin where nothing is drawn over its ground.
TEST_F(TouchTest, WhatIsDrawnOverASurfaceKeepsItsTouchesFromIt) {
  Node& ground = scene().add<Node>(Size{1000, 700});
  ground.add<ColorRect>(COLOR_WHITE, Size{1000, 700});
  scene().onTouches({.surface = &ground, .began = note("map")});
  Node& hud = scene().add<Node>();
  hud.add<ColorRect>(Color{0, 0, 0, 200}, Size{100, 40}).setPosition(0, 600);  // A counter's plate.
  hud.add<ColorRect>(Color{0, 0, 0, 0}, Size{300, 300});                       // Clear: it draws nothing.
  hud.add<ColorRect>(COLOR_BLACK, Size{100, 100}).setPosition(200, 0).setVisible(false);
  hud.add<ColorRect>(COLOR_BLACK, Size{1000, 50}).setPosition(0, 650).setLetsTouchesThrough(true);  // A shade.
  ground.add<ColorRect>(COLOR_BLACK, Size{50, 50}).setPosition(500, 300).setZ(5);  // The map's own sign.

  // In order: on the plate, beside it, on the clear rectangle, on the hidden one, on the shade
  // that lets touches through, and on the ground's own child. Only the plate keeps the touch.
  const struct {
    Point at;
    bool reachesMap;
  } cases[] = {{{50, 620}, false}, {{150, 620}, true}, {{50, 50}, true},
               {{250, 50}, true},  {{50, 680}, true},  {{520, 320}, true}};
  for (const auto& each : cases) {
    input().tap(each.at);
    EXPECT_EQ(takeLog(), each.reachesMap ? Log{"map"} : Log{}) << each.at.x << ", " << each.at.y;
  }
  // The z of -1 orders the rectangle only against its own parent, which is drawn after the ground.
  // The ground's sign lies here too, but has been shown to let the map have its touches.
  scene().add<Node>().add<ColorRect>(COLOR_BLACK, Size{20, 20}).setPosition(500, 300).setZ(-1);
  input().tap({510, 310});
  EXPECT_EQ(takeLog(), Log{}) << "drawn after the ground, though behind its own parent";
}

TEST_F(TouchTest, GivesSeveralFingersTogetherWithTheirPreviousPlaces) {
  std::vector<Touch> moved;
  // The touches are copied out, as a span does not own what it shows.
  scene().onTouches({.moved = [&](std::span<const Touch> touches) { moved.assign(touches.begin(), touches.end()); }});
  button(scene(), "button");
  input().press(std::vector<Input::Finger>{{0, {200, 0}}, {1, {300, 0}}, {2, {50, 50}}});
  input().move(std::vector<Input::Finger>{{0, {190, 0}}, {1, {320, 0}}, {2, {51, 50}}});
  // The third finger is on the button, which takes it, so only two reach the scene.
  ASSERT_EQ(moved.size(), 2U);
  EXPECT_THAT(moved[1].previous, IsAt(300, 0));
  EXPECT_THAT(moved[1].delta(), IsAt(20, 0));
}

TEST_F(TouchTest, TheOffSwitchCancelsAndBlocks) {
  addMap();
  layer(scene(), "layer", 0, true, false);
  input().press({1, 1});
  // Drops the two began entries, so that the log below holds only what the switch brings about.
  takeLog();
  input().setEnabled(false);
  input().release({1, 1});
  input().tap({});
  EXPECT_EQ(takeLog(), (Log{"layer cancelled", "map cancelled"}));
}

TEST_F(TouchTest, TheWheelAndTheBackKeyStopAtWhoeverTakesThem) {
  scene().onTouches({.wheel = [](const Wheel&) { return log.push_back("zoom"), true; },
                     .back = [] { return log.push_back("back"), true; }});
  input().wheel({{}, 1});
  // The newer listener takes the second turn, so "zoom" is logged once; it has no back handler, so
  // the key still reaches the scene.
  scene().add<Node>().onTouch({.wheel = [](const Wheel&) { return true; }});
  input().wheel({{}, 1});
  input().key(Key::Back);
  EXPECT_EQ(takeLog(), (Log{"zoom", "back"}));
}

TEST_F(TouchTest, TellsThatThePlayerIsThereAtEveryTouchEndWheelAndKeyWhoeverTakesThem) {
  int told = 0;
  input().onActivity([&] { ++told; });
  layer(scene(), "dialogue", -128, true);
  input().press({1, 1});
  input().move({5, 5});
  EXPECT_EQ(told, 0) << "a touch under way";
  input().release({5, 5});
  EXPECT_EQ(told, 1) << "a touch that a layer took";
  input().release({5, 5});
  EXPECT_EQ(told, 1) << "a finger that was not down";
  // The wheel, the back key and the typed letter count one each, from 1 to 4.
  input().wheel({{}, 1});
  input().key(Key::Back);
  input().type("a");
  EXPECT_EQ(told, 4);
  input().press({1, 1});
  input().setEnabled(false);
  input().release({1, 1});
  EXPECT_EQ(told, 4) << "a touch that the off switch cancelled";
}

TEST_F(TouchTest, AButtonTapsOnlyWhenReleasedOnItWhileEnabledAndShown) {
  Button& ok = button(scene(), "ok").setPressedFace(make<Node>()).setDisabledFace(make<Node>());
  input().press({50, 50});
  EXPECT_TRUE(ok.pressedFace()->visible());
  // 90 lies beyond the button's edge at 70, so the press is given up and the release there is no
  // tap.
  input().move({90, 50});
  EXPECT_FALSE(ok.pressed());
  input().release({90, 50});
  ok.setEnabled(false);
  EXPECT_TRUE(ok.disabledFace()->visible());
  input().tap({50, 50});
  ok.setEnabled(true);
  scene().setVisible(false);
  input().tap({50, 50});
  scene().setVisible(true);
  // Three times the width reaches from -10 to 110, while the height stays 30 to 70: a tap at y 80
  // misses and one at x 105 hits.
  ok.setHitScale(3, 1);
  input().tap({50, 80});
  EXPECT_EQ(takeLog(), Log{});
  input().tap({105, 50});
  EXPECT_EQ(takeLog(), Log{"ok"});
}

TEST_F(TouchTest, AMenuKeepsItsPlaceBehindAModalScreenUntilRaised) {
  auto& menu = scene().add<Menu>();
  Node& modal = layer(scene(), "modal", -129, true);
  button(menu, "added later");
  button(modal, "own", {200, 200});
  input().tap({50, 50});
  input().tap({200, 200});
  // -130 goes before the modal's -129, which had swallowed the first tap. Adding a button to the
  // menu had not moved it ahead.
  menu.setTouchPriority(-130);
  input().tap({50, 50});
  EXPECT_EQ(takeLog(), (Log{"modal", "modal ended", "own", "added later"}));
}

TEST_F(TouchTest, AMenuThatLetsDragsThroughGivesUpThePress) {
  addMap();
  auto& menu = scene().add<Menu>();
  menu.setLetsDragsThrough(true);
  button(menu, "bubble");
  // Both ends of the drag lie on the button, so it is the movement, not leaving the button, that
  // costs the tap.
  drag({40, 50}, {60, 50});
  input().tap({50, 50});
  EXPECT_EQ(takeLog(), (Log{"map", "map", "bubble"}));
}

TEST_F(TouchTest, AHeldButtonRepeatsAndReportsItsSteps) {
  auto& menu =
      scene().add<Menu>(RepeatPress{.steps = {2}, .onStep = [](int step) { log.push_back(std::to_string(step)); }});
  button(menu, "tap");
  input().tap({50, 50});
  EXPECT_EQ(takeLog(), (Log{"tap", "0"}));

  input().press({50, 50});
  play(0.7);
  // The second played after this would bring more taps if the repeating went on. The log is read
  // after the release and shows the whole hold, closed by step 0.
  PressArea::stopAllRepeating();
  play(1);
  input().release({50, 50});
  EXPECT_EQ(takeLog(), (Log{"tap", "2", "tap", "tap", "0"}));
}

}  // namespace
}  // namespace stockade
