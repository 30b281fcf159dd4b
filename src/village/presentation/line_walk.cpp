/*
 * A line is set by begin and used up by advance, which needs one in place; both draw through show.
 * Advancing moves the line's start to the new place, so its length is what remains, while the lift
 * carries over from line to line.
 */
#include "village/presentation/line_walk.h"

#include <algorithm>

#include "foundation/grid/base_scene.h"
#include "logic/components/movement.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {

void LineWalk::begin(const CppLine& line, bool mayJump, double seconds) {
  line_ = line;
  view_.startMove(GetEulerAngleByDir(line.GetDir(), true));
  show(line.GetStart(), mayJump && isWall(line.GetStart()), takeOff_.atLineStart, seconds);
}

Point LineWalk::advance(double& distance, bool mayJump, double seconds) {
  const double length = line_->GetLen();
  const Point lineEnd = line_->GetEnd();
  const Point place = length < distance ? lineEnd : line_->At(distance);
  // With 5 to go on a line of 3, the figure stops at the end and 2 remain for the caller.
  distance = std::max(0.0, distance - length);
  if (isSamePlace(place, lineEnd)) {
    dropLine();
  } else {
    line_->SetStart(place);
  }
  show(place, mayJump && length < 1 && isWall(lineEnd), takeOff_.onTheWay, seconds);
  return place;
}

void LineWalk::end() {
  dropLine();
  lift_.reset();
}

bool LineWalk::isWall(Point place) const {
  const GridCell cell = cellAt(place);
  return ground_.GetWeight(cell.x, cell.y) > 0;
}

void LineWalk::show(Point place, bool jumps, double takeOff, double seconds) {
  const double change = 2 * WallJumpOffset * seconds;
  if (jumps && !view_.config().is_flying) {
    // At 0.1 seconds a frame and a take-off of 1, the lift runs 10, 30, 50, 70, 90, then holds at
    // 100.
    lift_ = lift_ ? std::min(*lift_ + change, WallJumpOffset) : takeOff * WallJumpOffset * seconds;
  } else if (lift_ && (*lift_ -= change) <= 0) {
    lift_.reset();
  }
  view_.setPosition(place * 0.5, lift_);
}

}  // namespace stockade
