/*
 * Turns a gun towards a goal over time and says when the view must redraw or recoil. GunTo sets
 * the goal and a signed speed, turn advances the angle until it snaps to the goal, and idle
 * decides when a gun with nothing to do may look elsewhere.
 */
#include "village/presentation/building/gun_turret.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/random.h"

namespace stockade {
namespace {

// Degrees.
constexpr double kLeastTurn = 0.01;
constexpr double kSnapAngle = 10;

// Seconds.
constexpr int kShortestIdle = 5;
constexpr int kLongestIdle = 10;

}  // namespace

double GetGunAngle(Point direction, bool yUp) {
  const double length = direction.length();
  if (length == 0) return 180;
  const double angle = std::acos(std::clamp(direction.x / length, -1.0, 1.0)) * 180 / std::numbers::pi;
  return (yUp ? direction.y < 0 : direction.y > 0) ? 360 - angle : angle;
}

double normalize_angle(double degrees) { return std::fmod(std::fmod(degrees, 360) + 360, 360); }

GunTurret::Motion GunTurret::GunTo(Point direction, double seconds, bool isCombat) {
  m_bBattleOffset = isCombat;
  m_nGunToAngle = normalize_angle(GetGunAngle(direction, true));
  const double ahead = normalize_angle(m_nGunToAngle - m_nGunAngle);
  if (ahead < kLeastTurn) return {.recoils = isCombat, .recoilAngle = m_nGunToAngle};
  // Takes the shorter way round: a goal 350 degrees ahead is reached by turning -10.
  m_nGunSpeed = (ahead <= 180 ? ahead : ahead - 360) / seconds;
  return {};
}

GunTurret::Motion GunTurret::turn(double seconds) {
  const bool wasAhead = normalize_angle(m_nGunToAngle - m_nGunAngle) <= 180;
  m_nGunAngle = normalize_angle(m_nGunAngle + m_nGunSpeed * seconds);
  const double ahead = normalize_angle(m_nGunToAngle - m_nGunAngle);
  // A fast step can jump over the goal: from 60 to 110 with the goal at 90, the distance ahead
  // goes from 30 to 340 and so changes sides.
  const bool hasPassed = wasAhead != (ahead <= 180);
  if (!hasPassed && ahead >= kSnapAngle && ahead <= 360 - kSnapAngle) return {.turned = true};

  m_nGunSpeed = 0;
  m_nGunAngle = m_nGunToAngle;
  return {.turned = true, .recoils = m_bBattleOffset, .recoilAngle = m_nGunToAngle};
}

bool GunTurret::idle(double seconds, bool mustWait) {
  m_nIdleGunTime += seconds;
  // The limit is drawn anew at every call, and the time keeps adding up while the gun must wait.
  if (m_nIdleGunTime < sharedRandom().between(kShortestIdle, kLongestIdle) || mustWait) return false;
  m_nIdleGunTime = 0;
  return true;
}

}  // namespace stockade
