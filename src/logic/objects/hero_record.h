// A hero's record as the simulation and its presentation share it: the server's fields with the rows that they name.
#pragma once

#include <memory>

#include "config/tables/army.h"
#include "config/tables/heroes.h"
#include "protocol/village/hero.h"

namespace stockade {

struct HeroRecord : tHero {
  int id = 0;
  bool bIsEnemy = false;
  const HeroRow* configData = nullptr;
  const ArmyRow* armyConfig = nullptr;
  const TalentRow* talent = nullptr;  // The starting hero has none.

  // Set when the hero has fallen and is revived from this record, with hit points that need not be whole.
  bool bIsCreateByRelive = false;
  double reliveHp = 0;

  // Makes it a hero of that row. A ScriptError when that row, its army row or its talent does not exist.
  void setHeroConfig(int heroConfigId);
};

using HeroRecordPtr = std::shared_ptr<HeroRecord>;

// The id's sign gives the side.
HeroRecordPtr makeHeroRecord(const tHero& hero, int id);

}  // namespace stockade
