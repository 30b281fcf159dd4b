// Lucky stars and the goddess's blessings.
#pragma once

#include <array>

namespace stockade {

// What a star is equipped on.
enum EquipStarType : int {
  EQUIP_STAR_TYPE_NONE = 0,
  EQUIP_STAR_TYPE_BUILDING = 1,
  EQUIP_STAR_TYPE_ARMY = 2,
  EQUIP_STAR_TYPE_HERO = 3,
};

enum StarEffect : int {
  STAR_EFFECT_DAMAGE_VALUE = 1,
  STAR_EFFECT_DEFENSE_VALUE = 2,
  STAR_EFFECT_HEALTH_POINT = 3,
  STAR_EFFECT_DAMAGE_SPEED = 4,
  STAR_EFFECT_MOVE_SPEED = 5,
};

// The four ways of making a wish.
enum LadyCommType : int {
  LADY_COMM_TYPE_1 = 1,
  LADY_COMM_TYPE_2 = 2,
  LADY_COMM_TYPE_3 = 3,
  LADY_COMM_TYPE_4 = 4,
};

inline constexpr int DAILY_FREE_WISH_COUNT = 5;

// The hero levels that open a target's four holes, in order; 0 for a hole that the target does not have.
constexpr std::array<int, 4> starHoleLevels(int equipType) {
  switch (equipType) {
    case EQUIP_STAR_TYPE_HERO:
      return {15, 25, 35, 45};
    case EQUIP_STAR_TYPE_ARMY:
      return {20, 30, 40, 50};
    case EQUIP_STAR_TYPE_BUILDING:
      return {25, 35, 45, 0};
    default:
      return {};
  }
}

// How many of a target's holes, from the first, the hero's level has opened.
constexpr int openStarHoles(int heroLevel, int equipType) {
  int open = 0;
  for (const int level : starHoleLevels(equipType)) open += level > 0 && heroLevel >= level ? 1 : 0;
  return open;
}

// The gems that open the next row of the star bag, with this many rows open. The third row costs the same as any
// before it would.
constexpr int starRowPrice(int openRows) {
  constexpr int kCheapRowPrice = 200;
  constexpr int kLastRowPrice = 400;
  return openRows >= 3 ? kLastRowPrice : kCheapRowPrice;
}

}  // namespace stockade
