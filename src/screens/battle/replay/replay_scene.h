// Plays a recorded battle again: its drops come from the log, and the simulation does the rest.
#pragma once

#include <memory>

#include "screens/battle/war_scene.h"

namespace stockade {

class Label;
struct ReplaySide;
struct replayData;

class ui_replay_battle_t final : public WarScene {
 public:
  static inline Weak<ui_replay_battle_t> g_layer;

  explicit ui_replay_battle_t(std::shared_ptr<replayData> replay);

  // For an overlay that plays it again.
  const std::shared_ptr<replayData>& replay() const { return replayData_; }

 private:
  enum class Side { kDefender, kAttacker };

  void addPlayers();
  // Answers the label of its loot row; null without one.
  Label* addPlayerInfo(Side side, const ReplaySide& player, std::optional<int> gold);
  void addReturnHomeButton();

  void robGold(int amount) override;
  void StartCountDown() override;
  void countFrame(Label& clock);
  void StopReplay();
  void offerReplay();
  void onCleanup() override;

  std::shared_ptr<replayData> replayData_;
  int m_iBattleDuration = 0;  // Frames left.
  int m_nDefGold = 0;
  int m_nAttGold = 0;
  Label* m_oDefenseGold = nullptr;
  Label* m_oAttackGold = nullptr;
  Weak<Node> menuHome_;
  Timer countDownFunc;
};

}  // namespace stockade
