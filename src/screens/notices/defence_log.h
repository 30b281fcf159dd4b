// The board's account of the raids suffered while the player was away: the first three, with their replays, the
// trophies of them all, and what the automatic recovery cost.
#pragma once

#include <string>
#include <vector>

#include "protocol/battle/battle_log_packets.h"
#include "widgets/kit.h"

namespace stockade {

// Won trophies count up and lost ones down: "+7", "0" or "-12".
int trophyTotal(const std::vector<battleRecord>& records);
std::string trophyText(int total);

class ui_notice_defence_log_t final : public Node {
 public:
  static constexpr int kShownRecords = 3;
  static constexpr double kRowPitch = 70;

  // `exit` closes the board.
  ui_notice_defence_log_t(Size area, const std::vector<battleRecord>& records, std::function<void()> exit);

 private:
  Node& addFrame(Size area);
  // The row and its pitch.
  Ref<Node> addOneRecord(const battleRecord& record, double rowWidth);
  void addSummary(Node& frame, int trophies);
};

}  // namespace stockade
