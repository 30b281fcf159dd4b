/*
 * Checks box models painted through the map camera by figures rather than against a stored
 * picture: the camera's axes, the fit of a model to its picture and the alpha left at chosen
 * points. alphaAt sends a model point through the same camera that painted the picture, so a test
 * names a spot in model space and reads the pixel there.
 */
#include <gtest/gtest.h>

#include "solid/painter.h"

namespace stockade::art {
namespace {

int alphaAt(const Bitmap& picture, const Camera& camera, Vec3 point) {
  const Vec3 at = camera.projection().point(point);
  // Projected points count from the picture's centre, and a pixel's alpha is its top byte.
  return picture.at(static_cast<int>(at.x + picture.width / 2.f), static_cast<int>(at.y + picture.height / 2.f)) >> 24;
}

TEST(SolidPainter, TheMapCameraLaysAUnitSquareOnATile) {
  const Placement view = Camera::map().projection();
  EXPECT_NEAR(view.x.x * kMapArtScale, 28, 1e-3);
  EXPECT_NEAR(view.x.y * kMapArtScale, 21, 1e-3);
  EXPECT_NEAR(view.y.x * kMapArtScale, -28, 1e-3);
  EXPECT_NEAR(view.y.y * kMapArtScale, 21, 1e-3);
}

TEST(SolidPainter, AFittedModelReachesItsMargin) {
  const Model model;
  model.box({3, 1, 2}, {1, 1, 4}, 0xffffff);
  const Camera camera = Camera::map({100, 100}).fitted(model, 10);
  const Extent extent = camera.extentOf(model);
  // Half the height of 100, less the margin of 10, leaves 40 on either side.
  EXPECT_NEAR(extent.top, -40, 0.01);
  EXPECT_NEAR(extent.bottom, 40, 0.01);
  EXPECT_NEAR(extent.left, -extent.right, 0.01);
}

TEST(SolidPainter, ABackdropHidesTheModelAndTakesItsShadowUnseen) {
  const Model post, yard;
  post.box({}, {0.4, 0.4, 1.5}, 0xffffff);
  yard.box({0, 0, -0.1}, {3, 3, 0.1}, 0xff0000);
  yard.box({0.3, 0.3, 0}, {0.3, 0.3, 0.6}, 0xff0000);
  const Camera camera = Camera::map({300, 300});
  const Bitmap picture = paint(post, camera, {.backdrop = &yard});

  EXPECT_EQ(alphaAt(picture, camera, {0, 0, 1.5}), 255);
  EXPECT_LT(alphaAt(picture, camera, {0.3, 0.3, 0.6}), 160);
  EXPECT_EQ(alphaAt(picture, camera, {-1, 1.2, 0}), 0);
  EXPECT_GT(alphaAt(picture, camera, {0.14, -0.5, 0}), 40);
}

}  // namespace
}  // namespace stockade::art
