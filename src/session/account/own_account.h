// Registering an own account, and looking after its password and details.
#pragma once

#include <string>

#include "protocol/account/account_packets.h"

namespace stockade {

// The account screens. Only the newest listener is told.
class AccountScreenListener {
 public:
  virtual ~AccountScreenListener() = default;
  virtual void setRegResult(int /*result*/) {}
  // The server has made an account up, and it is remembered.
  virtual void setAutoRegResult() {}
  // The question is in resmng::g_ask; empty when the account has none.
  virtual void onSecurityQuestion() {}
  virtual void setGetPwdResult(int /*result*/) {}
  virtual void setAccInfoResult(int /*result*/) {}
  virtual void setModifyPwdResult(int /*result*/) {}

  // From the gate.
  virtual void setLoginGtResult(int /*result*/) {}
  virtual void setLastLoginResult(int /*result*/) {}
};

void tellAccountScreen(void (AccountScreenListener::*hook)(int), int result);

namespace gamesvr {

Packet packAccountGsRegister(const std::string& name, const std::string& password, const std::string& email);
Packet packAutoRegister();
Packet packSendAskToAcc(const std::string& name);
Packet packGetPwd(const std::string& account, const std::string& question, const std::string& answer);
Packet packSetAccInfo(const SetAccInfoRequest& details);
Packet packModifyPwd(const std::string& name, const std::string& oldPassword, const std::string& newPassword);

// Takes on an account that the game server or the gate has made up.
void onAutoRegister(const std::string& name, const std::string& password);

}  // namespace gamesvr
}  // namespace stockade
