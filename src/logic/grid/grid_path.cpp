/*
 * Stores legs by their ends alone: each begins where the one before it ended, and start_ moves
 * along as GetLine hands them out. Legs already taken stay in the vector behind next_.
 */
#include "logic/grid/grid_path.h"

#include <utility>

#include "logic/grid/grid_map.h"

namespace stockade {

GridPath GridPath::straight(Point from, Point to) {
  GridPath path(from);
  path.addLeg(to);
  return path;
}

GridPath GridPath::of(CPath path) {
  std::optional<CppLine> leg = path.GetLine();
  GridPath walked(leg ? leg->GetStart() : Point{});
  for (; leg; leg = path.GetLine()) walked.legs_.push_back({leg->GetEnd(), leg->GetUpvalue()});
  if (path.HasWall()) {
    const Point tile = path.GetFirstWallPos();
    walked.firstWall_ = GridCell{static_cast<int>(tile.x), static_cast<int>(tile.y)};
  }
  return walked;
}

void GridPath::addLeg(Point end, int wallWeight) {
  legs_.push_back({end, wallWeight});
  // Only the first wall is kept; later ones leave it alone.
  if (wallWeight > 0 && !firstWall_) firstWall_ = tileOfCell(cellAt(end));
}

std::optional<CppLine> GridPath::GetLine() {
  if (next_ == legs_.size()) return std::nullopt;
  const Leg& leg = legs_[next_++];
  // Hands out the old start and moves start_ to this leg's end in one go.
  return CppLine(std::exchange(start_, leg.end), leg.end, leg.wallWeight);
}

void GridPath::SetStart(const GridMap& grid, Point start) {
  if (start == start_) return;
  // A walker halts where a leg onto a wall begins, so such a leg keeps its start.
  const bool canCutAcross =
      next_ < legs_.size() && legs_[next_].wallWeight == 0 && grid.CanLineTo(start, legs_[next_].end);
  // Otherwise a leg back to the old start goes in first, even when no legs were left.
  if (!canCutAcross) legs_.insert(legs_.begin() + static_cast<std::ptrdiff_t>(next_), {start_, 0});
  start_ = start;
}

}  // namespace stockade
