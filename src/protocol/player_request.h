// The shape of the many requests that only name a player.
#pragma once

#include "protocol/wire.h"

namespace stockade {

template <PacketId Id>
struct PlayerRequest {
  static constexpr PacketId kId = Id;
  int playerId = 0;

  void layout(auto& wire) { wire.i32(playerId); }
};

}  // namespace stockade
