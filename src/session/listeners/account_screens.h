// The screens of an own account: its login, registration and password.
#pragma once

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

}  // namespace stockade
