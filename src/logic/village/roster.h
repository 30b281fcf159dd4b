// Who is in a village: its objects by side, its buildings by kind, and its heroes.
#pragma once

#include <array>
#include <functional>
#include <map>

#include "foundation/constants/buildings.h"

namespace stockade {

class CLogicBuilding;
class CLogicGameObject;
class CLogicHero;

// Every walk over objects goes by ascending id, so the defender's units come first and the attacker's last.
template <class Object>
using ById = std::map<int, Object*>;

// The kinds that troops go for and whose fall counts. Their order breaks ties between targets.
inline constexpr std::array kCountedKinds{BUILDING_TYPE_TOWN_HALL, BUILDING_TYPE_RESOURCE, BUILDING_TYPE_ARMY,
                                          BUILDING_TYPE_DEFENSE,   BUILDING_TYPE_WORKER,   BUILDING_TYPE_NPC};

enum CampSelector : int {
  FRIEND = 1,  // The village's own side, followed by FRIEND_HIDE.
  ENEMY = 2,
  ALL = 3,
  FRIEND_HIDE = 4,  // What has no hit points, of either side.
};

class VillageRoster {
 public:
  void add(CLogicGameObject& object);
  void remove(CLogicGameObject& object);

  // Passes over the expired. `visit` may add and remove objects.
  void forEach(CampSelector camp, const std::function<void(CLogicGameObject&)>& visit) const;
  const ById<CLogicGameObject>& friends() const { return friends_; }
  const ById<CLogicGameObject>& enemies() const { return enemies_; }

  // Only those with hit points.
  const ById<CLogicBuilding>& buildingsOf(BuildingKind kind) const;
  bool everHeld(BuildingKind kind) const { return m_tBuildingMap.contains(kind); }
  CLogicBuilding* townHall() const { return m_oTownHall; }
  // The town hall, or else some building that counts in a battle, or null.
  CLogicBuilding* landmark() const;
  CLogicBuilding* byPlayerBuildingId(int id) const;

  const ById<CLogicHero>& friendHeroes() const { return m_tFriendHero; }
  CLogicHero* friendHero(int belongType) const;
  CLogicHero* attackersHero() const { return m_oAtkHero; }

 private:
  ById<CLogicGameObject>& campOf(const CLogicGameObject& object);

  ById<CLogicGameObject> friends_;
  ById<CLogicGameObject> enemies_;
  ById<CLogicGameObject> withoutHitpoints_;
  std::map<BuildingKind, ById<CLogicBuilding>> m_tBuildingMap;
  std::map<int, CLogicBuilding*> m_tBattleBuildingIdMap;
  CLogicBuilding* m_oTownHall = nullptr;
  ById<CLogicHero> m_tFriendHero;
  CLogicHero* m_oAtkHero = nullptr;
};

}  // namespace stockade
