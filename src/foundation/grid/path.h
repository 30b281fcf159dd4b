// Straight legs, and paths made of them, in half tiles.
#pragma once

#include <optional>
#include <vector>

#include "foundation/geometry.h"

namespace stockade {

// The facing in degrees, 0 to 360, of a unit direction.
double GetEulerAngleByDir(Point direction, bool yUp);

// One leg of a path.
class CppLine {
 public:
  CppLine(Point start, Point end, int upvalue = 0) : start_(start), end_(end), upvalue_(upvalue) {}

  Point GetStart() const { return start_; }
  Point GetEnd() const { return end_; }
  void SetStart(Point start) { start_ = start; }
  double GetLen() const { return (end_ - start_).length(); }
  // A unit vector; (1, 0) for a leg of no length.
  Point GetDir() const {
    const double length = GetLen();
    return length == 0 ? Point{1, 0} : (end_ - start_) / length;
  }
  // The point `distance` along the leg; the start, for a leg of no length.
  Point At(double distance) const {
    const double length = GetLen();
    return length == 0 ? start_ : start_ + (end_ - start_) * (distance / length);
  }
  // The weight of the wall that the leg leads onto, or 0.
  int GetUpvalue() const { return upvalue_; }

  bool operator==(const CppLine&) const = default;

 private:
  Point start_;
  Point end_;
  int upvalue_;
};

// A path that is built from its goal back to its start, and then handed out leg by leg in the order of travel.
class CPath {
 public:
  void AddPoint(Point point);
  // Takes the next leg off the path; absent when none is left.
  std::optional<CppLine> GetLine();

  void SetFirstWallSubPos(Point cell) { firstWall_ = cell; }
  bool HasWall() const { return firstWall_.has_value(); }
  // In whole tiles. The path must have a wall.
  Point GetFirstWallPos() const;
  // A path of straight legs has nothing worth showing, so it prints nothing.
  void Print() const {}

 private:
  std::vector<CppLine> legs_;  // The next to travel last.
  std::optional<Point> lastPoint_;
  std::optional<Point> firstWall_;
};

}  // namespace stockade
