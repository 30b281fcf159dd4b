// The fireworks activity, and the two pushes that add goods to the bag and take them away.
#pragma once

#include "protocol/bag/goods_layout.h"
#include "protocol/wire.h"

namespace stockade {

struct FireGunsRequest {
  static constexpr PacketId kId = C2S_CANNON_FIRE_GUNS;
  int count = 0;

  void layout(auto& wire) { wire.i32(count); }
};

struct FireGunsReply {
  static constexpr PacketId kId = S2C_CANNON_FIRE_GUNS;
  int result = 0;  // 0 is success.
  int count = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(count);
  }
};

struct CannonPlayPush {
  static constexpr PacketId kId = S2C_BROADCAST_CANNON_PLAY;
  int playerId = 0;
  int count = 0;

  void layout(auto& wire) {
    wire.i32(playerId);
    wire.i32(count);
  }
};

struct CannonActivityStatePush {
  static constexpr PacketId kId = S2C_CANNON_ACTIVITY_STATE;
  bool isOpen = false;

  void layout(auto& wire) { wire.i8(isOpen); }
};

using CannonAddGoodsPush = GoodsChangePush<S2C_CANNON_ADD_GOODS>;
using DeleteGoodsPush = GoodsChangePush<S2C_DELETE_GOODS>;

}  // namespace stockade
