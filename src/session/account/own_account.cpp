#include "session/account/own_account.h"

#include "foundation/listener.h"
#include "platform/device/bridge.h"
#include "session/account/account.h"
#include "session/account/login.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {

void tellAccountScreen(void (AccountScreenListener::*hook)(int), int result) {
  if (auto* screen = Listeners<AccountScreenListener>::current()) (screen->*hook)(result);
}

// The login's packer makes the typed name the player record's, as every login does. Here the record gets back the
// remembered name at once: until the server accepts the typed account, a name and a password of two different
// accounts would stand side by side, and the close button's login of the record's account, or a password reset that
// compares with the record, would take them for one. `loginSent` keeps what was typed for the replies.
void tryAccount(const Credentials& account) {
  const std::string remembered = global::g_mainPlayer.userName_;
  resmng::sendGsData(gamesvr::packLoginGsData(account.name, account.password));
  global::g_mainPlayer.userName_ = remembered;
  global::loginSent = account;
}

void adoptAccount(const Credentials& account) {
  synAccInfo(account.name);
  rememberAccount(account.name, account.password);
}

void notePassword(const Credentials& account) {
  if (account.name == global::g_mainPlayer.userName_) rememberAccount(account.name, account.password);
}

namespace gamesvr {
namespace {

void onRegister(const RegisterReply& reply) { tellAccountScreen(&AccountScreenListener::setRegResult, reply.result); }
void onGtGetPwd(const GetPwdReply& reply) { tellAccountScreen(&AccountScreenListener::setGetPwdResult, reply.result); }
void onGtAccInfo(const SetAccInfoReply& reply) {
  tellAccountScreen(&AccountScreenListener::setAccInfoResult, reply.result);
}
void onGtModifyPwd(const ModifyPwdReply& reply) {
  tellAccountScreen(&AccountScreenListener::setModifyPwdResult, reply.result);
}

void onGsAutoRegister(const AutoRegisterReply& reply) { onAutoRegister(reply.name, reply.password); }

void onSendAsk(const SendAskReply& reply) {
  resmng::g_ask = reply.question;
  if (auto* screen = Listeners<AccountScreenListener>::current()) screen->onSecurityQuestion();
}

}  // namespace

Packet packAccountGsRegister(const std::string& name, const std::string& password, const std::string& email) {
  return encode(RegisterRequest{name, password, email});
}

Packet packAutoRegister() { return encode(AutoRegisterRequest{}); }
Packet packSendAskToAcc(const std::string& name) { return encode(SendAskRequest{name}); }
Packet packSetAccInfo(const SetAccInfoRequest& details) { return encode(details); }

Packet packGetPwd(const std::string& account, const std::string& question, const std::string& answer) {
  return encode(GetPwdRequest{account, question, answer});
}

Packet packModifyPwd(const std::string& name, const std::string& oldPassword, const std::string& newPassword) {
  return encode(ModifyPwdRequest{name, oldPassword, newPassword});
}

void onAutoRegister(const std::string& name, const std::string& password) {
  adoptAccount({name, password});
  if (auto* screen = Listeners<AccountScreenListener>::current()) screen->setAutoRegResult();
  util::stat_custom_cpa();
  resmng::closeGs();
}

void addOwnAccountHandlers(HandlerTable& table) {
  table.on(onRegister);
  table.on(onGsAutoRegister);
  table.on(onSendAsk);
  table.on(onGtGetPwd);
  table.on(onGtAccInfo);
  table.on(onGtModifyPwd);
}

}  // namespace gamesvr
}  // namespace stockade
