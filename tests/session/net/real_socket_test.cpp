// The session over a real socket, with the test as the server.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "platform/net/frames.h"
#include "protocol/account/login_packets.h"
#include "protocol/village/village_packets.h"
#include "session/account/login.h"
#include "session/account/profile.h"
#include "session/net/resmng.h"
#include "session/village/home.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

// Plays the game server on a loopback listener while the session under test connects through a
// real network. SetUp must end with peer_ holding the accepted end of the connection, since the
// tests read and write there directly.
class RealSocket : public testing::Test {
 protected:
  void SetUp() override {
    // The port stays zero, so bind picks a free one and getsockname below reads it back for the
    // client.
    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(listener_, generic, size), 0);
    ASSERT_EQ(listen(listener_, 1), 0);
    ASSERT_EQ(getsockname(listener_, generic, &size), 0);

    resmng::setGsNetAddress("127.0.0.1", ntohs(address.sin_port));
    resmng::sendGsData(gamesvr::packEnterGsGame(9));
    game_.platform.pollUntil([] { return resmng::gsState() == resmng::ConnectionState::kConnected; });
    ASSERT_FALSE(HasFailure());
    // The client is already connected through the listen backlog, so accept finds it waiting and
    // does not block.
    peer_ = accept(listener_, nullptr, nullptr);
    // Without this, small writes could be held back and merged before they reach the client.
    const int on = 1;
    setsockopt(peer_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }

  ~RealSocket() override {
    close(peer_);
    close(listener_);
  }

  // MSG_NOSIGNAL turns a write to a closed connection into a failed assertion instead of a signal
  // that ends the process.
  void write(WireView bytes) { ASSERT_EQ(send(peer_, bytes.data(), bytes.size(), MSG_NOSIGNAL), std::ssize(bytes)); }

  CapturedLog log_;
  TestSession game_{{}, TestPlatform::Network::Real};
  int listener_ = socket(AF_INET, SOCK_STREAM, 0);
  int peer_ = -1;
};

TEST_F(RealSocket, PacketsArriveWholeAndInOrderHoweverTheStreamIsCut) {
  WireBytes request(10);
  ASSERT_EQ(recv(peer_, request.data(), request.size(), MSG_WAITALL), 10);
  // The length 6 covers the two opcode bytes and the four-byte 9, but not its own four bytes.
  EXPECT_EQ(request, (WireBytes{0, 0, 0, 6, C2S_ENTER >> 8, C2S_ENTER & 0xFF, 0, 0, 0, 9}));

  WireBytes stream;
  appendFrame(stream, toPayload(encode(MarqueeNoticePush{"one"})));
  appendFrame(stream, toPayload(encode(BuildingsDataReply{{.maxBuildingId = 77}})));
  appendFrame(stream, toPayload(encode(MarqueeNoticePush{"two"})));
  // A poll after every byte cuts the frames at each possible place; the single write below then
  // delivers the same three frames together.
  for (const std::uint8_t& byte : stream) {
    write({&byte, 1});
    game_.platform->poll();
  }
  write(stream);

  game_.platform.pollUntil([] { return global::marquee_msgs.size() == 4; });
  EXPECT_THAT(global::marquee_msgs, testing::ElementsAre("one", "two", "one", "two"));
  EXPECT_EQ(global::homeData.maxBuildingId, 77);
}

TEST_F(RealSocket, AnOversizedFrameEndsTheConnection) {
  // The length reads 0x00400001, one byte above 4 MiB. Only two more bytes follow, so the header
  // alone must end the connection.
  write(WireBytes{0x00, 0x40, 0x00, 0x01, 0, 0});
  game_.platform.pollUntil([] { return resmng::gsState() == resmng::ConnectionState::kIdle; });
  EXPECT_EQ(game_.takeDialogs().size(), 1u);
}

}  // namespace
}  // namespace stockade
