// Lucky stars, and the stargazers who divine them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/table.h"
#include "config/tables/resources.h"

namespace stockade {

inline constexpr int kMisfortuneStarId = 251;
inline constexpr int kExperienceStarId = 252;  // good only for merging

struct StarBonus {
  int effectType = 0;      // a StarEffect
  double effectRatio = 0;  // attack speed is a period, so faster is negative

  bool operator==(const StarBonus&) const = default;
};

// A star's effect as its row writes it: either item may be missing or no number.
struct StarLuckEffect {
  std::optional<int> effectType;
  std::optional<double> effectRatio;

  // What the star gives: nothing without a type, and no raise when the ratio is not written.
  std::optional<StarBonus> bonus() const {
    if (!effectType) return std::nullopt;
    return StarBonus{*effectType, effectRatio.value_or(0)};
  }

  bool operator==(const StarLuckEffect&) const = default;
};

// The levels of one star have consecutive ids.
struct StarRow {
  int id = 0;
  std::string name;
  int lv = 0;
  int color = 0;     // its grade, 0 to 6
  std::string icon;  // its sheet under "effects/"; the name up to the "." also begins its frames
  StarLuckEffect effect;
  int equip_group = 0;  // one kind of target takes one star of a group; 0 cannot be equipped
  int up_exp = 0;       // to the next id; 0 at the top level
  int init_exp = 0;     // what it gives when merged into another
  int worth_point = 0;  // its price in star points; 0 when it is not sold
};

struct StargazerRow {
  int id = 0;
  std::string name;
  ResourceMap price;  // gold; empty for one who takes gems
  int cost_gem = 0;
};

// A star's row and its experience: toward the next level, and all that it has taken in.
struct StarExperience {
  int rowId = 0;
  int exp = 0;
  int accExp = 0;
};

namespace config {

const Table<StarRow>& star_luck_config();

// `kept` after taking in `other`: all that the other had taken in, and what its own row gives. Experience beyond the
// top level is lost.
StarExperience absorbed(StarExperience kept, const StarExperience& other);
const Table<StargazerRow>& stargazer_config();

// Reads the first group of "[{3,0.36}]"; "[]" is an empty record.
StarLuckEffect parseStarBonus(std::string_view text);

}  // namespace config
}  // namespace stockade
