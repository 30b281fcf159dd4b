#include "logic/battle/action_log.h"

#include <algorithm>

#include "logic/objects/character.h"
#include "logic/objects/hero.h"

namespace stockade {

replayAction dropActionOf(const CLogicCharacter& unit) {
  const ArmyRow& row = unit.GetLogicData();
  const Point tile = unit.GetCenterGridPosition();
  return {.type = C2S_SEND_ARMY,
          .id = unit.GetId(),
          .x = tile.x,
          .y = tile.y,
          .armyID = row.id,
          .armyType = row.type_id,
          .armyLevel = row.lv,
          .isDonate = unit.IsDonate()};
}

replayAction dropActionOf(const CLogicHero& hero) {
  const HeroRecord& record = hero.GetServerData();
  const Point tile = hero.GetCenterGridPosition();
  return {.type = C2S_SEND_HERO,
          .id = hero.GetId(),
          .x = tile.x,
          .y = tile.y,
          .nBelongType = record.BelongType,
          .HeroConfigId = record.HeroConfigId,
          .HaloConfigId = record.HaloConfigId,
          .hp = record.hp,
          .Seed1 = record.Seed1,
          .Seed2 = record.Seed2,
          .Seed3 = record.Seed3};
}

std::vector<replayAction> ActionLog::report() const {
  const auto isDamage = [](const replayAction& action) { return action.type == C2S_DAMAGE_TARGET; };
  const auto others = static_cast<std::ptrdiff_t>(actionsData.size()) - std::ranges::count_if(actionsData, isDamage);
  std::ptrdiff_t roomForDamage = static_cast<std::ptrdiff_t>(kMostReported) - others;

  std::vector<replayAction> copy;
  copy.reserve(std::min(actionsData.size(), kMostReported) + 1);
  for (const replayAction& action : actionsData) {
    if (!isDamage(action) || roomForDamage-- > 0) copy.push_back(action);
  }
  return copy;
}

}  // namespace stockade
