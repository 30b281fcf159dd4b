/*
 * Finds units within sight that the searcher may act on, and buildings of given kinds. The
 * gathering functions add to a CandidateList, and the closest-target functions take and return a
 * single best Candidate, so a caller can combine kinds of target by chaining calls. Where no unit
 * is near, a defender or a healer turns to the village's maps and takes one from there whatever
 * its distance.
 */
#include "logic/components/target_search.h"

#include <algorithm>

#include "logic/avatar.h"
#include "logic/components/combat.h"
#include "logic/objects/building.h"
#include "logic/village.h"

namespace stockade {
namespace {

// In tiles along each axis: how far a unit sees other units.
constexpr double kSight = 8;

const CLogicVillage& villageOf(const CLogicGameObject& unit) { return unit.GetAvatar().GetVillage(); }

// The first test keeps a unit from choosing itself, whatever suits answers for its own camp.
bool canActOn(const CLogicGameObject& unit, CLogicGameObject& other, CampAction action) {
  return &other != &unit && other.suits(unit.GetCamp(), action);
}

bool isWounded(CLogicGameObject& object) { return object.GetHp() < object.GetMaxHp()->GetValue(); }

Candidate nearerOf(Candidate best, const CLogicGameObject& unit, CLogicGameObject& other) {
  const double distance = FastLen(unit.GetSubGridPosition(), other.GetCenterSubGridPosition());
  // Only a strictly nearer object replaces the best, so the earlier one wins a tie. No squared
  // length is below 0, so a caller has to start from a larger distance for anything to be found.
  return distance < best.distance ? Candidate{distance, &other} : best;
}

}  // namespace

void CandidateList::add(CLogicGameObject& object) {
  const double distance = FastLen(source_, object.GetCenterSubGridPosition());
  if (size_ == kCapacity && distance >= entries_.back().distance) return;
  size_ = std::min(size_ + 1, kCapacity);
  std::size_t place = size_ - 1;
  // Moves farther entries back to make room: 9 added to 4, 9, 16 becomes the third of 4, 9, 9, 16.
  // In a full list this drops the last entry.
  for (; place > 0 && distance < entries_[place - 1].distance; --place) entries_[place] = entries_[place - 1];
  entries_[place] = {distance, &object};
}

void GetTargetByType(CandidateList& list, const CLogicGameObject& unit, BuildingKind kind) {
  for (const auto& [id, building] : villageOf(unit).GetBuildingsOf(kind)) {
    if (building->IsVisible() || kind == BUILDING_TYPE_DEFENSE) list.add(*building);
  }
}

void gatherBuildings(CandidateList& list, const CLogicGameObject& unit) {
  // Equal distances keep the order of adding, so the order of kCountedKinds decides between
  // equally near buildings of different kinds.
  for (const BuildingKind kind : kCountedKinds) GetTargetByType(list, unit, kind);
}

void GetCharTarget(CandidateList& list, const CLogicGameObject& unit) {
  // The list may already hold buildings, so its being empty would not tell whether a unit was
  // found.
  bool found = false;
  findUnitAround(unit, kSight, [&](CLogicGameObject* other) {
    if (!canActOn(unit, *other, CA_ATTACK)) return false;
    list.add(*other);
    found = true;
    return false;
  });
  if (found || unit.IsEnemy()) return;
  if (CLogicGameObject* attacker = firstSuiting(villageOf(unit).GetEnemyMap(), unit, CA_ATTACK)) list.add(*attacker);
}

Candidate GetClosestTarget(Candidate best, const CLogicGameObject& unit, BuildingKind kind) {
  for (const auto& [id, building] : villageOf(unit).GetBuildingsOf(kind)) {
    if (building->IsVisible()) best = nearerOf(best, unit, *building);
  }
  return best;
}

Candidate GetClosestCharTarget(Candidate best, const CLogicGameObject& unit) {
  findUnitAround(unit, kSight, [&](CLogicGameObject* other) {
    if (canActOn(unit, *other, CA_ATTACK)) best = nearerOf(best, unit, *other);
    return false;
  });
  // A building carried over from GetClosestTarget also rules this out.
  if (!best.object && !unit.IsEnemy()) best.object = firstSuiting(villageOf(unit).GetEnemyMap(), unit, CA_ATTACK);
  return best;
}

CLogicGameObject* findPatient(const CLogicGameObject& healer) {
  CLogicGameObject* healthy = nullptr;
  CLogicGameObject* wounded = nullptr;
  findUnitAround(healer, kSight, [&](CLogicGameObject* other) {
    if (!canActOn(healer, *other, CA_HEALTH)) return false;
    (isWounded(*other) ? wounded : healthy) = other;
    return wounded != nullptr;
  });
  if (wounded) return wounded;
  const CLogicVillage& village = villageOf(healer);
  for (const auto& [id, other] : healer.IsEnemy() ? village.GetEnemyMap() : village.GetFriendMap()) {
    if (!canActOn(healer, *other, CA_HEALTH)) continue;
    if (isWounded(*other)) return other;
    // A healthy friend found nearby is kept over those from the map, but a wounded one anywhere
    // goes before it.
    if (!healthy) healthy = other;
  }
  return healthy;
}

CLogicGameObject* firstSuiting(std::span<CLogicGameObject* const> objects, const CLogicGameObject& unit,
                               CampAction action) {
  const auto found = std::ranges::find_if(objects, [&](auto* other) { return canActOn(unit, *other, action); });
  return found == objects.end() ? nullptr : *found;
}

CLogicGameObject* firstSuiting(const ById<CLogicGameObject>& objects, const CLogicGameObject& unit, CampAction action) {
  const auto found = std::ranges::find_if(objects, [&](auto& entry) { return canActOn(unit, *entry.second, action); });
  return found == objects.end() ? nullptr : found->second;
}

}  // namespace stockade
