// Attack groups let ground troops of one type that set out from one place share a target and a path search.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "logic/grid/grid_path.h"

namespace stockade {

class CLogicGameObject;
class CLogicVillage;

// Over a group's whole life: the dead still count.
inline constexpr int MAX_GROUP_MEMBER_COUNT = 6;

class CLogicGroup {
 public:
  CLogicGroup(CLogicGameObject& target, Point start, bool jumpsWalls)
      : m_oTarget(target), start_(start), jumpsWalls_(jumpsWalls) {}

  CLogicGameObject& GetTarget() const { return m_oTarget; }
  // Where its first member stood, in half tiles.
  Point GetStartPosition() const { return start_; }
  bool jumpsWalls() const { return jumpsWalls_; }

  void AddMember(CLogicGameObject& member);
  int GetMemberCount() const { return static_cast<int>(m_tMembers.size()); }
  // A closed group takes no new member.
  void Close() { m_bIsClosed = true; }
  bool IsClose() const { return m_bIsClosed; }

  void SetPath(GridPath path) { m_oPath = std::move(path); }
  GridPath GetPath() const { return m_oPath.value(); }

  // Lets its living members go and drops the path.
  void Release();

 private:
  CLogicGameObject& m_oTarget;
  Point start_;
  bool jumpsWalls_;
  bool m_bIsClosed = false;
  std::vector<CLogicGameObject*> m_tMembers;
  std::optional<GridPath> m_oPath;
};

// Those who jump walls and those who do not never share a group: the one would halt at a wall that it can cross and
// strike from afar, the other would walk through it.
class CLogicGroupManager {
 public:
  explicit CLogicGroupManager(const CLogicVillage& village) : village_(village) {}

  // The group lives as long as the manager.
  CLogicGroup& CreateGroup(int unitType, CLogicGameObject& target, Point start, bool jumpsWalls);
  // An open group that started within sight and within a tile of `position`; of several, the one whose target has the
  // highest id. Null when there is none.
  CLogicGroup* FindGroup(int unitType, Point position, bool jumpsWalls) const;
  void ReleaseGroupByTarget(const CLogicGameObject& target);

 private:
  const CLogicVillage& village_;
  std::deque<CLogicGroup> groups_;
  std::map<int, std::map<int, std::vector<CLogicGroup*>>> m_tUnitGroup;  // By unit type and target id.
};

}  // namespace stockade
