// Where the player is: the village that is shown, or about to be, and whose it is.
#pragma once

#include <optional>

#include "protocol/village/home_data.h"
#include "session/state.h"

namespace stockade::global {

// The last village received. Battles and replays keep theirs apart.
inline auto& homeData = perRun<stockade::homeData>();
// The next or current map scene is the player's own village. Whoever asks for a village sets it first.
inline bool& toOwnHome = perRun(false);
// A home scene is shown, the player's own or a visited one.
inline bool& isInHome = perRun(false);
// The player whose village or card is shown.
inline auto& otherPlayerId = perRun<std::optional<int>>();
// Neither a visit, a battle nor a replay is shown or on its way.
inline bool isOwnHome() { return toOwnHome && !homeData.isOther; }

}  // namespace stockade::global
