// The village map's measures, the game's pace and the modes in which a map is shown.
#pragma once

namespace stockade {

// In tiles. The map is square, and at most 100 wide because cells are keyed x * 100 + y.
inline constexpr int MAP_WIDTH_IN_GRASS = 44;
inline constexpr int MAP_HEIGHT_IN_GRASS = 44;

// In pixels.
inline constexpr int GRASS_CELL_WIDTH = 56;
inline constexpr int GRASS_CELL_HEIGHT = 42;
inline constexpr int OBJ_CELL_WIDTH = 56;
inline constexpr int OBJ_CELL_HEIGHT = 42;
inline constexpr double POINT_IN_CELL_PRECISION = 0.5;
inline constexpr int AIR_OFFSET = 60;  // How high flying units are drawn.

// The tables give minimum ranges and trigger radii in this many units per tile.
inline constexpr int BASE_GRID_PIXELS = 100;

// The scale at which building art is drawn on the map: close to 2/3, but not the same.
inline constexpr double BUILDING_SCALE_VALUE = 2731.0 / 4096.0;

// In tiles: distances this close count as equal, and how far a wall breaker looks along a wall.
inline constexpr double AI_DIS_TOLERATE = 0.5;
inline constexpr int AI_WALL_BREAKER_EXTEND_NUM = 8;

inline constexpr int ONE_SECOND_FRAMES = 25;  // Frames in a nominal second of effects and battles.
inline constexpr double TICK_FRAMES = 2.5;    // Frames per logic tick.
inline constexpr int GS_HEART_INTER = 10;     // Seconds between heartbeats to the game server.

enum VillageMode : int {
  VILLAGEMODE_HOME = 1,
  VILLAGEMODE_VISIT = 2,
  VILLAGEMODE_BATTLE = 3,
  VILLAGEMODE_REPLAY = 4,
};

enum BattleMode : int {
  BATTLE_MODE_PVE = 1,
  BATTLE_MODE_PVP = 2,
  BATTLE_MODE_ARENA = 3,
};

// Flags of the loot and damage entries in a battle's action log.
enum BattlePropType : int {
  BATTLE_PROP_TYPE_GOLD_ADD = 1,
  BATTLE_PROP_TYPE_ELIXIR_ADD = 2,
  BATTLE_PROP_TYPE_DELIXIR_ADD = 3,
  BATTLE_PROP_TYPE_HP_ADD = 4,
  BATTLE_PROP_TYPE_HP_REDUCE = 5,
  BATTLE_PROP_TYPE_ATTACK_ADD = 6,
  BATTLE_PROP_TYPE_ATTACK_REDUCE = 7,
};

}  // namespace stockade
