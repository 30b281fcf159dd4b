// The screen that closes a battle. It books the battle as it opens, and its return button is the only way out.
#pragma once

#include "session/battle/settlement.h"
#include "widgets/bases/modal.h"

namespace stockade {

class ResultRows;

// For the tutorial it exposes "RETURN".
class ui_settleCountLayer_t final : public ui_layer_base_t {
 public:
  explicit ui_settleCountLayer_t(settleData result);

  // Where the attacker may leave a few words for the defender, over the battle, in place of the one opened before. No
  // button asks for it yet: the way home sends whatever it keeps.
  void openBattleMessage();

 private:
  void addTitle();
  void addStars();
  void createLostArmyList();
  void createButton(ResultRows& rows);
  void returnHome();

  settleData settleData_;
  bool m_bSendReturnHome = false;
  Weak<Node> messageHolder_;
};

}  // namespace stockade
