// The swivelling gun of a cannon or a crossbow.
#pragma once

#include "foundation/geometry.h"

namespace stockade {

// Degrees, counter-clockwise from the x axis when y goes up; 180 for no direction at all.
double GetGunAngle(Point direction, bool yUp);
// Into [0, 360).
double normalize_angle(double degrees);

class GunTurret {
 public:
  // What the building's view has to show.
  struct Motion {
    bool turned = false;
    bool recoils = false;
    double recoilAngle = 0;  // The target's: a turn too small to make leaves the gun a hair short of it.
  };

  double angle() const { return m_nGunAngle; }
  bool isTurning() const { return m_nGunSpeed != 0; }

  // Takes the shorter way, and arrives in `seconds`. A turn that combat ordered ends with a recoil.
  Motion GunTo(Point direction, double seconds, bool isCombat);
  Motion turn(double seconds);
  // Whether the gun has stood still long enough to look around. It waits on while it `mustWait`.
  bool idle(double seconds, bool mustWait);

 private:
  double m_nGunAngle = 0;
  double m_nGunToAngle = 0;
  double m_nGunSpeed = 0;  // Degrees a second.
  bool m_bBattleOffset = false;
  double m_nIdleGunTime = 0;
};

}  // namespace stockade
