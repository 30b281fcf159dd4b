// Everything that stands on the map, by level, and how many of each a town hall allows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/table.h"
#include "config/tables/resources.h"
#include "foundation/constants/buildings.h"
#include "foundation/geometry.h"

namespace stockade {

// In tiles from the footprint's corner.
struct BuildingPlace {
  double x = 0;
  double y = 0;
  double w = 0;
  double h = 0;
};

// In tiles from the footprint's corner; drawn with "shadow_square_<size_x>_<size_y>.png".
struct BuildingShadow {
  double x = 0;
  double y = 0;
  int size_x = 0;
  int size_y = 0;
};

// Figures drawn on top of a building.
struct BuildingGuards {
  int army = 0;  // their army row
  int count = 1;
  double offset_x = 0;  // pixels
  double offset_y = 0;
  int limit_env = 0;  // 1: only in a battle or replay; 2: only at home or visiting
};

// The picture layer that moves only in one state.
struct ControlledLayer {
  int layer = 0;            // from 1
  int stats = 0;            // the state in which it moves: 1 attacking or being removed, 2 working
  std::optional<int> hide;  // the state that hides it
  std::optional<int> time;  // for how many attacks it moves; absent for all
  bool shake = false;       // recoils at each shot
};

// The id is buildingRowId(sub_type, level), so the next level's is id + 1.
struct BuildingRow {
  int id = 0;
  BuildingKind type{};
  BuildingSubType sub_type{};
  int level = 0;
  int max_level = 0;
  int army_id = 0;  // its body and weapon; 0 for none
  std::string name;
  std::string description;

  // What it takes to reach this level, or to remove an obstacle.
  int build_time = 0;  // seconds
  ResourceMap build_cost;
  int townhall_level = 0;
  int player_lv = 1;
  ResourceMap reover_cost;  // re-arming a used trap
  bool can_sell = false;

  int width = 0;  // tiles
  int height = 0;
  std::optional<BuildingPlace> place;  // the part that blocks the way; absent for traps
  Point partPoint;                     // where a villager walks to
  bool can_move = false;
  bool hidden = false;  // until it attacks
  double wall_weight_factor = 0;

  ResourceMap max_stored;
  ResourceMap resource_per_hour;
  ResourceMap resource_max;  // a collector's own capacity
  int housing_space = 0;     // of an army camp or the clan castle
  int unit_production = 0;   // the queue's room, in housing space
  int boost_cost = 0;        // gems
  double boost_speed = 1;
  int boost_time = 0;  // seconds

  std::string res;       // its frames begin with this name
  std::string res_path;  // its sheet under "ui/building/"
  std::optional<BuildingShadow> shadow_offset;
  std::optional<BuildingGuards> defender;
  std::optional<ControlledLayer> control_ani;
  int selected_sound_id = 0;
};

struct Production {
  ProductResource type;
  std::string_view icon;
};

namespace config {

const Table<BuildingRow>& buildings();

// A ScriptError when there is no such row.
const BuildingRow& getBuildingConfig(int subType, int level);
int getBuildingConfigID(int subType, int level);

// Null at the top level.
const BuildingRow* nextLevelOf(const BuildingRow& row);

// The row in the stored text form, as a configuration error names it.
std::string serializedRow(const BuildingRow& row);

// Absent for a building that produces nothing.
std::optional<Production> getProductionTypeAndIconRes(const BuildingRow& row);

// The digits of the level, "000" and the digits of the sub type: 3 and 12 give 300012, 3 and 5 give 30005.
int buildingLimitId(int townHallLevel, int subType);

// How many such buildings are allowed; 0 for an unknown id.
int getBuildingLimitNum(int limitId);
int getBuildingLimitNum(int townHallLevel, int subType);

// Whether placing one of these offers the next at once.
bool verifyMultipleBuy(int subType);

}  // namespace config

namespace global {

// Null when there is no such row.
const BuildingRow* building_level_config(int subType, int level);

}  // namespace global
}  // namespace stockade
