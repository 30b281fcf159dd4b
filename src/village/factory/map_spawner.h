// Gives whatever the simulation brings into a battle its whole map object.
#pragma once

#include "logic/services.h"

namespace stockade {

class land_t;

class MapSpawner final : public UnitSpawner {
 public:
  explicit MapSpawner(land_t& land) : land_(land) {}

  CLogicBuilding& spawnBuilding(CLogicAvatar& avatar, const ObjDataPtr& record) override;
  CLogicCharacter& spawnSoldier(CLogicAvatar& avatar, const ArmyRow& row, UnitRecord record, Point tile) override;
  CLogicHero& spawnHero(CLogicAvatar& avatar, const HeroRecordPtr& record, Point tile) override;

 private:
  land_t& land_;
};

}  // namespace stockade
