// A client that speaks in packets or in bare bytes to a server in this process or in another, for tests and
// benchmarks that play what our own client would never send. Its stream is cut into packets by one splitter for its
// whole life, so that bytes that come behind an awaited packet wait for the next look.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/net/frames.h"
#include "protocol/wire.h"
#include "server/net/sockets.h"

namespace stockade::server {

// 127.0.0.1. Every address of 127.0.0.0/8 is this machine's, so a client may come from any of them, as clients of
// many addresses and networks come to a server.
inline constexpr std::uint32_t kLoopbackHost = 0x7F000001;

// A connection to a port of this machine from `from`, or one on its way there without blocking; empty where it cannot
// be had.
Descriptor connectToLoopback(int port, bool isBlocking = true, std::uint32_t from = kLoopbackHost);

class RawClient {
 public:
  using Clock = std::chrono::steady_clock;
  // How long a wait without a deadline of its own lasts before it is a fault.
  static constexpr auto kLongestWait = std::chrono::seconds(20);

  // Connected to nothing.
  RawClient() = default;
  // Connects at once. `whileWaiting` is called until an answer comes: a server in this process is polled there.
  explicit RawClient(int port, std::function<void()> whileWaiting = {}, std::uint32_t from = kLoopbackHost);
  // Starts to connect and does not wait for it: the socket is writable once it is connected. Every read and write of
  // it then returns at once.
  static RawClient connecting(int port, std::uint32_t from = kLoopbackHost);

  // Waits until the system has taken all of it, or the connection has ended.
  void write(WireView bytes);
  void send(const Packet& packet);
  void send(const PacketRecord auto& record) { send(encode(record)); }
  // Without waiting for a server that does not read: false when the system takes less than the whole packet, after
  // which the stream is cut short.
  bool sendAtOnce(const Packet& packet);
  bool sendAtOnce(const PacketRecord auto& record) { return sendAtOnce(encode(record)); }
  bool writeAtOnce(WireView bytes);
  // The last of those was refused whole, as the system had no room for any of it: the stream is still whole.
  bool tookNone() const { return tookNone_; }

  // Skips other packets. Absent when the connection ends first; a ScriptError after kLongestWait.
  template <PacketRecord Record>
  std::optional<Record> await() {
    const std::optional<Packet> packet = await(Record::kId);
    return packet ? decode<Record>(packet->body) : std::nullopt;
  }
  std::optional<Packet> await(PacketId id);
  // The same, and absent at the deadline too.
  template <PacketRecord Record>
  std::optional<Record> awaitUntil(Clock::time_point deadline) {
    const std::optional<Packet> packet = awaitUntil(Record::kId, deadline);
    return packet ? decode<Record>(packet->body) : std::nullopt;
  }
  std::optional<Packet> awaitUntil(PacketId id, Clock::time_point deadline);
  // Sends the request and awaits its reply.
  template <PacketRecord Reply>
  std::optional<Reply> ask(const PacketRecord auto& request, Clock::time_point deadline) {
    send(request);
    return awaitUntil<Reply>(deadline);
  }
  bool isClosed() { return !await(PacketId{}); }

  // Takes what has arrived without waiting. False once the connection has ended.
  bool readArrived();
  // The next whole packet of what has been read.
  std::optional<Packet> nextArrived();

  // Registers and makes a role, if that is still to be done, and asks to enter as a client of that channel does.
  // Returns the player's id, or 0.
  int enter(const std::string& account, int channel = 0);
  // Logs in to an account that exists and enters its role, waiting for each answer as the client does. The player's
  // id, or 0 where any step fails.
  int enterExisting(const std::string& account, const std::string& password, Clock::time_point deadline);

  int descriptor() const { return socket_.number(); }
  bool isConnected() const { return static_cast<bool>(socket_); }

 private:
  RawClient(Descriptor socket, std::function<void()> whileWaiting);
  // Reads once, waiting at most so long: false once the connection has ended.
  bool readFor(std::chrono::milliseconds time);

  Descriptor socket_;
  FrameSplitter splitter_;
  std::function<void()> whileWaiting_;
  bool tookNone_ = false;
};

}  // namespace stockade::server
