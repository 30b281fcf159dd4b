/*
 * Plays a client over a loopback TCP socket, with blocking or immediate sends and with reads that
 * are limited in time. Outgoing packets are framed and written to the socket; incoming bytes go
 * through readFor into the splitter, from which nextArrived takes packets for awaitUntil to match
 * by id. The two ways of entering an account are built on these sends and waits. A wait drops the
 * packets it passes over, so replies must be awaited in the order in which they arrive.
 */
#include "tools/harness/raw_client.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>

#include <array>
#include <cerrno>

#include "foundation/diagnostics/script_error.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"

namespace stockade::server {
namespace {

WireBytes frameOf(const Packet& packet) {
  WireBytes frame;
  appendFrame(frame, toPayload(packet));
  return frame;
}

}  // namespace

Descriptor connectToLoopback(int port, bool isBlocking, std::uint32_t from) {
  Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (isBlocking ? 0 : SOCK_NONBLOCK), 0));
  if (!socket) return socket;
  const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  const int on = 1;
  setsockopt(socket.number(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (from != kLoopbackHost) {
    // The port is chosen at the connection, for this address and the server's, so that a crowd of one address is not
    // held to the ports that an address has for all destinations at once.
    setsockopt(socket.number(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
    const sockaddr_in own{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(from)}};
    if (::bind(socket.number(), reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0) return Descriptor();
  }
  // Without blocking, EINPROGRESS means that the connection is still on its way, so the socket is
  // kept; a later failure shows in its reads and writes.
  if (::connect(socket.number(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
      (isBlocking || errno != EINPROGRESS)) {
    return Descriptor();
  }
  return socket;
}

RawClient::RawClient(int port, std::function<void()> whileWaiting, std::uint32_t from)
    : RawClient(connectToLoopback(port, true, from), std::move(whileWaiting)) {}

RawClient::RawClient(Descriptor socket, std::function<void()> whileWaiting)
    : socket_(std::move(socket)), whileWaiting_(std::move(whileWaiting)) {}

RawClient RawClient::connecting(int port, std::uint32_t from) {
  return RawClient(connectToLoopback(port, false, from), {});
}

void RawClient::write(WireView bytes) {
  // The system may take part of the bytes: of 100 with 60 taken, the next round sends the last 40.
  // An interrupted send is simply tried again.
  while (socket_ && !bytes.empty()) {
    const ssize_t sent = ::send(socket_.number(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EAGAIN) {
      // A socket that does not block has no room yet, so this waits up to 10 ms for some rather
      // than spinning.
      pollfd writable{socket_.number(), POLLOUT, 0};
      ::poll(&writable, 1, 10);
    } else if (sent < 0 && errno != EINTR) {
      return;
    }
  }
}

void RawClient::send(const Packet& packet) { write(frameOf(packet)); }

bool RawClient::sendAtOnce(const Packet& packet) { return writeAtOnce(frameOf(packet)); }

bool RawClient::writeAtOnce(WireView bytes) {
  const ssize_t sent = ::send(socket_.number(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  // Tells a full refusal from a partial send: with 40 bytes of 100 taken both calls return false,
  // but this stays false, since the frame is already cut.
  tookNone_ = sent < 0 && errno == EAGAIN;
  return sent == static_cast<ssize_t>(bytes.size());
}

bool RawClient::readFor(std::chrono::milliseconds time) {
  if (!socket_) return false;
  if (time.count() > 0) {
    pollfd readable{socket_.number(), POLLIN, 0};
    // Time running out or an interrupted poll is not the end of the connection, so the caller may
    // look again.
    if (::poll(&readable, 1, static_cast<int>(time.count())) <= 0) return true;
  }
  std::array<std::uint8_t, 16 * 1024> bytes;
  const ssize_t count = ::recv(socket_.number(), bytes.data(), bytes.size(), MSG_DONTWAIT);
  if (count < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (count <= 0) return false;
  splitter_.feed(std::span(bytes).first(static_cast<std::size_t>(count)));
  return true;
}

bool RawClient::readArrived() { return readFor(std::chrono::milliseconds(0)); }

std::optional<Packet> RawClient::nextArrived() {
  // A payload that makes no packet is passed over, and the next one is tried.
  while (const auto payload = splitter_.next()) {
    if (auto packet = fromPayload(*payload)) return packet;
  }
  return std::nullopt;
}

std::optional<Packet> RawClient::awaitUntil(PacketId id, Clock::time_point deadline) {
  for (;;) {
    while (auto packet = nextArrived()) {
      if (packet->id == id) return packet;
    }
    // Checked after the packets already read, so one that is here is returned even past the
    // deadline.
    if (splitter_.broken() || Clock::now() >= deadline) return std::nullopt;
    if (whileWaiting_) whileWaiting_();
    // Rounded up, so that 2.3 ms left waits 3 and does not wake just short of the deadline. The
    // floor of 1 ms below matters because readFor does not wait at all on zero.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    // A server in this process is polled between short looks.
    if (!readFor(whileWaiting_ ? std::chrono::milliseconds(1) : std::max(left, std::chrono::milliseconds(1)))) {
      // What came with the close may still hold it.
      while (auto packet = nextArrived()) {
        if (packet->id == id) return packet;
      }
      return std::nullopt;
    }
  }
}

std::optional<Packet> RawClient::await(PacketId id) {
  const auto deadline = Clock::now() + kLongestWait;
  std::optional<Packet> packet = awaitUntil(id, deadline);
  // Absence before the deadline means that the stream ended or broke, which the caller gets as an
  // empty result; absence at the deadline throws.
  require(packet || Clock::now() < deadline, "the server neither answers nor closes");
  return packet;
}

int RawClient::enter(const std::string& account, int channel) {
  // All four requests go out without waiting, and the await below skips the replies to the first
  // three. An account already registered thus still goes on to log in.
  send(RegisterRequest{account, "secret"});
  send(LoginRequest{account, "secret", channel});
  send(CreateRoleRequest{});
  send(GetRoleRequest{});
  const int playerId = await<GetRoleReply>().value_or(GetRoleReply{}).playerId;
  // The reply to this is left in the stream for the caller to await.
  send(EnterRequest{playerId});
  return playerId;
}

int RawClient::enterExisting(const std::string& account, const std::string& password, Clock::time_point deadline) {
  // One deadline covers all three steps, so a slow login leaves less time for the rest.
  const auto login = ask<LoginReply>(LoginRequest{account, password}, deadline);
  if (!login || login->result != FLAG_LOGIN_SUCC) return 0;
  const auto role = ask<GetRoleReply>(GetRoleRequest{}, deadline);
  if (!role || role->result != FLAG_GET_ROLE_SUCC) return 0;
  const auto entered = ask<EnterReply>(EnterRequest{role->playerId}, deadline);
  return entered && entered->result == FLAG_ENTER_SUCC ? role->playerId : 0;
}

}  // namespace stockade::server
