/*
 * Steers a troop or hero from choosing a target, through the walk, to the blows, with one decision
 * a tick according to the owner's state. Idle units go to one of four searches, for healers, wall
 * breakers, marching groups and the rest, and a search that starts a walk ends in goFor(). While
 * walking, tickMove() looks for the moment when the target is in reach; tickAttack() strikes or
 * walks after it. Messages cut across this: they replace or drop the target, or make the unit
 * pause.
 */
#include "logic/components/character_combat.h"

#include "logic/avatar.h"
#include "logic/components/attack_position.h"
#include "logic/objects/building.h"
#include "logic/village.h"
#include "logic/village/attack_groups.h"

namespace stockade {
namespace {

using namespace LogicMessage;

// A second candidate is weighed against the first when its squared distance is at most this many times as large.
constexpr double kRivalDistanceRatio = 1.5;
// Where the count of steps starts in nearerOnFoot(): a candidate whose way takes this many steps
// or more is not chosen.
constexpr int kUnreachableSteps = 9999;
// A chase takes a fresh path when it has walked for longer than this.
constexpr int kChaseTicks = 10;

}  // namespace

CLogicCharacterCombatComponent::CLogicCharacterCombatComponent(CLogicGameObject& owner, const ArmyRow& row)
    : CombatComponent(kCharacterCombatComponent, owner, row, SkillData::ofTroop(row)) {
  RegisterMessage(&CLogicCharacterCombatComponent::HandleTargetDead);
  RegisterMessage(&CLogicCharacterCombatComponent::HandleChangeTarget);
  RegisterMessage(&CLogicCharacterCombatComponent::HandleJumpStart);
  RegisterMessage(&CLogicCharacterCombatComponent::HandleStopMove);
  RegisterMessage<ChangeToIdle>([this](const ChangeToIdle&) { dropTarget(); });
  // A building that appears or a jump that ends can change what is near or how to get there, so a
  // walk chosen earlier is given up. A unit that already attacks is left alone.
  RegisterMessage<ShowBuilding>([this](const ShowBuilding&) { rethinkIfMoving(); });
  RegisterMessage<JumpStop>([this](const JumpStop&) { rethinkIfMoving(); });
}

// The comparison with m_nTargetId has to come before the base class is called, or no target would
// count as new and no tile would be announced. The walking count starts at 0 for a target that can
// move and is absent for a building, which needs no fresh path. Setting the same target again
// restarts the count.
void CLogicCharacterCombatComponent::SetTarget(std::optional<int> id) {
  CLogicGameObject* target = id ? m_oOwner.GetAvatar().GetGameObjectManager().GetObjectById(*id) : nullptr;
  if (target && id != m_nTargetId)
    village().tell(&CLogicVillageListener::addAimAtTile, target->GetCenterGridPosition());
  m_nLastGotoTick = target && !target->asBuilding() ? std::optional(0) : std::nullopt;
  CombatComponent::SetTarget(id);
}

bool CLogicCharacterCombatComponent::IsInAttackRange(CLogicGameObject& target) const {
  return isInTroopRange(m_oOwner, row_, target);
}

// The target is set before the messages go out, so whoever handles them finds it in place. The
// announcement to the target is what lets the unit pause when the target falls.
void CLogicCharacterCombatComponent::goFor(CLogicGameObject& target, const auto& walk) {
  SetTarget(target.GetId());
  m_oOwner.SendSyncMessage(walk);
  target.SendSyncMessage(IncomingAttacker{m_oOwner});
}

void CLogicCharacterCombatComponent::Tick() {
  switch (m_oOwner.GetState()) {
    case OS_IDLE:
      return tickIdle();
    case OS_ATTACK:
      return tickAttack();
    case OS_MOVETO:
      return tickMove();
    case OS_DEAD:
      return;
  }
}

void CLogicCharacterCombatComponent::tickIdle() {
  // A unit that still pauses does not search, whatever its kind.
  if (wait_.waits()) return;
  // Negative damage heals, so such a unit looks for patients and not for enemies.
  if (row_.damage < 0) return HealthFindTarget();
  if (row_.type_id == ARMY_WALLBREAKER) return BreakerFindTarget();
  // Groups are for the raiding side's ground troops; flyers, heroes and the village's defenders
  // search on their own.
  const bool marchesInGroups = m_oOwner.IsEnemy() && !m_oOwner.GetCamp().m_bFlying && m_oOwner.kind() != LOGICHERO;
  marchesInGroups ? findTargetWithGroup() : NormalFindTarget();
}

void CLogicCharacterCombatComponent::tickAttack() {
  CLogicGameObject* target = CheckTargetDead();
  if (!target) return;
  // A pause belongs to idling, so one left over must not delay the next search.
  wait_.cancel();
  // A building stays in reach once the walk to it has ended.
  if (target->asBuilding() || IsInAttackRange(*target)) return useSkillOn(*target);
  // A healer lets a patient that has moved off go and is free to pick another; the others follow
  // their target.
  if (row_.type_id == ARMY_HEALER) return dropTarget();
  m_oOwner.SendSyncMessage(MoveTo{target->GetCenterSubGridPosition()});
}

void CLogicCharacterCombatComponent::tickMove() {
  // Nobody stops on top of a wall or inside a building.
  if (!m_oOwner.GetCamp().m_bFlying && !village().isOpenGround(m_oOwner.GetSubGridPosition())) return;
  CLogicGameObject* target = CheckTargetDead();
  if (!target) return;
  // The count is raised before it is compared, so the eleventh counted tick is the first to exceed
  // 10 and asks for a new path. Ticks spent over a wall or building return earlier and are not
  // counted.
  if (m_nLastGotoTick && ++*m_nLastGotoTick > kChaseTicks) {
    m_oOwner.SendSyncMessage(MoveTo{target->GetCenterSubGridPosition()});
    m_nLastGotoTick = 0;
  }
  if (IsInAttackRange(*target)) stopAndAttack();
}

// Raiders with a preferred type consider that type first and turn to other buildings and units
// only when none is found. Defenders consider units alone. The target can be null, even with
// byWalkingDistance set, so callers must test it.
CLogicCharacterCombatComponent::Choice CLogicCharacterCombatComponent::chooseTarget() const {
  CandidateList list(m_oOwner.GetSubGridPosition());
  if (m_oOwner.IsEnemy() && row_.prefered_target != 0) {
    GetTargetByType(list, m_oOwner, static_cast<BuildingKind>(row_.prefered_target));
  }
  if (list.empty()) {
    if (m_oOwner.IsEnemy()) gatherBuildings(list, m_oOwner);
    GetCharTarget(list, m_oOwner);
  }

  const std::span<const Candidate> nearest = list.nearest();
  if (nearest.empty()) return {};
  // The distances are squared: against a nearest of 100, a second at 150 is a rival and one at 151
  // is not. That is about 1.22 times as far in a straight line.
  const bool hasRival = nearest.size() > 1 && nearest[1].distance <= nearest[0].distance * kRivalDistanceRatio;
  // Walls do not hold up a flyer, so the straight distance settles it without any path being
  // worked out.
  if (!hasRival || m_oOwner.GetCamp().m_bFlying) return {nearest[0].object};
  return {nearerOnFoot(nearest.first(2)), true};
}

// A candidate already in reach wins before any way is measured. Otherwise the shorter walk wins,
// and on equal steps the earlier candidate stays. The result is null when neither can be reached
// within the limit.
CLogicGameObject* CLogicCharacterCombatComponent::nearerOnFoot(std::span<const Candidate> candidates) const {
  for (const Candidate& candidate : candidates) {
    if (IsInAttackRange(*candidate.object)) return candidate.object;
  }
  CLogicGameObject* chosen = nullptr;
  int fewestSteps = kUnreachableSteps;
  for (const Candidate& candidate : candidates) {
    // A way that would not beat the best so far is not worked out to its end.
    const int steps =
        village().WalkingSteps(m_oOwner.GetSubGridPosition(), candidate.object->GetCenterSubGridPosition(),
                               !m_oOwner.IsCanJump(), fewestSteps);
    if (steps >= fewestSteps) continue;
    chosen = candidate.object;
    fewestSteps = steps;
  }
  return chosen;
}

// A unit that starts to attack in this way is not announced to its target, so it will not pause when that falls.
bool CLogicCharacterCombatComponent::attackIfInReach(const Choice& choice) {
  // Callers have already made sure that there is a target. A choice made by straight distance
  // starts a walk even when in reach, and tickMove() ends it.
  if (!choice.byWalkingDistance || !IsInAttackRange(*choice.target)) return false;
  SetTarget(choice.target->GetId());
  m_oOwner.SetState(OS_ATTACK);
  return true;
}

// Asking for a place takes a turn at the target even if no path is found, so an additional call
// would shift the places that later troops get.
std::optional<GridPath> CLogicCharacterCombatComponent::pathTo(CLogicGameObject& target) const {
  return village().CreatePath(m_oOwner.GetSubGridPosition(), GetBestAttackPositionAround(m_oOwner, row_, target),
                              PF_ASTARNEARBY, MOVEBLOCK, !m_oOwner.IsCanJump());
}

void CLogicCharacterCombatComponent::NormalFindTarget() {
  const Choice choice = chooseTarget();
  if (!choice.target || attackIfInReach(choice)) return;
  CLogicGameObject& target = *choice.target;
  if (choice.byWalkingDistance) {
    // Without a path no target is set, so the unit stays idle and searches again on a later tick.
    if (const std::optional<GridPath> path = pathTo(target)) goFor(target, MoveToPath{*path});
    return;
  }
  // A balloon has no use for a place around the target, but it takes its turn at one like everybody else.
  const Point place = GetBestAttackPositionAround(m_oOwner, row_, target);
  goFor(target, MoveTo{row_.type_id == ARMY_BALLOON ? target.GetSubGridPosition() : place});
}

// Joins a group of the same type and jumping ability near the unit, or founds one. Only a founder
// chooses a target and works out a path; those who join take over both, which spares them the
// search.
void CLogicCharacterCombatComponent::findTargetWithGroup() {
  CLogicGroupManager& groups = m_oOwner.GetAvatar().GetGroupMgr();
  const Point position = m_oOwner.GetSubGridPosition();
  CLogicGroup* group = groups.FindGroup(row_.type_id, position, m_oOwner.IsCanJump());
  if (!group) {
    const Choice choice = chooseTarget();
    if (!choice.target || attackIfInReach(choice)) return;
    std::optional<GridPath> path = pathTo(*choice.target);
    // A group is founded only with a path to share. Without one the unit takes the target for
    // itself and attacks only if it is in reach already.
    if (!path) {
      SetTarget(choice.target->GetId());
      if (IsInAttackRange(*choice.target)) m_oOwner.SetState(OS_ATTACK);
      return;
    }
    group = &groups.CreateGroup(row_.type_id, *choice.target, position, m_oOwner.IsCanJump());
    group->SetPath(std::move(*path));
  }

  // Founders and joiners both pass here, so the founder must not be added where the group is
  // created.
  group->AddMember(m_oOwner);
  // This is a copy: giving it the unit's own starting point leaves the group's path unchanged for
  // the next member.
  GridPath path = group->GetPath();
  path.SetStart(village().GetGridMap(), position);
  goFor(group->GetTarget(), MoveToPath{path});
}

// A lone candidate is taken itself when a wall lies on the way: the walk then turns the unit to that wall.
CLogicGameObject* CLogicCharacterCombatComponent::findWallToBreak() const {
  const Point position = m_oOwner.GetSubGridPosition();
  CandidateList list(position);
  m_oOwner.IsEnemy() ? gatherBuildings(list, m_oOwner) : GetCharTarget(list, m_oOwner);

  // The first candidate with a wall on the way decides. A candidate that can be reached without
  // breaking through is passed over, and if that is true of all, the null result sends the breaker
  // to the normal search.
  for (const Candidate& candidate : list.nearest()) {
    const std::optional<GridCell> wallTile = village().BreakerFindNearTarget(
        position, candidate.object->GetCenterSubGridPosition(), PF_ASTARNEARBY, !m_oOwner.IsCanJump());
    if (!wallTile) continue;
    if (list.nearest().size() == 1) return candidate.object;
    if (CLogicBuilding* wall = village().wallAt(*wallTile)) return wall;
  }
  return nullptr;
}

void CLogicCharacterCombatComponent::BreakerFindTarget() {
  CLogicGameObject* target = findWallToBreak();
  if (!target) return NormalFindTarget();
  // The place is sent without a path, unlike in a group's march.
  goFor(*target, MoveTo{GetBestAttackPositionAround(m_oOwner, row_, *target)});
}

void CLogicCharacterCombatComponent::HealthFindTarget() {
  // Without a patient nothing is sent, and the healer searches again on a later idle tick.
  if (CLogicGameObject* patient = findPatient(m_oOwner)) goFor(*patient, MoveTo{patient->GetCenterSubGridPosition()});
}

// Any object that the unit was ever announced to can send this, not only its present target.
void CLogicCharacterCombatComponent::HandleTargetDead(const TargetDead& message) {
  // The pause is twice the number sent: 5 makes it 10. The StopMove sent below brings no idleTicks
  // of its own, so HandleStopMove() leaves this pause as it is.
  wait_.start(2 * message.idleTicks);
  SetTarget(std::nullopt);
  m_oOwner.SendSyncMessage(StopMove{});
  m_oOwner.SetState(OS_IDLE);
}

// Only the target changes; no new walk is ordered here. The new target is told of its attacker
// just as in goFor().
void CLogicCharacterCombatComponent::HandleChangeTarget(const ChangeTarget& message) {
  SetTarget(message.target.GetId());
  message.target.SendSyncMessage(IncomingAttacker{m_oOwner});
}

void CLogicCharacterCombatComponent::HandleJumpStart(const JumpStart&) {
  if (m_oOwner.GetState() != OS_ATTACK) return rethinkIfMoving();
  // A unit that can now jump need not break a wall, so an attack on one is dropped, while an
  // attack on anything else goes on.
  if (CLogicGameObject* target = CheckTargetDead(); target && target->isWallBuilding()) dropTarget();
}

void CLogicCharacterCombatComponent::HandleStopMove(const StopMove& message) {
  if (message.idleTicks) wait_.start(*message.idleTicks);
}

void CLogicCharacterCombatComponent::rethinkIfMoving() {
  if (m_oOwner.GetState() == OS_MOVETO) dropTarget();
}

}  // namespace stockade
