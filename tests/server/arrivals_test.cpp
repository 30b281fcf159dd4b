// When a request came, as the server's end of a connection tells it: what had come as the connection was found waiting
// came then, and what its peer sent after that came as it was read, however long a backlog before it was kept waiting.
#include <gmock/gmock.h>

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/net/frames.h"
#include "server/net/sockets.h"

namespace stockade::server {
namespace {

using Clock = std::chrono::steady_clock;

class Arrivals : public ::testing::Test {
 protected:
  void SetUp() override {
    std::array<int, 2> ends{};
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends.data()), 0);
    ours.emplace(Descriptor(ends[0]));
    peer = ends[1];
  }
  void TearDown() override { ::close(peer); }

  // A frame of a payload that names its packet by its first byte, which tells the frames apart as they come.
  void send(std::uint8_t which, std::size_t length = 8) {
    std::vector<std::uint8_t> payload(length, which);
    std::vector<std::uint8_t> stream;
    appendFrame(stream, payload);
    ASSERT_EQ(::write(peer, stream.data(), stream.size()), static_cast<ssize_t>(stream.size()));
  }
  std::uint8_t receive() {
    const auto payload = ours->receive(1 << 20);
    return payload && !payload->empty() ? payload->front() : 0;
  }

  std::optional<Connection> ours;
  int peer = -1;
};

TEST_F(Arrivals, WhatCameAfterTheConnectionWasFoundWaitingCameAsItWasRead) {
  // Found waiting an hour ago, with a backlog of two requests there, one of them read from the system already.
  send(1);
  send(2);
  ASSERT_EQ(receive(), 1);
  const auto foundAt = Clock::now() - std::chrono::hours(1);
  ours->noteWaiting(foundAt);
  ours->noteWaiting(Clock::now());  // Found again while it waits: it waits from when it was found first.
  send(3);
  EXPECT_EQ(ours->lastCameAt(), foundAt) << "the first request came before it was found";
  ASSERT_EQ(receive(), 2);
  EXPECT_EQ(ours->lastCameAt(), foundAt);
  // Sent behind the backlog, and read with the rest of it, it came as it was read and not when the backlog began.
  const auto beforeRead = Clock::now();
  ASSERT_EQ(receive(), 3);
  EXPECT_GE(ours->lastCameAt(), beforeRead);
  EXPECT_EQ(ours->waitingSince(), foundAt);
}

TEST_F(Arrivals, WhatWasStillWithTheSystemAsTheConnectionWasFoundWaitingCameThen) {
  // More than a read takes, so that the last of it waits with the system until the first is read.
  send(1, Connection::kReadPiece);
  send(2);
  const auto foundAt = Clock::now() - std::chrono::hours(1);
  ours->noteWaiting(foundAt);
  send(3);
  ASSERT_EQ(receive(), 1);
  ASSERT_EQ(receive(), 2);
  EXPECT_EQ(ours->lastCameAt(), foundAt) << "it was with the system as the connection was found";
  ASSERT_EQ(receive(), 3);
  EXPECT_GT(ours->lastCameAt(), foundAt);
  // Caught up, the next waits from when it is found.
  ours->noteCaughtUp();
  send(4);
  const auto foundAgain = Clock::now();
  ours->noteWaiting(foundAgain);
  ASSERT_EQ(receive(), 4);
  EXPECT_EQ(ours->lastCameAt(), foundAgain);
}

}  // namespace
}  // namespace stockade::server
