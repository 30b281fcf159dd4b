/*
 * Walks the owner along a path, one tick's distance at a time. MoveTo makes a path or a straight
 * flight, MoveToPath brings one ready, and both go through dropOldWalk and startWalk; Tick then
 * uses up the legs one after another. The end of the path, or a wall in war, is reported as
 * Attack, and a path that cannot be found as MoveError.
 */
#include "logic/components/movement.h"

#include <cmath>

#include "foundation/diagnostics/log.h"
#include "logic/avatar.h"
#include "logic/objects/building.h"
#include "logic/village.h"

namespace stockade {

bool isSamePlace(Point a, Point b) {
  constexpr double kTolerance = 0.00001;
  return std::abs(a.x - b.x) < kTolerance && std::abs(a.y - b.y) < kTolerance;
}

CLogicMovementComponent::CLogicMovementComponent(CLogicGameObject& owner, const ArmyRow& row)
    : CComponent(kMovementComponent), m_oOwner(owner) {
  owner.SetSpeed(CObjAttribute(row.speed));
  RegisterMessage(&CLogicMovementComponent::HandleMoveTo);
  RegisterMessage(&CLogicMovementComponent::HandleMoveToPath);
  RegisterMessage(&CLogicMovementComponent::HandleStopMove);
}

void CLogicMovementComponent::Tick() {
  if (m_oOwner.GetState() != OS_MOVETO) return;
  // What is left of a tick's distance after one leg goes into the next: with 0.5 to walk and 0.3
  // of the leg left, 0.2 is walked on the following one.
  for (double distance = GetMoveSpeed() * kTickSeconds; distance > 0;) {
    // At home nobody stops for a wall.
    const bool canWalkOn = (m_oCurLine || takeNextLine()) &&
                           (m_oCurLine->GetUpvalue() <= 0 || !m_oOwner.GetAvatar().GetVillage().IsOnWar());
    if (!canWalkOn) return m_oOwner.SendSyncMessage(LogicMessage::Attack{});

    const double length = m_oCurLine->GetLen();
    // When both lengths are equal the step goes by direction and rounding may miss the end
    // slightly; isSamePlace below still takes the leg as finished.
    const Point next = length < distance ? m_oCurLine->GetEnd() : m_oCurLine->GetStart() + direction_ * distance;
    distance = length < distance ? distance - length : 0;
    // The leg handed over is shortened with the walk, but one walked to its end keeps its last start: the picture then
    // walks it too, where it would otherwise jump to its end.
    if (isSamePlace(next, m_oCurLine->GetEnd())) {
      m_oCurLine.reset();
    } else {
      m_oCurLine->SetStart(next);
      if (handOver_.line) handOver_.line->SetStart(next);
    }
    m_oOwner.SetSubGridPosition(next);
  }
}

bool CLogicMovementComponent::takeNextLine() {
  m_oCurLine = m_oPath ? m_oPath->GetLine() : std::nullopt;
  if (!m_oCurLine) return false;
  // Kept for the whole leg, because its start moves along with the owner.
  direction_ = m_oCurLine->GetDir();
  handOver_.line = m_oCurLine;
  return true;
}

void CLogicMovementComponent::HandleMoveTo(const LogicMessage::MoveTo& message) {
  dropOldWalk();
  const Point position = m_oOwner.GetSubGridPosition();
  // Being there already counts as arrival, so the sender may get Attack before its own call
  // returns.
  if (isSamePlace(position, message.goal)) return m_oOwner.SendSyncMessage(LogicMessage::Attack{});
  if (m_oOwner.GetCamp().m_bFlying) {
    // Points go in from the goal back to the start: one leg, from where the flyer is to its goal.
    CPath flight;
    flight.AddPoint(message.goal);
    flight.AddPoint(position);
    return startWalk(GridPath::of(std::move(flight)));
  }

  const bool useWeights = m_oOwner.IsEnemy() && !m_oOwner.IsCanJump();
  CLogicVillage& village = m_oOwner.GetAvatar().GetVillage();
  if (std::optional<GridPath> path =
          village.CreatePath(position, message.goal, PF_ASTARNEARBY, MOVEBLOCK, useWeights)) {
    return startWalk(std::move(*path));
  }
  cclog("[ERROR]can't not find path!");
  m_oOwner.SendSyncMessage(LogicMessage::MoveError{});
}

void CLogicMovementComponent::HandleMoveToPath(const LogicMessage::MoveToPath& message) {
  dropOldWalk();
  startWalk(message.path);
}

void CLogicMovementComponent::HandleStopMove(const LogicMessage::StopMove&) {
  m_oPath.reset();
  m_oCurLine.reset();
  handOver_ = {.stopped = true};
  m_oOwner.SetState(OS_IDLE);
}

void CLogicMovementComponent::dropOldWalk() {
  // Only a walk that had a path is stopped, so a first walk is not marked as stopped and does not
  // pass through idle.
  if (m_oPath) HandleStopMove({});
  handOver_.line.reset();
}

void CLogicMovementComponent::startWalk(GridPath path) {
  m_oOwner.SetState(OS_MOVETO);
  m_oPath = std::move(path);
  takeNextLine();
  // State, path and first leg must be in place by now, because the answer to ChangeTarget may
  // itself stop this walk or start another. For that reason the message comes last.
  if (!m_oPath->HasWall() || m_oOwner.IsCanJump()) return;
  if (CLogicBuilding* wall = m_oOwner.GetAvatar().GetVillage().wallAt(m_oPath->GetFirstWallPos())) {
    m_oOwner.SendSyncMessage(LogicMessage::ChangeTarget{*wall});
  }
}

}  // namespace stockade
