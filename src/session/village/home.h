// The village that is shown, or about to be, and the way to another.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "protocol/packet.h"
#include "protocol/village/home_data.h"
#include "session/state.h"

namespace stockade {

// What a friend's obstacle gave for being removed.
struct HelpRemoval {
  int ret = 0;
  int exp = 0;
  int gem = 0;
};

namespace global {

// The last village received. Battles and replays keep theirs apart.
inline auto& homeData = perRun<stockade::homeData>();
// The next or current map scene is the player's own village. Whoever asks for a village sets it first.
inline bool& toOwnHome = perRun(false);
// A home scene is shown, the player's own or a visited one.
inline bool& isInHome = perRun(false);
// The home scene has stood long enough for the marquee to run.
inline bool& ishomeLoaded = perRun(false);
// The player whose village or card is shown.
inline auto& otherPlayerId = perRun<std::optional<int>>();
// The player's own town-hall level, noted before a battle.
inline auto& townHallLevel_ = perRun<std::optional<int>>();
// Fallen units whose tombs found no free tile.
inline int& hideTombCount = perRun(0);
// The home scene should check whether troops can be trained.
inline bool& bCheckTrainArmyTips = perAccount(true);
// A screen that must not be interrupted holds achievement notices back.
inline bool& cache_achieve = perRun(true);

// Helping in a friend's village.
inline bool& g_canHelpFriend = perRun(false);
inline int& g_canHelpFriendID = perRun(0);
inline int& g_canHelpFriendIDPower = perRun(0);
inline int& g_helpRemoveCount = perRun(0);
inline auto& g_helpRemoveTick = perRun<std::int64_t>();  // When the last removal began.
inline auto& g_helpRemoveReply = perRun<std::deque<HelpRemoval>>();

// Neither a visit, a battle nor a replay is shown or on its way.
inline bool isOwnHome() { return toOwnHome && !homeData.isOther; }

}  // namespace global

namespace gamesvr {

Packet packBuildingsVisit(int playerId);

// Asks for the player's own village, for a curtain that is already closed.
void requestOwnVillage();

}  // namespace gamesvr
}  // namespace stockade
