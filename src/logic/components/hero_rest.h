// Keeps the player's wounded hero in its station until it is whole. The hit points themselves are raised from outside.
#pragma once

#include <optional>

#include "logic/objects/game_object.h"

namespace stockade {

// Whenever the hero sets off into or out of the station, the station stops blocking the way for a moment.
class CLogicHeroRestComponent final : public CComponent {
 public:
  explicit CLogicHeroRestComponent(CLogicHero& owner);

  void Tick() override;

 private:
  CLogicBuilding* station() const;
  std::optional<GridCell> stationCentre() const;
  void MoveToStationCenter();
  void RemoveStationBlock();
  void AddStationBlock();

  CLogicHero& m_oOwner;
  std::optional<GridCell> lastStationCentre_;
  std::optional<int> ticksUntilBlock_;
  bool restDone_ = false;
};

}  // namespace stockade
