// The fireworks activity, which the server switches on and off.
#pragma once

#include "foundation/goods_entry.h"
#include "protocol/packet.h"
#include "session/state.h"

namespace stockade {

// The fireworks over the home scene. The listener lasts the run; its layer comes and goes.
class FireworksListener {
 public:
  virtual ~FireworksListener() = default;

  // Makes the layer if it is missing and can be shown now. The next two are called only after it answered true.
  virtual bool getSharedLayer() = 0;
  // Takes that many from the bag and launches them.
  virtual void myFireworks(int count) = 0;
  // The layer puts them into the bag when it shows the win.
  virtual void holdWonGoods(const GoodsList& goods) = 0;

  // fireworks::fireworksOthers has grown.
  virtual void othersFireWorks() {}
  virtual void closeActivity() {}
  // The bag may hold another number of fireworks.
  virtual void onFireworksCountChanged() {}
};

namespace fireworks {

inline bool& isActiveClose = perAccount(true);
// Other players' fireworks that wait to be shown.
inline int& fireworksOthers = perAccount(0);
inline bool& pauseOthersFireWorks = perAccount(false);

}  // namespace fireworks

namespace gamesvr {

Packet packCannonFireGuns(int count);

}  // namespace gamesvr
}  // namespace stockade
