#include "session/net/resmng.h"

#include <utility>
#include <vector>

#include "foundation/listener.h"
#include "platform/net/client_socket.h"
#include "platform/settings.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tutorial.h"
#include "session/net/connection_events.h"
#include "session/net/dispatcher.h"
#include "session/net/heartbeat.h"

namespace stockade::resmng {
namespace {

struct Connection {
  std::string address;
  int port = 0;
  ConnectionState state = ConnectionState::kIdle;
  bool closeWasAsked = false;
  std::vector<Packet> queue;  // Compressed only when they are written.
};

Connection& connection = perRun<Connection>();

void onGsConnsucc() {
  global::g_kick_flag = 0;
  connection.closeWasAsked = false;
  connection.state = ConnectionState::kConnected;
  for (Packet& request : std::exchange(connection.queue, {})) sendGsData(std::move(request));
}

void onGsRecvHandler(const SocketEvent& event) {
  switch (event.type) {
    case SocketEvent::Type::Data:
      gamesvr::gsNetHandler().dispatch(event.payload, compression());
      return;
    case SocketEvent::Type::Connected:
      return onGsConnsucc();
    case SocketEvent::Type::ConnectFailed:
      return gamesvr::onGsConnfail();
    case SocketEvent::Type::Lost:
      return gamesvr::onGsLost();
  }
}

void gsInit() {
  if (connection.state != ConnectionState::kIdle) return;
  connection.state = ConnectionState::kConnecting;
  ClientSocket& socket = clientSock::getGsInstance();
  socket.setCbFun(onGsRecvHandler);
  socket.init(connection.address, connection.port);
}

}  // namespace

SendOutcome sendGsData(std::optional<Packet> request) {
  if (!request || !guide::SendProtocal(request->id)) return SendOutcome::kDropped;
  if (request->id != C2S_HEART) global::lastOperateTime = 0;
  if (connection.state != ConnectionState::kConnected) {
    connection.queue.push_back(std::move(*request));
    gsInit();
    return SendOutcome::kQueued;
  }
  clientSock::getGsInstance().sendbuff(toPayload(*request, compression()));
  return SendOutcome::kSent;
}

void setGsNetAddress(std::string address, int port) {
  connection.address = std::move(address);
  connection.port = port;
}

void goIdle() {
  if (std::exchange(connection.state, ConnectionState::kIdle) != ConnectionState::kIdle) {
    clientSock::getGsInstance().closesocket();
  }
  connection.queue.clear();
  gamesvr::stopHeartbeat();
  Listeners<WebViewListener>::notify(&WebViewListener::closeWebView);
}

void closeGs() {
  connection.closeWasAsked = true;
  goIdle();
}

bool wasCloseAsked() { return connection.closeWasAsked; }

ConnectionState gsState() { return connection.state; }

Compression compression() { return settings().g_noSnappy ? Compression::kNone : Compression::kListedIds; }

}  // namespace stockade::resmng
