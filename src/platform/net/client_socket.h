// The connection to a game server: whole packets out, and events in between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace stockade {

struct SocketEvent {
  enum class Type { Data, Connected, ConnectFailed, Lost };

  Type type;
  std::vector<std::uint8_t> payload;  // Of Data: one packet, id first.
};

class ClientSocket {
 public:
  using Callback = std::function<void(const SocketEvent&)>;

  virtual ~ClientSocket() = default;

  // Closes any earlier connection and starts connecting. Even a bad address fails only through an event.
  virtual void init(const std::string& address, int port) = 0;
  // Sends one packet, id first. Dropped unless connected.
  virtual void sendbuff(std::span<const std::uint8_t> payload) = 0;
  // Takes effect at once: no further event of this connection is delivered, not even Lost.
  virtual void closesocket() = 0;

  void setCbFun(Callback callback) { callback_ = std::move(callback); }

  virtual void poll() = 0;
  // Connecting, or holding bytes that the system has not taken yet.
  virtual bool busy() const = 0;

  // Packets of the present connection. A server in the same process can tell from them that nothing is on its way.
  struct Traffic {
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
  };
  Traffic traffic() const { return traffic_; }

 protected:
  void deliver(const SocketEvent& event);

  Traffic traffic_;

 private:
  Callback callback_;
};

std::shared_ptr<ClientSocket> makeTcpSocket();

namespace clientSock {

ClientSocket& getGsInstance();
// Serves the gate and the account connection in turn.
ClientSocket& getGateInstance();

}  // namespace clientSock

}  // namespace stockade
