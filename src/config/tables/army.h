// The body and weapon of everything that fights or walks: troops, spells, heroes, villagers and buildings.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "config/table.h"
#include "config/tables/resources.h"
#include "foundation/constants/units.h"

namespace stockade {

// A descriptor's key is one of these followed by its name.
inline constexpr std::string_view kEffectKeyPrefix = "ReriDer/Game/Graphic/effects/";
inline constexpr std::string_view kModelKeyPrefix = "ReriDer/Game/Graphic/model/";

// One unit type at one level, in the simulation's units. Where these differ from what the data file writes, the
// comment says so.
struct ArmyRow {
  int id = 0;
  UnitType type_id{};  // a building's body has 200 + its sub type, but for HIDDEN_PYLON_ARMY_TYPE
  int lv = 1;
  std::string name;
  std::string description;

  // Training and research.
  int housing_space = 0;
  int barrack_lv = 0;     // the barracks or spell factory level that unlocks the type
  int training_time = 0;  // seconds
  ResourceMap training_cost;
  int lab_lv = 0;  // these three are for the research that reaches this level
  int upgrade_time = 0;
  ResourceMap upgrade_cost;
  int next_lv_id = 0;  // names no row at the top level

  // Body.
  int hp = 0;
  int defense = 0;
  double speed = 0;  // half-tiles per second; written in tiles
  bool is_flying = false;
  bool is_trap = false;  // it has no hit points
  int destruction_xp = 0;
  int transform_building_id = 0;  // what a switchable weapon changes into
  std::string transform_name;

  // Weapon. Times are milliseconds and distances tiles.
  int damage = 0;       // heals when negative
  int damage_type = 0;  // the skill: a DamageType, 4 to 7 for the spells, 0 for none
  bool air_targets = false;
  bool ground_targets = false;
  bool is_damage_self = false;  // used up by its attack
  int prefered_target = 0;      // a building kind for units, a unit type for buildings; 0 for none
  double prefered_target_damage_mod = 1;
  double attack_range = 0;
  double attack_range_square = 0;
  double min_attack_range_new = 0;  // what the simulation reads; 0 for none
  double min_attack_range = 0;      // what the panels show; written in hundredths
  double min_attack_range_square = 0;
  double attack_out_ratio = 0;      // the share of a cycle before the hit; written in percent
  double sing_speed = 0;            // the wind-up
  double attack_speed = 0;          // the rest of the cycle; written as the whole cycle
  double projectile_speed_new = 0;  // tiles per second; 0 hits at once; below 0, minus the flight time in seconds
  std::optional<int> projectile_h_speed_new;  // the height of the arc; every row whose blows fly has one
  std::string projectile_res = "null";        // "1" for a troop that shoots from afar, as start-up marks it

  // Areas and spell pulses; written together as the record `damage_range`.
  std::optional<double> damage_range;
  std::optional<int> max_space;  // the housing space that one hit may affect
  std::optional<int> spell_tick;
  std::optional<int> spell_inteval;
  std::optional<int> spell_delay;
  std::optional<double> spell_damage_mod;
  std::optional<double> spell_speed_mod;

  // For the older battle AI only.
  bool is_long = false;
  std::string prefered_targets = "[]";  // read with `config::parsePreferedTargets`
  double trigger_radius = 0;            // written in hundredths
  double trigger_radius_square = 0;

  // Looks and sounds. An empty name is none.
  // The model; an empty one is a row that names none on purpose, such as a spell's, and an absent one a fault.
  std::optional<std::string> res;
  std::string icon;
  std::string attack_effect;   // a bare name
  std::string spell_effect;    // a whole key
  std::string hurt_effect;     // a whole key
  std::string die_effect;      // without one the figure just goes
  std::string destroy_effect;  // a building's ruin, without ".png"
  int die_sound_id = 0;
  double shadow_size = 1;
  double shadow_y_offset = 0;

  // Whether its model is loaded at start-up: that of every troop and hero.
  bool preloadsModel() const;
};

// What a unit makes of the targets of one unit type, in the older battle AI.
struct Favour {
  double damage_factor = 1;
  double favor_weight = 1;  // Decides among targets that are about equally near.

  bool operator==(const Favour&) const = default;
};

// By the `type_id` of the target's army row. A unit without any favours everything.
using Favours = std::map<int, Favour>;

namespace config {

const Table<ArmyRow>& army_config();

// The text "[{type_id,damage_factor,favor_weight},...]"; "[]" favours nothing above the rest. Anything else, and a
// type that comes twice, is a DataError. Start-up reads every row's, so that bad data stops it.
Favours parsePreferedTargets(std::string_view text);

// Marks every row of the unit type as one that shoots from afar. Start-up marks the archers, before play begins.
void setSoldierFarAttack(int unitType);

// A ScriptError when there is no such row.
const ArmyRow& getArmyConfig(int unitType, int level);
int getArmyConfigID(int unitType, int level);

// Rounds a wind-up to hundreds. Rounding up keeps the remainder (550 gives 650), and recorded battles rely on that.
double GetSingTimeRounding(double milliseconds);

}  // namespace config

namespace global {

// Null when there is no such row, as above the top level.
const ArmyRow* armyConfig(int unitType, int level);

}  // namespace global
}  // namespace stockade
