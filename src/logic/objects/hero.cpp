/*
 * Builds a hero for its side, gives it at most one talent effect and carries that effect through
 * the battle. Invulnerability starts in CheckUnmatched and ends when IsUnmatched is asked after
 * its time, which a timer makes sure of. For a revival, Relive takes one use, then scheduleRevival
 * marks the shared record and spawns a second hero from it after a delay.
 */
#include "logic/objects/hero.h"

#include <cmath>

#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "logic/components/character_combat.h"
#include "logic/components/hero_defence.h"
#include "logic/components/hero_rest.h"
#include "logic/components/hitpoints.h"
#include "logic/components/movement.h"
#include "logic/objects/logic_message.h"
#include "logic/village.h"

namespace stockade {
namespace {

// The first number of a talent's effect.
constexpr double kCriticalTalent = 1;
constexpr double kInvulnerabilityTalent = 2;
constexpr double kReliveTalent = 3;

constexpr int kEntrancePoseTicks = 6;
constexpr int kRevivalTicks = 15;
// An invulnerability that no hit has ended is looked at this many ticks after it is over.
constexpr int kUnmatchedCheckDelay = 2;

double cutToHundredths(double value) { return std::floor(value * 100) / 100; }

}  // namespace

// The base and m_tData read the record before it is moved into m_tServerData, so the body must use
// m_tServerData: record is null by then.
CLogicHero::CLogicHero(CLogicAvatar& avatar, HeroRecordPtr record)
    : CLogicGameObject(avatar, LOGICHERO, record->id, CLogicUnitCamp::of(*record->armyConfig, record->bIsEnemy)),
      m_tData(*record->armyConfig),
      m_tServerData(std::move(record)) {
  const HeroRecord& hero = *m_tServerData;
  AddComponent<CLogicMovementComponent>(*this, m_tData);
  if (IsEnemy()) {
    AddComponent<CLogicCharacterCombatComponent>(*this, m_tData);
  } else {
    SetCanJump(true);
    AddComponent<CLogicHeroDefCombatComponent>(*this);
    if (!avatar.GetVillage().IsOnWar() && hero.BelongType == HERO_SELF && hero.hp < m_tData.hp) {
      AddComponent<CLogicHeroRestComponent>(*this);
      // Strolling is switched off on the combat component, so that one has to be added first.
      StartRest();
    }
  }
  random_.seed_put(hero.Seed1, hero.Seed2, hero.Seed3);
  AddComponent<CLogicHitpointComponent>(*this, m_tData, hero.bIsCreateByRelive ? hero.reliveHp : hero.hp);
  if (hero.talent) learnTalent(*hero.talent);
}

void CLogicHero::learnTalent(const TalentRow& talent) {
  const std::vector<double>& effect = talent.effect;
  // The kind itself takes one place, so {3, 0.5, 1} passes for two numbers, while a shorter row
  // teaches nothing.
  const auto is = [&](double kind, std::size_t numbers) { return effect.size() > numbers && effect[0] == kind; };
  if (is(kCriticalTalent, 2)) {
    critical_ = {effect[1], effect[2]};
  } else if (is(kInvulnerabilityTalent, 3)) {
    unmatched_ = {effect[1], effect[2] * kTicksPerSecond, static_cast<int>(effect[3])};
  } else if (is(kReliveTalent, 2)) {
    m_nReliveLine = effect[1];
    m_nReliveCnt = static_cast<int>(effect[2]);
  }
}

void CLogicHero::SendToWar() {
  if (m_bIsOnWar) return;
  m_bIsOnWar = true;
  if (IsEnemy() && !IsCreateByRelive()) SendSyncMessage(LogicMessage::StopMove{kEntrancePoseTicks});
  // A defender breaks off its stroll where it stands: its replay begins there, with no walk under way.
  if (!IsEnemy()) SendSyncMessage(LogicMessage::StopMove{});
  // The log then holds the very position that a replay starts from.
  const Point position = GetSubGridPosition();
  SetSubGridPosition({cutToHundredths(position.x), cutToHundredths(position.y)});
}

void CLogicHero::setStrolling(bool strolling) {
  if (auto* combat = GetComponent<CLogicHeroDefCombatComponent>()) combat->SetEnable(strolling);
}

void CLogicHero::SetState(LogicState state, bool killedByEjector) {
  // Death is final, so a second one cannot count the station twice.
  if (GetState() == OS_DEAD) return;
  CLogicGameObject::SetState(state, killedByEjector);
  if (state != OS_DEAD) return;

  // A hero that the defender only borrowed is lost for good, and its station with it.
  if (!IsEnemy() && !m_bDieByRelive && m_tServerData->BelongType != HERO_SELF) {
    CBattleRecorder& recorder = GetAvatar().GetBattleRecorder();
    if (recorder.GetBattleMode() != BATTLE_MODE_ARENA) {
      recorder.tallies().CalDestroyBuildingById(m_tServerData->HeroBuildingId);
    }
    GetAvatar().GetVillage().tell(&CLogicVillageListener::OnKillDefHero);
  }
  OutOfWar();
}

// Without the talent nothing is drawn, so this moves the sequence on only for a hero that can hit
// critically.
bool CLogicHero::IsRritical() { return critical_ && random_.uniform() <= critical_->chance; }

bool CLogicHero::GetRritical() const { return critical_ && random_.getUniform() <= critical_->chance; }

void CLogicHero::CheckUnmatched() {
  // IsUnmatched goes first because it also closes an invulnerability that has run out, so the same
  // call can start the next one.
  if (IsUnmatched() || !unmatched_ || unmatched_->usesLeft <= 0) return;
  if (GetHp() / GetMaxHp()->GetValue() <= unmatched_->line) StartUnmatched();
}

bool CLogicHero::IsUnmatched() {
  if (!unmatched_ || !unmatched_->startTick) return false;
  // Started at tick 100 for 50 ticks, it holds through tick 149 and ends when asked at 150.
  if (GetAvatar().GetTickMgr().GetPassedTime() - *unmatched_->startTick < unmatched_->ticks) return true;
  StopUnmatched();
  return false;
}

void CLogicHero::StartUnmatched() {
  CTickerManager& clock = GetAvatar().GetTickMgr();
  --unmatched_->usesLeft;
  unmatched_->startTick = clock.GetPassedTime();
  tell(&CObjectStateListener::AddUnmatched);
  // If a query has ended it earlier, this check finds nothing to do; a later invulnerability still
  // within its time is left running.
  clock.AddNextFun(unmatched_->ticks + kUnmatchedCheckDelay, [this] { IsUnmatched(); });
}

void CLogicHero::StopUnmatched() {
  unmatched_->startTick.reset();
  tell(&CObjectStateListener::RemoveUnmatched);
}

bool CLogicHero::Relive() {
  if (m_nReliveCnt <= 0) return false;
  --m_nReliveCnt;
  return true;
}

void CLogicHero::scheduleRevival() {
  GetAvatar().GetBattleRecorder().recordRelive(GetId());
  SetDieByRelive();
  m_tServerData->bIsCreateByRelive = true;
  m_tServerData->reliveHp = m_nReliveLine * GetMaxHp()->GetValue();
  m_tServerData->hp = static_cast<int>(m_tServerData->reliveHp);

  // The tile is copied now, but the rest is read through this fallen hero, which must still exist
  // when the callback runs.
  GetAvatar().GetTickMgr().AddNextFun(kRevivalTicks, [this, tile = GetGridPosition()] {
    tell(&CObjectStateListener::Release);
    CLogicHero& revived = GetAvatar().spawner().spawnHero(GetAvatar(), m_tServerData, toPoint(tile));
    revived.SendToWar();
    // The constructor has read the full count from the talent again; without this line a hero
    // could revive without end.
    revived.SetReliveCnt(m_nReliveCnt);
    revived.tell(&CObjectStateListener::AddRescue);
  });
}

}  // namespace stockade
