#include "engine/graphics/picture_marks.h"

namespace stockade {

void Occluder::draw(Canvas& canvas) {
  const Node* painter = parent();
  const Transform& toPixels = canvas.pen.toPixels;
  const bool upright = toPixels.xAxis.y == 0 && toPixels.yAxis.x == 0;
  if (!painter || !upright || canvas.pen.color.a != COLOR_WHITE.a || painter->opacity() != COLOR_WHITE.a) return;
  const Size size = painter->size();
  // It lies at the parent's origin, so that its space is the parent's.
  const Rect painted{rim_.left, rim_.bottom, size.width - rim_.left - rim_.right, size.height - rim_.bottom - rim_.top};
  if (painted.width <= 0 || painted.height <= 0) return;
  canvas.hideBelow(intersection(toPixels.apply(painted), canvas.clip()));
}

}  // namespace stockade
