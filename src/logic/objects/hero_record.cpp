/*
 * Makes a hero's record from the server's fields and points it at its rows in the config tables.
 */
#include "logic/objects/hero_record.h"

namespace stockade {
namespace {

constexpr int kStartingHeroType = 1;

}  // namespace

void HeroRecord::setHeroConfig(int heroConfigId) {
  configData = &config::hero_config().at(heroConfigId);
  armyConfig = &config::army_config().at(configData->army_id);
  talent = configData->type == kStartingHeroType ? nullptr : &config::talent_config().at(configData->talent_type);
  HeroConfigId = heroConfigId;
}

HeroRecordPtr makeHeroRecord(const tHero& hero, int id) {
  // Id 7 gives an enemy, ids 0 and -7 a defender.
  auto record = std::make_shared<HeroRecord>(HeroRecord{hero, id, id > 0});
  record->setHeroConfig(hero.HeroConfigId);
  return record;
}

}  // namespace stockade
