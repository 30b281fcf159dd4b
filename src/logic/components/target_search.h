// Gathers what a unit could attack or heal. Distances are squared half tiles between centres.
#pragma once

#include <array>
#include <span>

#include "logic/objects/game_object.h"
#include "logic/village/roster.h"

namespace stockade {

struct Candidate {
  double distance = 0;
  CLogicGameObject* object = nullptr;
};

// The nearest candidates, nearest first; equals stay in the order of their adding.
class CandidateList {
 public:
  // No search looks at more.
  static constexpr std::size_t kCapacity = 6;

  explicit CandidateList(Point source) : source_(source) {}

  void add(CLogicGameObject& object);
  std::span<const Candidate> nearest() const { return {entries_.data(), size_}; }
  bool empty() const { return size_ == 0; }

 private:
  Point source_;
  std::array<Candidate, kCapacity> entries_;
  std::size_t size_ = 0;
};

// The living buildings of one kind. Of the hidden ones only defences count.
void GetTargetByType(CandidateList& list, const CLogicGameObject& unit, BuildingKind kind);
// The same for all the kinds that count in a battle.
void gatherBuildings(CandidateList& list, const CLogicGameObject& unit);
// The units nearby that `unit` can attack. A defender with none nearby gets one from anywhere on the map.
void GetCharTarget(CandidateList& list, const CLogicGameObject& unit);

// Whichever is nearer: `best`, or the nearest visible building of that kind.
Candidate GetClosestTarget(Candidate best, const CLogicGameObject& unit, BuildingKind kind);
// The same for units. A defender that ends up with nothing takes any attacker, at the distance it was given.
Candidate GetClosestCharTarget(Candidate best, const CLogicGameObject& unit);

// The first wounded friend nearby, else the first anywhere, else a healthy one to follow; null when it is alone.
CLogicGameObject* findPatient(const CLogicGameObject& healer);

// The first object, other than `unit` itself, to which it can do this; null when there is none.
CLogicGameObject* firstSuiting(std::span<CLogicGameObject* const> objects, const CLogicGameObject& unit, CampAction);
CLogicGameObject* firstSuiting(const ById<CLogicGameObject>& objects, const CLogicGameObject& unit, CampAction);

}  // namespace stockade
