// The scene of every attack: a raid, a revenge, an arena fight or a campaign stage. It turns touches into drops and
// keeps the time; the rules and the reports are the simulation's.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "screens/battle/war_scene.h"
#include "session/battle/settlement.h"

namespace stockade {

class BattleClock;
class Button;
class ui_battleIconLayer_t;
class ui_choiceSoldierLayer_t;

class ui_battle_t final : public WarScene, private BattleSceneListener {
 public:
  static inline Weak<ui_battle_t> g_layer;

  explicit ui_battle_t(std::shared_ptr<battleData> battle);

  // For the tutorial. The deploy bar is null once the result shows.
  ui_battleIconLayer_t& iconLayer() const { return *iconLayer_; }
  ui_choiceSoldierLayer_t* deployBar() const { return choiceSoldierLayer_.get(); }
  Button* endMenu() const { return endMenu_; }

 private:
  // The finger on the map.
  struct Press {
    Point at;
    bool hasFired = false;
    bool isDeploying = false;  // It then no longer drags the map.
    Timer repeat;
  };

  void addControls();
  void startTime();
  void addFindNextBtn();
  void findNext();
  void battleBegan();
  void cleanTimerIfExist();

  void useTouchBegin(Point touch) override;
  bool useTouchMove(Point touch, Point previous) override;
  void useTouchEnd(Point touch) override;
  void fireDeploy();
  void sendArmyAtTouch(Point touch);
  void deployChosen(Point tile);
  void addLostArmy(int unitType, bool isHero, int level) override;
  void onCleanup() override;

  void UpdateDamageProgress(double share, int stars) override;
  void askToSurrender();
  void stopCurrentBattle(bool timeout, bool surrender);
  void ShowBattleEnd(bool won, bool recordStarted) override;
  void showResult(bool won, bool recordStarted);

  std::shared_ptr<battleData> battleData_;
  std::vector<LostHero> lostHero;

  Weak<ui_choiceSoldierLayer_t> choiceSoldierLayer_;
  ui_battleIconLayer_t* iconLayer_ = nullptr;
  Button* endMenu_ = nullptr;
  Weak<Node> findNextBtn_;
  Weak<BattleClock> clock_;  // A campaign battle has none.

  Press press_;
  int chosenIndex_ = 0;
  int damageTipsShown_ = 0;
  bool m_bCanSendArmy = false;
  bool m_bBattleBegan = false;
  bool isStart_ = false;  // Something has been dropped.
  bool isEnd_ = false;
  bool FirstFindNext = false;
};

}  // namespace stockade
