#include "village/presentation/projectile.h"

#include <numbers>

#include "logic/skills/skill_data.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_figure.h"
#include "village/presentation/game_state_control.h"

namespace stockade {
namespace {

// Nearer than this on both axes, a shot does not fly at all.
constexpr double kPointBlank = 20;

Point groundPointOf(const CGameObject& object) { return object.world_position.Get().value_or(Point{}); }

// Where shots leave an object, and where they hit it.
Point casterPointOf(const CGameObject& object) {
  const auto* building = dynamic_cast<const CGameBuilding*>(&object);
  return groundPointOf(object) - Point{0, building ? building->GetOffsetY() : 0};
}

Point aimPointOf(const CGameObject& object) {
  const auto* figure = dynamic_cast<const CGameFigure*>(&object);
  return casterPointOf(object) + Point{0, figure && figure->IsFly() ? figure->GetFlyOffset() + AIR_OFFSET : 0};
}

// By id, so that a revived hero takes over from the fallen one.
CProjectile::Locator locator(CLogicAvatar& avatar, int id, Point (*pointOf)(const CGameObject&)) {
  return [&avatar, id, pointOf]() -> std::optional<Point> {
    CLogicGameObject* logic = avatar.GetGameObjectManager().GetObjectById(id);
    const CGameObject* shown = logic && !logic->IsExpired() ? presentationOf(*logic) : nullptr;
    return shown ? std::optional(pointOf(*shown)) : std::nullopt;
  };
}

}  // namespace

double headingOf(Point displacement) {
  const double length = displacement.length();
  const double angle = std::acos(length == 0 ? 0 : displacement.x / length) * 180 / std::numbers::pi;
  return (displacement.y > 0 ? 360 - angle : angle) - 90;
}

Point muzzleOffset(Point heading, double halfWidth) {
  const double halfHeight = halfWidth * GRASS_CELL_HEIGHT / GRASS_CELL_WIDTH;
  if (heading == Point{}) return {0, halfHeight};
  return heading / (std::abs(heading.x) / halfWidth + std::abs(heading.y) / halfHeight);
}

Point getOffsetByLenAndAngle(double length, double degrees) {
  const double radians = degrees * std::numbers::pi / 180;
  return {length * std::cos(radians), length * std::sin(radians)};
}

CProjectile::CProjectile(CGraphicObjectManager& effects, const EffectDescriptor& effect, Shot shot)
    : effect_(effect), shot_(std::move(shot)), m_oSprite(effects.CreateObject(effect)) {
  require(shot_.arcSpeed.has_value(), "a projectile needs the speed of its arc");
  require(m_oSprite, "an effect of the kind {} cannot be played", effect.type);
  m_oSprite->SetVisible(false);
}

void CProjectile::Release() { m_oSprite->Release(); }

void CProjectile::Update() {
  if (m_bFinish) return;
  if (m_fTimeEscape == 0) {
    if (!launch()) return arrive();
  } else {
    if (const auto caster = shot_.caster()) source_ = *caster + Point{0, effect_.originHeight};
    if (shot_.follows) aim_ = shot_.target().value_or(aim_);
    m_oSprite->SetVisible(true);
  }

  const double time = 1.0 * m_fTimeEscape++ / ONE_SECOND_FRAMES;
  const double flown = effect_.projectileType == PT_LINK ? time : time + effect_.originAtTime;
  const double duration = (aim_ - source_).length() / m_fSpeed;
  if (flown >= duration) return arrive();
  moveTo(pointAt(flown, duration));
}

// False when there is nothing to fly.
bool CProjectile::launch() {
  const auto caster = shot_.caster();
  const auto target = shot_.target();
  if (!caster || !target) {
    // The hit plays where the target was, and not at the map's corner.
    m_oSprite->SetPosition(target.value_or(shot_.firstAim));
    return false;
  }
  source_ = *caster + Point{0, effect_.originHeight};
  aim_ = *target;
  if (effect_.projectileType == PT_LINK) m_oSprite->SetProjectileAnchorPoint(anchor::kTop);

  // What does not follow, such as a muzzle flash, keeps the first of the two places.
  const Point muzzle =
      effect_.originLen == 0 ? Point{} : muzzleOffset(shot_.heading, effect_.originLen) + effect_.origin;
  m_oSprite->SetPosition(*caster + muzzle);
  const Point way = aim_ - source_;
  if (std::abs(way.x) < kPointBlank && std::abs(way.y) < kPointBlank) return false;
  m_oSprite->SetPosition(*caster);
  m_fSpeed = way.length() / shot_.flightTime;
  return true;
}

Point CProjectile::pointAt(double flown, double duration) const {
  const Point way = aim_ - source_;
  const Point straight = source_ + way * (flown / duration);
  if (effect_.projectileType != PT_PARACURVE) return straight;
  const double liftSpeed = *shot_.arcSpeed - m_fSpeed + way.y;
  return straight + Point{0, liftSpeed * flown * (1 - flown / duration)};
}

void CProjectile::moveTo(Point point) {
  const std::optional<Point> previous = std::exchange(lastPoint_, point);
  if (effect_.projectileType == PT_LINK && previous) {
    m_oSprite->ScaleTo(point);
  } else {
    m_oSprite->SetPosition(point);
  }
  // The first update is not shown and has no way behind it, so it turns nothing: the heading of the point's own
  // place on the map would say nothing of the flight, and an arc that never turns after it would keep that heading.
  if (!previous) return;
  // An arc turns only when it moves on both axes, so one fired straight up or down the screen keeps the rotation that
  // it was made with, pointing down, for the whole flight.
  const Point way = point - *previous;
  if (effect_.projectileType == PT_PARACURVE && (way.x == 0 || way.y == 0)) return;
  m_oSprite->SetRotation(headingOf(way));
}

void CProjectile::arrive() {
  m_oSprite->Skip2Next();
  m_oSprite->SetVisible(true);
  m_bFinish = true;
}

CProjectile* Projectiles::CreateProjectile(int casterId, int targetId, const SkillData& skill, double flightTime) {
  if (skill.m_tExtInfo.attack_res.empty()) return nullptr;
  const EffectDescriptor& effect = config::effectDescriptor(skill.m_tExtInfo.attack_res);
  if (effect.toSelf) {
    CreateSkillEffect(casterId, targetId, skill);
    return nullptr;
  }
  const CGameObject* caster = control_.GetGameObjectManager().GetObjectById(casterId);
  const CGameObject* target = control_.GetGameObjectManager().GetObjectById(targetId);
  if (!caster || !target) return nullptr;

  const obj_t& shooter = caster->obj();
  const Point from =
      shooter.isBuilding() ? kMapGrid.tileToPixelCoords(shooter.footprint().center()) : groundPointOf(*caster);
  CProjectile::Shot shot{.caster = locator(control_.avatar(), casterId, casterPointOf),
                         .target = locator(control_.avatar(), targetId, aimPointOf),
                         .firstAim = aimPointOf(*target),
                         .heading = groundPointOf(*target) - from,
                         .flightTime = flightTime,
                         .arcSpeed = skill.m_tExtInfo.m_nHSpeed,
                         .follows = !skill.m_bIsNotFollow};
  return m_tProjectileList
      .emplace_back(std::make_unique<CProjectile>(control_.GetGraphicObjectManager(), effect, std::move(shot)))
      .get();
}

void Projectiles::CreateSkillEffect(int casterId, int targetId, const SkillData& skill) {
  const std::string& effect = skill.m_tExtInfo.attack_res;
  if (effect.empty()) return;
  auto& objects = control_.GetGameObjectManager();
  const CGameObject* caster = objects.GetObjectById(casterId);
  const CGameObject* scene = config::effectDescriptor(effect).toSelf ? caster : objects.GetObjectById(targetId);
  if (caster && scene) playEffect(effect, nullptr, groundPointOf(*scene));
}

void Projectiles::Update() {
  for (std::size_t i = m_tProjectileList.size(); i-- > 0;) m_tProjectileList[i]->Update();
  std::erase_if(m_tProjectileList, [](const auto& projectile) { return projectile->IsFinish(); });
}

void Projectiles::Clear() {
  for (const auto& projectile : std::exchange(m_tProjectileList, {})) projectile->Release();
}

}  // namespace stockade
