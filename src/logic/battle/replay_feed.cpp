#include "logic/battle/replay_feed.h"

#include <utility>

#include "logic/avatar.h"
#include "logic/objects/hero.h"

namespace stockade {

ReplayFeed::ReplayFeed(CLogicAvatar& avatar, const std::vector<replayAction>& log) : avatar_(avatar) {
  for (const replayAction& action : log) {
    if (action.type == C2S_SEND_ARMY || action.type == C2S_SEND_HERO) {
      m_tSendArmyActions.emplace_back(action).played = false;
    }
  }
}

void ReplayFeed::ProcessReplayArmy(const std::function<void()>& beforeFirstDrop) {
  const int now = avatar_.GetTickMgr().GetTotalTime();
  if (!m_nReplayerStartTick) m_nReplayerStartTick = now;
  for (replayAction& drop : m_tSendArmyActions) {
    if (drop.played || drop.time > now - *m_nReplayerStartTick) continue;
    // Marked first, so that a drop which fails is not tried again on every tick.
    drop.played = true;
    if (!std::exchange(start_relay, true)) beforeFirstDrop();
    drop.type == C2S_SEND_ARMY ? playSendArmy(drop) : playSendHero(drop);
  }
}

void ReplayFeed::playSendArmy(const replayAction& drop) const {
  const ArmyRow& row =
      drop.armyID != 0 ? config::army_config().at(drop.armyID) : config::getArmyConfig(drop.armyType, drop.armyLevel);
  avatar_.spawner().spawnSoldier(avatar_, row, {drop.id}, {drop.x, drop.y});
}

void ReplayFeed::playSendHero(const replayAction& drop) const {
  const tHero hero{.BelongType = drop.nBelongType,
                   .HeroConfigId = drop.HeroConfigId,
                   .HaloConfigId = drop.HaloConfigId,
                   .hp = drop.hp,
                   .Seed1 = drop.Seed1,
                   .Seed2 = drop.Seed2,
                   .Seed3 = drop.Seed3};
  avatar_.spawner().spawnHero(avatar_, makeHeroRecord(hero, drop.id), {drop.x, drop.y}).SendToWar();
}

}  // namespace stockade
