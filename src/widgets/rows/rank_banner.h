// The banner at the head of a ranking: how long its week still runs, the player's own place, and the chest of its
// weekly rewards.
#pragma once

#include <optional>

#include "engine/nodes.h"
#include "session/ranking/rank_rewards.h"
#include "session/ranking/rankings.h"

namespace stockade {

struct RankBannerLook {
  std::string_view frame;   // The cloth, which stretches to the size.
  std::string_view emblem;  // What the ranking stands for, at the left, never stretched; empty for none.
  WeekLeft left;
  std::optional<int> ownRank;              // Absent: no line of the own place. 0: not ranked.
  std::optional<RewardedRanking> rewards;  // Absent: no chest.
  std::string_view rightEmblem = {};       // Where no chest stands, a second emblem may.
};

// As large as the size, anchored at its centre.
Ref<Node> rankBanner(Size size, const RankBannerLook& look);

// Whether the chest of that ranking's banner wobbles: a reward is there to be taken.
bool isDoGiftAction(RewardedRanking ranking);

}  // namespace stockade
