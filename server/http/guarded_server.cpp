#include "server/http/guarded_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace stockade::server {
namespace {

using Clock = std::chrono::steady_clock;

void nameOf(int socket, bool isPeer, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  const auto named = reinterpret_cast<sockaddr*>(&address);
  if ((isPeer ? getpeername(socket, named, &length) : getsockname(socket, named, &length)) != 0) return;
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& ipv4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &ipv4.sin_addr, text, sizeof text);
    port = ntohs(ipv4.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& ipv6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &ipv6.sin6_addr, text, sizeof text);
    port = ntohs(ipv6.sin6_port);
  }
  ip = text;
}

// Reads must all be done by one time, and writes by another that starts with the first of them.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int socket, std::chrono::milliseconds requestWithin, std::chrono::milliseconds answerWithin)
      : socket_(socket), readBy_(Clock::now() + requestWithin), answerWithin_(answerWithin) {}

  bool is_readable() const override { return waitFor(POLLIN, readBy_); }
  bool is_writable() const override { return waitFor(POLLOUT, writeBy()); }

  ssize_t read(char* bytes, size_t size) override {
    if (!is_readable()) return -1;
    return retried([&] { return ::recv(socket_, bytes, size, 0); });
  }

  ssize_t write(const char* bytes, size_t size) override {
    if (!is_writable()) return -1;
    return retried([&] { return ::send(socket_, bytes, size, MSG_NOSIGNAL); });
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { nameOf(socket_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { nameOf(socket_, false, ip, port); }
  socket_t socket() const override { return socket_; }

 private:
  Clock::time_point writeBy() const {
    if (!writeBy_) writeBy_ = Clock::now() + answerWithin_;
    return *writeBy_;
  }

  // Whether the socket is ready for this before the time is up.
  bool waitFor(short event, Clock::time_point by) const {
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(by - Clock::now()).count();
      if (left <= 0) return false;
      pollfd watched{socket_, event, 0};
      const int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(left, 1'000'000)));
      if (ready > 0) return true;
      if (ready == 0 || errno != EINTR) return false;
    }
  }

  static ssize_t retried(const auto& transfer) {
    ssize_t count;
    do {
      count = transfer();
    } while (count < 0 && errno == EINTR);
    return count;
  }

  int socket_;
  Clock::time_point readBy_;
  std::chrono::milliseconds answerWithin_;
  mutable std::optional<Clock::time_point> writeBy_;
};

}  // namespace

// Each connection carries one request, as the services keep none alive.
bool GuardedServer::process_and_close_socket(socket_t socket) {
  DeadlineStream stream(socket, requestWithin_, answerWithin_);
  bool isClosed = false;
  const bool served = process_request(stream, true, isClosed, {});
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
  return served;
}

}  // namespace stockade::server
