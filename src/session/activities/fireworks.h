// The fireworks activity, which the server switches on and off.
#pragma once

#include <deque>

#include "foundation/goods_entry.h"
#include "protocol/packet.h"
#include "session/listeners/fireworks.h"
#include "session/state.h"

namespace stockade {

namespace fireworks {

inline bool& isActiveClose = perAccount(true);
// Other players' fireworks that wait to be shown.
inline int& fireworksOthers = perAccount(0);
// The bag's fireworks, as last counted by updateFireworksAmount.
inline int& fireworksAmount = perAccount(0);
// Launchers 1 to 3 of the own shots that wait to fly, the next first.
inline auto& emissionQeueue_1 = perAccount<std::deque<int>>();
// What the fireworks won, held back while the layer lives until a shot ends; a new login drops it with the layer.
inline auto& tAddGoodsList = perAccount<GoodsList>();

// Counts the bag's fireworks again, and makes the layer if it may show now.
void updateFireworksAmount();
// Puts the held goods into the bag. The bag may call back into the layer, so the list is emptied first.
void showGetGoods();

}  // namespace fireworks

namespace gamesvr {

Packet packCannonFireGuns(int count);

}  // namespace gamesvr
}  // namespace stockade
