// Sums up the raids on the player's village: a line for each of the first four, and the trophies of them all.
#pragma once

#include <vector>

#include "protocol/battle/battle_log_packets.h"
#include "widgets/kit.h"

namespace stockade {

// The trophies that the raids brought and cost: "+ 5", "0" or "-12".
std::string raidScoreText(const std::vector<battleRecord>& records);

class ui_enemy_raid_t final : public ui_layer_base_t {
 public:
  static constexpr Size kSize{970, 765};

  explicit ui_enemy_raid_t(std::vector<battleRecord> records);

 private:
  void addPanel(Node& window);

  std::vector<battleRecord> data_;
};

}  // namespace stockade
