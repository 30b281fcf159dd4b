/*
 * Tests the connection to the gate, which hands the player on to the game server. Two queues, one
 * for the gate's requests and one for those of accounts, share a single scripted socket, and the
 * connection opened last decides which queue goes out. Replies are fed in as encoded bytes and
 * followed into the account globals, up to the login on the game server.
 */
#include <gmock/gmock.h>

#include "protocol/gate/gate_packets.h"
#include "session/account/account.h"
#include "session/account/gate_account.h"
#include "session/account/login.h"
#include "session/net/gate.h"
#include "session/player/player.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

using Event = SocketEvent::Type;

// The record goes in as socket data, so unpacking, reading and dispatch are all passed through,
// not just the handler.
void receiveFromGate(TestSession& game, const auto& record) {
  game.platform.gateSocket->emit(Event::Data, toPayload(encode(record)));
}

TEST(Gate, TheTwoConnectionsTakeTurnsAndEachKeepsItsQueue) {
  TestSession game;
  ScriptedSocket& socket = *game.platform.gateSocket;
  const Packet lastLogin = gatesvr::packLastLogin();
  const Packet registration = gatesvr::packAccountGtRegister("ann", "pw", "a@b");
  // False means that the request is queued, not refused. It opens the first attempt, and the
  // account request below takes the socket over with the second.
  EXPECT_FALSE(resmng::sendGtData(lastLogin));
  EXPECT_FALSE(resmng::sendAccData(registration));
  socket.emit(Event::Connected);
  EXPECT_THAT(socket.sent, testing::ElementsAre(toPayload(registration)));

  // Turns the socket back to the gate with a third attempt. The last-login request has waited
  // through the account connection and goes out now.
  resmng::gateInit();
  socket.emit(Event::Connected);
  EXPECT_EQ(socket.attempts.size(), 3u);
  EXPECT_EQ(socket.sent.back(), toPayload(lastLogin));
  EXPECT_TRUE(resmng::sendGtData(lastLogin));
}

TEST(Gate, AFailureDropsTheQueuesAndOffersAnotherAttempt) {
  TestSession game;
  ScriptedSocket& socket = *game.platform.gateSocket;
  // With no connection open, the heartbeat has to open one and leave its request waiting. After
  // the failure that request must be gone, so the second attempt connects and sends nothing.
  gatesvr::gtHeartSchedule();
  socket.emit(Event::ConnectFailed);
  game.takeDialogs().at(0).action();
  socket.emit(Event::Connected);
  EXPECT_TRUE(socket.connected);
  EXPECT_THAT(socket.sent, testing::IsEmpty());
}

TEST(Gate, AnAnswerToItsHeartbeatIsOnlyNoted) {
  TestSession game;
  const CapturedLog log;
  gatesvr::onGtHeart();
  EXPECT_THAT(log.lines, testing::ElementsAre("onGtHeart recv "));
  EXPECT_THAT(game.takeDialogs(), testing::IsEmpty());
}

TEST(Gate, ItsRepliesNameTheAccountAndLeadToTheGameServer) {
  TestSession game({"channel=5"});
  const CapturedLog log;
  resmng::gateInit();
  game.platform.gateSocket->emit(Event::Connected);

  receiveFromGate(game, GateLastLoginReply{FLAG_LAST_LOGIN_SUCC, "bound", "last", "pw"});
  // Joined into one string, so a single comparison checks all three fields and their order.
  EXPECT_EQ(resmng::g_bind_acc + resmng::g_last_acc + resmng::g_last_pwd, "boundlastpw");
  EXPECT_THAT(log.lines, testing::Contains(fmt::format(" onGateData ptid:0x{:08x}", int{GT_S2C_LAST_LOGIN})));
  // The packet's id belongs in the log, but the password it carried must not appear there.
  EXPECT_THAT(log.text(), testing::Not(testing::HasSubstr("pw")));

  // The port is above 32767 on purpose: read as a signed 16-bit number, 40000 would become -25536.
  receiveFromGate(game, GateChannelLoginReply{{FLAG_LOGIN_SUCC, "host", 40000}, "user5"});
  EXPECT_EQ(global::g_lastGameServerPort, 40000);

  // The key is what starts the connection to the game server. Its login uses the account named by
  // the gate, and the key is kept with the player.
  receiveFromGate(game, GateSendKeyPush{"user5", "device", 12, "key"});
  game.connect();
  EXPECT_EQ(game.takeSent<LoginRequest>().at(0).account, "user5");
  EXPECT_EQ(global::g_mainPlayer.cryptStr_, "key");
}

// On the channel whose accounts the gate names, the reply's id is the account, even an empty one after a refusal;
// elsewhere the reply names none and the account stays.
TEST(Gate, ItsLoginReplyNamesTheAccountOnlyOnItsOwnChannel) {
  const struct {
    const char* channel;
    std::string accountAfter;
  } cases[] = {{"channel=5", ""}, {"channel=1", "before"}};
  for (const auto& [channel, accountAfter] : cases) {
    TestSession game({channel});
    resmng::gateInit();
    game.platform.gateSocket->emit(Event::Connected);
    // Gives both account names a known value, so that emptying them and leaving them alone can be
    // told apart.
    synAccInfo("before");

    // Compared as a string_view, because comparing the two pointers would test addresses and not
    // the text.
    if (std::string_view(channel) == "channel=5") {
      receiveFromGate(game, GateChannelLoginReply{{FLAG_LOGIN_SUCC + 1}, ""});
    } else {
      receiveFromGate(game, GateLoginReply{FLAG_LOGIN_SUCC + 1});
    }
    EXPECT_EQ(resmng::g_morvo_username, accountAfter) << channel;
    EXPECT_EQ(resmng::g_acc, accountAfter) << channel;
  }
}

}  // namespace
}  // namespace stockade
