// A leg worked out by the simulation itself, which logs each answer beside the native leg's, so that the two can be
// compared.
#pragma once

#include <optional>

#include "foundation/geometry.h"
#include "foundation/grid/path.h"

namespace stockade {

class CLine {
 public:
  // Makes the native leg of the same points as well.
  CLine(Point begin, Point end) : begin_(begin), end_(end), native_(begin, end) {}

  CLine Clone() const { return {begin_, end_}; }

  Point GetStart() const;
  Point GetEnd() const;
  // Moves the start and forgets the length. The native leg keeps the start that it was made with.
  void SetStart(Point start);
  double GetLen() const;
  // The point `distance` along the leg; the start, for a leg of no length.
  Point At(double distance) const;
  // A unit vector; (1, 0) for a leg of no length.
  Point GetDir() const;

 private:
  // Works the length out on first use and keeps it, with the difference of the ends, until the start moves.
  double length() const;

  Point begin_;
  Point end_;
  mutable std::optional<double> length_;
  mutable Point difference_;
  CppLine native_;
};

}  // namespace stockade
