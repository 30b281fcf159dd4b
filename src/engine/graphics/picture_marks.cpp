#include "engine/graphics/picture_marks.h"

namespace stockade {

void Occluder::draw(Canvas& canvas) {
  const Node* painter = parent();
  const Transform& toPixels = canvas.pen.toPixels;
  const bool upright = toPixels.xAxis.y == 0 && toPixels.yAxis.x == 0;
  if (!painter || !upright || canvas.pen.color.a != COLOR_WHITE.a || painter->opacity() != COLOR_WHITE.a) return;
  const Size size = painter->size();
  if (size.width <= 2 * inset_ || size.height <= 2 * inset_) return;
  // It lies at the parent's origin, so that its space is the parent's.
  const Rect painted{inset_, inset_, size.width - 2 * inset_, size.height - 2 * inset_};
  canvas.hideBelow(intersection(toPixels.apply(painted), canvas.clip()));
}

}  // namespace stockade
