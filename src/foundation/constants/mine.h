// The mine cave's foods and heaps.
#pragma once

#include <array>

#include "foundation/geometry.h"

namespace stockade {

enum FoodKind : int {
  FOOD_HOT_BREAD = 1,
  FOOD_BREAD = 2,
  FOOD_DRUMSTICK = 3,
  FOOD_MEAT = 4,
};

enum HeapKind : int {
  MINE_LARGE = 1,
  MINE_MIDDLE = 2,
  MINE_SMALL = 3,
  MINE_FREE = 4,  // A free dig offered by a friend.
};

inline constexpr int BREAD_CDTIME = 1;  // Seconds.

// The player level from which a player has friends' mines, and may give and be given bread.
inline constexpr int MINE_FRIEND_LIMITATION_LV = 20;

// The lower-left corners of the heaps on the mine screen; heap n is at index n - 1.
inline constexpr std::array<Point, 16> mine_coordinate{{
    {403, 584},
    {490, 523},
    {578, 462},
    {665, 401},  //
    {287, 535},
    {380, 470},
    {475, 401},
    {582, 325},  //
    {210, 465},
    {300, 401},
    {392, 340},
    {490, 272},  //
    {130, 401},
    {220, 330},
    {310, 262},
    {397, 201},  //
}};

}  // namespace stockade
