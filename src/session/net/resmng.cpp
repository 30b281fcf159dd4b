#include "session/net/resmng.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "foundation/diagnostics/log.h"
#include "foundation/listener.h"
#include "platform/net/client_socket.h"
#include "platform/settings.h"
#include "session/listeners/account_screens.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tutorial.h"
#include "session/net/connection_events.h"
#include "session/net/dispatcher.h"
#include "session/net/heartbeat.h"
#include "session/timers.h"

namespace stockade::resmng {
namespace {

// What a server takes on a connection that has no login yet. Anything else ends that connection with a kick.
constexpr std::array kNeedNoLogin{C2S_LOGIN,   C2S_REGISTER,    C2S_AUTO_REGISTER, C2S_SEND_ASK,
                                  C2S_GET_PWD, C2S_SET_ACCINFO, C2S_MODIFY_PWD};

// What the account screens ask, each of which the server answers. Those screens have no limit of their own on the wait;
// the loading scene, which sends the enter and often the login too, has, and so has the curtain in the game. The rest
// of what the game sends expects no answer.
constexpr std::array kAwaitAnswer{C2S_LOGIN,       C2S_REGISTER,   C2S_AUTO_REGISTER, C2S_SEND_ASK,   C2S_GET_PWD,
                                  C2S_SET_ACCINFO, C2S_MODIFY_PWD, C2S_GET_ROLE,      C2S_CREATE_ROLE};
// In seconds of play, as long as the loading scene and the curtain wait.
constexpr double kAnswerLimit = 60;

bool needsNoLogin(PacketId id) { return std::ranges::find(kNeedNoLogin, id) != kNeedNoLogin.end(); }
// Those of them after which the server takes the game's requests, once it has answered.
bool opensGame(PacketId id) { return id == C2S_LOGIN || id == C2S_REGISTER || id == C2S_AUTO_REGISTER; }

struct Connection {
  std::string address;
  int port = 0;
  ConnectionState state = ConnectionState::kIdle;
  bool closeWasAsked = false;
  // Lost while the player was in the game, or closed on purpose: what the game goes on sending must not open a
  // connection ahead of the login that the player's answer to the dialog, or the next account, starts, or the server
  // would end that one too.
  bool awaitsLogin = false;
  std::vector<Packet> queue;  // Compressed only when they are written.
  // Runs from the first request of an account screen that has had no word from the server since.
  Subscription unanswered;
};

Connection& connection = perRun<Connection>();

// A server that keeps the line open and says nothing is as good as lost, and the player must hear of it, whatever was
// asked before.
void onNoAnswer() {
  cclog("the server has not answered for {} s", kAnswerLimit);
  connection.unanswered.reset();
  connection.closeWasAsked = false;
  gamesvr::onGsLost(gamesvr::LossCause::kTimeOut);
}

void awaitAnswer(PacketId request) {
  if (std::ranges::find(kAwaitAnswer, request) != kAwaitAnswer.end() && Listeners<AccountScreenListener>::current() &&
      !connection.unanswered) {
    connection.unanswered = timers::after(kAnswerLimit, onNoAnswer);
  }
}

void onGsConnsucc() {
  global::g_kick_flag = 0;
  connection.closeWasAsked = false;
  connection.state = ConnectionState::kConnected;
  for (Packet& request : std::exchange(connection.queue, {})) sendGsData(std::move(request));
}

void dispatchToFeatures(WireView payload) {
  static const HandlerTable kNobody;
  const HandlerTable* handlers = GsHandlers::current();
  (handlers ? *handlers : kNobody).dispatch(payload, compression());
}

void onGsRecvHandler(const SocketEvent& event) {
  switch (event.type) {
    case SocketEvent::Type::Data:
      connection.unanswered.reset();
      dispatchToFeatures(event.payload);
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

SendOutcome sendGsData(std::optional<Packet> request, Asker asker) {
  if (!request || !guide::SendProtocal(request->id)) return SendOutcome::kDropped;
  // An account screen's request, such as a lost password's, may open a connection before the login; what the game
  // goes on sending meanwhile still waits for the login, or the server would end that connection.
  if (connection.awaitsLogin) {
    if (!needsNoLogin(request->id)) {
      cclog("request {:#06x} is dropped: it waits for a login", static_cast<int>(request->id));
      return SendOutcome::kDropped;
    }
    if (opensGame(request->id)) connection.awaitsLogin = false;
  }
  if (request->id != C2S_HEART && asker == Asker::kPlayer) global::lastOperateTime = 0;
  awaitAnswer(request->id);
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
  connection.unanswered.reset();
  gamesvr::stopHeartbeat();
  Listeners<WebViewListener>::notify(&WebViewListener::closeWebView);
}

void awaitLogin() { connection.awaitsLogin = true; }

void closeGs() {
  connection.closeWasAsked = true;
  connection.awaitsLogin = true;
  goIdle();
}

void closeGsWhenUp() {
  if (connection.state == ConnectionState::kConnected) closeGs();
}

bool wasCloseAsked() { return connection.closeWasAsked; }

ConnectionState gsState() { return connection.state; }

bool awaitsAnswer() { return static_cast<bool>(connection.unanswered); }

Compression compression() { return settings().g_noSnappy ? Compression::kNone : Compression::kListedIds; }

}  // namespace stockade::resmng
