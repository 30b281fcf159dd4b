// The pictures of shots. They only draw: the simulation deals the damage on its own clock.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "config/descriptors/effect_descriptor.h"
#include "widgets/effects/graphic_obj.h"

namespace stockade {

class CGameStateControl;
class CGraphicObjectManager;
struct SkillData;

// Carries an effect from a caster to a target, and then lets it play its hit. Points are map pixels, and times nominal
// seconds.
class CProjectile {
 public:
  // Where a party is now; absent once it is gone.
  using Locator = std::function<std::optional<Point>()>;

  struct Shot {
    Locator caster;
    Locator target;
    Point firstAim;  // Where the target stood when it was fired.
    Point heading;   // In which the muzzle points.
    double flightTime = 0;
    std::optional<double> arcSpeed;  // Every shot has one, flying in an arc or not.
    bool follows = true;             // Otherwise it lands where the target stood.
  };

  CProjectile(CGraphicObjectManager& effects, const EffectDescriptor& effect, Shot shot);

  // One frame of flight.
  void Update();
  bool IsFinish() const { return m_bFinish; }
  void Release();
  // Where it was at the last update; absent before the first frame of flight.
  std::optional<Point> position() const { return lastPoint_; }

 private:
  bool launch();
  Point pointAt(double flown, double duration) const;
  void moveTo(Point point);
  void arrive();

  const EffectDescriptor& effect_;
  Shot shot_;
  std::shared_ptr<CGraphicObj> m_oSprite;
  Point source_;
  Point aim_;
  double m_fSpeed = 0;
  int m_fTimeEscape = 0;
  std::optional<Point> lastPoint_;
  bool m_bFinish = false;
};

// Clockwise degrees by which a picture that points down must turn to point along `displacement`.
double headingOf(Point displacement);
// Where a ray along `heading` leaves the tile-shaped rhombus of this half width.
Point muzzleOffset(Point heading, double halfWidth);
// The point at that distance in the direction of `degrees`, counted from the x axis towards the y axis.
Point getOffsetByLenAndAngle(double length, double degrees);

// The projectiles in flight on one map. Nothing is made when the skill has no picture, or a party has no presentation.
class Projectiles {
 public:
  explicit Projectiles(CGameStateControl& control) : control_(control) {}

  // Null also for an effect that plays on its caster. The projectile is good until the next update.
  CProjectile* CreateProjectile(int casterId, int targetId, const SkillData& skill, double flightTime);
  // The effect of a blow without a flight.
  void CreateSkillEffect(int casterId, int targetId, const SkillData& skill);

  // One frame for each, the newest first; those that have arrived are dropped.
  void Update();
  void Clear();
  int count() const { return static_cast<int>(m_tProjectileList.size()); }

 private:
  CGameStateControl& control_;
  std::vector<std::unique_ptr<CProjectile>> m_tProjectileList;
};

}  // namespace stockade
