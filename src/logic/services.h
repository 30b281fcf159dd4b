// What a simulation needs from outside itself. Each service has a form that works with no window and no player, so a
// simulation holds no state beyond its own and any number of them can run side by side.
#pragma once

#include "foundation/geometry.h"
#include "logic/objects/character.h"
#include "logic/objects/hero_record.h"
#include "protocol/village/obj_data.h"

namespace stockade {

class BattleReportSink;
class Random;

// Brings the buildings and units of a battle onto the map. This form makes only the logic object and places it. A map
// that shows the battle overrides it to make the whole map object, which must do those two things on the way.
class UnitSpawner {
 public:
  virtual ~UnitSpawner() = default;

  // On the tile of its record.
  virtual CLogicBuilding& spawnBuilding(CLogicAvatar& avatar, const ObjDataPtr& record);
  virtual CLogicCharacter& spawnSoldier(CLogicAvatar& avatar, const ArmyRow& row, UnitRecord record, Point tile);
  virtual CLogicHero& spawnHero(CLogicAvatar& avatar, const HeroRecordPtr& record, Point tile);
};

// What the player is in the middle of. It may change while the simulation runs.
class PlayerCircumstances {
 public:
  virtual ~PlayerCircumstances() = default;

  // Arms the defences that are made at home.
  virtual bool isTutorialRunning() const { return false; }
  // Stops all collecting.
  virtual bool isRepairRunning() const { return false; }
  // Another player's village is shown, and the player may help there.
  virtual bool isHelpingFriend() const { return false; }
};

// Whatever is given must outlive the simulation.
struct SimulationServices {
  UnitSpawner* spawner = nullptr;
  const PlayerCircumstances* circumstances = nullptr;
  BattleReportSink* reports = nullptr;
  Random* random = nullptr;  // For the strolls of heroes. Without one they are the same every time.
};

}  // namespace stockade
