// A crowd of upload bodies that never end, which keeps the services' room for bodies full beside whatever else a
// measure runs: each connection sends the heading of the largest upload and all of its body but the last byte, and
// once the server ends it, comes back on a new one at once.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "server/http/services.h"

namespace stockade {

// What the crowd sent, how often it came back, and how many of its bodies were ended before the room's time for a
// whole request had run out, as only the room's bound ends them sooner.
struct HeldBodiesCounts {
  std::atomic<std::uint64_t> sent = 0;
  std::atomic<int> begun = 0;
  std::atomic<int> endedSooner = 0;
  std::atomic<int> sentAllButTheLast = 0;  // Bodies that got so far.
};

// Runs the crowd for good, in a process of its own, its sockets never waiting.
inline void holdBodies(int port, int count, HeldBodiesCounts& counts) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kRequestsTime = std::chrono::seconds(10);  // The services' own, for a whole request.
  constexpr std::size_t kDeclaredBody = server::HttpServices::kLargestUpload;
  const std::string heading = fmt::format(
      "POST /1/photo/upload?time=0&key=0 HTTP/1.1\r\nHost: here\r\nX-File-Name: AndroidPlayerImage_1_1_big.jpg\r\n"
      "Content-Length: {}\r\n\r\n",
      kDeclaredBody);
  const std::string request = heading + std::string(kDeclaredBody - 1, 'h');
  struct Body {
    int socket = -1;
    std::size_t sent = 0;
    Clock::time_point begunAt;
  };
  const auto begin = [&](Body& body) {
    body.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const sockaddr_in address{.sin_family = AF_INET,
                              .sin_port = htons(static_cast<std::uint16_t>(port)),
                              .sin_addr = {htonl(INADDR_LOOPBACK)}};
    ::connect(body.socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    body.sent = 0;
    body.begunAt = Clock::now();
    counts.begun.fetch_add(1, std::memory_order_relaxed);
  };
  std::vector<Body> bodies(static_cast<std::size_t>(count));
  for (Body& body : bodies) begin(body);
  std::vector<pollfd> watched(bodies.size());
  std::vector<char> dropped(16 << 10);
  for (;;) {
    for (std::size_t index = 0; index < bodies.size(); ++index) {
      watched[index] = {bodies[index].socket,
                        static_cast<short>(POLLIN | (bodies[index].sent < request.size() ? POLLOUT : 0)), 0};
    }
    if (::poll(watched.data(), watched.size(), 100) < 0) continue;
    for (std::size_t index = 0; index < bodies.size(); ++index) {
      Body& body = bodies[index];
      bool isEnded = (watched[index].revents & (POLLERR | POLLHUP)) != 0;
      if (!isEnded && (watched[index].revents & POLLIN) != 0) {
        const ssize_t got = ::recv(body.socket, dropped.data(), dropped.size(), MSG_DONTWAIT);
        isEnded = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
      }
      if (!isEnded && (watched[index].revents & POLLOUT) != 0) {
        const ssize_t sent =
            ::send(body.socket, request.data() + body.sent, request.size() - body.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
          body.sent += static_cast<std::size_t>(sent);
          counts.sent.fetch_add(static_cast<std::uint64_t>(sent), std::memory_order_relaxed);
          if (body.sent == request.size()) counts.sentAllButTheLast.fetch_add(1, std::memory_order_relaxed);
        } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
          isEnded = true;
        }
      }
      if (!isEnded) continue;
      if (Clock::now() - body.begunAt < kRequestsTime - std::chrono::seconds(1)) {
        counts.endedSooner.fetch_add(1, std::memory_order_relaxed);
      }
      ::close(body.socket);
      begin(body);
    }
  }
}

}  // namespace stockade
