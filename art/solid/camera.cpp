/*
 * Turns a camera's angles, zoom and focus into a placement that maps model space to points in the
 * frame. extentOf measures a model through that projection, and fitted uses the result to move and
 * zoom a copy of the camera.
 */
#include "solid/camera.h"

#include <algorithm>

namespace stockade::art {

Camera Camera::map(Vec2 frame) {
  // At yaw 45 a tile's diagonal, 1.414 units, lies across the view: 84 / 1.414 gives about 59.4
  // points per unit. The pitch is asin(42 / 56), about 48.6 degrees.
  return {.frame = frame,
          .unit = static_cast<float>(kMapTileWidth / kMapArtScale / std::numbers::sqrt2),
          .yaw = 45,
          .pitch = static_cast<float>(std::asin(kMapTileHeight / kMapTileWidth) * 180 / std::numbers::pi),
          // From so high up, true heights would leave little but roofs to see.
          .rise = 1.2f};
}

Camera Camera::figure(Vec2 frame, int facing) {
  return {.frame = frame, .unit = map().unit, .yaw = 38 + (facing - 180) * 1.08f, .pitch = 30};
}

Placement projectionAlong(Vec3 x, Vec3 y, Vec3 z) { return {{x.x, y.x, z.x}, {x.y, y.y, z.y}, {x.z, y.z, z.z}}; }

Placement Camera::projection() const {
  const Vec3 down = near() * sinDeg(pitch) - Vec3(0, 0, cosDeg(pitch) * rise);
  return projectionAlong(right() * unit, down * unit, towardViewer()) * Placement{.origin = focus * -1};
}

Extent Camera::extentOf(const Model& model) const {
  if (model.solids().empty()) return {};
  constexpr float kFar = 1e9f;
  Extent extent{kFar, kFar, -kFar, -kFar};
  const Placement view = projection();
  for (const Solid& solid : model.solids()) {
    for (const Triangle& triangle : solid.triangles) {
      for (const Corner& corner : triangle) {
        const Vec3 p = view.point(corner.position);
        extent = {std::min(extent.left, p.x), std::min(extent.top, p.y), std::max(extent.right, p.x),
                  std::max(extent.bottom, p.y)};
      }
    }
  }
  return extent;
}

Camera Camera::fitted(const Model& model, float margin) const {
  const Extent extent = extentOf(model);
  // The model-space step that projects to exactly one point down. It divides by rise where the
  // projection multiplies, so the two cancel.
  const Vec3 oneDown = (near() * sinDeg(pitch) - Vec3(0, 0, cosDeg(pitch) / rise)) * (1 / unit);
  Camera camera = *this;
  camera.focus =
      focus + right() * ((extent.left + extent.right) / 2 / unit) + oneDown * ((extent.top + extent.bottom) / 2);
  // The tighter side decides: 120 free points over an extent of 60 by 80 give min(2, 1.5) = 1.5.
  camera.unit *= std::min((frame.x - 2 * margin) / (extent.right - extent.left),
                          (frame.y - 2 * margin) / (extent.bottom - extent.top));
  return camera;
}

}  // namespace stockade::art
