// The login conversation, the heartbeat, and the small pushes that concern the connection or the player as a whole.
#pragma once

#include <string>

#include "protocol/account/role_info.h"
#include "protocol/player_request.h"
#include "protocol/wire.h"

namespace stockade {

// Unscoped, so that a value converts to the plain int of LoginRequest::network without a cast.
enum NetworkKind : int { NETWORK_NONE = 0, NETWORK_WIFI = 1, NETWORK_MOBILE = 2 };

struct LoginRequest {
  static constexpr PacketId kId = C2S_LOGIN;
  std::string account;
  std::string password;  // Empty for a channel login. Never log it.
  int platform = 0;
  std::string session;
  std::string carrier;
  int network = 0;
  std::string system;
  std::string model;
  std::string deviceId;

  // The order of the calls is the order on the wire, so a field moved or added here shifts
  // everything after it.
  void layout(auto& wire) {
    wire.str(account);
    wire.str(password);
    wire.i8(platform);
    wire.str(session);
    wire.str(carrier);
    wire.i8(network);
    wire.str(system);
    wire.str(model);
    wire.str(deviceId);
  }
};

// The result comes first because it decides whether anything follows.
struct LoginReply {
  static constexpr PacketId kId = S2C_LOGIN;
  int result = 0;
  int playersAhead = 0;

  void layout(auto& wire) {
    wire.i8(result);
    // A queue length is there only for a player who has to wait. With any other result the packet
    // ends after one byte and playersAhead keeps its 0.
    if (result == FLAG_ACC_IN_QUEUE) wire.i16(playersAhead);
  }
};

using QueueReadyPush = EmptyPacket<S2C_QUEUE_REDAY>;
using GetRoleRequest = EmptyPacket<C2S_GET_ROLE>;

struct GetRoleReply {
  static constexpr PacketId kId = S2C_GET_ROLE;
  int result = 0;
  int playerId = 0;
  std::string name;  // Empty until the player has chosen one.
  int level = 0;
  int sex = 0;

  void layout(auto& wire) {
    wire.i8(result);
    // A failure carries the result alone. The other fields then hold their defaults, so an empty
    // name means "not chosen yet" only after a success.
    if (result != FLAG_GET_ROLE_SUCC) return;
    wire.i32(playerId);
    wire.str(name);
    wire.i16(level);
    wire.i16(sex);
  }
};

struct CreateRoleRequest {
  static constexpr PacketId kId = C2S_CREATE_ROLE;
  int platform = 0;
  std::string deviceId;

  void layout(auto& wire) {
    wire.i8(platform);
    wire.str(deviceId);
  }
};

// A new role has no name yet: only its id comes back, and the name is given later by
// GiveNameRequest.
struct CreateRoleReply {
  static constexpr PacketId kId = S2C_CREATE_ROLE;
  int result = 0;
  int playerId = 0;

  void layout(auto& wire) {
    wire.i8(result);
    // Without success playerId stays 0 and must not be taken for a player.
    if (result == FLAG_CREATE_PLAYER_SUCC) wire.i32(playerId);
  }
};

using EnterRequest = PlayerRequest<C2S_ENTER>;

// Fills a RoleInfo in two steps, since this packet puts the sex between the level and the rest of
// the standing.
struct EnterReply {
  static constexpr PacketId kId = S2C_ENTER;
  int result = 0;
  RoleInfo role;
  int sex = 0;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_ENTER_SUCC) return;
    wire.str(role.name);
    wire.i16(role.level);
    // One byte here, but two in GetRoleReply, so the two layouts cannot be swapped or shared.
    wire.i8(sex);
    role.standingLayout(wire);
  }
};

using HeartRequest = EmptyPacket<C2S_HEART>;
using HeartReply = EmptyPacket<S2C_HEART>;
using InconsistencyPush = EmptyPacket<S2C_CLIENT_SERVER_INCONSISTENT>;

// Says why the server is about to close the connection.
struct KickoutPush {
  static constexpr PacketId kId = S2C_KICKOUT;
  int flag = 0;

  void layout(auto& wire) { wire.i8(flag); }
};

// Holds both the step and the outcome: with a change of 50 and a total of 450, a client sets 450
// and may show the 50. Adding the change to the total would count it twice.
struct UpdateGemPush {
  static constexpr PacketId kId = S2C_UPDATE_GEM;
  int changeKind = 0;
  int change = 0;
  int total = 0;

  void layout(auto& wire) {
    wire.i8(changeKind);
    wire.i32(change);
    wire.i32(total);
  }
};

// Amounts to add.
struct GmUpdateResourcePush {
  static constexpr PacketId kId = S2C_GM_UPDATE_RESOURCE;
  int gold = 0;
  int elixir = 0;
  int darkElixir = 0;

  void layout(auto& wire) {
    wire.i32(gold);
    wire.i32(elixir);
    wire.i32(darkElixir);
  }
};

// New totals, not changes.
struct AddExpAndGemPush {
  static constexpr PacketId kId = S2C_ADD_EXP_AND_GEM;
  int gems = 0;
  int exp = 0;
  int level = 0;

  void layout(auto& wire) {
    // Read without a sign, so a total of 40000 stays 40000 and does not turn into -25536.
    wire.u16(gems);
    wire.u16(exp);
    wire.i16(level);
  }
};

struct MarqueeNoticePush {
  static constexpr PacketId kId = S2C_MARQUEE_NOTICE;
  std::string text;

  void layout(auto& wire) { wire.str(text); }
};

struct TestBuildingPush {
  static constexpr PacketId kId = S2C_TEST_BUILDING_PACK;
  int packetId = 0;
  int count = 0;

  void layout(auto& wire) {
    // Unsigned like the gems above, so ids and counts from 32768 up to 65535 stay positive.
    wire.u16(packetId);
    wire.u16(count);
  }
};

}  // namespace stockade
