// The judge of a raid: it keeps the statistics and the log, decides when the raid is over, and reports it.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "foundation/constants/buildings.h"
#include "foundation/constants/world.h"
#include "foundation/time/ticker.h"
#include "logic/battle/action_log.h"
#include "logic/battle/replay_feed.h"
#include "logic/battle/report_sink.h"
#include "logic/battle/tallies.h"

namespace stockade {

class CLogicGameObject;
struct battleData;

// What the scene of a raid or replay hears.
class BattleEventListener {
 public:
  // After each building that counts. The share is from 0 to 1.
  virtual void UpdateDamageProgress(double /*share*/, int /*stars*/) {}
  virtual void robGold(int /*amount*/) {}
  // A replay is about to put down its first drop.
  virtual void StartCountDown() {}

 protected:
  ~BattleEventListener() = default;
};

struct DamageProgress {
  double share = 0;  // Of the buildings that count; 0 when there are none.
  int stars = 0;

  // The division comes first and the result is cut, so 29 of 50 is 57. The verify codes are made from this.
  int percent() const { return static_cast<int>(share * 100); }
};

// Every simulation has one, but only in a raid does it report. Once the raid has ended its counters and log stand
// still.
class CBattleRecorder final : public CTicker {
 public:
  struct MovedUnit {
    int id;
    Point tile;
  };

  // `battle` and `sink` may be null.
  CBattleRecorder(CLogicAvatar& avatar, const battleData* battle, VillageMode mode, BattleReportSink* sink);

  void SetBattleMode(BattleMode mode) { m_nBattleMode = mode; }
  std::optional<BattleMode> GetBattleMode() const { return m_nBattleMode; }
  void SetRevengeMode(bool isRevenge) { m_bIsRevenge = isRevenge; }
  // Replaces the listener. One that goes before the avatar does must be taken off.
  void AddEventListener(BattleEventListener& listener) { m_oEventListener = &listener; }
  void removeEventListener() { m_oEventListener = nullptr; }
  // For the tutorial: the end is handed to `onEnd`, with its stars, in place of the result and the check.
  void SetNotSendReport(bool notSend, std::function<void(int stars)> onEnd = {});
  // The fight's time has begun. A first drop after this sends no interim report.
  void SetBattleStarted() { m_bBattleStarted = true; }
  void StartReplay(const std::vector<replayAction>& log) { replay_.emplace(m_oAvatar, log); }
  // Makes the replay's drops that are due, between frames as a player makes them: before each frame's ticks.
  void PlayReplayDrops();
  // A replay that has come to the frame where its raid ended.
  bool IsReplayOver() const { return replay_ && replay_->isOver(); }

  void Tick() override;

  // Not a mere query: it may count hidden defences as destroyed, and it counts the attacker's clan troops in.
  bool isBattleEnd();
  void StopCurrentBattle(bool timeout = false, bool userStop = false);
  bool IsUserStopTheBattle() const { return m_bUserStopTheBattle; }
  bool IsBattleTimeout() const { return m_bBattleTimeout; }
  bool IsBattleStarted() const { return m_bBattleStarted; }
  // Whether anything has been dropped.
  bool IsBattleRecordStarted() const { return m_nBuildingTotalCount != kNotCounted; }

  // As things stand.
  DamageProgress StatisticDamageProgress();
  int CountBattleStar() { return StatisticDamageProgress().stars; }
  bool BattleIsWinWithStar(int stars) const { return stars >= (m_nBattleMode == BATTLE_MODE_ARENA ? 2 : 1); }
  const BattleLoot& loot() const { return loot_; }
  bool GetMainHallIsDestroy() const { return m_nBuildINgDamagedTable.contains(BUILDING_TYPE_TOWN_HALL); }
  // Destructions by kind. The result screen reads none of it: it counts destructions by sub type, from the tallies,
  // since its achievements are filed by sub type.
  const std::map<BuildingKind, int>& GetDamageBuildingTable() const { return m_nBuildINgDamagedTable; }
  // What the main building is worth, and the same once it has fallen.
  int getMainHallExp() const { return m_nMainHallExp; }
  int getGainExp() const { return m_nGainExp; }

  // As they were at the end, and no stars before it.
  BattleOutcome outcome() const { return {final_.share * 100, final_.stars, BattleIsWin(), loot_}; }
  bool BattleIsWin() const { return BattleIsWinWithStar(final_.stars); }

  BattleTallies& tallies() { return tallies_; }
  const BattleTallies& tallies() const { return tallies_; }
  const ActionLog& log() const { return log_; }
  // The simulation's clock, in frames and in logic ticks.
  int getTime() const;
  int dgetTime() const;
  // The attacking and then the defending troops that have moved since this was last asked.
  std::vector<MovedUnit> getChangedUnitList();

  // What the simulation tells it.
  void sendSoldier(const CLogicCharacter& unit);
  void SendHero(const CLogicHero& hero, bool isDefender);
  // One more attacking unit is about to be dropped, beyond those of the army.
  void AddOneCoutTotal() { ++m_nSoldierCountOfTotal; }
  void SoldierDie(CLogicGameObject& unit);
  void DamageBuilding(const CLogicBuilding& building);
  void AddRobbed(CostType resource, int amount);
  void setMainHallExp(int exp) { m_nMainHallExp = exp; }
  void addGainExp(int exp) { m_nGainExp = exp; }
  // Answers the logged effects, which the caller may go on filling; null after the end.
  TargetEffects* recordDemage(int casterId, TargetEffects effects);
  void recordRelive(int heroId) { record({.type = C2S_REVIVAL, .id = heroId}); }
  void recordShowOne(int buildingId) { record({.type = C2S_SHOW_ONE, .id = buildingId}); }

 private:
  static constexpr int kNotCounted = -1;

  replayAction* record(replayAction action);
  void recordDrop(replayAction drop, bool isCounted);
  void CheckInvisibleBuilding();
  DamageProgress progress() const;
  BattleSummary summaryOf(DamageProgress progress) const;
  replayAction endActionOf(DamageProgress progress) const;
  void BattleEndedReport();
  void recordAchievements();
  bool CanCommitData() const;
  void BattleCommitTempData();

  CLogicAvatar& m_oAvatar;
  VillageMode m_iVillageMode;
  BattleReportSink* sink_;
  BattleEventListener* m_oEventListener = nullptr;
  std::optional<BattleMode> m_nBattleMode;
  bool m_bIsRevenge = false;
  bool m_bNotSendReport = false;
  std::function<void(int)> m_bSimulateEndFun;

  bool m_bBattleStarted = false;
  bool m_bIsEnded = false;
  bool m_bUserStopTheBattle = false;
  bool m_bBattleTimeout = false;
  int m_fBattleStartTime = 0;  // The frame of the first drop, from which the log counts.
  double checkInvisibleTime = 0;

  int m_nBuildingTotalCount = kNotCounted;  // Fixed at the first drop.
  int m_nBuildingDamagedCount = 0;
  std::map<BuildingKind, int> m_nBuildINgDamagedTable;
  DamageProgress final_;
  BattleLoot loot_;
  int m_nMainHallExp = 0;
  int m_nGainExp = 0;

  // The attacker's troops and heroes. Clan troops are added to those still to drop and never taken off again, so a
  // raid with them ends when the dead number `totalCnt`.
  int m_nSoldierCountOfTotal = 0;  // Still to drop.
  int m_nSoldierCountOfBattle = 0;
  int soldierDieCnt = 0;
  int castalArmyCnt_ = 0;  // Clan troops not yet counted in.
  int totalCnt = 0;

  BattleTallies tallies_;
  ActionLog log_;
  std::optional<ReplayFeed> replay_;
  std::map<int, Point> moveUnitList_;
};

}  // namespace stockade
