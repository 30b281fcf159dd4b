// Synchronous messages between the components of an object. A message is a struct of any type:
//
//   struct StopMove { std::optional<int> idleTicks; };
//   RegisterMessage(&Movement::HandleStopMove);    // void HandleStopMove(const StopMove&)
//   RegisterMessage<StopMove>([this](const StopMove&) { ... });
//   object.SendSyncMessage(StopMove{6});
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace stockade {

// Something that receives messages.
class CMessagePort {
 public:
  // The ports of a dispatcher receive a message in ascending order of their ids.
  explicit CMessagePort(int componentId) : ComponentId(componentId) {}
  CMessagePort(const CMessagePort&) = delete;
  CMessagePort& operator=(const CMessagePort&) = delete;
  virtual ~CMessagePort() = default;

  // Sets this port's handler for a type of message. It counts only if set before AddPort.
  template <class Message, class Handler>
  void RegisterMessage(Handler handler) {
    setHandler(typeOf<Message>(),
               [handler = std::move(handler)](const void* message) { handler(*static_cast<const Message*>(message)); });
  }

  template <class Port, class Message>
  void RegisterMessage(void (Port::*handler)(const Message&)) {
    static_assert(std::is_base_of_v<CMessagePort, Port>);
    RegisterMessage<Message>(
        [this, handler](const Message& message) { (static_cast<Port*>(this)->*handler)(message); });
  }

  const int ComponentId;

 private:
  friend class CMessageDispatcher;

  using MessageType = const void*;
  struct Route {
    MessageType type;
    const CMessagePort* port;
    std::function<void(const void*)> handler;
  };

  template <class Message>
  static MessageType typeOf() {
    static char tag;
    return &tag;
  }

  void setHandler(MessageType type, std::function<void(const void*)> handler);

  std::vector<Route> routes_;
};

// Something that delivers messages to ports.
class CMessageDispatcher {
 public:
  void AddPort(const CMessagePort& port);
  void RemovePort(const CMessagePort& port);

  // Delivers at once and depth first: whatever a handler sends is handled before the next port
  // hears this message.
  template <class Message>
  void SendSyncMessage(const Message& message) const {
    deliver(CMessagePort::typeOf<Message>(), &message);
  }

 private:
  using Routes = std::vector<CMessagePort::Route>;
  // The routes sorted by port id, with their types apart, so that a delivery looks for its own in a few lines of
  // memory rather than in every handler's.
  struct Table {
    std::vector<CMessagePort::MessageType> types;  // Of the route in the same place.
    Routes routes;
  };

  void deliver(CMessagePort::MessageType type, const void* message) const;
  void replace(Routes routes);

  // Replaced rather than edited, so a delivery keeps the ports it began with.
  std::shared_ptr<const Table> table_;
};

}  // namespace stockade
