// The village that is shown, or about to be, and the way to another.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "protocol/packet.h"
#include "session/state.h"
#include "session/whereabouts.h"

namespace stockade {

// What a friend's obstacle gave for being removed.
struct HelpRemoval {
  int ret = 0;
  int exp = 0;
  int gem = 0;
};

namespace global {

// The home scene has stood long enough for the marquee to run.
inline bool& ishomeLoaded = perRun(false);
// The player's own town-hall level, noted before a battle.
inline auto& townHallLevel_ = perRun<std::optional<int>>();
// Fallen units whose tombs found no free tile.
inline int& hideTombCount = perRun(0);
// The home scene should check whether troops can be trained: from each login reply on, and after a battle.
inline bool& bCheckTrainArmyTips = perRun(false);
// A screen that must not be interrupted holds achievement notices back.
inline bool& cache_achieve = perRun(true);

// Helping in a friend's village.
inline bool& g_canHelpFriend = perRun(false);
inline int& g_canHelpFriendID = perRun(0);
inline int& g_canHelpFriendIDPower = perRun(0);
inline int& g_helpRemoveCount = perRun(0);
inline auto& g_helpRemoveTick = perRun<std::int64_t>();  // When the last removal began.
inline auto& g_helpRemoveReply = perRun<std::deque<HelpRemoval>>();

}  // namespace global

namespace gamesvr {

Packet packBuildingsVisit(int playerId);

// Asks for the player's own village, for a curtain that is already closed.
void requestOwnVillage();
// Asks for the version of a player's photo, which the village's arrival does for its owner.
void requestGetPhotoNameVersion(int playerId);

}  // namespace gamesvr
}  // namespace stockade
