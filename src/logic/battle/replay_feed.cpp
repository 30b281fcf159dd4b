/*
 * Replays a raid's drops against the avatar's clock. The constructor keeps the drops, the end time
 * and the first tick phase that fits the log. The first playDue() turns that phase into a fixed
 * starting frame, and from then on drops and isOver() are both measured from it.
 */
#include "logic/battle/replay_feed.h"

#include <algorithm>
#include <utility>

#include "logic/avatar.h"
#include "logic/objects/hero.h"

namespace stockade {

bool isOfTick(const replayAction& action) {
  return action.type == C2S_DAMAGE_TARGET || action.type == C2S_REVIVAL || action.type == C2S_SHOW_ONE;
}

// Tries each phase against the tick entries: with entries at times 1 and 4 only phase 4 is left,
// as they then fall on frames 0 and 3 of the cycle. A log without such entries fits all five.
std::vector<int> likelyPhases(const std::vector<replayAction>& log) {
  std::vector<int> phases;
  for (int phase = 0; phase < kFramesPerTickCycle; ++phase) {
    const bool fits = std::ranges::all_of(log, [&](const replayAction& action) {
      const int frame = (phase + action.time) % kFramesPerTickCycle;
      return !isOfTick(action) || std::ranges::count(kTickFramesOfCycle, frame) > 0;
    });
    if (fits) phases.push_back(phase);
  }
  return phases;
}

ReplayFeed::ReplayFeed(CLogicAvatar& avatar, const std::vector<replayAction>& log) : avatar_(avatar) {
  for (const replayAction& action : log) {
    if (action.type == C2S_SEND_ARMY || action.type == C2S_SEND_HERO) drops_.emplace_back(action).played = false;
    if (action.type == C2S_BATTLE_END) endTime_ = action.time;
  }
  // A log that no phase fits was not written by a raid; it is played from any.
  if (const std::vector<int> phases = likelyPhases(log); !phases.empty()) phase_ = phases.front();
}

void ReplayFeed::playDue(const std::function<void()>& beforeFirstDrop) {
  const int now = avatar_.GetTickMgr().GetTotalTime();
  // The next frame of the wanted phase, which may be the present one: at frame 7 with phase 4 it
  // is 9. Adding a whole cycle keeps the remainder from going negative.
  if (!firstFrame_)
    firstFrame_ = now + (phase_ - now % kFramesPerTickCycle + kFramesPerTickCycle) % kFramesPerTickCycle;
  // Goes through the whole list, so a drop is found even if the log's times are out of order.
  for (replayAction& drop : drops_) {
    if (drop.played || *firstFrame_ + drop.time > now) continue;
    // Marked first, so that a drop which fails is not tried again on every frame.
    drop.played = true;
    if (!std::exchange(hasBegun_, true)) beforeFirstDrop();
    drop.type == C2S_SEND_ARMY ? playSendArmy(drop) : playSendHero(drop);
  }
}

bool ReplayFeed::isOver() const {
  // False until playDue() has set the first frame, and for good when the log holds no end entry.
  return firstFrame_ && endTime_ && avatar_.GetTickMgr().GetTotalTime() >= *firstFrame_ + *endTime_;
}

void ReplayFeed::playSendArmy(const replayAction& drop) const {
  // A nonzero id picks the row directly; otherwise type and level do.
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
