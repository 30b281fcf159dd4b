/*
 * Makes, levels and removes heroes and writes the record that is sent of one. A hero keeps its
 * type and level only as the id of its table row, and its full health follows from that, so both
 * makeHero and matchHeroToLevel take the row from bestRowUpTo before they set health. removeHero
 * takes away the station building along with the hero.
 */
#include "server/player/heroes.h"

#include <algorithm>

#include "config/tables/army.h"
#include "server/player/village.h"
#include "server/refusal.h"

namespace stockade::server {
namespace {

// Steps down to the nearest level that has a row: with rows up to 40, level 45 gives 40. A type
// without a row at or below the level is refused.
const HeroRow& bestRowUpTo(int type, int level) {
  while (level > 0 && !global::getHeroConfigByTypeAndLevel(type, level)) --level;
  refuseUnless(level > 0, "there is no such hero");
  return *global::getHeroConfigByTypeAndLevel(type, level);
}

}  // namespace

Hero& ownHero(Player& player) { return *std::ranges::find(player.heroes, HERO_SELF, &Hero::belonging); }

const Hero& ownHero(const Player& player) { return *std::ranges::find(player.heroes, HERO_SELF, &Hero::belonging); }

const HeroRow& rowOf(const Hero& hero) { return config::hero_config().at(hero.rowId); }

int fullHpOf(const Hero& hero) { return config::heroFullHp(hero.rowId); }

Hero makeHero(int type, int level, int haloLevel, int stationId) {
  const HeroRow& row = bestRowUpTo(type, level);
  const HaloRow* halo = global::getHaloConfigByTypeAndLevel(row.halo_type, haloLevel);
  Hero hero{.rowId = row.id, .haloId = halo ? halo->id : 0, .stationId = stationId};
  hero.hp = fullHpOf(hero);
  return hero;
}

void matchHeroToLevel(Player& player) {
  Hero& hero = ownHero(player);
  const int rowId = bestRowUpTo(rowOf(hero).type, player.level).id;
  // Health is refilled only when the row changes, so a wounded hero already at its type's top
  // stays wounded.
  if (std::exchange(hero.rowId, rowId) != rowId) hero.hp = fullHpOf(hero);
}

void finishHaloWork(Hero& hero) {
  const HaloRow& halo = config::halo_config().at(hero.haloId);
  hero.haloId = global::getHaloConfigByTypeAndLevel(halo.type, halo.lv + 1)->id;
  hero.haloWorkLeft = 0;
}

void removeHero(Player& player, int belonging) {
  const auto found = std::ranges::find(player.heroes, belonging, &Hero::belonging);
  if (found == player.heroes.end()) return;
  // The station goes first, as erasing the hero ends the iterator that names it.
  removeBuilding(player, found->stationId);
  player.heroes.erase(found);
}

tHero heroRecord(const Player& player, const Hero& hero) {
  const bool bearsOwnersName = hero.belonging == HERO_SELF && !player.profile.name.empty();
  const std::string& name = !hero.name.empty() ? hero.name : bearsOwnersName ? player.profile.name : rowOf(hero).name;
  return {.Name = name,
          .BelongType = hero.belonging,
          .HeroConfigId = hero.rowId,
          .HaloConfigId = hero.haloId,
          .hp = static_cast<int>(hero.hp),
          .RemainingUpHaloTime = wholeSeconds(hero.haloWorkLeft),
          .HeroBuildingId = hero.stationId,
          .VipLv = player.vipLevel};
}

}  // namespace stockade::server
