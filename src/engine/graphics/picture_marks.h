// Marks in the scene that tell the window where it may draw less, and still show the same picture.
#pragma once

#include "engine/graphics/canvas.h"
#include "engine/scene/node.h"

namespace stockade {

// Ends a picture's backdrop: what the frame drew before it, from the bottom, such as the ground with its grass and the
// shadows that stay. The window keeps a picture of the backdrop and draws that in one go for as long as it stays the
// same, which spares blending its layers over each other every frame.
class BackdropEnd final : public Node {
 protected:
  void draw(Canvas& canvas) override { canvas.endBackdrop(); }
};

// Says that its parent, drawn right after it, paints the parent's size opaque but for a rim, so that what the frame
// drew before needs no drawing there: the village beneath a window. Add it at the parent's origin, behind the parent's
// own picture (z below 0). It says so only while the parent shows upright and at full opacity.
class Occluder final : public Node {
 public:
  // In points of the parent's space, on each side.
  struct Rim {
    double left, bottom, right, top;
  };
  explicit Occluder(double rim) : rim_{rim, rim, rim, rim} {}
  explicit Occluder(Rim rim) : rim_(rim) {}

 protected:
  void draw(Canvas& canvas) override;

 private:
  Rim rim_;
};

}  // namespace stockade
