/*
 * Files an object under several keys at once, so that lookups by side, building kind, player id or
 * hero owner need no search through the whole village. Adding and removing must mirror each other
 * across these maps. Removal compares pointers as well as keys, so a late removal cannot throw out
 * a successor.
 */
#include "logic/village/roster.h"

#include <vector>

#include "logic/objects/building.h"
#include "logic/objects/hero.h"

namespace stockade {
namespace {

// Leaves the entry alone when a newer object has taken over its key.
template <class Object>
void eraseEntry(std::map<int, Object*>& map, int key, const CLogicGameObject& object) {
  if (const auto entry = map.find(key); entry != map.end() && entry->second == &object) map.erase(entry);
}

}  // namespace

// Worked out afresh on each call, so an object must give the same answers about side and hit
// points when it is removed as when it was added; otherwise its entry stays behind.
ById<CLogicGameObject>& VillageRoster::campOf(const CLogicGameObject& object) {
  if (!object.hasHitpoints()) return withoutHitpoints_;
  return object.IsEnemy() ? enemies_ : friends_;
}

void VillageRoster::add(CLogicGameObject& object) {
  campOf(object)[object.GetId()] = &object;
  if (CLogicBuilding* building = object.asBuilding()) {
    if (building->GetBuildingType() == BUILDING_TYPE_TOWN_HALL) m_oTownHall = building;
    // Filed in every mode, though only a raid or a replay looks a building up by it (GenBuildingPointById).
    if (const auto id = building->GetServerData().PlayerBuildingId) m_tBattleBuildingIdMap[*id] = building;
    // The first building of a kind creates that kind's map, which stays when its last building
    // goes. everHeld relies on this.
    if (building->hasHitpoints()) m_tBuildingMap[building->GetBuildingType()][object.GetId()] = building;
  } else if (CLogicHero* hero = object.asHero()) {
    if (!hero->IsEnemy()) {
      m_tFriendHero[object.GetId()] = hero;
    } else if (hero->GetServerData().BelongType == HERO_SELF) {
      m_oAtkHero = hero;
    }
  }
}

void VillageRoster::remove(CLogicGameObject& object) {
  eraseEntry(campOf(object), object.GetId(), object);
  if (const CLogicBuilding* building = object.asBuilding()) {
    if (building == m_oTownHall) m_oTownHall = nullptr;
    // Also when its kind was never counted: a lookup by id must not find a building that is gone.
    if (const auto id = building->GetServerData().PlayerBuildingId) eraseEntry(m_tBattleBuildingIdMap, *id, object);
    // Without this test, the square brackets below would create an empty map and make everHeld
    // true for a kind that was never counted.
    if (everHeld(building->GetBuildingType())) {
      eraseEntry(m_tBuildingMap[building->GetBuildingType()], object.GetId(), object);
    }
  } else if (const CLogicHero* hero = object.asHero()) {
    eraseEntry(m_tFriendHero, object.GetId(), object);
    if (hero == m_oAtkHero) m_oAtkHero = nullptr;
  }
}

void VillageRoster::forEach(CampSelector camp, const std::function<void(CLogicGameObject&)>& visit) const {
  // Works on a copy of the pointers, because `visit` may change the maps. Objects added meanwhile
  // are not visited; those removed must still exist, as they are asked whether they are expired.
  std::vector<CLogicGameObject*> objects;
  const auto take = [&](const ById<CLogicGameObject>& members) {
    for (const auto& [id, object] : members) objects.push_back(object);
  };
  // FRIEND takes friends and those without hit points, ENEMY the enemies alone, ALL all three
  // groups, FRIEND_HIDE only the last. Ids ascend within a group, not across them.
  if (camp != ENEMY && camp != FRIEND_HIDE) take(friends_);
  if (camp != FRIEND && camp != FRIEND_HIDE) take(enemies_);
  if (camp != ENEMY) take(withoutHitpoints_);

  for (CLogicGameObject* object : objects) {
    if (!object->IsExpired()) visit(*object);
  }
}

const ById<CLogicBuilding>& VillageRoster::buildingsOf(BuildingKind kind) const {
  // One shared empty map answers for an unheld kind, so asking does not create an entry. A
  // reference to it does not follow when the kind arrives later.
  static const ById<CLogicBuilding> kNone;
  const auto found = m_tBuildingMap.find(kind);
  return found == m_tBuildingMap.end() ? kNone : found->second;
}

CLogicBuilding* VillageRoster::landmark() const {
  if (m_oTownHall) return m_oTownHall;
  for (const auto& [kind, buildings] : m_tBuildingMap) {
    // A kind's map can be empty once its buildings have fallen. Kinds go by their numeric value,
    // and within a kind the lowest id wins.
    if (countsInBattle(kind) && !buildings.empty()) return buildings.begin()->second;
  }
  return nullptr;
}

CLogicBuilding* VillageRoster::byPlayerBuildingId(int id) const {
  const auto found = m_tBattleBuildingIdMap.find(id);
  return found == m_tBattleBuildingIdMap.end() ? nullptr : found->second;
}

CLogicHero* VillageRoster::friendHero(int belongType) const {
  for (const auto& [id, hero] : m_tFriendHero) {
    // Of several heroes with this type, the one with the lowest id is found.
    if (hero->GetServerData().BelongType == belongType) return hero;
  }
  return nullptr;
}

}  // namespace stockade
