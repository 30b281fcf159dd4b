#include "session/net/gate.h"

#include <optional>
#include <utility>
#include <vector>

#include "foundation/platform_facts.h"
#include "platform/device/bridge.h"
#include "platform/net/client_socket.h"
#include "platform/settings.h"
#include "protocol/gate/gate_packets.h"
#include "session/account/account.h"
#include "session/account/login.h"
#include "session/account/own_account.h"
#include "session/net/connection_events.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {
namespace {

using resmng::ConnectionState;

// The one channel whose accounts are named by the gate.
constexpr int kGateAccountChannel = 5;

struct Link {
  ConnectionState state = ConnectionState::kIdle;
  std::vector<Packet> queue;
};

// At most one of the two is not idle.
Link& gate = perRun<Link>();
Link& account = perRun<Link>();

void write(const Packet& request) { clientSock::getGateInstance().sendbuff(toPayload(request, Compression::kNone)); }

void onGtConnSucc() {
  Link& link = gate.state != ConnectionState::kIdle ? gate : account;
  link.state = ConnectionState::kConnected;
  for (const Packet& request : std::exchange(link.queue, {})) write(request);
}

void onGateLost() { gate = account = {}; }

void onGtRecvHandler(const SocketEvent& event) {
  switch (event.type) {
    case SocketEvent::Type::Data:
      gatesvr::gtNetHandler().dispatch(event.payload, Compression::kNone);
      return;
    case SocketEvent::Type::Connected:
      return onGtConnSucc();
    case SocketEvent::Type::ConnectFailed:
      onGateLost();
      return gamesvr::showConnectFailedDialog(resmng::gateInit);
    case SocketEvent::Type::Lost:
      return onGateLost();
  }
}

void open(Link& link) {
  if (link.state != ConnectionState::kIdle) return;
  resmng::closeGt();
  link.state = ConnectionState::kConnecting;
  ClientSocket& socket = clientSock::getGateInstance();
  socket.setCbFun(onGtRecvHandler);
  socket.init(settings().GATE_SERV_IP, settings().GATE_SERV_PORT);
}

bool send(Link& link, const Packet& request) {
  if (link.state == ConnectionState::kConnected) {
    write(request);
    return true;
  }
  link.queue.push_back(request);
  open(link);
  return false;
}

void onGtAccountLogin(const GateChannelLoginReply& reply) {
  if (reply.login.result == FLAG_LOGIN_SUCC) {
    global::g_lastGameServerIp = reply.login.address;
    global::g_lastGameServerPort = reply.login.port;
  }
  synAccInfo(reply.accountId);
  cleanPlayerData();
  tellAccountScreen(&AccountScreenListener::setLoginGtResult, reply.login.result);
}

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
  global::g_mainPlayer.setGameServerKey(push.time, push.key, push.account, push.deviceId);
  global::loginGs();
}

void onGtResVerify(const GateVerifyResourceReply&) {}

void onGtLastLogin(const GateLastLoginReply& reply) {
  resmng::g_bind_acc = reply.boundAccount;
  if (reply.result == FLAG_LAST_LOGIN_SUCC) {
    resmng::g_last_login = true;
    resmng::g_last_acc = reply.lastAccount;
    resmng::g_last_pwd = reply.lastPassword;
  }
  tellAccountScreen(&AccountScreenListener::setLastLoginResult, reply.result);
}

}  // namespace

namespace resmng {

bool sendGtData(const Packet& request) { return send(gate, request); }

bool sendAccData(const Packet& request) {
  if (CUR_GAME_PLATFORM != 1) sendGtData(request);
  return send(account, request);
}

void gateInit() { open(gate); }
void accInit() { open(account); }

void closeGt() {
  for (Link* link : {&gate, &account}) {
    if (std::exchange(link->state, ConnectionState::kIdle) != ConnectionState::kIdle) {
      clientSock::getGateInstance().closesocket();
    }
  }
}

}  // namespace resmng

namespace gatesvr {

Packet packAccountGtRegister(const std::string& name, const std::string& password, const std::string& email) {
  return encode(GateRegisterRequest{name, password, email});
}

Packet packLastLogin() { return encode(GateLastLoginRequest{util::get_udid()}); }

void gtHeartSchedule() { resmng::sendGtData(encode(GateHeartRequest{})); }

const HandlerTable& gtNetHandler() {
  static const HandlerTable table = [] {
    HandlerTable filled;
    filled.add(GT_S2C_LOGIN, HandlerTable::entryOf(decodeLogin, onGtAccountLogin));
    filled.on(onGtAccountRegister);
    filled.on(onGtAutoRegister);
    filled.on(onGtKeyForLoginGs);
    filled.on(onGtResVerify);
    filled.on(onGtLastLogin);
    return filled;
  }();
  return table;
}

}  // namespace gatesvr
}  // namespace stockade
