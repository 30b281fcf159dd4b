// A developer's look into the mine: each dump writes one of the mine's records to the log, under a header line, and
// dig_mine digs a middle heap with none of the screen's checks. Nothing in play calls them.
#pragma once

#include <vector>

#include "protocol/mine/mine_state_packets.h"

namespace stockade::mine {

void cclog_player_state();
void cclog_miner_data();
void cclog_mineHeap_data();
void cclog_foods_data();
void cclog_send_food_info(const std::vector<BreadGift>& gifts);
void cclog_mine_friends_list();

// Sends a dig of a middle heap, if the field has one.
void dig_mine();

}  // namespace stockade::mine
