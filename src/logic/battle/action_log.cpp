/*
 * Turns dropped units and heroes into log entries and cuts the log to a size that can be sent.
 * dropAt fills the fields that both kinds of drop share, and each dropActionOf adds its own.
 */
#include "logic/battle/action_log.h"

#include <algorithm>

#include "logic/objects/character.h"
#include "logic/objects/hero.h"

namespace stockade {
namespace {

// Where and what came down; the rest is the kind's own.
replayAction dropAt(PacketId type, const auto& dropped) {
  const Point tile = dropped.GetCenterGridPosition();
  return {.type = type, .id = dropped.GetId(), .x = tile.x, .y = tile.y};
}

}  // namespace

replayAction dropActionOf(const CLogicCharacter& unit) {
  const ArmyRow& row = unit.GetLogicData();
  replayAction drop = dropAt(C2S_SEND_ARMY, unit);
  drop.armyID = row.id;
  drop.armyType = row.type_id;
  drop.armyLevel = row.lv;
  drop.isDonate = unit.IsDonate();
  return drop;
}

replayAction dropActionOf(const CLogicHero& hero) {
  const HeroRecord& record = hero.GetServerData();
  replayAction drop = dropAt(C2S_SEND_HERO, hero);
  drop.nBelongType = record.BelongType;
  drop.HeroConfigId = record.HeroConfigId;
  drop.HaloConfigId = record.HaloConfigId;
  drop.hp = record.hp;
  drop.Seed1 = record.Seed1;
  drop.Seed2 = record.Seed2;
  drop.Seed3 = record.Seed3;
  return drop;
}

std::vector<replayAction> ActionLog::report() const {
  const auto isDamage = [](const replayAction& action) { return action.type == C2S_DAMAGE_TARGET; };
  const auto others = static_cast<std::ptrdiff_t>(actionsData.size()) - std::ranges::count_if(actionsData, isDamage);
  // With 33000 entries, 500 of them not damage, the room is 32266: the first 32266 damage entries
  // stay and the last 234 go. It is signed because it falls below 0 when the others alone exceed
  // the limit; they are still all copied.
  std::ptrdiff_t roomForDamage = static_cast<std::ptrdiff_t>(kMostReported) - others;

  std::vector<replayAction> copy;
  copy.reserve(std::min(actionsData.size(), kMostReported) + 1);
  for (const replayAction& action : actionsData) {
    // The test for the kind comes first, so that only damage entries use up room.
    if (!isDamage(action) || roomForDamage-- > 0) copy.push_back(action);
  }
  return copy;
}

}  // namespace stockade
