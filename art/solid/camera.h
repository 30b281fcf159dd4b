// How a model is seen: always without perspective.
#pragma once

#include "solid/model.h"

namespace stockade::art {

// The map draws its buildings and figures at this scale, so a tile of 56 by 42 is about 84 by 63 points of art.
inline constexpr double kMapArtScale = 2731.0 / 4096;
inline constexpr double kMapTileWidth = 56;
inline constexpr double kMapTileHeight = 42;
// A building of one tile is drawn again for its panel, where it shows up to this many times its size on the map, and
// so is the patch of grass that it stands on there.
inline constexpr double kPanelPictureScale = 3;
inline constexpr const char* kPanelPictureSheet = "ui/buildings/portraits";

// The part of a frame that a model covers, in points from the frame's centre, y down.
struct Extent {
  float left = 0, top = 0, right = 0, bottom = 0;
};

struct Camera {
  Vec2 frame{128, 128};  // Points.
  Vec3 focus;            // What lies at the frame's centre.
  float unit = 60;       // Points per model unit.
  float yaw = 25;        // 0 faces the model's front; above 0 the model looks to the left.
  float pitch = 15;      // 0 is level, 90 looks straight down.
  float rise = 1;        // Stretches heights.

  // The village's view, with the model's origin at the centre: x and y run along the tile axes.
  static Camera map(Vec2 frame = {});
  // For the facings 180 (lower left), 225 (left) and 270 (upper left). It stands lower than the map's, to show faces.
  static Camera figure(Vec2 frame, int facing);

  // The same view, moved and zoomed until the model just fits inside the margin.
  Camera fitted(const Model& model, float margin = 4) const;

  // x and y in points from the frame's centre, y down; z grows towards the viewer, in model units.
  Placement projection() const;
  Extent extentOf(const Model& model) const;

  // Level directions in model space.
  Vec3 right() const { return {cosDeg(yaw), -sinDeg(yaw), 0}; }
  Vec3 near() const { return {sinDeg(yaw), cosDeg(yaw), 0}; }
  Vec3 towardViewer() const { return near() * cosDeg(pitch) + Vec3(0, 0, sinDeg(pitch)); }
};

// The placement whose coordinates of a point are its dot products with three directions.
Placement projectionAlong(Vec3 x, Vec3 y, Vec3 z);

}  // namespace stockade::art
