// Where a sprung air trap is drawn between two ticks of the simulation.
#pragma once

#include <optional>

#include "foundation/grid/path.h"

namespace stockade {

class AirTrapFlight {
 public:
  struct Pose {
    Point tile;
    double height;  // Pixels above the ground.
  };

  // Moves on at `speed` half tiles a second, from the start of `newLine` if there is one. Absent while it has no line.
  std::optional<Pose> advance(std::optional<CppLine> newLine, double speed, double seconds);

 private:
  std::optional<CppLine> m_oLogicCurLine;
  double m_nAirOffset = 0;
};

}  // namespace stockade
