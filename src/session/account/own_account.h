// Registering an own account, and looking after its password and details.
#pragma once

#include <optional>
#include <string>

#include "protocol/account/account_packets.h"
#include "session/listeners/account_screens.h"
#include "session/state.h"

namespace stockade {

void tellAccountScreen(void (AccountScreenListener::*hook)(int), int result);

struct Credentials {
  std::string name;
  std::string password;
};

namespace global {
// What was sent with the last typed login and the last registration. A success remembers these, whatever the boxes
// hold by then, and whichever account screen is current when it arrives: the server has accepted what was sent, and
// what has been typed since may be another account or none. The loading scene forgets them.
inline auto& loginSent = perRun<std::optional<Credentials>>();
inline auto& registrationSent = perRun<std::optional<Credentials>>();
}  // namespace global

// Sends the login of a typed account. The player record keeps the remembered account's name meanwhile, though a login
// otherwise leaves the name it sent there: the record's password is the remembered account's, so the typed name beside
// it would make a pair of two accounts, which the login screen's close button would send and a password reset would
// compare with. The typed pair is in `loginSent` for the reply.
void tryAccount(const Credentials& account);
// Makes an account that the server has accepted the current and the remembered one.
void adoptAccount(const Credentials& account);
// The account has a new password; only that of the remembered account is kept.
void notePassword(const Credentials& account);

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
