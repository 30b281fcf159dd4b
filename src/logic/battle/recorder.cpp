#include "logic/battle/recorder.h"

#include <algorithm>
#include <utility>

#include "logic/avatar.h"
#include "logic/objects/building.h"
#include "logic/objects/character.h"
#include "logic/village.h"
#include "protocol/battle/battle_data.h"

namespace stockade {
namespace {

constexpr int kAllStars = 3;
constexpr double kFightSeconds = 180;
constexpr int kInterimReportsPerRaid = 10;

}  // namespace

CBattleRecorder::CBattleRecorder(CLogicAvatar& avatar, const battleData* battle, VillageMode mode,
                                 BattleReportSink* sink)
    : m_oAvatar(avatar), m_iVillageMode(mode), sink_(sink) {
  if (!battle || mode != VILLAGEMODE_BATTLE) return;
  // The clan troops are counted from the battle's own army, as the deploy bar counts them for the player's record:
  // the server fights the raid again without that record and must end it where the client did.
  m_nSoldierCountOfTotal = static_cast<int>(battle->attHero.size());
  for (const auto& [type, entry] : battle->army) {
    if (entry.type < ARMY_ALLIANCE_CASTLE) m_nSoldierCountOfTotal += entry.count;
    for (const UnitEntry& clanTroops : entry.unit) castalArmyCnt_ += clanTroops.unit_count;
  }
}

void CBattleRecorder::SetNotSendReport(bool notSend, std::function<void(int)> onEnd) {
  m_bNotSendReport = notSend;
  m_bSimulateEndFun = std::move(onEnd);
}

int CBattleRecorder::getTime() const { return m_oAvatar.GetTickMgr().GetTotalTime(); }

int CBattleRecorder::dgetTime() const { return m_oAvatar.GetTickMgr().GetPassedTime(); }

void CBattleRecorder::Tick() {
  // Ten tenths stay just below 1, so this comes round every eleventh tick.
  checkInvisibleTime += kTickSeconds;
  if (checkInvisibleTime > 1) {
    CheckInvisibleBuilding();
    checkInvisibleTime = 0;
  }
}

void CBattleRecorder::PlayReplayDrops() {
  if (!replay_) return;
  replay_->playDue([this] {
    if (m_oEventListener) m_oEventListener->StartCountDown();
  });
}

replayAction* CBattleRecorder::record(replayAction action) {
  if (m_bIsEnded) return nullptr;
  action.time = getTime() - m_fBattleStartTime;
  return &log_.append(std::move(action));
}

TargetEffects* CBattleRecorder::recordDemage(int casterId, TargetEffects effects) {
  replayAction* entry = record({.type = C2S_DAMAGE_TARGET, .id = casterId, .targetsEffect = std::move(effects)});
  return entry ? &entry->targetsEffect : nullptr;
}

void CBattleRecorder::sendSoldier(const CLogicCharacter& unit) {
  recordDrop(dropActionOf(unit), !unit.IsSkipRecorder());
}

void CBattleRecorder::SendHero(const CLogicHero& hero, bool isDefender) { recordDrop(dropActionOf(hero), !isDefender); }

void CBattleRecorder::recordDrop(replayAction drop, bool isCounted) {
  if (m_bIsEnded) return;
  if (!IsBattleRecordStarted()) {
    m_fBattleStartTime = getTime();
    m_nBuildingTotalCount = 0;
    for (const BuildingKind kind : kCountedKinds) {
      m_nBuildingTotalCount += static_cast<int>(m_oAvatar.GetVillage().GetBuildingsOf(kind).size());
    }
  }
  record(std::move(drop));
  if (isCounted) {
    --m_nSoldierCountOfTotal;
    ++m_nSoldierCountOfBattle;
  }
  if (!std::exchange(m_bBattleStarted, true)) BattleCommitTempData();
}

std::vector<CBattleRecorder::MovedUnit> CBattleRecorder::getChangedUnitList() {
  std::vector<MovedUnit> moved;
  for (const CampSelector side : {ENEMY, FRIEND}) {
    m_oAvatar.GetVillage().ForEach(side, [&](CLogicGameObject& unit) {
      if (unit.kind() != LOGICCHARACTER || !unit.hasHitpoints()) return;
      const Point tile = unit.GetCenterGridPosition();
      const auto [last, isNew] = moveUnitList_.try_emplace(unit.GetId(), tile);
      if (isNew || std::exchange(last->second, tile) != tile) moved.push_back({unit.GetId(), tile});
    });
  }
  return moved;
}

void CBattleRecorder::AddRobbed(CostType resource, int amount) {
  if (m_bIsEnded) return;
  if (resource == COST_GOLD) loot_.gold += amount;
  if (resource == COST_ELIXIR) loot_.elixir += amount;
  if (resource == COST_DARKELIXIR) loot_.darkElixir += amount;
  if (sink_) sink_->onLootChanged(loot_);
  if (resource == COST_GOLD && m_oEventListener) m_oEventListener->robGold(amount);
}

void CBattleRecorder::SoldierDie(CLogicGameObject& unit) {
  if (m_bIsEnded) return;
  if (const CLogicCharacter* troop = unit.asCharacter();
      troop && !troop->IsEnemy() && m_iVillageMode == VILLAGEMODE_BATTLE) {
    tallies_.CalBattleArmy(false, true, troop->GetType(), troop->GetLogicData().lv);
  }
  if (!unit.IsSkipRecorder()) {
    --m_nSoldierCountOfBattle;
    ++soldierDieCnt;
  }
  if (isBattleEnd()) BattleEndedReport();
}

void CBattleRecorder::DamageBuilding(const CLogicBuilding& building) {
  if (m_bIsEnded || !IsBattleRecordStarted() || building.GetBuildingType() == BUILDING_TYPE_TRAPS) return;
  ++m_nBuildingDamagedCount;
  ++m_nBuildINgDamagedTable[building.GetBuildingType()];
  const DamageProgress now = StatisticDamageProgress();
  if (m_oEventListener) m_oEventListener->UpdateDamageProgress(now.share, now.stars);
  if (isBattleEnd()) BattleEndedReport();
  BattleCommitTempData();
}

// Once only defences that have never shown themselves are left, they count as destroyed. Before the first drop there
// is no total to count them against, and a village of nothing but such defences must not end the raid before it began.
void CBattleRecorder::CheckInvisibleBuilding() {
  if (!IsBattleRecordStarted()) return;
  int hidden = 0;
  for (const BuildingKind kind : kCountedKinds) {
    for (const auto& [id, building] : m_oAvatar.GetVillage().GetBuildingsOf(kind)) {
      if (kind != BUILDING_TYPE_DEFENSE || (building->IsVisible() && building->GetHp() > 0)) return;
      ++hidden;
    }
  }
  m_nBuildingDamagedCount = std::min(m_nBuildingDamagedCount + hidden, m_nBuildingTotalCount);
}

DamageProgress CBattleRecorder::StatisticDamageProgress() {
  CheckInvisibleBuilding();
  return progress();
}

DamageProgress CBattleRecorder::progress() const {
  const double share =
      m_nBuildingTotalCount > 0 ? static_cast<double>(m_nBuildingDamagedCount) / m_nBuildingTotalCount : 0;
  return {share, (share >= 0.5) + (share == 1) + GetMainHallIsDestroy()};
}

bool CBattleRecorder::isBattleEnd() {
  const bool isReplay = replay_ && !replay_->empty();
  if (isReplay && !replay_->isOver()) return false;
  CheckInvisibleBuilding();
  if (castalArmyCnt_ != 0) totalCnt = m_nSoldierCountOfTotal += std::exchange(castalArmyCnt_, 0);

  // A replay knows of no army but what it has dropped, and by the raid's end it has dropped all that the raid did.
  const bool armyIsGone = isReplay ? m_nSoldierCountOfBattle == 0
                                   : (m_nSoldierCountOfTotal == 0 && m_nSoldierCountOfBattle == 0) ||
                                         (soldierDieCnt > 0 && soldierDieCnt == totalCnt);
  const bool isOver =
      m_bUserStopTheBattle || m_bBattleTimeout || m_nBuildingDamagedCount == m_nBuildingTotalCount || armyIsGone;
  if (!isReplay) return isOver;
  // A replay ends by its scene's clock; on the frame where its raid ended it only stops where the raid did, so that it
  // strikes no blow that the raid did not.
  m_bIsEnded |= isOver;
  return false;
}

void CBattleRecorder::StopCurrentBattle(bool timeout, bool userStop) {
  CheckInvisibleBuilding();
  m_bBattleTimeout = timeout;
  m_bUserStopTheBattle = userStop;
  if (m_iVillageMode == VILLAGEMODE_REPLAY) m_bIsEnded = true;
  BattleEndedReport();
}

BattleSummary CBattleRecorder::summaryOf(DamageProgress progress) const {
  BattleSummary summary = tallies_.summary();
  summary.isWin = BattleIsWinWithStar(progress.stars);
  summary.percent = progress.percent();
  summary.stars = progress.stars;
  return summary;
}

replayAction CBattleRecorder::endActionOf(DamageProgress progress) const {
  return {.type = C2S_BATTLE_END,
          .time = getTime() - m_fBattleStartTime,
          .isWin = BattleIsWinWithStar(progress.stars),
          .destroyedRate = progress.percent(),
          .starNum = progress.stars,
          .robbedGold = loot_.gold,
          .robbedElixir = loot_.elixir,
          .robbedDarkElixir = loot_.darkElixir};
}

void CBattleRecorder::BattleEndedReport() {
  if (m_iVillageMode != VILLAGEMODE_BATTLE || std::exchange(m_bIsEnded, true)) return;
  if (IsBattleRecordStarted()) {
    final_ = progress();
    log_.append(endActionOf(final_));
    if (sink_) {
      recordAchievements();
      sink_->writeBattleEndDataToGloble(outcome());
    }
  }

  if (m_bNotSendReport) {
    if (m_bSimulateEndFun) m_bSimulateEndFun(final_.stars);
  } else if (sink_) {
    if (IsBattleRecordStarted()) sink_->sendResult(summaryOf(final_));
    if (sink_->takesLogs()) sink_->sendCheck(log_.report());
  }
}

void CBattleRecorder::recordAchievements() {
  if (m_nBattleMode == BATTLE_MODE_PVP && BattleIsWin()) {
    if (final_.stars == kAllStars) {
      const double seconds = static_cast<double>(getTime() - m_fBattleStartTime) / ONE_SECOND_FRAMES;
      sink_->recordAction(ACHIEVEMENT_TYPE_FASTWIN, 0, static_cast<int>(std::max(0.0, kFightSeconds - seconds)));
    }
    sink_->stat_pvp_win_count();
  }
  if (m_bIsRevenge && final_.stars > 0) sink_->recordAction(ACHIEVEMENT_TYPE_REVENGE, 0, 1);
}

bool CBattleRecorder::CanCommitData() const {
  const int step = m_nBuildingTotalCount / kInterimReportsPerRaid;
  return m_nBuildingDamagedCount == m_nBuildingTotalCount || step == 0 || m_nBuildingDamagedCount % step == 0;
}

// A scripted battle of the tutorial sends no action log, and an interim report carries the log so far, so the
// no-report mode holds these back as well as the result and the check. Such a battle is the client's own: the server
// handed out none that the reports could belong to (docs/simulation.md).
void CBattleRecorder::BattleCommitTempData() {
  if (m_iVillageMode != VILLAGEMODE_BATTLE || !sink_ || m_bNotSendReport || !CanCommitData()) return;
  // Looked at afresh, as the stars are: at the first drop hidden defences may be all that is left.
  const DamageProgress now = StatisticDamageProgress();
  if (!sink_->takesLogs()) return;
  std::vector<replayAction> log = log_.report();
  log.push_back(endActionOf(now));
  sink_->sendInterim(summaryOf(now), std::move(log));
}

}  // namespace stockade
