// Troops, spells, heroes and villagers, and the ways they deal damage.
#pragma once

namespace stockade {

// The `type_id` of an army row.
enum UnitType : int {
  ARMY_BARBARIAN = 1,
  ARMY_ARCHER = 2,
  ARMY_GOBLIN = 3,
  ARMY_GIANT = 4,
  ARMY_WALLBREAKER = 5,
  ARMY_BALLOON = 6,
  ARMY_WIZARD = 7,
  ARMY_HEALER = 8,
  ARMY_DRAGON = 9,
  ARMY_IRONCLAD = 10,

  // In the order of the hero table's `type` 1 to 5.
  ARMY_NORMAL_HERO = 42,
  ARMY_ATK_HERO = 43,
  ARMY_DEF_HERO = 44,
  ARMY_ASSIST_HERO = 45,
  ARMY_SPD_HERO = 46,

  ARMY_MORTAR_MAN = 50,         // The guard who works a mortar.
  HIDDEN_PYLON_ARMY_TYPE = 51,  // The body of the hidden tower, which has no guard area.

  ARMY_MINER = 95,
  ARMY_VILLAGER = 97,
  ARMY_BUILDER = 98,
  ARMY_ALLIANCE_CASTLE = 99,  // The clan castle's troops, dropped as one bundle.

  ARMY_SPELL_START = 101,
  ARMY_SPELL_LIGHTNING = 101,
  ARMY_SPELL_CURE = 102,
  ARMY_SPELL_WILD = 103,
  ARMY_SPELL_JUMP = 104,
};

constexpr bool isTroopType(int type) { return type >= ARMY_BARBARIAN && type <= ARMY_IRONCLAD; }
constexpr bool isHeroType(int type) { return type >= ARMY_NORMAL_HERO && type <= ARMY_SPD_HERO; }
constexpr bool isSpellType(int type) { return type >= ARMY_SPELL_LIGHTNING && type <= ARMY_SPELL_JUMP; }

// The army rows of the figures that never fight.
inline constexpr int kMinerArmyId = 995;
inline constexpr int kVillagerArmyId = 997;
inline constexpr int kBuilderArmyId = 998;

// The `npctype` of a figure at home, which picks its AI.
enum NpcKind : int {
  NPC_IDLER = 1,
  NPC_CAMPSOLDIER = 2,
  NPC_SENDSOLDIER = 3,
  NPC_RECEIVESOLDIER = 4,
  NPC_WORKERMAN = 5,
};

// A hero's rest from no hit points to all, in seconds.
inline constexpr double kHeroFullRestSeconds = 960;

// The `damage_type` of an army row; 4 to 7 are the spells' skills.
enum DamageType : int {
  DAMAGE_SINGLE = 1,
  DAMAGE_RANGE = 2,
  DAMAGE_UPSPRING = 3,
};

}  // namespace stockade
