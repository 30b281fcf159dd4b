#include <malloc.h>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>

#include <future>

#include <gmock/gmock.h>

#include "platform/net/frames.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/platform/test_platform.h"

namespace stockade {
namespace {

using asio::ip::tcp;
using testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

Bytes framesOf(const std::vector<Bytes>& payloads) {
  Bytes stream;
  for (const Bytes& payload : payloads) appendFrame(stream, payload);
  return stream;
}

TEST(Frames, ComeOutWholeHoweverTheStreamIsCut) {
  const std::vector<Bytes> payloads{{0, 1}, Bytes(300, 7), {0, 2, 3}};
  const Bytes stream = framesOf(payloads);
  EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 6), (Bytes{0, 0, 0, 2, 0, 1}));
  for (const std::size_t piece : {1, 5, 1000}) {
    FrameSplitter splitter;
    std::vector<Bytes> read;
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      splitter.feed(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
      while (auto payload = splitter.next()) read.push_back(*payload);
    }
    EXPECT_EQ(read, payloads);
  }
}

// Only frames that have come whole count as waiting, up to the most asked for, and those taken no longer do.
TEST(Frames, WholeFramesWaitingAreCountedUpToTheMostAskedFor) {
  const Bytes stream = framesOf({Bytes{0, 1}, Bytes{0, 2, 9}, Bytes{0, 3}, Bytes{0, 4, 9, 9}});
  FrameSplitter splitter;
  splitter.feed(std::span(stream).first(stream.size() - 1));  // The last frame lacks a byte.
  EXPECT_EQ(splitter.wholeFrames(10), 3u);
  EXPECT_EQ(splitter.wholeFrames(2), 2u);
  ASSERT_TRUE(splitter.next());
  EXPECT_EQ(splitter.wholeFrames(10), 2u);
  splitter.feed(std::span(stream).last(1));
  EXPECT_EQ(splitter.wholeFrames(10), 3u);
}

TEST(Frames, AnImpossibleLengthBreaksTheStream) {
  for (const Bytes& length : {Bytes{0, 0, 0, 1}, Bytes{0, 0x40, 0, 1}, Bytes{255, 255, 255, 255}}) {
    FrameSplitter splitter;
    splitter.feed(length);
    EXPECT_FALSE(splitter.next());
    EXPECT_TRUE(splitter.broken());
  }
  EXPECT_THROW(framesOf({Bytes(kMaxFramePayload + 1)}), ScriptError);
}

// Many connections whose frames grow a little at a time, together, as a crowd that trickles long frames sends them:
// their buffers are the system's pages from the first page on, counted whole as what they hold, so the heap keeps no
// holes of the sizes that each outgrew, and all of it goes back with them.
TEST(Frames, BuffersThatGrowTogetherLeaveTheHeapAsItWas) {
  constexpr std::size_t kConnections = 256;
  constexpr std::size_t kPiece = 512;
  Bytes frame = framesOf({Bytes(128 * 1024, 7)});
  frame.pop_back();  // Never ends.
  const std::size_t heapBefore = ::mallinfo2().arena;
  const std::size_t systemBefore = PageBuffer::fromTheSystem();
  {
    std::vector<FrameSplitter> splitters(kConnections);
    std::size_t heapMost = heapBefore;
    for (std::size_t at = 0; at < frame.size(); at += kPiece) {
      for (FrameSplitter& splitter : splitters) {
        splitter.feed(std::span(frame).subspan(at, std::min(kPiece, frame.size() - at)));
      }
      if (at % (8 * 1024) == 0) heapMost = std::max(heapMost, ::mallinfo2().arena);
    }
    std::size_t held = 0;
    for (FrameSplitter& splitter : splitters) {
      EXPECT_EQ(splitter.held() % PageBuffer::fromTheSystemAt(), 0u);
      EXPECT_FALSE(splitter.next());
      held += splitter.held();
    }
    EXPECT_GE(held, kConnections * frame.size());
    EXPECT_EQ(PageBuffer::fromTheSystem() - systemBefore, held);
    // Growing through the heap, each would have held its block and those that it outgrew there, up to 64 KiB each.
    EXPECT_LT(heapMost - heapBefore, kConnections * 8 * 1024);
  }
  EXPECT_EQ(PageBuffer::fromTheSystem(), systemBefore);
}

// What is appended a frame at a time, as answers are, grows by doubling and keeps its bytes in order as its front goes.
TEST(Frames, AnswersAppendedAndSentInPiecesKeepTheirOrder) {
  PageBuffer unsent;
  Bytes expected;
  for (std::uint8_t n = 0; n < 200; ++n) {
    const Bytes payload(40 + n * 9, n);
    appendFrame(unsent, payload);
    appendFrame(expected, payload);
  }
  EXPECT_LT(unsent.capacity(), 2 * unsent.size() + PageBuffer::fromTheSystemAt());
  Bytes sent;
  while (!unsent.empty()) {
    const auto piece = unsent.bytes().first(std::min<std::size_t>(unsent.size(), 1000));
    sent.insert(sent.end(), piece.begin(), piece.end());
    unsent.dropFront(piece.size());
  }
  EXPECT_EQ(sent, expected);
}

class Socket : public testing::Test {
 protected:
  Socket() {
    socket.setCbFun([this](const SocketEvent& event) {
      constexpr std::array kNames{"data", "connected", "failed", "lost"};
      events.push_back(kNames[static_cast<int>(event.type)] + fmt::to_string(fmt::join(event.payload, "")));
      if (onEvent) std::exchange(onEvent, nullptr)();
    });
  }

  tcp::socket connect(const std::string& address = "127.0.0.1") {
    socket.init(address, listener.local_endpoint().port());
    EXPECT_TRUE(platform->busy());
    platform.pollUntilIdle();
    // The client has connected by now, or never will: a failed connection fails the test instead of waiting forever.
    listener.non_blocking(true);
    return listener.accept();
  }
  void awaitEvents(std::size_t count) {
    platform.pollUntil([&] { return events.size() >= count; });
  }

  CapturedLog log;
  asio::io_context io;
  tcp::acceptor listener{io, {asio::ip::address_v4::loopback(), 0}};
  TestPlatform platform{{}, TestPlatform::Network::Real};
  ClientSocket& socket = clientSock::getGsInstance();
  std::vector<std::string> events;
  std::function<void()> onEvent;
};

TEST_F(Socket, DeliversTheLastPacketsBeforeTheLossEvenIfAHandlerThrows) {
  tcp::socket server = connect("localhost");
  onEvent = [] { fail("a handler's fault"); };
  asio::write(server, asio::buffer(framesOf({{0, 1}, {0, 2}})));
  server.close();
  awaitEvents(4);
  EXPECT_THAT(events, ElementsAre("connected", "data01", "data02", "lost"));
}

TEST_F(Socket, SendsMoreThanTheSystemTakesAtOnce) {
  tcp::socket server = connect();
  const std::vector<Bytes> payloads{Bytes(kMaxFramePayload, 1), Bytes(kMaxFramePayload, 2), {0, 3}};
  for (const Bytes& payload : payloads) socket.sendbuff(payload);

  const Bytes expected = framesOf(payloads);
  Bytes received(expected.size());
  auto reading = std::async(std::launch::async, [&] { asio::read(server, asio::buffer(received)); });
  platform.pollUntilIdle();
  reading.get();
  EXPECT_TRUE(received == expected);
  EXPECT_EQ(socket.traffic().sent, 3U);
}

TEST_F(Socket, AClosedConnectionSaysNothingMoreEvenWhenANewOneFollows) {
  tcp::socket server = connect();
  onEvent = [&] { socket.init("127.0.0.1", listener.local_endpoint().port()); };
  asio::write(server, asio::buffer(framesOf({{0, 1}, {0, 2}})));
  server.close();
  awaitEvents(3);
  socket.closesocket();
  platform.pollUntilIdle();
  EXPECT_THAT(events, ElementsAre("connected", "data01", "connected"));
}

TEST_F(Socket, GarbageLosesTheConnectionAndBadAddressesFailLater) {
  tcp::socket server = connect();
  asio::write(server, asio::buffer(std::string_view("HTTP/1.1 400")));
  awaitEvents(2);

  const int closedPort = listener.local_endpoint().port();
  listener.close();
  for (const int port : {closedPort, 70000}) {
    const std::size_t before = events.size();
    socket.init("127.0.0.1", port);
    EXPECT_EQ(events.size(), before);
    platform.pollUntilIdle();
  }
  EXPECT_THAT(events, ElementsAre("connected", "lost", "failed", "failed"));
}

}  // namespace
}  // namespace stockade
