// The player's own hero, while the own home shows it.
#pragma once

#include "village/land/land.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/game_state_control.h"

namespace stockade {

inline CGameHero* ownHero() {
  land_t* home = land_t::homeLand();
  return home ? home->control().GetMyHero() : nullptr;
}

// Its halo, rest and choice; null without it.
inline HeroServices* ownHeroServices() {
  CGameHero* hero = ownHero();
  return hero ? hero->services() : nullptr;
}

}  // namespace stockade
