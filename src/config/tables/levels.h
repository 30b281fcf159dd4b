// The player's levels, and the panels that announce what a level opens.
#pragma once

#include <optional>
#include <string>

#include "config/table.h"

namespace stockade {

struct PlayerLevelRow {
  int lv = 0;
  int up_exp = 0;  // to the next level
};

struct TownLevelRow {
  int townLv = 0;
  int powerLimit = 0;
  int player_lv_limit = 0;  // the highest player level that this town hall allows
};

struct PromptRow {
  int id = 0;
  std::string content;  // a title, or a feature's name
  std::string prompt;   // the line at the foot of the panel
};

namespace config {

const Table<PlayerLevelRow>& upexp();
const Table<TownLevelRow>& power_limit();
const Table<PromptRow>& game_prompt();

}  // namespace config

namespace global {

// The highest player level at a town-hall level; absent for an unknown one.
std::optional<int> town_level_limit_hero(int townHallLevel);

}  // namespace global
}  // namespace stockade
