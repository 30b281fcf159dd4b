/*
 * Picks one of six facings, from a slope on the screen or a heading on the tile grid.
 */
#include "village/view_model/unit/facing.h"

namespace stockade {

Facing getDirection(Point from, Point to) {
  const Point way = to - from;
  return getRobotDirection(way.y / way.length(), from.x, to.x);
}

Facing getRobotDirection(double sine, double fromX, double toX) {
  constexpr double kSteep = 0.4;  // The sine from which a figure looks up or down.
  // A straight vertical way counts as rightwards.
  const bool rightwards = toX >= fromX;
  if (sine >= kSteep) return rightwards ? east_north : west_north;
  if (sine > -kSteep) return rightwards ? east : west;
  return rightwards ? east_south : west_south;
}

Facing getRobotDirectionByAngle(double degrees) {
  struct Sector {
    double end;
    Facing facing;
  };
  // Ends must ascend, as the first one above the angle wins: 100 gives west_south, 104.4 already
  // west.
  constexpr Sector kSectors[] = {{0, east},   {52.2, east_south},  {104.4, west_south},
                                 {180, west}, {232.2, west_north}, {270, east_north}};
  for (const auto& [end, facing] : kSectors) {
    if (degrees < end) return facing;
  }
  // From 270 up, east again, as below 0.
  return east;
}

}  // namespace stockade
