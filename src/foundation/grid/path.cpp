#include "foundation/grid/path.h"

#include <algorithm>
#include <cmath>

#include "foundation/diagnostics/script_error.h"

namespace stockade {

double GetEulerAngleByDir(Point direction, bool yUp) {
  // A little short of pi, which nudges angles such as 90 to just past the boundary between two facings.
  constexpr double kPi = 3.1415926535897;
  // A direction made unit by a division can be a rounding past 1, where the arccos has no answer.
  const double angle = std::acos(std::clamp(direction.x, -1.0, 1.0));
  const bool downwards = yUp ? direction.y < 0 : direction.y > 0;
  return (downwards ? 2 * kPi - angle : angle) * 180 / kPi;
}

void CPath::AddPoint(Point point) {
  if (lastPoint_) legs_.emplace_back(point, *lastPoint_);
  lastPoint_ = point;
}

std::optional<CppLine> CPath::GetLine() {
  if (legs_.empty()) return std::nullopt;
  const CppLine leg = legs_.back();
  legs_.pop_back();
  return leg;
}

Point CPath::GetFirstWallPos() const {
  require(firstWall_, "the path crosses no wall");
  return {std::floor(firstWall_->x * 0.5), std::floor(firstWall_->y * 0.5)};
}

}  // namespace stockade
