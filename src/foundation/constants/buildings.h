// Kinds, sub types and states of the things that stand on a village map.
#pragma once

namespace stockade {

// The state byte of a building record, the state of a home AI and the state of a building's view.
enum ObjectState : int {
  // Sent by the server.
  STATE_NORMAL = 0,
  STATE_CONSTRUCTION = 1,
  STATE_UPGRADING = 2,  // For an obstacle: being removed.
  STATE_DESTROYED = 18,

  // Known to the client only.
  STATE_REMOVE = 3,
  STATE_PRODUCING = 4,
  STATE_FULL = 5,
  STATE_NOT_START = 6,
  STATE_MOVING = 7,
  STATE_BUILDING = 8,
  STATE_SCARE = 9,
  STATE_CLAPHAND = 10,
  STATE_END = 11,
  STATE_SENDUNION = 12,
  STATE_RECEIVEUNION = 13,
  STATE_ATTACKING = 14,
  STATE_BATTLE_END = 15,
};

// The `type` of a building row.
enum BuildingKind : int {
  BUILDING_TYPE_TOWN_HALL = 1,
  BUILDING_TYPE_RESOURCE = 2,
  BUILDING_TYPE_ARMY = 3,
  BUILDING_TYPE_DEFENSE = 4,
  BUILDING_TYPE_WORKER = 5,
  BUILDING_TYPE_NPC = 6,
  BUILDING_TYPE_WALL = 7,
  BUILDING_TYPE_DECOS = 8,
  BUILDING_TYPE_OBSTACLES = 9,
  BUILDING_TYPE_TRAPS = 10,
  BUILDING_TYPE_TOMB = 11,
};

// Whether destroying a building of this kind counts towards a battle's result.
constexpr bool countsInBattle(int kind) { return kind >= BUILDING_TYPE_TOWN_HALL && kind <= BUILDING_TYPE_NPC; }

// The `sub_type` of a building row.
enum BuildingSubType : int {
  FLOOR_TYPE = -1,  // Empty ground, for the map's path finder.
  TOWNHALL_TYPE = 1,
  ELIXIRCOLLECTOR_TYPE = 2,
  ELIXIRSTROAGE_TYPE = 3,
  GOLDMINE_TYPE = 4,
  GOLDSTROAGE_TYPE = 5,
  HUTOFBUILDER_TYPE = 6,
  DARKELIXIRCOLLECTOR_TYPE = 7,
  DARKELIXIRCOLLECTORSTORAGE_TYPE = 8,
  ARMYCAMP_TYPE = 9,
  BARRACKS_TYPE = 10,
  LABORATORY_TYPE = 11,
  SPELLFACTORY_TYPE = 12,
  ALLIANCE_CASTLE_TYPE = 13,  // Level 0 is the ruin.
  TOMBSTONE_TYPE = 14,
  CANNON_TYPE = 15,
  ARCHER_TOWER_TYPE = 16,
  WALL_TYPE = 17,
  WIZARD_TOWER_TYPE = 18,
  AIR_DEFENCE_TYPE = 19,
  MORTAR_TYPE = 20,
  TESLA_TOWER_TYPE = 21,
  MINE_TYPE = 22,
  EJECTOR_TYPE = 23,
  SUPER_BOMB_TYPE = 24,
  AIR_TRAP_TYPE = 25,
  MAGA_AIR_TRAP_TYPE = 26,
  BOW_AIR_TYPE = 27,  // The crossbow's two modes share one town-hall limit.
  BOW_ANY_TYPE = 28,
  HERO_STATION = 29,
  GOBLIN_MAIN_BUILDING_TYPE = 30,  // Stands in for the town hall of a campaign village.

  STONE1_TYPE = 31,
  STONE2_TYPE = 32,
  STONE3_TYPE = 33,
  STONE4_TYPE = 34,
  TRUNK1_TYPE = 35,
  TRUNK2_TYPE = 36,
  TRUNK3_TYPE = 37,
  TRUNK4_TYPE = 38,
  TRUNK5_TYPE = 39,
  TRUNK6_TYPE = 40,
  TRUNK7_TYPE = 41,
  TREASURE_BOX_TYPE = 48,  // An obstacle that is opened rather than removed.

  FIRE_TORCH = 49,
  WHITE_FLAG = 50,
  MUM_THICK = 51,
  SUNFLOWER_THICK = 52,
  WINDMILL = 53,
  MASS_FLAG = 54,
  ORDER_FLAG = 55,
  NATIONAL_FLAG = 56,
  VESTIGE = 57,
  BLACK_KNIGHT = 58,
  SKELETON = 59,
  BARBARIAN_STONE = 60,

  // The shop raises the price of these two traps with each one owned.
  AIR_HUMAN_BOMB = 61,
  VIP_MIYA_BOMB = 62,
};

// The id of the building row of a sub type at a level.
constexpr int buildingRowId(int subType, int level) { return 10000 + (subType - 1) * 100 + level; }

}  // namespace stockade
