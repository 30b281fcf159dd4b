/*
 * Keeps one TCP connection without blocking, on an asio context that runs only inside `poll`. Each
 * `init` makes a new Link, whose handlers and reads merely set flags and fill buffers; `poll`
 * turns these into events. A connection reports Connected, then its Data, then Lost, or else a
 * single ConnectFailed. Outgoing packets are framed into `unsent` and written as the system takes
 * them, while incoming bytes pass through the frame splitter.
 */
#include "platform/net/client_socket.h"

#include <array>
#include <chrono>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "platform/net/frames.h"

namespace stockade {
namespace {

using asio::ip::tcp;
using Type = SocketEvent::Type;

constexpr std::chrono::seconds kConnectTimeout{10};
constexpr std::size_t kReadSize = 64 * 1024;
constexpr int kReadsPerPoll = 32;  // A flood must not hold up the frame.
// 16 MiB. A link that still has more than this after a flush counts as failed.
constexpr std::size_t kMaxUnsent = 4 * kMaxFramePayload;

// One attempt and the connection that it leads to. It only records what happens; TcpSocket reports it.
struct Link : std::enable_shared_from_this<Link> {
  explicit Link(asio::io_context& io) : resolver(io), socket(io) {}

  void connect(const std::string& address, int port) {
    if (address.empty() || port <= 0 || port > UINT16_MAX) {
      failed = true;
      return;
    }
    // A numeric address needs no lookup and goes straight to connecting.
    asio::error_code notNumeric;
    const auto ip = asio::ip::make_address(address, notNumeric);
    if (!notNumeric) return connectToAny(std::vector{tcp::endpoint(ip, static_cast<std::uint16_t>(port))});

    resolver.async_resolve(address, std::to_string(port),
                           [self = shared_from_this()](asio::error_code error, tcp::resolver::results_type endpoints) {
                             // Or-ed, not assigned: `close` may have set `failed` while a
                             // successful lookup was already queued, and a plain assignment would
                             // clear it and connect a link that was given up.
                             self->failed |= static_cast<bool>(error);
                             if (!self->failed) self->connectToAny(endpoints);
                           });
  }

  template <class Endpoints>
  void connectToAny(const Endpoints& endpoints) {
    asio::async_connect(socket, endpoints, [self = shared_from_this()](asio::error_code error, const tcp::endpoint&) {
      // Each step runs only if the one before succeeded. Without non-blocking mode, the direct
      // reads and writes in `receive` and `flush` would stall the caller.
      if (!error) self->socket.non_blocking(true, error);
      if (!error) self->socket.set_option(tcp::no_delay(true), error);
      (error ? self->failed : self->established) = true;
    });
  }

  void flush() {
    // A write may take only part of the bytes, so it repeats until none are left or the system
    // would block; the rest waits for the next flush.
    while (!unsent.empty() && !failed) {
      asio::error_code error;
      const std::size_t written = socket.write_some(asio::buffer(unsent), error);
      unsent.erase(unsent.begin(), unsent.begin() + static_cast<std::ptrdiff_t>(written));
      if (error == asio::error::would_block) break;
      failed = static_cast<bool>(error);
    }
    failed |= unsent.size() > kMaxUnsent;
  }

  void receive() {
    std::array<std::uint8_t, kReadSize> bytes;
    asio::error_code error;
    for (int i = 0; i < kReadsPerPoll && !error; ++i) {
      // A failed read returns 0 bytes, so feeding its result adds nothing. One call takes at most
      // 32 times 64 KiB, 2 MiB.
      incoming.feed(std::span(bytes).first(socket.read_some(asio::buffer(bytes), error)));
    }
    // The peer's orderly close arrives as an error too, and so marks the link failed.
    failed |= error && error != asio::error::would_block;
  }

  void close() {
    failed = true;
    resolver.cancel();
    asio::error_code ignored;
    socket.close(ignored);
  }

  tcp::resolver resolver;
  tcp::socket socket;
  // Counted from the link's creation, so lookup and connecting share the ten seconds.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + kConnectTimeout;
  bool established = false;
  bool announced = false;
  bool failed = false;
  std::vector<std::uint8_t> unsent;
  FrameSplitter incoming;
};

class TcpSocket final : public ClientSocket {
 public:
  void init(const std::string& address, int port) override {
    closesocket();
    link_ = std::make_shared<Link>(io_);
    link_->connect(address, port);
  }

  void sendbuff(std::span<const std::uint8_t> payload) override {
    if (!link_ || !link_->announced) return;
    appendFrame(link_->unsent, payload);
    ++traffic_.sent;
    link_->flush();
  }

  void closesocket() override {
    if (const auto link = std::exchange(link_, nullptr)) link->close();
    traffic_ = {};
  }

  // A callback may close the socket or connect anew, so `link_` is checked after each.
  void poll() override {
    // A context that has run out of work stays stopped, and without a restart it would run no
    // later handler.
    io_.restart();
    io_.poll();
    // This copy keeps the link alive while a callback drops `link_`, and lets the two be compared
    // afterwards.
    const auto link = link_;
    if (!link) return;

    if (!link->established) {
      if (link->failed || std::chrono::steady_clock::now() > link->deadline) end(Type::ConnectFailed);
      return;
    }
    // Set before the event goes out, so that the callback for Connected can already send.
    if (!std::exchange(link->announced, true)) deliver({Type::Connected});
    if (link != link_) return;

    link->flush();
    link->receive();
    // What came before a loss is delivered first: a kick is a packet and then a close.
    while (auto payload = link->incoming.next()) {
      ++traffic_.received;
      deliver({Type::Data, std::move(*payload)});
      if (link != link_) return;
    }
    if (link->incoming.broken()) cclog("the server sent a frame of an impossible length");
    if (link->failed || link->incoming.broken()) end(Type::Lost);
  }

  // A failed link stays busy until `poll` has reported its end.
  bool busy() const override { return link_ && (!link_->announced || link_->failed || !link_->unsent.empty()); }

 private:
  // Closes first, so that a callback that calls `init` at once does not have its new link torn
  // down.
  void end(Type how) {
    closesocket();
    deliver({how});
  }

  // Declared before `link_`, so it is destroyed after it: the link's socket and resolver refer to
  // this context.
  asio::io_context io_;
  std::shared_ptr<Link> link_;
};

}  // namespace

void ClientSocket::deliver(const SocketEvent& event) {
  // Called through a copy, since the callback may replace itself with `setCbFun` while it runs.
  if (const Callback callback = callback_) guarded([&] { callback(event); });
}

std::shared_ptr<ClientSocket> makeTcpSocket() { return std::make_shared<TcpSocket>(); }

}  // namespace stockade
