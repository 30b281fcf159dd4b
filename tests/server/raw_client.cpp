/*
 * Frames packets onto a loopback TCP socket and reads answers back through a splitter that keeps
 * its bytes between calls. Sending doesn't read, so replies pile up until an await takes them in
 * order of arrival.
 */
#include "tests/server/raw_client.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>

#include <array>
#include <chrono>

#include "foundation/diagnostics/script_error.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"

namespace stockade::server {

RawClient::RawClient(int port, std::function<void()> whileWaiting)
    : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), whileWaiting_(std::move(whileWaiting)) {
  const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  const int on = 1;
  setsockopt(socket_.number(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A failed connect leaves an empty descriptor, on which await returns nothing at once.
  if (connect(socket_.number(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    socket_ = Descriptor();
}

void RawClient::write(WireView bytes) { ::send(socket_.number(), bytes.data(), bytes.size(), MSG_NOSIGNAL); }

void RawClient::send(const Packet& packet) {
  WireBytes frame;
  appendFrame(frame, toPayload(packet));
  write(frame);
}

bool RawClient::sendAtOnce(const Packet& packet) {
  WireBytes frame;
  appendFrame(frame, toPayload(packet));
  // A full send buffer gives -1 or a short count, and both compare unequal to the frame's size.
  return ::send(socket_.number(), frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
         static_cast<ssize_t>(frame.size());
}

std::optional<Packet> RawClient::await(PacketId id) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (socket_) {
    // Frames already read come before the socket, so one that arrived behind an awaited packet is
    // found by the next call. Frames with another id are dropped.
    while (const auto payload = splitter_.next()) {
      if (auto packet = fromPayload(*payload); packet->id == id) return packet;
    }
    require(std::chrono::steady_clock::now() < deadline, "the server neither answers nor closes");
    if (whileWaiting_) whileWaiting_();
    // Waits at most 1 ms, so that whileWaiting_ soon runs again and the deadline is checked again.
    if (pollfd readable{socket_.number(), POLLIN}; ::poll(&readable, 1, 1) <= 0) continue;
    std::array<std::uint8_t, 4096> bytes;
    const ssize_t count = recv(socket_.number(), bytes.data(), bytes.size(), 0);
    if (count <= 0) break;
    splitter_.feed(std::span(bytes).first(count));
  }
  return std::nullopt;
}

// The requests go out back to back; the answers before GetRoleReply, refusals too, are skipped
// unread, and the answer to EnterRequest is left to the caller.
int RawClient::enter(const std::string& account, int channel) {
  send(RegisterRequest{account, "secret"});
  send(LoginRequest{account, "secret", channel});
  send(CreateRoleRequest{});
  send(GetRoleRequest{});
  const int playerId = await<GetRoleReply>().value_or(GetRoleReply{}).playerId;
  send(EnterRequest{playerId});
  return playerId;
}

}  // namespace stockade::server
