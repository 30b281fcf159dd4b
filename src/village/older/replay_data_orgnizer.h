// The older recorder of a battle's actions. Raids now keep their log in the simulation's recorder.
#pragma once

#include <map>
#include <vector>

#include "logic/battle/action_log.h"
#include "village/land/land.h"
#include "village/older/path_search.h"

namespace stockade {

// Recording needs a map, whose `passedTime_` stamps the actions. Positions are in tiles.
class replay_data_orgnizer_t {
 public:
  struct MovedUnit {
    int id;
    Point tile;

    bool operator==(const MovedUnit&) const = default;
  };

  // Between tiles and the fixed point of the wire, for a log that has not been through a packet's layout, which
  // converts by itself.
  static void changeActionsS2C(std::vector<replayAction>& actions);
  static void changeActionsC2S(std::vector<replayAction>& actions);

  void startRecord(land_t& land) { land_ = land; }
  void endRecord() { land_.reset(); }
  double getTime() const { return land_->passedTime_; }
  const std::vector<replayAction>& actionsData() const { return actionsData_; }

  void sendSoldier(const obj_t& unit);
  void changedTarget(const obj_t& unit, const obj_t& target, const WayPath& path = {});
  void startAttack(const obj_t& unit, const obj_t& target);
  void attackOut(const obj_t& unit) { record(C2S_ATTACK_OUT, unit.id()); }
  void damage(const obj_t& unit, TargetEffects effects);
  void show(const obj_t& unit) { record(C2S_SHOW_ONE, unit.id()); }
  // Nothing for a battle in which nothing has happened.
  void battleEnded(bool won);

  // The nodes of a way, where the log keeps them.
  static std::vector<Point> convertPathToReplayPath(const WayPath& path);
  // Appends the units that are new, or have moved since the last call.
  void updateMoveUnitList(const ObjTable& units, std::vector<MovedUnit>& moved);

 private:
  replayAction& record(PacketId type, int id);

  Weak<land_t> land_;
  std::vector<replayAction> actionsData_;
  std::map<int, Point> moveUnitList_;
};

}  // namespace stockade
