/*
 * Handles the gate's replies about logins, registrations and this device's last account, and packs
 * two of the requests. Results go to the current account screen, while addresses and remembered
 * accounts stay in shared state. The key push leads on to the game server: it fills the player
 * record and then sends the login made from it.
 */
#include "session/account/gate_account.h"

#include <optional>

#include "foundation/platform_facts.h"
#include "platform/device/bridge.h"
#include "protocol/gate/gate_packets.h"
#include "session/account/account.h"
#include "session/account/login.h"
#include "session/account/own_account.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"

namespace stockade::gatesvr {
namespace {

// The one channel whose accounts are named by the gate.
constexpr int kGateAccountChannel = 5;

// The address changes only on success, so a refusal keeps the previous one. The cleanup runs after
// either result and before the screen is told, so the screen reacts to an already emptied state.
void onGtAccountLogin(const GateChannelLoginReply& reply) {
  if (reply.login.result == FLAG_LOGIN_SUCC) {
    global::g_lastGameServerIp = reply.login.address;
    global::g_lastGameServerPort = reply.login.port;
  }
  if (CUR_GAME_PLATFORM == kGateAccountChannel) {
    // The gate's id is the account whatever it is: after a refusal an empty one leaves no earlier account behind,
    // which the name-keeping `synAccInfo` alone would.
    resmng::g_morvo_username = resmng::g_acc = reply.accountId;
    synAccInfo(reply.accountId);
  }
  cleanPlayerData();
  tellAccountScreen(&AccountScreenListener::setLoginGtResult, reply.login.result);
}

// The body has an account id only on the gate's own channel. On the others the shorter reply is
// wrapped and accountId keeps its default, which onGtAccountLogin does not read there. A body that
// cannot be decoded gives nothing.
std::optional<GateChannelLoginReply> decodeLogin(WireView body) {
  if (CUR_GAME_PLATFORM == kGateAccountChannel) return decode<GateChannelLoginReply>(body);
  const auto login = decode<GateLoginReply>(body);
  return login ? std::optional(GateChannelLoginReply{*login}) : std::nullopt;
}

void onGtAccountRegister(const GateRegisterReply& reply) {
  tellAccountScreen(&AccountScreenListener::setRegResult, reply.result);
}

void onGtAutoRegister(const GateAutoRegisterReply& reply) { gamesvr::onAutoRegister(reply.name, reply.password); }

void onGtKeyForLoginGs(const GateSendKeyPush& push) {
  // The record must be filled first, since loginGs takes the name and the password from it.
  global::g_mainPlayer.setGameServerKey(push.time, push.key, push.account, push.deviceId);
  global::loginGs();
}

void onGtResVerify(const GateVerifyResourceReply&) {}

void onGtLastLogin(const GateLastLoginReply& reply) {
  // The bound account is taken from any reply; the other three fields change only on success.
  resmng::g_bind_acc = reply.boundAccount;
  if (reply.result == FLAG_LAST_LOGIN_SUCC) {
    resmng::g_last_login = true;
    resmng::g_last_acc = reply.lastAccount;
    resmng::g_last_pwd = reply.lastPassword;
  }
  tellAccountScreen(&AccountScreenListener::setLastLoginResult, reply.result);
}

}  // namespace

Packet packAccountGtRegister(const std::string& name, const std::string& password, const std::string& email) {
  return encode(GateRegisterRequest{name, password, email});
}

Packet packLastLogin() { return encode(GateLastLoginRequest{util::get_udid()}); }

void addGateAccountHandlers(HandlerTable& table) {
  // This entry names its own decoder because the layout depends on the channel, which the plain
  // `on` registration has no place for.
  table.add(GT_S2C_LOGIN, HandlerTable::entryOf(decodeLogin, onGtAccountLogin));
  table.on(onGtAccountRegister);
  table.on(onGtAutoRegister);
  table.on(onGtKeyForLoginGs);
  table.on(onGtResVerify);
  table.on(onGtLastLogin);
}

}  // namespace stockade::gatesvr
