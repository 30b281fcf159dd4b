/*
 * Plays fingers, mouse wheel and time against the village scene to check how the map moves, zooms
 * and lets buildings be dragged, and how the curtain closes and opens between scenes. The touch
 * tests compare positions and scales before and after a gesture; a frame passes between the moves
 * of a slide, since speed decides whether the map glides on. The curtain tests start a close with
 * `landClose`, hand over the next scene with `landOpen`, and count frames or seconds until the
 * scene is built and touches are on again.
 */
#include "config/pictures.h"
#include "foundation/platform_facts.h"
#include "protocol/village/building_packets.h"
#include "session/account/login.h"
#include "session/net/connection_events.h"
#include "tests/support/screens/test_home_scene.h"
#include "village/land/placer.h"
#include "village/view_model/vm_building.h"
#include "widgets/pictures/sprites.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

class MapTouches : public TestHomeScene {
 protected:
  // The map's own origin in world coordinates, so the difference of two readings is how far the
  // map was moved.
  Point mapAt() const { return map().toWorld({}); }

  // Presses at `from` and moves once a frame, leaving the finger down so that the caller decides
  // when and where to release. Each target is counted from the start: 6 steps of {20, 0} from
  // {300, 300} end at {420, 300}.
  void slide(Point from, Point step, int steps) {
    input.press(from);
    for (int i = 1; i <= steps; ++i) {
      frames(1);
      input.move(from + step * i);
    }
  }

  Input& input = engine().input();
};

TEST_F(MapTouches, ADragGlidesOnUnlessTheFingerRested) {
  enterHome();
  const Point start = mapAt();
  slide({300, 300}, {20, 0}, 6);
  EXPECT_NEAR(mapAt().x - start.x, 120, 1e-6) << "a first step past the dead zone counts whole";
  input.release({420, 300});
  frames(3);
  // The finger itself went 120, so more than 130 after three frames can only come from the glide.
  EXPECT_GT(mapAt().x - start.x, 130);

  const Point before = mapAt();
  slide({300, 300}, {0, 10}, 4);
  EXPECT_NEAR(std::abs(mapAt().y - before.y), 40, 1e-6) << "every step from the dead zone on moves the map";
  EXPECT_FALSE(home().scaleContainer().gliding());
  // A second of rest before the release uses up the speed of the drag, so nothing is left to glide
  // with.
  play(1);
  input.release({300, 340});
  EXPECT_FALSE(home().scaleContainer().gliding());
}

TEST_F(MapTouches, APinchZoomsAndGivesNoGlide) {
  enterHome();
  const double before = home().getScale();
  using Fingers = std::array<Input::Finger, 2>;
  input.press(Fingers{{{0, {450, 400}}, {1, {550, 400}}}});
  input.move(Fingers{{{0, {440, 400}}, {1, {560, 400}}}});
  // The fingers go from 100 apart to 120 and then 220. At 200 to one unit of scale that is 0.1 and
  // 0.5, together 0.6.
  input.move(Fingers{{{0, {390, 400}}, {1, {610, 400}}}});
  EXPECT_NEAR(home().getScale(), before + 0.6, 1e-6) << "both moves are past the dead zone";

  // Only the second finger is lifted. The one left then jumps 40 within a frame, which would be a
  // fast drag had it not been part of a pinch.
  input.release({610, 400}, 1);
  frames(1);
  input.move({430, 400});
  input.release({430, 400});
  EXPECT_FALSE(home().scaleContainer().gliding());

  input.wheel({kBoard.center(), 50});
  EXPECT_NEAR(home().getScale(), 2.25, 0.001);
  input.wheel({kBoard.center(), -50});
  // Wheeled out, the ground ends up filling the board's height exactly, with no gap below or above
  // it.
  const Rect ground = map().parent()->worldBounds();
  EXPECT_NEAR(ground.y, 0, 1e-6);
  EXPECT_NEAR(ground.top(), kBoard.height, 1e-6);
}

// The container refuses a scale at which the map would be narrower than the board, and the pinch leaves it there.
TEST_F(MapTouches, APinchPastTheWidestViewLeavesTheZoom) {
  enterHome();
  using Fingers = std::array<Input::Finger, 2>;
  const auto pinch = [&](double from, double to) {
    input.press(Fingers{{{0, {500 - from / 2, 400}}, {1, {500 + from / 2, 400}}}});
    // Both fingers shift by 5 to get past the dead zone without changing the scale, so the next
    // move alone decides the zoom, by `to` less `from`.
    input.move(Fingers{{{0, {500 - from / 2 + 5, 400}}, {1, {500 + from / 2 + 5, 400}}}});  // Apart as they were.
    input.move(Fingers{{{0, {500 - to / 2, 400}}, {1, {500 + to / 2, 400}}}});
    input.release(Fingers{{{0, {500 - to / 2, 400}}, {1, {500 + to / 2, 400}}}});
  };
  home().zoomTo(kBoard.center(), 0.9);
  pinch(230, 100);  // To 0.9 less 130 / 200, below the widest view.
  EXPECT_NEAR(home().getScale(), 0.9, 1e-6);
  // The fingers close by 90, and 0.9 less 90 / 200 is 0.45, which is still allowed and becomes the
  // new scale.
  pinch(230, 140);
  EXPECT_NEAR(home().getScale(), 0.45, 1e-6);
  pinch(230, 170);  // To 0.45 less 0.3.
  EXPECT_NEAR(home().getScale(), 0.45, 1e-6);
}

TEST_F(MapTouches, OnlyOnAndroidATremblingFingerTaps) {
  enterHome();
  // The round without a tap comes first, because a building selected in the Android round would
  // still be selected in the other.
  for (const bool android : {false, true}) {
    const ScopedPlatformFacts facts({.android = android});
    const Point hallAt = bringToMiddle({22, 22});
    slide(hallAt, {1, 1}, 2);
    input.release(hallAt);
    EXPECT_EQ(map().selection().selectedObj() != nullptr, android);
  }
}

TEST_F(MapTouches, OnlyTheSelectedBuildingOfTheOwnVillageIsDragged) {
  const auto dragHut = [&] {
    const Point from = bringToMiddle({17, 25});
    // The way leads three tiles along y. The extra 0.2 ends it inside a tile instead of on its
    // edge, where rounding could pick the neighbour.
    slide(from, (pointOf({17.2, 28.2}) - from) / 10, 10);
    play(1);
    // The finger is lifted at the point it started from, yet the hut must stay where the last move
    // took it.
    input.release(from);
    return takeSentIds();
  };
  enterVisit();
  select(hut);
  EXPECT_THAT(dragHut(), IsEmpty());

  enterHome();
  // Nothing is selected after the entry, so this drag may not move the hut. The same drag counts
  // once the hut is selected.
  EXPECT_THAT(dragHut(), IsEmpty());
  select(hut);
  EXPECT_THAT(dragHut(), ElementsAre(C2S_BUILDINGS_SET_POSITION));
  EXPECT_EQ(onMap(hut).origin(), (GridCell{16, 27}));

  // A quick drag, in one or two moves, carries the building as far as the finger went.
  for (const int moves : {1, 2}) {
    const GridCell before = onMap(hut).origin();
    const Point from = bringToMiddle({before.x + 1.0, before.y + 1.0});
    slide(from, (pointOf({before.x + 1.2, before.y + 5.2}) - from) / moves, moves);
    // Here the release comes before any time is played, so the building cannot rely on later
    // frames to catch up with the finger.
    input.release(from);
    play(1);
    EXPECT_EQ(onMap(hut).origin(), (GridCell{before.x, before.y + 4})) << moves << " moves";
  }
}

// A hero station on its way to a place carries the hero's figure, which stands over the dais: a quick drag that starts
// on the figure carries them both.
TEST_F(MapTouches, AQuickDragFromTheHeroOnANewStationCarriesIt) {
  enterHome();
  Placer* places = placer();
  ASSERT_TRUE(places);
  places->createHeroStation(0, sprite(global::hero_model_res(1)), GridCell{20, 12}, [](GridCell, obj_t&) {});
  play(0.1);
  obj_t* station = land_t::current()->selection().selectedObj();
  ASSERT_TRUE(station && station->is(HERO_STATION));
  const GridCell before = station->origin();
  bringToMiddle(toPoint(before));
  const Node& site = station->vm().getSpriteNode();
  // The figure is found among the station's children by its z of 100, which sets it above the
  // station's other parts.
  const auto carried = std::ranges::find_if(site.children(), [](const Ref<Node>& child) { return child->z() == 100; });
  ASSERT_NE(carried, site.children().end());
  const Node& figure = **carried;
  // Near the top of the figure and so clear of the dais. It is worked out after the map was moved,
  // since the move changes where the figure is on the screen.
  const Point head = figure.toWorld(figure.size().at(0.5, 0.9));
  // The step is the distance between two tiles and not from the head to a tile, because the head
  // stands away from the tile the station is on.
  slide(head, pointOf({before.x + 0.2, before.y + 4.2}) - pointOf(toPoint(before)), 1);
  input.release(head);
  play(1);
  EXPECT_EQ(station->origin(), (GridCell{before.x, before.y + 4}));
}

class Curtain : public TestHomeScene {
 protected:
  Curtain() { enterHome(); }

  void askForVillage() {
    // `built` goes up when the new scene is really made, not when it is asked for, so the tests
    // can see the curtain holding it back.
    scenes::landOpen({VillageScene{}, [this] { ++built; }, [] {}});
  }
  bool touchesAreOn() const { return engine().input().enabled(); }

  int built = 0;
};

// The zooms stop at their targets. The send goes out while the old scene still stands.
TEST_F(Curtain, ClosesWaitsForTheAchievementsAndOpens) {
  const double zoom = home().getScale();
  bool sent = false;
  bool sentFromTheVillage = false;
  scenes::landClose([&] {
    sent = true;
    sentFromTheVillage = static_cast<bool>(ui_home_t::g_home);
  });
  EXPECT_FALSE(touchesAreOn());
  // Closing takes 14 frames: after 13 the zoom has reached its target but nothing is sent, and the
  // next frame sends and then removes the old scene.
  frames(13);
  EXPECT_FALSE(sent);
  EXPECT_NEAR(home().getScale(), zoom - 0.7, 1e-6);
  frames(1);
  EXPECT_TRUE(sent);
  EXPECT_TRUE(sentFromTheVillage);
  EXPECT_FALSE(ui_home_t::g_home || land_t::current());

  askForVillage();
  // The village is in hand, but the way home also needs the achievements, so three seconds pass
  // without it being built.
  play(3);
  EXPECT_EQ(built, 0);
  global::isAchieveReady = true;
  ASSERT_TRUE(playUntil([&] { return built == 1; }, 1.1));
  frames(23);
  EXPECT_FALSE(touchesAreOn());
  frames(1);
  EXPECT_TRUE(touchesAreOn());
  EXPECT_FALSE(shows("cloud/cloud1.png"));
  EXPECT_NEAR(home().getScale(), zoom, 1e-6);
}

// The switch scene asks for the duck's, the loading's and the clouds' sheets as the curtain starts to close, and the
// opening asks for the last two again. Behind the closed curtain the duck runs on white, its caption under it.
TEST_F(Curtain, AsksForItsSheetsAndShowsTheDuckOnWhite) {
  const std::vector<std::string> sheets{"res/effects/ducks_running.plist", g_res_prefix + "ui/loading/loading.plist",
                                        g_res_prefix + "ui/cloud/cloud.plist"};
  const auto asked = [&] {
    std::vector<int> counts;
    for (const std::string& sheet : sheets) counts.push_back(resmng::plistCount(sheet));
    return counts;
  };
  const std::vector<int> before = asked();
  scenes::landClose();
  // Compared before a frame has passed, so the sheets must be asked for within the call itself.
  EXPECT_EQ(asked(), (std::vector{before[0] + 1, before[1] + 1, before[2] + 1}));
  frames(14);
  EXPECT_FALSE(shows("cloud/cloud1.png"));
  const Node* duck = find("ducks_running_000.png");
  const Node* caption = find(text("scene_switch_land_t_duck_run_4"));
  ASSERT_TRUE(duck && caption);
  EXPECT_NEAR(duck->worldBounds().center().x, kBoard.center().x, 1e-6);
  EXPECT_NEAR(duck->worldBounds().center().y, kBoard.center().y, 1e-6);
  EXPECT_NEAR(caption->worldBounds().top(), duck->worldBounds().y, 1e-6);
  EXPECT_NEAR(caption->worldBounds().center().x, kBoard.center().x, 1e-6);
  frames(3);
  EXPECT_TRUE(shows(text("scene_switch_land_t_duck_run_2")));

  global::isAchieveReady = true;
  askForVillage();
  ASSERT_TRUE(playUntil([&] { return built == 1; }, 1.1));
  EXPECT_EQ(asked(), (std::vector{before[0] + 1, before[1] + 2, before[2] + 2}));
}

TEST_F(Curtain, GivesUpAfterAMinuteEvenWithTheVillageInHand) {
  scenes::landClose();
  askForVillage();
  // The achievements are not in, so the minute keeps running although the village was handed over:
  // quiet at 59.5 seconds, one dialog by 60.5.
  play(59.5);
  EXPECT_THAT(takeDialogs(), IsEmpty());
  play(1);
  EXPECT_THAT(takeDialogs(), SizeIs(1));
  EXPECT_TRUE(touchesAreOn());

  global::isAchieveReady = true;
  askForVillage();
  // After giving up, a late reply must not open the village, even with the achievements in.
  play(2);
  EXPECT_EQ(built, 0);
}

// Once the reply is in hand the minute no longer runs: a visit, or the way home with the achievements in, that answers
// in the minute's last second still opens.
TEST_F(Curtain, AReplyInTheMinutesLastSecondStillOpens) {
  for (const bool home : {false, true}) {
    enterHome();
    built = 0;
    global::toOwnHome = home;
    // A visit has to open without the achievements, while the way home has them ready, so neither
    // round has anything left to wait for once the reply comes.
    global::isAchieveReady = home;
    scenes::landClose();
    play(59.7);
    askForVillage();
    // Carries the time from 59.7 to 61.7 seconds, past the end of the minute, which must then
    // raise no dialog.
    play(2);
    EXPECT_EQ(built, 1) << home;
    EXPECT_THAT(takeDialogs(), IsEmpty()) << home;
  }
}

TEST_F(Curtain, ALostConnectionLeavesItsDialogInReach) {
  bool sent = false;
  scenes::landClose([&] { sent = true; });
  frames(3);
  gamesvr::onGsLost();
  // Well past the minute, so the single dialog also shows that the time limit adds no second one
  // after the connection was lost.
  play(70);
  EXPECT_TRUE(touchesAreOn());
  EXPECT_FALSE(sent);
  EXPECT_TRUE(ui_home_t::g_home) << "the dialog is in this scene";
  EXPECT_THAT(takeDialogs(), SizeIs(1));
}

TEST_F(Curtain, ASceneThatComesWithoutItOutlivesTheOldOnesCleanup) {
  // Held weakly so that the test can see the old scene go without keeping it alive.
  const Weak<ui_home_t> old = ui_home_t::g_home;
  askForVillage();
  frames(1);
  EXPECT_FALSE(old);
  // The new scene sets these globals before the old one is cleaned up, so that cleanup must not
  // reset what already belongs to the new scene.
  EXPECT_TRUE(ui_home_t::g_home && ui_game_layer_base_t::g_layer && placer());
  EXPECT_EQ(land_t::current(), &map());
}

}  // namespace
}  // namespace stockade
