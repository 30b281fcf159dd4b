// How grand a building is. All kinds climb the same ladder of materials, from timber to marble and gold.
#pragma once

#include "solid/material.h"

namespace stockade::art {

inline constexpr Rgba kWood = 0xdba05a;
inline constexpr Rgba kDarkWood = 0x94602f;
inline constexpr Rgba kStraw = 0xf0c65a;
inline constexpr Rgba kCanvas = 0xfff2d4;
inline constexpr Rgba kEarth = 0xc4a468;
inline constexpr Rgba kRock = 0xa9a8a6;
inline constexpr Rgba kLeaf = 0x4fae38;
inline constexpr Rgba kRed = 0xe8483a;
inline constexpr Rgba kBlue = 0x3a86e6;
inline constexpr Rgba kHollow = 0x2a1c1c;
inline constexpr Rgba kElixir = 0xee55d2;
inline constexpr Rgba kDarkElixir = 0x3b2466;
inline constexpr Material kGold = metal(0xf2ae1e);
inline constexpr Material kCopper = metal(0xd4763a);
inline constexpr Material kIron = metal(0x66707f);
inline constexpr Material kSteel = metal(0xaebccb);

enum Tier : int { kTimber, kSandstone, kGranite, kLimestone, kSlate, kMarble };

struct Grade {
  int level;
  Tier tier;
  Material masonry;
  Material coping;  // Ledges, battlements and steps.
  Material trim;    // Bands, frames and finials.
  Material paving;
  Rgba gem;
  int rung = 0;      // Levels below this one in the same tier.
  bool top = false;  // The kind's last level.

  static Grade of(int level, Tier tier);

  bool from(int firstLevel) const { return level >= firstLevel; }
  // Thatch at first, then tiles in the kind's own colour.
  Material roofing(Rgba color) const { return level == 1 && tier == kTimber ? thatch(kStraw) : shingles(color); }
};

inline Grade Grade::of(int level, Tier tier) {
  const Grade ladder[] = {{level, tier, boards(kWood), kWood.darker(0.12f), kDarkWood, speckled(kEarth), 0xffd45e},
                          {level, tier, bricks(0xe2bd84), 0xf0d6a4, kDarkWood, cobbles(0xcdb48a), 0xffd45e},
                          {level, tier, bricks(0xb4bac2), 0xd3d7dc, kIron, cobbles(0xb9b6ac), 0xff8a3c},
                          {level, tier, bricks(0xf3e6c6), 0xc9b99c, kCopper, cobbles(0xb0b4ba), 0x5fe08a},
                          {level, tier, bricks(0x6d789a), 0x98a2c0, kGold, cobbles(0x9a9eb0), 0xd36bff},
                          {level, tier, bricks(0xfbfaf6, 0.32f), 0xdfe8f4, kGold, bricks(0x8fa6c8, 0.34f), 0x4fe3ff}};
  return ladder[tier];
}

}  // namespace stockade::art
