// The fireworks activity, and the two pushes that add goods to the bag and take them away.
#pragma once

#include <vector>

#include "foundation/goods_entry.h"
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

template <PacketId Id>
struct GoodsChangePush {
  static constexpr PacketId kId = Id;
  std::vector<tGoods> goods;

  void layout(auto& wire) {
    wire.list16(goods, [&](tGoods& entry) {
      wire.i32(entry.GoodsId);
      wire.i32(entry.GoodsNum);
    });
  }
};

using CannonAddGoodsPush = GoodsChangePush<S2C_CANNON_ADD_GOODS>;
using DeleteGoodsPush = GoodsChangePush<S2C_DELETE_GOODS>;

}  // namespace stockade
