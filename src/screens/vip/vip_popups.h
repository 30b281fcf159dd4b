// What shows whatever scene is up when the VIP level changes: the pop-up of a level reached.
#pragma once

#include "foundation/listener.h"
#include "session/vip/vip.h"

namespace stockade {

class VipPopups final : private VipListener {
 private:
  void showBecomeVip() override;

  Subscription registration_ = Listeners<VipListener>::add(*this);
};

}  // namespace stockade
