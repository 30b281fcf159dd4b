// Handing a reward to the player record, after the server has granted it.
#pragma once

#include <string>
#include <vector>

#include "config/tables/resources.h"
#include "protocol/bag/goods_layout.h"
#include "session/player/bag.h"

namespace stockade {

// The word that follows an amount of gold or elixir, with its blank in front. Any other code is taken for dark elixir.
std::string storedResourceWord(int costType);

// The tip of the experience and gems that a reward brought; none for neither.
void showGainsTip(int exp, int gems);

// Unless silent, the goods get a tip each. Resources that do not fit the storages are lost.
void grantReward(const GoodsList& goods, const ResourceMap& resources = {}, GiftShow show = GiftShow::kFlyIn);

// All or nothing: false, after a tip, when a storage lacks room. Experience is only announced, since the server
// sends the new level itself.
bool getRewards(const std::vector<RewardEntry>& rewards);
// For rewards that the server has granted already: what does not fit the storages is lost, and the rest is booked.
void grantRewardsCapped(const std::vector<RewardEntry>& rewards);

}  // namespace stockade
