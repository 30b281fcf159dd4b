// A blocking client that speaks in packets or in bare bytes, for servers in this process or in another.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "protocol/wire.h"
#include "server/net/sockets.h"

namespace stockade::server {

class RawClient {
 public:
  // `whileWaiting` is called until an answer comes: a server in this process is polled there.
  explicit RawClient(int port, std::function<void()> whileWaiting = {});

  void write(WireView bytes);
  void send(const Packet& packet);
  void send(const PacketRecord auto& record) { send(encode(record)); }
  // Without waiting for a server that does not read: false when the system takes less than the whole packet, after
  // which the stream is cut short.
  bool sendAtOnce(const Packet& packet);

  // Skips other packets. Absent when the connection ends first.
  template <PacketRecord Record>
  std::optional<Record> await() {
    const std::optional<Packet> packet = await(Record::kId);
    return packet ? decode<Record>(packet->body) : std::nullopt;
  }
  std::optional<Packet> await(PacketId id);
  bool isClosed() { return !await(PacketId{}); }

  // Registers and makes a role, if that is still to be done, and asks to enter as a client of that channel does.
  // Returns the player's id, or 0.
  int enter(const std::string& account, int channel = 0);

  int descriptor() const { return socket_.number(); }

 private:
  Descriptor socket_;
  FrameSplitter splitter_;
  std::function<void()> whileWaiting_;
};

}  // namespace stockade::server
