/*
 * Fights a raid frame by frame without a scene. The constructor sorts the drops and lays the
 * village out in the avatar; run() then repeats step() until it answers false and takes the
 * outcome from the avatar's recorder. A step makes the due drops first, then looks at the last
 * frame, and then runs the clock.
 */
#include "logic/battle/headless_raid.h"

#include <algorithm>

#include "logic/battle/battlefield.h"
#include "logic/battle/recorder.h"

namespace stockade {

HeadlessRaid::HeadlessRaid(battleData battle, std::vector<RaidDrop> drops, BattleReportSink* reports,
                           std::optional<int> lastFrame)
    : battle_(std::move(battle)),
      drops_(std::move(drops)),
      lastFrame_(lastFrame),
      heroDropped_(battle_.attHero.size()),
      avatar_(&battle_, VILLAGEMODE_BATTLE, {.reports = reports}) {
  // step() stops at the first drop not yet due, so an unsorted late one would hold back those
  // behind it.
  std::ranges::stable_sort(drops_, {}, &RaidDrop::frame);
  // The copied battle still shares its records through pointers, so each is cloned to leave the
  // caller's alone.
  for (ObjDataPtr& record : battle_.buildingsData) record = std::make_shared<objData>(*record);
  layOutBattle(avatar_, battle_);
  // As in the client, where the end is asked for before anything can be dropped; it counts the clan troops in.
  isOver_ = avatar_.IsBattleEnd();
}

bool HeadlessRaid::step() {
  if (isOver_) return false;
  CTickerManager& clock = avatar_.GetTickMgr();
  for (; nextDrop_ < drops_.size() && drops_[nextDrop_].frame <= clock.GetTotalTime(); ++nextDrop_)
    drop(drops_[nextDrop_]);
  if (lastFrame_ && clock.GetTotalTime() >= *lastFrame_) {
    avatar_.StopCurrentBattle(false, true);
    isOver_ = true;
    return false;
  }
  clock.TickWithTime();

  const int firstDropFrame = drops_.empty() ? 0 : drops_.front().frame;
  isOver_ = avatar_.IsBattleEnd();
  // With the first drop at frame 100 the raid times out once the clock reads 5500.
  if (!lastFrame_ && !isOver_ && clock.GetTotalTime() - firstDropFrame >= kFightFrames) {
    avatar_.StopCurrentBattle(true, false);
    isOver_ = true;
  }
  return !isOver_;
}

BattleOutcome HeadlessRaid::run() {
  while (step()) {
  }
  return avatar_.GetBattleRecorder().outcome();
}

void HeadlessRaid::drop(const RaidDrop& drop) {
  if (drop.hero) {
    // A negative index becomes a huge one here and fails the range check below.
    const auto index = static_cast<std::size_t>(*drop.hero);
    require(index < heroDropped_.size() && !heroDropped_[index], "the army has no hero {} left", *drop.hero);
    heroDropped_[index] = true;
    deployHero(avatar_, battle_.attHero[index], drop.tile);
    return;
  }
  const auto entry = battle_.army.find(drop.unitType);
  require(entry != battle_.army.end() && entry->second.count > 0, "the army has no unit {} left", drop.unitType);
  --entry->second.count;
  deployTroop(avatar_, entry->second, drop.tile);
}

}  // namespace stockade
