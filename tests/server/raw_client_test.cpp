// The raw client of tests and benchmarks against a bare socket that plays the server.
#include "tools/harness/raw_client.h"

#include <gmock/gmock.h>
#include <poll.h>

#include <chrono>
#include <thread>

#include "protocol/account/login_packets.h"

namespace stockade::server {
namespace {

Connection acceptFrom(ListeningSocket& listening) {
  for (int tries = 0; tries < 2000; ++tries) {
    if (std::optional<Connection> accepted = listening.accept()) return std::move(*accepted);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  throw std::runtime_error("no connection came");
}

// The answers that come in one piece are each awaited in turn: what came behind the one awaited is kept for the next.
// A wait gives up at its deadline, and a closed connection ends it.
TEST(RawClient, KeepsWhatCameBehindTheAwaitedPacketUntilItsDeadlineOrTheClose) {
  ListeningSocket listening(0);
  RawClient client(listening.port());
  std::optional<Connection> server = acceptFrom(listening);
  server->send(toPayload(encode(LoginReply{.result = 7})));
  server->send(toPayload(encode(GetRoleReply{.result = 1})));
  server->send(toPayload(encode(LoginReply{.result = 8})));
  server->flush();

  EXPECT_EQ(client.await<GetRoleReply>().value_or(GetRoleReply{}).result, 1);  // The first login answer is skipped.
  EXPECT_EQ(client.await<LoginReply>().value_or(LoginReply{}).result, 8);
  const auto start = RawClient::Clock::now();
  EXPECT_FALSE(client.awaitUntil<LoginReply>(start + std::chrono::milliseconds(50)));
  EXPECT_GE(RawClient::Clock::now() - start, std::chrono::milliseconds(50));

  server->send(toPayload(encode(LoginReply{.result = 9})));
  server->flush();
  server.reset();
  EXPECT_EQ(client.await<LoginReply>().value_or(LoginReply{}).result, 9);  // Sent before the close.
  EXPECT_TRUE(client.isClosed());
}

// A client that does not wait to be connected reads and writes without waiting too.
TEST(RawClient, ThatConnectsWithoutWaitingNeverWaits) {
  ListeningSocket listening(0);
  RawClient client = RawClient::connecting(listening.port());
  pollfd writable{client.descriptor(), POLLOUT, 0};
  ASSERT_EQ(::poll(&writable, 1, 5000), 1);
  Connection server = acceptFrom(listening);
  EXPECT_TRUE(client.readArrived());
  EXPECT_FALSE(client.nextArrived());

  ASSERT_TRUE(client.sendAtOnce(LoginRequest{.account = "ann"}));
  std::optional<std::vector<std::uint8_t>> request;
  for (int tries = 0; !request && tries < 2000; ++tries) {
    request = server.receive(Connection::kReadPiece);
    if (!request) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(request);
  EXPECT_EQ(decode<LoginRequest>(fromPayload(*request)->body).value_or(LoginRequest{}).account, "ann");
}

}  // namespace
}  // namespace stockade::server
