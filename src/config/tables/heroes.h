// Heroes by kind and level, with their talents and halos, and the goddess's blessings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/table.h"
#include "config/tables/resources.h"

namespace stockade {

struct HeroRow {
  int id = 0;
  int type = 0;  // 1 the starting hero (to level 10), 2 attack, 3 defence, 4 assist, 5 speed (to level 100)
  int lv = 0;
  std::string name;
  int army_id = 0;
  int halo_type = 0;    // 0 for none; also the id of that halo's first level
  int talent_type = 0;  // 0 for none
};

// A change of one attribute for a whole side.
struct SideEffect {
  int nType = 0;                 // a StarEffect
  std::optional<int> nDstType;   // 1 the owner's side, 2 the other
  std::optional<double> nValue;  // a fraction; attack speed is a period, so faster is negative

  bool operator==(const SideEffect&) const = default;
};

struct HaloRow {
  int id = 0;
  int type = 0;  // 1 attack, 2 defence, 3 assistance
  int lv = 0;
  std::string description;   // title, "：", body
  ResourceMap upgrade_cost;  // from this level to the next
  int upgrade_time = 0;      // seconds
  std::vector<SideEffect> effect;
};

struct TalentRow {
  int id = 0;
  std::string description;

  // {1, critical chance, critical rate}, {2, hit-point share, seconds invulnerable, uses} or
  // {3, hit-point share on revival, revivals}.
  std::vector<double> effect;
};

struct WishRow {
  int id = 0;
  int type = 0;  // the blessing slot, 1 to 3
  int lv = 0;
  int up_exp = 0;        // fills this level
  int need_hero_lv = 0;  // the player level that this level needs
  std::string description;
  std::vector<SideEffect> effect;
};

// One way of wishing. Each wish gives `exp`, or with chance `ratioN` that many `timeN` over.
struct WishCommunionRow {
  int type = 0;  // a LadyCommType
  int cost = 0;  // gold for type 2, gems for type 3
  int exp = 0;
  double ratio1 = 0;
  double ratio2 = 0;
  int time1 = 0;
  int time2 = 0;
};

namespace config {

const Table<HeroRow>& hero_config();
const Table<HaloRow>& halo_config();
const Table<TalentRow>& talent_config();
const Table<WishRow>& wish_config();
const Table<WishCommunionRow>& wish_comm_config();

// The hit points of a hero of that row at full health. A ScriptError when there is no such hero.
int heroFullHp(int heroRowId);

// Reads "[{1,1,0.05},{4,1,-0.02}]"; a group that is not three numbers without blanks is a DataError.
std::vector<SideEffect> parseSideEffects(std::string_view text);

}  // namespace config

namespace global {

// Null when there is no such row, as above the top level.
const HeroRow* getHeroConfigByTypeAndLevel(int type, int level);
const HaloRow* getHaloConfigByTypeAndLevel(int type, int level);
const WishRow* getWishConfigByTypeAndLv(int type, int level);

}  // namespace global
}  // namespace stockade
