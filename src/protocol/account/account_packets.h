// Registering and keeping an own account. These carry passwords, so none of them may be logged.
#pragma once

#include <string>

#include "protocol/wire.h"

namespace stockade {

// The id is a parameter, so the fields and their order are written once for whatever packet
// registers an account.
template <PacketId Id>
struct AccountRegistration {
  static constexpr PacketId kId = Id;
  std::string name;
  std::string password;
  std::string email;

  void layout(auto& wire) {
    wire.str(name);
    wire.str(password);
    // The name goes over the wire twice, here between the password and the email. The second pass
    // works on a copy, so a wire that fills its argument leaves name as the first pass set it.
    std::string repeatedName = name;
    wire.str(repeatedName);
    wire.str(email);
  }
};

// An account that the server made up.
template <PacketId Id>
struct GeneratedAccount {
  static constexpr PacketId kId = Id;
  std::string name;
  // The request is empty, so this reply is where the client learns the password that goes with the
  // name.
  std::string password;

  void layout(auto& wire) {
    wire.str(name);
    wire.str(password);
  }
};

using RegisterRequest = AccountRegistration<C2S_REGISTER>;
using RegisterReply = ResultReply<S2C_REGISTER>;
using AutoRegisterRequest = EmptyPacket<C2S_AUTO_REGISTER>;
using AutoRegisterReply = GeneratedAccount<S2C_AUTO_REGISTER>;

// Asks for an account's security question.
struct SendAskRequest {
  static constexpr PacketId kId = C2S_SEND_ASK;
  std::string name;

  void layout(auto& wire) { wire.str(name); }
};

// Does not repeat the account's name, so the asker has to remember which account the question
// belongs to.
struct SendAskReply {
  static constexpr PacketId kId = S2C_SEND_ASK;
  std::string question;

  void layout(auto& wire) { wire.str(question); }
};

// Carries the question along with its answer, and no password: the answer stands in for it.
struct GetPwdRequest {
  static constexpr PacketId kId = C2S_GET_PWD;
  std::string account;
  std::string question;
  std::string answer;

  void layout(auto& wire) {
    wire.str(account);
    wire.str(question);
    wire.str(answer);
  }
};

// Every field is sent each time; nothing marks one as unchanged, so an empty string goes out as an
// empty value.
struct SetAccInfoRequest {
  static constexpr PacketId kId = C2S_SET_ACCINFO;
  std::string account;
  std::string password;
  std::string email;
  std::string mobile;
  std::string question;
  std::string answer;

  void layout(auto& wire) {
    wire.str(account);
    wire.str(password);
    wire.str(email);
    wire.str(mobile);
    wire.str(question);
    wire.str(answer);
  }
};

struct ModifyPwdRequest {
  static constexpr PacketId kId = C2S_MODIFY_PWD;
  std::string name;
  std::string oldPassword;
  std::string newPassword;

  void layout(auto& wire) {
    wire.str(name);
    wire.str(oldPassword);
    wire.str(newPassword);
    // The repeated name closes this packet, after both passwords, whereas in AccountRegistration
    // the email still follows it.
    std::string repeatedName = name;
    wire.str(repeatedName);
  }
};

// In these three replies 0 is success.
using GetPwdReply = ResultReply<S2C_GET_PWD>;
using SetAccInfoReply = ResultReply<S2C_SET_ACCINFO>;
using ModifyPwdReply = ResultReply<S2C_MODIFY_PWD>;

// The user id is text here, unlike the integer player ids of the game's own packets.
struct QihooUserInfoPush {
  static constexpr PacketId kId = S2C_GET_QIHOO_USER_INFO;
  std::string userId;
  std::string account;
  std::string accessToken;

  void layout(auto& wire) {
    wire.str(userId);
    wire.str(account);
    wire.str(accessToken);
  }
};

}  // namespace stockade
