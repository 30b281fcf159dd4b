/*
 * Turns one blow into lost hit points, loot, deaths and score. The damage type decides who is hit,
 * each victim adds its entry to a shared record, and the record goes to the recorder once all are
 * dealt with. A building that falls is scored before it is reported dead.
 */
#include "village/older/battle_ai/battle_hits.h"

#include <algorithm>

#include "logic/objects/game_object.h"
#include "session/battle/battle_state.h"
#include "session/player/player.h"
#include "village/older/battle_ai/attacker.h"
#include "village/older/map_queries.h"
#include "village/older/replay_data_orgnizer.h"
#include "village/view_model/vm_base.h"

namespace stockade {
namespace {

TargetEffect effectAt(const obj_t& obj) {
  const Point tile = obj.isBuilding() ? toPoint(obj.origin()) : obj.tile;
  return {tile.x, tile.y};
}

void rob(int& stored, int& loot, double damage, double hpBefore) {
  // The share is of what is left, measured against the hit points before this blow. From 1000 in a
  // building of 100 hit points, a blow of 50 takes 500, a further 25 takes half of the remaining
  // 500, and the last blow takes all the rest.
  const int amount = calcRobbedAmount(std::max(stored, 0), damage, hpBefore);
  stored -= amount;
  loot += amount;
}

}  // namespace

int calcRobbedAmount(int stored, double damage, double hpBefore) {
  return static_cast<int>(stored * (damage / hpBefore));
}

void BattleHits::objAtk(const ai_attacker_t& attacker, obj_t& target) {
  TargetEffects record;
  switch (attacker.row().damage_type) {
    case DAMAGE_SINGLE:
      objAAtkB(attacker, target, record);
      break;
    case DAMAGE_RANGE:
      for (obj_t* victim : victimsAround(attacker, target.getTilePos())) objAAtkB(attacker, *victim, record);
      break;
    case DAMAGE_UPSPRING:
      objUpspring(attacker, record);
      break;
    default:
      fail("Unsupport damage type!");
  }
  recorder_.damage(attacker.self(), std::move(record));
  // A shot may land after its shooter has died, so the attacker is reported dead only if it is not
  // gone yet.
  if (attacker.row().is_damage_self && !attacker.self().isGone()) land_.objects().onObjDead(attacker.self());
}

std::vector<obj_t*> BattleHits::victimsAround(const ai_attacker_t& attacker, Point centre) const {
  std::vector victims =
      getObjsInCircle(land_, centre, attacker.row().damage_range.value_or(0), attacker.targetSoldiers());
  // Those without armyConfig are left out because favours and housing space are read from it
  // later.
  std::erase_if(victims, [](const obj_t* victim) { return victim->isGone() || !victim->armyConfig; });
  return victims;
}

void BattleHits::objUpspring(const ai_attacker_t& attacker, TargetEffects& record) {
  int capacity = attacker.row().max_space.value_or(0);
  require(capacity > 0, "No space to spring up!");
  // The circle lies around the attacker, not around the target that set it off.
  std::vector victims = victimsAround(attacker, attacker.self().getTilePos());
  std::ranges::stable_sort(victims, {}, [](const obj_t* victim) { return victim->armyConfig->housing_space; });
  for (obj_t* victim : victims) {
    capacity -= victim->armyConfig->housing_space;
    // The victims are sorted by size, so after the first that does not fit no later one can. With
    // a capacity of 10 and sizes 1, 5 and 5, the room left goes 9, 4, -1: two are thrown.
    if (capacity < 0) return;
    record[victim->id()] = effectAt(*victim);
    land_.objects().onObjDead(*victim);
  }
}

void BattleHits::objAAtkB(const ai_attacker_t& attacker, obj_t& target, TargetEffects& record) {
  const double hpBefore = target.hp;
  // One that has already fallen must not be counted or reported dead twice, and the loot share
  // divides by this value.
  if (hpBefore <= 0) return;
  const double strength = attacker.row().damage * attacker.favourFor(target).damage_factor;
  (record[target.id()] = effectAt(target)).hp = -strength;

  // A blow of 50 against 30 hit points counts as 30, so they stop at zero, while the record keeps
  // the full 50. A healer's strength is negative and passes through the minimum, so the
  // subtraction raises the hit points.
  const double damage = std::min(strength, hpBefore);
  target.hp -= damage;
  target.vm().beHurt(damage);
  if (damage > 0 && target.isBuilding()) {
    rob(target.data().gold_stored, global::g_mainPlayer.robbedGold_, damage, hpBefore);
    rob(target.data().elixir_stored, global::g_mainPlayer.robbedElixir_, damage, hpBefore);
  }
  if (target.hp > 0) return;
  if (target.isTargetBuilding()) countFall(target);
  land_.objects().onObjDead(target);
}

// The map still counts the building that is falling.
void BattleHits::countFall(const obj_t& building) {
  const int standing = land_.objects().targetBuildingCount();
  if (!battleTargetBuildingCount_) battleTargetBuildingCount_ = standing;
  // With 10 at the first fall and 8 still counted now, the falling one included, 3 are destroyed,
  // which makes 30 percent.
  const int destroyed = *battleTargetBuildingCount_ - standing + 1;
  // Scaled before it is divided: the share divided first comes to 56.99999999999999 for 57 of 100, which the end of
  // the battle cuts to 56, a share the player never reached.
  const double percent = 100.0 * destroyed / *battleTargetBuildingCount_;
  global::battleDamagePercent_ = percent;

  // Each flag yields its star once, but a single fall can earn several, as when the last building
  // is the town hall.
  const auto award = [](bool& awarded, bool isEarned) {
    if (isEarned && !std::exchange(awarded, true)) ++global::battleStarCount_;
  };
  award(isTownHallDestroy_, building.is(TOWNHALL_TYPE) || building.is(GOBLIN_MAIN_BUILDING_TYPE));
  award(isHalfBuildingsDestroy_, percent >= 50);
  // The exact comparison holds, since 100.0 * n / n comes to 100 for any whole n above zero.
  award(isAllBuildingsDestroy_, percent == 100);
}

}  // namespace stockade
