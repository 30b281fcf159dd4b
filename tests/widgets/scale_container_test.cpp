/*
 * Drives a container that zooms, drags, glides and shakes a map, and checks the map's place on the
 * board afterwards. The rule behind the tests is that the map covers the whole board at every
 * moment. Shakes and glides run over frames, so the tests step time and then look at where the map
 * rests.
 */
#include "widgets/animation/scale_container.h"

#include <gtest/gtest.h>

#include "foundation/random.h"
#include "tests/support/engine/test_engine.h"
#include "widgets/layout/panels.h"

namespace stockade {
namespace {

class MapZoom : public testing::Test, protected TestEngine {
 protected:
  // The slack of a millionth allows for rounding when an edge of the map lies exactly on the
  // board's.
  bool coversBoard() const {
    const Rect shown = map.worldBounds();
    constexpr double kHair = 1e-6;
    return shown.x < kHair && shown.y < kHair && shown.right() > kBoard.width - kHair &&
           shown.top() > kBoard.height - kHair;
  }

  // The map is declared before the container, which is built on a reference to it.
  Node& map = scene().add(createBigBgr(), {-800, -600});
  scale_container_t container{map};
};

TEST_F(MapZoom, NothingEverShowsTheMapsEdge) {
  // A fixed seed repeats the same moves in each run, so a reported step can be reached again.
  Random random(5);
  const auto somewhere = [&] { return kBoard.at(random.real(), random.real()); };
  for (int step = 0; step < 3000; ++step) {
    switch (random.between(0, 4)) {
      case 0:
        // For draws from 0 to 1 the factor runs from -0.1 to 3.9, mostly small, so zero and
        // negative zooms are tried too.
        container.doScale(somewhere(), random.real() * random.real() * 4 - 0.1);
        break;
      case 1:
        container.doDrag(somewhere(), somewhere());
        break;
      case 2:
        container.startMoveForward(somewhere(), somewhere(), random.real() / 10);
        break;
      case 3:
        container.shake(somewhere() - kBoard.center());
        break;
      default:
        container.reset_shake();
    }
    ASSERT_TRUE(coversBoard()) << "at step " << step;
    frames(1);
    ASSERT_TRUE(coversBoard()) << "after step " << step;
  }
}

TEST_F(MapZoom, AZoomKeepsItsPointAndItsLimits) {
  const Point finger{300, 500};
  // The map's point under the finger is noted before the zoom and must lie under it afterwards,
  // although the zoom stops at about 2.25 instead of 3.
  const Point touched = map.toLocal(finger);
  container.doScale(finger, 3);
  EXPECT_NEAR(map.scaleY(), 2.2497, 1e-4);
  EXPECT_LT((map.toWorld(touched) - finger).length(), 1e-6);
  container.doScale(finger, 0.3);
  EXPECT_EQ(map.scaleY(), scale_container_t::maxScale);

  scale_container_t(map, {1600, 900}).doScale(finger, 2);
  EXPECT_NEAR(map.scaleX(), 1.5, 1e-3);
}

// A shake at the map's edge stays on the map, and a refused zoom, which has moved the anchor, leaves the map resting
// where it shows.
TEST_F(MapZoom, AShakeStaysOnTheMapAndStartsFromWhereTheMapShows) {
  // The map moves by the first point minus the second. From x = -800 that would be 200, so it
  // stops with its edge at 0, and the shake to the right must not open a gap.
  container.doDrag({1000, 0}, {});
  container.shake({10, 0});
  EXPECT_NEAR(map.worldBounds().x, 0, 1e-6);
  container.reset_shake();

  const Rect shown = map.worldBounds();
  container.doScale({300, 500}, 0.3);
  EXPECT_EQ(map.scaleY(), 1);
  container.reset_shake();
  EXPECT_NEAR(map.worldBounds().x, shown.x, 1e-6);
  EXPECT_NEAR(map.worldBounds().y, shown.y, 1e-6);
}

TEST_F(MapZoom, AGlideSlidesAlongAnEdgeAndRestsWhereItEnds) {
  // Too slow a movement starts no glide.
  container.startMoveForward({1, 1}, {}, 1);
  EXPECT_FALSE(container.gliding());

  container.startMoveForward({1000, 20}, {}, 0.05);
  play(3);
  EXPECT_FALSE(container.gliding());
  const Point rest = map.position();
  // The map meets its edge across and stops there, while the upward part of the glide carries on,
  // more than 35 from its start at -600.
  EXPECT_EQ(rest.x, 0);
  EXPECT_GT(rest.y, -565);
  container.shake({-5, 5});
  container.reset_shake();
  EXPECT_EQ(map.position(), rest);

  container.startMoveForward({}, {100, 100}, 0.05);
  // Removing the map in the middle of a glide ends the glide.
  map.remove();
  EXPECT_FALSE(container.gliding());
}

}  // namespace
}  // namespace stockade
