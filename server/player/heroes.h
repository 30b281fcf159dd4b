// A player's heroes.
#pragma once

#include "config/tables/heroes.h"
#include "server/player/player.h"

namespace stockade::server {

inline constexpr int kStartingHeroType = 1;
inline constexpr int kHeroChoiceLevel = 10;  // At which the starting hero gives way to a chosen one.

// Every player has one.
Hero& ownHero(Player& player);
const Hero& ownHero(const Player& player);

const HeroRow& rowOf(const Hero& hero);
int fullHpOf(const Hero& hero);
inline bool isResting(const Hero& hero) { return hero.belonging == HERO_SELF && hero.hp < fullHpOf(hero); }

// At full health. Above the type's top level it is of that level, and a type without a halo gets none.
Hero makeHero(int type, int level, int haloLevel, int stationId);
// A hero that rises a level is healed.
void matchHeroToLevel(Player& player);
void finishHaloWork(Hero& hero);
// With its station.
void removeHero(Player& player, int belonging);

tHero heroRecord(const Player& player, const Hero& hero);

}  // namespace stockade::server
