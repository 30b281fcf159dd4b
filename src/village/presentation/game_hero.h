// The presentation of a hero. Unlike other figures it has a logic object at home too.
#pragma once

#include <memory>
#include <optional>

#include "logic/objects/hero.h"
#include "village/presentation/game_figure.h"

namespace stockade {

class HeroServices;

class CGameHero final : public CGameFigure {
 public:
  // Makes the logic hero from the map object's record.
  explicit CGameHero(obj_t& obj);
  ~CGameHero() override;

  HeroRecord& GetServerData() const { return m_oLogicObject.GetServerData(); }
  CLogicHero* GetLogicObject() const override { return &m_oLogicObject; }
  int GetLevel() const { return GetServerData().configData->lv; }
  // Null unless it is a village's own hero, outside a battle.
  HeroServices* services() const { return services_.get(); }

  // An attacker also strikes a pose.
  void SendToWar();
  // It says a line, for three seconds.
  void createHeroDlg();

  // Each of these three shows once, however often it is added.
  void AddHalo(std::string_view effect);
  void RemoveHalo();
  void AddSleep();
  void RemoveSleep();
  void AddUnmatched() override;
  void RemoveUnmatched() override;
  void AddRescue() override;

  bool IsNeedTick() const override { return true; }
  void Tick(double frameTime) override;
  // Takes it out of the simulation and off the map.
  void Release() override;

  Property<double> hp;  // A change is passed on to the logic hero.
  Property<double> max_hp;

 private:
  struct Talk {
    double enterTime = 0;
    std::optional<int> randomTime;  // When it talks of its own accord.
    std::optional<double> leftTime;
  };

  void showState(LogicState state, bool killedByEjector) override;
  void tickTalk(double seconds);
  void endTalk();

  CLogicHero& m_oLogicObject;
  std::unique_ptr<HeroServices> services_;
  EffectId m_nHaloEffId = kNoEffect;
  EffectId m_nSleepEffId = kNoEffect;
  EffectId m_nUnmatchEffId = kNoEffect;
  Talk talk_;
};

}  // namespace stockade
