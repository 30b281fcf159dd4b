// The record of a hero, at home and in battle.
#pragma once

#include <string>

namespace stockade {

// How a hero came to a village; a village has at most one of each.
enum HeroBelongType : int {
  HERO_SELF = 1,
  HERO_CALL = 2,  // A clan member's.
  HERO_GOODS = 3,
  HERO_BUY = 4,
};

struct tHero {
  std::string Name;
  int BelongType = HERO_SELF;
  int HeroConfigId = 0;
  int HaloConfigId = 0;
  int hp = 0;
  int RemainingUpHaloTime = 0;  // Seconds left of a halo upgrade.
  int HeroBuildingId = 0;       // The station's id in its owner's village.
  int VipLv = 0;
  // Seeds of the skill generators; 0 at home.
  int Seed1 = 0;
  int Seed2 = 0;
  int Seed3 = 0;

  void homeLayout(auto& wire) {
    wire.str(Name);
    wire.i8(BelongType);
    wire.i16(HeroConfigId);
    wire.i16(HaloConfigId);
    wire.i32(hp);
    wire.i32(RemainingUpHaloTime);
    wire.i32(HeroBuildingId);
    wire.i8(VipLv);
  }

  void layout(auto& wire) {
    homeLayout(wire);
    wire.i32(Seed1);
    wire.i32(Seed2);
    wire.i32(Seed3);
  }

  bool operator==(const tHero&) const = default;
};

}  // namespace stockade
