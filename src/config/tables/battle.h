// What a raid costs and how hits are reckoned, and the stages of the campaign.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/table.h"
#include "foundation/geometry.h"

namespace stockade {

// The gold that one opponent search takes.
struct AttackCostRow {
  int hall_lv = 0;
  int cost = 0;
};

struct ParamRow {
  int id = 0;
  std::map<std::string, double> params;
  std::string desc;
};

struct CampaignStageRow {
  int id = 0;
  std::string name;
  int init_gold = 0;  // the loot
  int init_elixir = 0;
  int init_dark_elixir = 0;
  Point ui_pos;              // on the campaign map, y downwards from its top
  std::vector<int> next_id;  // the stages that clearing this one opens
};

namespace config {

const Table<AttackCostRow>& attack_cost();
const Table<ParamRow>& param_config();
const Table<CampaignStageRow>& single_battle_config();

// The least that any hit takes.
double damageFloor();

}  // namespace config
}  // namespace stockade
