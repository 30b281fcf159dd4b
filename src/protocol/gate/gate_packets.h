// The gate channel, through which an account can be led to its game server.
#pragma once

#include <string>

#include "protocol/account/account_packets.h"
#include "protocol/wire.h"

namespace stockade {

using GateRegisterRequest = AccountRegistration<GT_C2S_REGISTER_ACC>;
using GateRegisterReply = ResultReply<GT_S2C_REGISTER_ACC>;
using GateAutoRegisterReply = GeneratedAccount<GT_S2C_AUTO_REGISTER>;
using GateVerifyResourceReply = ResultReply<GT_S2C_VERIFY_RESOURCE>;
using GateHeartRequest = EmptyPacket<GT_C2S_HEART>;

struct GateLoginReply {
  static constexpr PacketId kId = GT_S2C_LOGIN;
  int result = 0;
  std::string address;
  int port = 0;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_LOGIN_SUCC) return;
    wire.str(address);
    wire.u16(port);
  }
};

// The form of the login reply on the one channel whose accounts the gate names.
struct GateChannelLoginReply {
  static constexpr PacketId kId = GT_S2C_LOGIN;
  GateLoginReply login;
  std::string accountId;

  void layout(auto& wire) {
    wire.record(login);
    wire.str(accountId);
  }
};

struct GateSendKeyPush {
  static constexpr PacketId kId = GT_S2C_SEND_KEY;
  std::string account;
  std::string deviceId;
  int time = 0;
  std::string key;

  void layout(auto& wire) {
    wire.str(account);
    wire.str(deviceId);
    wire.i32(time);
    wire.str(key);
  }
};

struct GateLastLoginRequest {
  static constexpr PacketId kId = GT_C2S_LAST_LOGIN;
  std::string deviceId;

  void layout(auto& wire) { wire.str(deviceId); }
};

struct GateLastLoginReply {
  static constexpr PacketId kId = GT_S2C_LAST_LOGIN;
  int result = 0;
  std::string boundAccount;
  std::string lastAccount;
  std::string lastPassword;

  void layout(auto& wire) {
    wire.i8(result);
    wire.str(boundAccount);
    if (result != FLAG_LAST_LOGIN_SUCC) return;
    wire.str(lastAccount);
    wire.str(lastPassword);
  }
};

}  // namespace stockade
