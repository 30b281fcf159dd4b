// Communing with the goddess. A reply pays and raises the blessing whether or not her screen is open.
#pragma once

#include <optional>
#include <vector>

#include "protocol/village/wish_packets.h"
#include "session/state.h"

namespace stockade {

class BlessListener {
 public:
  virtual ~BlessListener() = default;
  // `run` is there for a repeated communion.
  virtual void ReceiveLadyComm(const Communion& communion, const std::optional<CommunionRun>& run) = 0;
  virtual void ReceiveWishData(const std::vector<tWish>& wishes, int freeWishesUsed) = 0;
};

namespace global {

// Free communions used today.
inline int& nFreeWishCnt = perAccount(0);
// Wish goods promised to single communions whose replies have not come.
inline int& ladyComm4count = perAccount(0);

}  // namespace global

namespace gamesvr {

// `kind` is a LadyCommType.
Packet packLadyComm(int kind, int slot);
Packet packMultiLadyComm(int kind, int slot, int times);

}  // namespace gamesvr

namespace wishes {

// Reminds a player at a high enough level of the free wishes left, on the heartbeat, for as long as it is kept.
Subscription remindOfFreeWishes();

}  // namespace wishes
}  // namespace stockade
