/*
 * Drives a hero by its state on each tick. In war it searches when idle, chases when moving, and
 * strikes or follows when attacking; in peace it walks between points near its station and pauses
 * in between. Walks are requested by MoveTo messages, whose answers come back through the base
 * class as changes of state.
 */
#include "logic/components/hero_defence.h"

#include <algorithm>
#include <cmath>

#include "logic/avatar.h"
#include "logic/components/target_search.h"
#include "logic/objects/building.h"
#include "logic/objects/hero.h"
#include "logic/village.h"

namespace stockade {
namespace {

constexpr int kChaseTicks = 10;
// In tiles from the station.
constexpr double kStrollRadius = 12;
constexpr double kWideStrollRadius = 40;
constexpr int kShortestPause = 10;
constexpr int kLongestPause = 30;

// The point of the target that is nearest to `position`: for a building, a cell of its block.
Point nearestPointOf(CLogicGameObject& target, Point position) {
  const CLogicBuilding* building = target.asBuilding();
  if (!building) return target.GetCenterSubGridPosition();
  const Point first = building->GetSubGridPosition() + building->GetBlockXY() * 2;
  const Point last = first + building->GetBlockSize().at(2, 2) - Point{1, 1};
  // Clamps each axis to the block. With first 22 and last 25, a hero at 30 gets 25, one at 10 gets
  // 22, and one at 23 keeps 23, a distance of 0 on that axis.
  return {std::min(std::max(position.x, first.x), last.x), std::min(std::max(position.y, first.y), last.y)};
}

}  // namespace

CLogicHeroDefCombatComponent::CLogicHeroDefCombatComponent(CLogicHero& owner)
    : CombatComponent(kHeroDefCombatComponent, owner, owner.GetLogicData(), SkillData::ofWeapon(owner.GetLogicData())),
      hero_(owner) {
  RegisterMessage<LogicMessage::TargetDead>([this](const auto& message) { wait_.start(message.idleTicks); });
}

bool CLogicHeroDefCombatComponent::IsInAttackRange(CLogicGameObject& target) const {
  const Point position = hero_.GetSubGridPosition();
  const Point nearest = nearestPointOf(target, position);
  // Positions count half tiles, so the range in tiles is doubled. A range of 1.5 gives 3: an
  // offset of 3 on both axes passes the square test but fails the round one, as 9 + 9 is more than
  // 9.
  const double range = 2 * row_.attack_range;
  if (std::abs(nearest.x - position.x) > range || std::abs(nearest.y - position.y) > range) return false;
  // At arm's length the corners of the square count too.
  return range <= 1 || FastLen(nearest, position) <= range * range;
}

void CLogicHeroDefCombatComponent::Tick() {
  switch (hero_.GetState()) {
    case OS_IDLE:
      return tickIdle();
    case OS_ATTACK:
      return tickAttack();
    case OS_MOVETO:
      return hero_.IsOnWar() ? tickChase() : tickStroll();
    case OS_DEAD:
      return;
  }
}

void CLogicHeroDefCombatComponent::tickIdle() {
  if (hero_.IsOnWar()) return HeroDefFindTarget();
  if (isStuck()) return ResetToNext();
  if (!wait_.waits()) MoveToNext();
}

void CLogicHeroDefCombatComponent::tickAttack() {
  CLogicGameObject* target = CheckTargetDead();
  if (!target) return;
  // Cancelled only once there is a target: a stroll also ends in this state, without one, and must
  // keep the pause drawn when it set out.
  wait_.cancel();
  IsInAttackRange(*target) ? useSkillOn(*target) : GoToTarget(*target);
}

void CLogicHeroDefCombatComponent::tickChase() {
  CLogicGameObject* target = CheckTargetDead();
  if (!target) return;
  if (IsInAttackRange(*target)) return stopAndAttack();
  // The target may have moved since the path was made, so the tenth tick of a chase asks for a new
  // one; GoToTarget sets the count back to 0.
  if (++chaseTicks_ >= kChaseTicks) GoToTarget(*target);
}

void CLogicHeroDefCombatComponent::tickStroll() {
  if (!nextBuilding_) return MoveToNext();
  if (isStuck()) return ResetToNext();
  if (nextBuilding_->IsExpired() || nextBuilding_->GetCenterSubGridPosition() != nextBuildingCentre_) MoveToNext();
}

void CLogicHeroDefCombatComponent::HeroDefFindTarget() {
  const CampAction action = actionOfDamage(row_.damage);
  // Units near the hero come first; the village's map of friends or enemies is searched only if
  // none of them suits. Without a target the hero stays idle and tries again on the next tick.
  CLogicGameObject* target = firstSuiting(unitsAround(hero_, row_.attack_range), hero_, action);
  if (!target)
    target = firstSuiting(action == CA_HEALTH ? village().GetFriendMap() : village().GetEnemyMap(), hero_, action);
  if (!target) return;
  GoToTarget(*target);
  village().tell(&CLogicVillageListener::addAimAtTile, target->GetCenterGridPosition());
}

void CLogicHeroDefCombatComponent::GoToTarget(CLogicGameObject& target) {
  // Set before the message, because MoveTo can be answered at once by Attack or MoveError, and
  // what follows from both depends on the current target.
  SetTarget(target.GetId());
  hero_.SendSyncMessage(LogicMessage::MoveTo{target.GetCenterSubGridPosition()});
  chaseTicks_ = 0;
  wait_.cancel();
}

void CLogicHeroDefCombatComponent::MoveToNext() {
  std::vector<StandPoint> points = pointsAroundStation(kStrollRadius);
  // If the wide circle is empty too, the hero stays where it is, and the pause drawn below still
  // keeps it from asking again on every tick.
  if (points.empty()) points = pointsAroundStation(kWideStrollRadius);
  if (!points.empty()) {
    const StandPoint& next = draw(points);
    nextBuilding_ = next.building;
    nextBuildingCentre_ = next.building->GetCenterSubGridPosition();
    hero_.SendSyncMessage(LogicMessage::MoveTo{next.tile * 2});
  }
  drawPause();
}

// Frees a hero on whom a building has been put down.
void CLogicHeroDefCombatComponent::ResetToNext() {
  if (const std::vector<StandPoint> points = pointsAroundStation(kStrollRadius); !points.empty()) {
    hero_.SetGridPosition(draw(points).tile);
    hero_.SendSyncMessage(LogicMessage::MoveTo{draw(points).tile * 2});
  }
  drawPause();
}

bool CLogicHeroDefCombatComponent::isStuck() const {
  const GridCell cell = hero_.GetSubGridPositionInt();
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      // One open cell among the nine is enough for the hero to count as free.
      if (!village().IsBlock(cell.x + dx, cell.y + dy, MOVEBLOCK)) return false;
    }
  }
  return true;
}

std::vector<StandPoint> CLogicHeroDefCombatComponent::pointsAroundStation(double radius) const {
  const Point station = village().GenBuildingPointById(hero_.GetServerData().HeroBuildingId).tile;
  return village().GenBuildingPointsByArea(TileBox::around(station, radius));
}

const StandPoint& CLogicHeroDefCombatComponent::draw(const std::vector<StandPoint>& points) const {
  // The list must not be empty. With 3 points the draw gives 1 to 3 and so an index of 0 to 2. The
  // result refers into the list, which must outlive it.
  return points[hero_.GetAvatar().random().between(1, static_cast<int>(points.size())) - 1];
}

void CLogicHeroDefCombatComponent::drawPause() {
  wait_.start(hero_.GetAvatar().random().between(kShortestPause, kLongestPause));
}

}  // namespace stockade
