/*
 * Runs the gate and the account connection over one shared socket. A request is written at once on
 * a connected link; otherwise it joins that link's queue and the link is opened, and the queue
 * goes out when the socket reports the connection. A failure or a loss empties both links, queued
 * requests included.
 */
#include "session/net/gate.h"

#include <optional>
#include <utility>
#include <vector>

#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "platform/net/client_socket.h"
#include "platform/settings.h"
#include "protocol/gate/gate_packets.h"
#include "session/net/connection_events.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"

namespace stockade {
namespace {

using resmng::ConnectionState;

struct Link {
  ConnectionState state = ConnectionState::kIdle;
  std::vector<Packet> queue;
};

// At most one of the two is not idle.
Link& gate = perRun<Link>();
Link& account = perRun<Link>();

void write(const Packet& request) { clientSock::getGateInstance().sendbuff(toPayload(request, Compression::kNone)); }

void onGtConnSucc() {
  // The socket's event does not say which link it is for; the one that is not idle must be it.
  Link& link = gate.state != ConnectionState::kIdle ? gate : account;
  link.state = ConnectionState::kConnected;
  // The exchange empties the queue before the first write, so no request can go out twice.
  for (const Packet& request : std::exchange(link.queue, {})) write(request);
}

void onGateLost() { gate = account = {}; }

void onGtRecvHandler(const SocketEvent& event) {
  switch (event.type) {
    case SocketEvent::Type::Data:
      // The id is read high byte first: bytes 0x12 and 0x34 are logged as 0x00001234. A shorter
      // payload has no id to log, but is still dispatched.
      if (event.payload.size() >= 2) cclog(" onGateData ptid:{:#010x}", event.payload[0] << 8 | event.payload[1]);
      gatesvr::gtNetHandler().dispatch(event.payload, Compression::kNone);
      return;
    case SocketEvent::Type::Connected:
      return onGtConnSucc();
    case SocketEvent::Type::ConnectFailed:
      // Must come before the dialog: open ignores a link that is not idle, so a gate still marked
      // as connecting would make the button do nothing.
      onGateLost();
      return gamesvr::showConnectFailedDialog(resmng::gateInit);
    case SocketEvent::Type::Lost:
      return onGateLost();
  }
}

void open(Link& link) {
  if (link.state != ConnectionState::kIdle) return;
  resmng::closeGt();
  // Set only after closeGt, which puts both links back to idle and would undo it.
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
    // Only the state is reset. Requests still queued stay for the link's next connection, unless a
    // failure or loss clears them first.
    if (std::exchange(link->state, ConnectionState::kIdle) != ConnectionState::kIdle) {
      clientSock::getGateInstance().closesocket();
    }
  }
}

}  // namespace resmng

namespace gatesvr {

// Nothing calls it, as nothing opens the gate. Whatever the gate answers to it, the client reads nothing of it, so the
// gate's table has no entry for the answer.
void gtHeartSchedule() { resmng::sendGtData(encode(GateHeartRequest{})); }

void onGtHeart() { cclog("onGtHeart recv "); }

const HandlerTable& gtNetHandler() {
  static const HandlerTable table = [] {
    HandlerTable filled;
    addGateAccountHandlers(filled);
    return filled;
  }();
  return table;
}

}  // namespace gatesvr
}  // namespace stockade
