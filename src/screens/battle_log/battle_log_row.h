// One row of the defence or the attack log: who fought, what was won or lost, what was sent, and the replay and the
// revenge.
#pragma once

#include "protocol/battle/battle_log_packets.h"
#include "session/battle/battle_logs.h"
#include "widgets/kit.h"

namespace stockade {

enum class LogTab { kDefence = 1, kAttack = 2 };

class ui_battlelog_cell_t final : public Node {
 public:
  static constexpr Size kSize{881, 188};

  // The row keeps a copy of its record, as a new log may replace the list while it lives.
  ui_battlelog_cell_t(const battleRecord& record, LogTab tab);

  const battleRecord& record() const { return data_; }
  // Beside the name; absent on a record of the player's own.
  Node* visitMarker() const { return ccSprVisit_.get(); }

 private:
  void addBackground();
  void createOppPlayerName();
  void addGainResCount();
  void createTime();
  void createGainLossCup();
  void createReplayButton();
  void createRevengeButton();
  void createOtherRevengeMark();
  void createOppTroops();

  void onReplay();
  void onRevenge();
  void revengeNow();

  battleRecord data_;
  LogTab logMode_;
  Weak<Node> ccSprVisit_;
  Weak<Button> revengeButton_;
  // Each button works once for the row, whatever the answer: a row is made again only when the screen opens again.
  bool bReplayFirst = false;
  bool bRevengeFirst = false;
};

}  // namespace stockade
