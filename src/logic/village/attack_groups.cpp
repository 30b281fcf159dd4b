/*
 * Files groups under unit type and target id, so that a unit setting out can look for one to join
 * and a lost target can free all its followers. The groups sit in a deque, which leaves its
 * elements in place as it grows; the index can therefore hold plain pointers.
 */
#include "logic/village/attack_groups.h"

#include <algorithm>

#include "logic/objects/game_object.h"
#include "logic/village.h"

namespace stockade {
namespace {

// In half tiles, so the limit is two of them, one tile. From a start at (10, 10), a unit at (11,
// 11) gives 2 and may join; one at (12, 10) gives 4 and may not.
constexpr double kJoinDistanceSquared = 4;

}  // namespace

void CLogicGroup::AddMember(CLogicGameObject& member) {
  m_tMembers.push_back(&member);
  member.SetGroup(*this);
}

void CLogicGroup::Release() {
  // The member list is not emptied, so the count stands after a release. The dead are still asked
  // whether they are expired and must outlive this call.
  for (CLogicGameObject* member : m_tMembers) {
    if (!member->IsExpired()) member->RemoveFromGroup();
  }
  m_oPath.reset();
}

CLogicGroup& CLogicGroupManager::CreateGroup(int unitType, CLogicGameObject& target, Point start, bool jumpsWalls) {
  CLogicGroup& group = groups_.emplace_back(target, start, jumpsWalls);
  m_tUnitGroup[unitType][target.GetId()].push_back(&group);
  return group;
}

CLogicGroup* CLogicGroupManager::FindGroup(int unitType, Point position, bool jumpsWalls) const {
  const auto byTarget = m_tUnitGroup.find(unitType);
  if (byTarget == m_tUnitGroup.end()) return nullptr;

  const auto takes = [&](const CLogicGroup* group) {
    return !group->IsClose() && group->GetMemberCount() >= 1 && group->GetMemberCount() < MAX_GROUP_MEMBER_COUNT &&
           group->jumpsWalls() == jumpsWalls && FastLen(group->GetStartPosition(), position) < kJoinDistanceSquared &&
           village_.GetGridMap().CanLineTo(group->GetStartPosition(), position);
  };
  // Walks the target ids downwards; among the groups of one target, the oldest that fits wins.
  for (auto target = byTarget->second.rbegin(); target != byTarget->second.rend(); ++target) {
    if (const auto group = std::ranges::find_if(target->second, takes); group != target->second.end()) return *group;
  }
  return nullptr;
}

void CLogicGroupManager::ReleaseGroupByTarget(const CLogicGameObject& target) {
  for (auto& [unitType, byTarget] : m_tUnitGroup) {
    // Taking the entry out of the index first means that FindGroup can no longer offer these
    // groups, though they stay in the deque.
    if (const auto groups = byTarget.extract(target.GetId())) {
      for (CLogicGroup* group : groups.mapped()) group->Release();
    }
  }
}

}  // namespace stockade
