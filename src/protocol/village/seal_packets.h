// The seals of the redemption altar.
#pragma once

#include <map>

#include "protocol/wire.h"

namespace stockade {

// Gives names to the one-byte opening kind that both opening requests carry; one request adds the
// seal to open, the other sends no seal. Seconds left come back per seal, as a map or singly.
enum SealOpenKind : int { SEAL_OPEN_SHORT = 1, SEAL_OPEN_LONG = 2 };

using SealInfoRequest = EmptyPacket<C2S_ASK_SEAL_INFO>;

struct SealInfoReply {
  static constexpr PacketId kId = S2C_ASK_SEAL_INFO;
  std::map<int, int> secondsLeft;  // By seal.

  void layout(auto& wire) {
    wire.map16(secondsLeft, [&](int& seal, int& seconds) {
      wire.i16(seal);
      wire.i32(seconds);
    });
  }
};

struct OpenSealRequest {
  static constexpr PacketId kId = C2S_OPEN_SEAL;
  int seal = 0;
  int openKind = 0;

  void layout(auto& wire) {
    wire.i16(seal);
    wire.i8(openKind);
  }
};

struct OpenSealReply {
  static constexpr PacketId kId = S2C_OPEN_SEAL;
  int result = 0;
  int seal = 0;
  int secondsLeft = 0;

  // All three fields travel whatever the result, so a refusal must still carry a seal and a time:
  // a body that stops after the result byte decodes to nothing.
  void layout(auto& wire) {
    wire.i8(result);
    wire.i16(seal);
    wire.i32(secondsLeft);
  }
};

struct OneKeyOpenSealRequest {
  static constexpr PacketId kId = C2S_ONE_KEY_OPEN_SEAL;
  int openKind = 0;

  void layout(auto& wire) { wire.i8(openKind); }
};

using OneKeyOpenSealReply = ResultReply<S2C_ONE_KEY_OPEN_SEAL>;

// How much of the two daily allowances is used.
struct SealExtraInfoPush {
  static constexpr PacketId kId = S2C_SEAL_EXTRA_INFO;
  int revivalsUsed = 0;
  int revengesUsed = 0;

  void layout(auto& wire) {
    // Each count is a signed byte, so it reads back unchanged up to 127; 128 would arrive as -128.
    wire.i8(revivalsUsed);
    wire.i8(revengesUsed);
  }
};

}  // namespace stockade
