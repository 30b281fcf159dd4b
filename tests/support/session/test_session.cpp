/*
 * Plays the server's side of a session: receive encodes a packet into the game socket, and
 * takeSent decodes what the session wrote there, both with the compression in force at that
 * moment. Script errors gather from construction on, and the destructor fails the test if any were
 * not taken.
 */
#include "tests/support/session/test_session.h"

#include <gmock/gmock.h>

#include "foundation/diagnostics/log.h"
#include "session/account/account.h"
#include "session/account/login.h"
#include "session/net/heartbeat.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {

TestSession::TestSession(std::vector<std::string> overrides, TestPlatform::Network network)
    : platform(std::move(overrides), network) {
  // Drops the missing texts noted before this test, so that the destructor's check counts only its
  // own.
  takeMissing();
}

TestSession::~TestSession() {
  // The handler in place captures this, so the previous one returns before the members go.
  setErrorHandler(std::move(previousHandler_));
  EXPECT_THAT(errors_, testing::IsEmpty());
  EXPECT_THAT(takeMissing(), testing::IsEmpty());
}

void TestSession::connect() {
  const bool wasIdle = resmng::gsState() == resmng::ConnectionState::kIdle;
  // An idle connection is opened by sending a heartbeat, which is forgotten below. Where a request
  // had already begun the connection, what was sent stays for the test to take.
  if (wasIdle) resmng::sendGsData(gamesvr::packGsHeart());
  socket().emit(SocketEvent::Type::Connected);
  if (wasIdle) takeSent();
}

void TestSession::logIn() {
  rememberAccount("ann", "secret");
  resmng::closeGs();
  global::loginGs();
  connect();
  receive(LoginReply{FLAG_LOGIN_SUCC});
  global::g_mainPlayer.setBasicRoleInfo(kPlayerId, "Ann", 1, 2);
  receive(EnterReply{.result = FLAG_ENTER_SUCC, .role = {.name = "Ann", .level = 1, .gems = 100}});
  takeSent();
  takeTips();
}

void TestSession::receive(const Packet& packet) {
  ASSERT_TRUE(socket().connected) << "nothing can arrive before connect() or logIn()";
  socket().emit(SocketEvent::Type::Data, toPayload(packet, resmng::compression()));
}

void TestSession::advance(double seconds) {
  // The clock moves first, so timers run by the update see the new time.
  clock.advance(seconds);
  session.update(seconds);
}

std::vector<Packet> TestSession::takeSent() {
  std::vector<Packet> packets;
  // The exchange empties the socket's list, so the next call starts from nothing; a payload that
  // cannot be decoded throws at value().
  for (const WireBytes& payload : std::exchange(socket().sent, {}))
    packets.push_back(fromPayload(payload, resmng::compression()).value());
  return packets;
}

std::vector<PacketId> TestSession::takeSentIds() {
  std::vector<PacketId> ids;
  for (const Packet& packet : takeSent()) ids.push_back(packet.id);
  return ids;
}

}  // namespace stockade
