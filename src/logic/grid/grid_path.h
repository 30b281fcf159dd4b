// A way across the map as straight legs, in half tiles, handed out one at a time.
#pragma once

#include <optional>
#include <vector>

#include "foundation/grid/path.h"
#include "logic/grid/cell_layer.h"

namespace stockade {

class GridMap;

// A value: a copy is an independent path.
class GridPath {
 public:
  explicit GridPath(Point start) : start_(start) {}

  // One leg, where nothing stands in the way.
  static GridPath straight(Point from, Point to);
  // A path built from points, such as a flyer's, walked as the grid's own are.
  static GridPath of(CPath path);

  // Appends a leg. One that leads onto a wall carries that wall's weight as its up-value.
  void addLeg(Point end, int wallWeight = 0);

  // Takes the next leg off the path; absent when none is left.
  std::optional<CppLine> GetLine();

  bool HasWall() const { return firstWall_.has_value(); }
  // The tile of the first wall on the way, which must exist.
  GridCell GetFirstWallPos() const { return firstWall_.value(); }

  // Lets the path begin at a point near its start, from which the start can be reached in a straight line.
  void SetStart(const GridMap& grid, Point start);

 private:
  struct Leg {
    Point end;
    int wallWeight;
  };

  Point start_;  // Of the next leg.
  std::vector<Leg> legs_;
  std::size_t next_ = 0;
  std::optional<GridCell> firstWall_;
};

}  // namespace stockade
