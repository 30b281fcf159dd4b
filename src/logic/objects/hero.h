// One hero, attacking, defending or at home, with its talent.
#pragma once

#include <optional>

#include "logic/objects/game_object.h"
#include "logic/objects/hero_random.h"
#include "logic/objects/hero_record.h"

namespace stockade {

class CLogicHero final : public CLogicGameObject {
 public:
  CLogicHero(CLogicAvatar& avatar, HeroRecordPtr record);

  HeroRecord& GetServerData() const { return *m_tServerData; }
  const HeroRecordPtr& record() const { return m_tServerData; }
  // The army row that it was made from.
  const ArmyRow& GetLogicData() const { return m_tData; }
  int GetType() const override { return m_tData.type_id; }
  int GetSkillId() const override { return m_tData.damage_type; }
  int GetSpace() const override { return m_tData.housing_space; }
  int GetHeroType() const { return m_tServerData->configData->type; }
  int GetHaloConfigId() const { return m_tServerData->HaloConfigId; }
  bool IsSkipRecorder() const override { return m_bDieByRelive || !IsEnemy(); }

  // A defender strolls around its station until the first attacker arrives.
  bool IsOnWar() const { return IsEnemy() || m_bIsOnWar; }
  void SendToWar();
  void OutOfWar() { m_bIsOnWar = false; }

  // A resting hero does not stroll.
  void StartRest() { setStrolling(false); }
  void EndRest() { setStrolling(true); }

  void SetState(LogicState state, bool killedByEjector = false) override;

  // Critical hits. IsRritical draws; GetRritical tells what the next draw will give.
  bool IsRritical() override;
  bool GetRritical() const override;
  double GetRriticalRate() const override { return critical_ ? critical_->rate : 1; }
  HeroRandom& random() { return random_; }

  // Invulnerability. It starts at a hit that finds the hero low already, and ends when it is asked about too late.
  void CheckUnmatched() override;
  bool IsUnmatched() override;

  // Uses up one revival, if there is one left.
  bool Relive() override;
  // Has a new hero made from this one's record a little later, on the same tile.
  void scheduleRevival();
  double GetReliveLine() const { return m_nReliveLine; }
  int GetReliveCnt() const { return m_nReliveCnt; }
  void SetReliveCnt(int count) { m_nReliveCnt = count; }
  bool IsCreateByRelive() const { return m_tServerData->bIsCreateByRelive; }
  void SetDieByRelive() { m_bDieByRelive = true; }
  bool IsDieByRelive() const { return m_bDieByRelive; }

 private:
  struct CriticalHits {
    double chance;
    double rate;
  };
  struct Invulnerability {
    double line;  // The share of its hit points at or below which it starts.
    double ticks;
    int usesLeft;
    std::optional<int> startTick;
  };

  void learnTalent(const TalentRow& talent);
  void setStrolling(bool strolling);
  void StartUnmatched();
  void StopUnmatched();

  const ArmyRow& m_tData;
  HeroRecordPtr m_tServerData;
  HeroRandom random_;
  std::optional<CriticalHits> critical_;
  std::optional<Invulnerability> unmatched_;
  double m_nReliveLine = 0;  // The share of its hit points that it comes back with.
  int m_nReliveCnt = 0;
  bool m_bIsOnWar = false;
  bool m_bDieByRelive = false;
};

}  // namespace stockade
