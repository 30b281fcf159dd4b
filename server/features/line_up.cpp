/*
 * Turns stored players into what a battle is fought with. A raid is begun with the attacker's side
 * alone and opened once the caller has filled in the rest; opening saves it before the client
 * hears of it. The village and the army, heroes, stars and blessings are built as fresh copies
 * from const players, so these builders change neither side.
 */
#include "server/features/line_up.h"

#include <fmt/format.h>

#include "foundation/constants/stars.h"
#include "server/features/settlement.h"
#include "server/player/army.h"
#include "server/player/heroes.h"
#include "server/player/heroes_wishes.h"
#include "server/player/records.h"
#include "server/player/village.h"
#include "server/world/presets.h"

namespace stockade::server {
namespace {

constexpr double kShareOfStorages = 0.2;
constexpr double kShareOfCollectors = 0.5;
constexpr int kHighestSeed = 30000;
constexpr int kLevelsPerBlessingTab = 5;  // Tab n opens at level 5n.

// Rounds towards zero, so a small amount may yield nothing: a fifth of 4 is 0, of 9 is 1.
int shareOf(int amount, double share) { return static_cast<int>(amount * share); }

}  // namespace

Raid beginRaid(Exchange& exchange) {
  // Comes first, so that the hero's fitness and the attacker's side are read after the last battle
  // is settled.
  endRaid(exchange);
  const Player& attacker = exchange.player();
  return {.startTime = exchange.now(),
          .sign = fmt::format("{:016x}", exchange.random().next()),
          .hasOwnHero = !isResting(ownHero(attacker)),
          .battle = {.attacker = sideOf(attacker)}};
}

void openRaid(Exchange& exchange, const Raid& raid) {
  // Robots stand for any number of raids at once.
  if (raid.defenderId() != 0 && !isRobot(raid.defenderId()))
    endUndroppedRaids(exchange, raid.defenderId(), Comer::kAttacker);
  // Saved only after the defender's older raids are ended, so that sweep cannot meet this one in
  // the store.
  exchange.store().save(raid);
  exchange.send(BattleSignPush{raid.sign});
  // The start time doubles as the battle's id; a raid with a stage gets none.
  if (raid.stageId == 0) exchange.send(BattleIdReply{raid.startTime});
}

ReplaySide sideOf(const Player& player) {
  return {.playerId = player.id, .level = player.level, .name = player.profile.name, .photoInfo = photoOf(player)};
}

BattleVillage battleVillageOf(const Player& defender) {
  const std::map<int, int> gold = shareOut(defender, COST_GOLD);
  const std::map<int, int> elixir = shareOut(defender, COST_ELIXIR);
  const std::map<int, int> darkElixir = shareOut(defender, COST_DARKELIXIR);
  BattleVillage village;
  for (const Building& building : defender.buildings) {
    const BuildingRow& row = building.row();
    const int id = building.id;
    // Tested before the state, so the hall is listed even when destroyed. Its lookups use at(),
    // which throws unless the gold and elixir shares both have an entry for it.
    if (row.sub_type == TOWNHALL_TYPE) {
      // All that a hall is said to hold can be robbed.
      village.hall = {row.level,
                      id,
                      building.x,
                      building.y,
                      shareOf(gold.at(id), kShareOfStorages),
                      shareOf(elixir.at(id), kShareOfStorages),
                      id};
    } else if (building.state != STATE_DESTROYED && row.type != BUILDING_TYPE_TOMB) {
      const int stored = valueOr(gold, id, 0) + valueOr(elixir, id, 0);
      const auto [product, produced] = yieldOf(building);
      // With 1000 stored and 301 produced, 200 + 150 = 350 can be robbed, while the total told is
      // 1301 plus any dark elixir.
      const int robbable =
          shareOf(stored, kShareOfStorages) + (product == COST_DARKELIXIR ? 0 : shareOf(produced, kShareOfCollectors));
      const int state = row.type == BUILDING_TYPE_OBSTACLES ? STATE_NORMAL : building.state;
      village.buildings.push_back({row.sub_type, row.level, id, building.x, building.y, robbable,
                                   stored + produced + valueOr(darkElixir, id, 0), state, id});
    }
  }
  return village;
}

std::vector<AttackUnit> armyOf(const Player& player) {
  std::vector<AttackUnit> army;
  for (const auto& [type, count] : forcesOf(player)) army.push_back({unitRow(player, type).id, count});
  return army;
}

std::vector<tHero> heroesOf(const Player& player, Random& random) {
  std::vector<tHero> heroes;
  for (const Hero& hero : player.heroes) {
    if (isResting(hero)) continue;
    tHero& record = heroes.emplace_back(heroRecord(player, hero));
    // Both ends are included. Resting heroes are skipped earlier and draw no seeds.
    for (int* seed : {&record.Seed1, &record.Seed2, &record.Seed3}) *seed = random.between(1, kHighestSeed);
  }
  return heroes;
}

std::vector<tStar> wornStarsOf(const Player& player) {
  std::vector<tStar> worn;
  for (const OwnedStar& star : player.stars.owned) {
    if (star.equipType != EQUIP_STAR_TYPE_NONE) worn.push_back({star.rowId, star.equipType});
  }
  return worn;
}

std::vector<int> blessingsOf(const Player& player) {
  std::vector<int> blessings;
  for (const tWish& wish : wishesOf(player)) {
    // ObjId serves as the tab number: level 12 opens tabs 1 and 2, while tab 3 waits for 15.
    if (player.level >= kLevelsPerBlessingTab * wish.ObjId) blessings.push_back(wish.WishId);
  }
  return blessings;
}

BattleBonuses bonusesOf(const Player& attacker, const Player& defender) {
  // Filled by position, the attacker before the defender in each pair; swapping them would still
  // compile.
  return {wornStarsOf(attacker), wornStarsOf(defender), blessingsOf(attacker), blessingsOf(defender)};
}

}  // namespace stockade::server
