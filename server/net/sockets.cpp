#include "server/net/sockets.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade::server {
namespace {

// A client that lets this much pile up is not reading.
constexpr std::size_t kMostUnsent = 4 * kMaxFramePayload;
// Once a large answer has gone, the room that it took is given back.
constexpr std::size_t kKeptRoom = 64 * 1024;

void switchOn(const Descriptor& socket, int level, int option) {
  const int on = 1;
  setsockopt(socket.number(), level, option, &on, sizeof on);
}

bool mayTryLater() { return errno == EAGAIN || errno == EINTR; }

}  // namespace

Descriptor::~Descriptor() {
  if (number_ >= 0) close(number_);
}

std::optional<std::vector<std::uint8_t>> Connection::receive(std::size_t room) {
  isShortOfRoom_ = false;
  while (!isEnding_) {
    if (auto payload = splitter_.next()) {
      ++traffic_.sent;
      return payload;
    }
    if (splitter_.broken()) {
      cclog("server: a frame has an impossible length");
      abandon();
      break;
    }
    if (room == 0) {
      isShortOfRoom_ = true;
      break;
    }
    std::array<std::uint8_t, kReadPiece> bytes;
    const ssize_t count = recv(socket_.number(), bytes.data(), std::min(bytes.size(), room), 0);
    if (count > 0) {
      splitter_.feed(std::span(bytes).first(count));
      room -= static_cast<std::size_t>(count);
    } else if (count < 0 && mayTryLater()) {
      break;
    } else {
      abandon();
    }
  }
  return std::nullopt;
}

void Connection::send(std::span<const std::uint8_t> payload) {
  if (isEnding_) return;
  appendFrame(unsent_, payload);
  ++traffic_.received;
  if (unsent_.size() > kMostUnsent) abandon();
}

void Connection::flush() {
  if (unsent_.empty()) return;
  const ssize_t count = ::send(socket_.number(), unsent_.data(), unsent_.size(), MSG_NOSIGNAL);
  if (count >= 0) {
    unsent_.erase(unsent_.begin(), unsent_.begin() + count);
    if (unsent_.empty() && unsent_.capacity() > kKeptRoom) release(unsent_);
  } else if (!mayTryLater()) {
    // What the client sent before it went is still to be read.
    release(unsent_);
  }
}

void Connection::end() {
  isEnding_ = true;
  splitter_ = {};
}

void Connection::abandon() {
  release(unsent_);
  end();
}

ListeningSocket::ListeningSocket(int port) : socket_(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t size = sizeof address;
  switchOn(socket_, SOL_SOCKET, SO_REUSEADDR);
  if (bind(socket_.number(), generic, size) != 0 || listen(socket_.number(), SOMAXCONN) != 0 ||
      getsockname(socket_.number(), generic, &size) != 0) {
    fail("cannot listen on port {}: {}", port, std::strerror(errno));
  }
  port_ = ntohs(address.sin_port);
}

std::optional<Connection> ListeningSocket::accept() {
  if (Clock::now() < restsUntil_) return std::nullopt;
  // The kernel makes a whole socket for every accept and throws it away when nobody calls, which at a call a frame is
  // a good part of the server's frame; asking first costs a fraction of that.
  pollfd waiting{.fd = socket_.number(), .events = POLLIN};
  if (::poll(&waiting, 1, 0) <= 0 || (waiting.revents & POLLIN) == 0) return std::nullopt;
  Descriptor peer(accept4(socket_.number(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (!peer) {
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      restsUntil_ = Clock::now() + kRestWithoutDescriptors;
    }
    return std::nullopt;
  }
  switchOn(peer, IPPROTO_TCP, TCP_NODELAY);
  return Connection(std::move(peer));
}

int ListeningSocket::watched() const { return Clock::now() < restsUntil_ ? -1 : socket_.number(); }

void raiseDescriptorLimit() {
  rlimit descriptors{};
  if (getrlimit(RLIMIT_NOFILE, &descriptors) != 0 || descriptors.rlim_cur == descriptors.rlim_max) return;
  descriptors.rlim_cur = descriptors.rlim_max;
  if (setrlimit(RLIMIT_NOFILE, &descriptors) != 0) {
    cclog("server: cannot raise the limit of open files: {}", std::strerror(errno));
  }
}

}  // namespace stockade::server
