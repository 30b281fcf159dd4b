// What the tutorial stages: its village step by step, its battles and its dialogues.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/table.h"
#include "foundation/constants/buildings.h"

namespace stockade {

class Fields;

struct GuideUnit {
  int unit_type = 0;
  int unit_count = 0;
  int unit_storedcount = 0;
};

// Only the fields that a step changes; they merge by `id` into those of the steps before.
struct GuideBuilding {
  int id = 0;
  std::optional<int> buildingId;
  std::optional<int> x;
  std::optional<int> y;
  std::optional<ObjectState> is_building;
  std::optional<bool> is_destroyed;
  std::optional<bool> is_boost;
  std::optional<int> left_build_time;
  std::optional<int> train_left_time;
  std::optional<int> gold_stored;
  std::optional<int> elixir_stored;
  std::optional<int> dark_elixir_stored;
  std::optional<int> producted_resource;
  std::optional<int> unit_producting_count;
  std::optional<int> space_used;
  std::optional<std::vector<GuideUnit>> unit;        // in training
  std::optional<std::vector<GuideUnit>> extra_unit;  // finished
};

struct GuideVillageHero {
  int HeroConfigId = 0;
};

struct GuideVillageRow {
  int id = 0;
  std::string type;
  std::optional<GuideVillageHero> hero;
  std::optional<int> playerlv;
  std::optional<int> jewel;
  std::optional<std::map<int, int>> army_level;  // by unit type
  std::vector<GuideBuilding> building;
};

struct GuideBattleBuilding {
  int building_id = 0;
  int x = 0;
  int y = 0;
  int gold = 0;
  int elixir = 0;
};

struct GuideArmy {
  int type = 0;
  int lv = 0;
  int count = 0;
  std::vector<GuideUnit> unit;  // of a clan bundle, by army row id
};

void readFields(Fields& in, GuideArmy& row);

struct GuideBattleHero {
  int config_id = 0;
  int belong_type = 0;
  std::optional<std::string> name;
};

struct GuideBattleRow {
  int id = 0;
  std::string target_name;
  std::vector<GuideBattleBuilding> buildings;
  std::vector<GuideArmy> armys;
  std::vector<GuideBattleHero> atkHeros;
  std::vector<GuideBattleHero> heros;  // the defenders
};

struct DialogueActor {
  int id = 0;         // its position in the list, from 1
  int actor_pos = 0;  // 1 left, 2 right, 3 middle
  std::string res;
  std::string name;
};

struct DialogueAction {
  std::string type;  // "in", "dark", "light", "out", "hide", or empty for none
  double time = 0;
  std::vector<int> actor_id;
};

struct DialogueLine {
  int actor_id = 0;
  std::string dialogue;
  DialogueAction begin_action;
  DialogueAction end_action;
};

struct DialogueRow {
  int id = 0;
  std::vector<DialogueActor> actor;
  std::vector<DialogueLine> camera;
};

namespace config {

const Table<GuideVillageRow>& guide_building_config();
const Table<GuideBattleRow>& guide_battle_config();
const Table<DialogueRow>& guide_dialogue_config();

}  // namespace config
}  // namespace stockade
