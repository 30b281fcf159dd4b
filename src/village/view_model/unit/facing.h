// The six directions in which a figure can look.
#pragma once

#include "foundation/geometry.h"

namespace stockade {

// As seen on the screen.
enum Facing : int {
  east_north = 45,
  east = 90,
  east_south = 135,
  west_south = 180,
  west = 225,
  west_north = 270,
};

// From one pixel point towards another, which must differ.
Facing getDirection(Point from, Point to);
// From the sine of the way up the screen and the two ends across it.
Facing getRobotDirection(double sine, double fromX, double toX);
// Of a walk whose heading on the tile grid is so many degrees.
Facing getRobotDirectionByAngle(double degrees);

}  // namespace stockade
