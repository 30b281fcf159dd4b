#include "server/http/guarded_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>
#include <string_view>

#include "foundation/diagnostics/script_error.h"

namespace stockade::server {
namespace {

using Clock = GuardedServer::Clock;

constexpr std::string_view kEndOfHeading = "\r\n\r\n";
constexpr std::size_t kReadAtOnce = 4096;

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
// What was read while the connection waited for its heading is read first.
class DeadlineStream final : public httplib::Stream {
 public:
  DeadlineStream(int socket, Clock::time_point readBy, std::chrono::milliseconds answerWithin, std::string readAlready)
      : socket_(socket), readBy_(readBy), answerWithin_(answerWithin), readAlready_(std::move(readAlready)) {}

  bool is_readable() const override { return readFrom_ < readAlready_.size() || waitFor(POLLIN, readBy_); }
  bool is_writable() const override { return waitFor(POLLOUT, writeBy()); }

  ssize_t read(char* bytes, size_t size) override {
    if (readFrom_ < readAlready_.size()) {
      const std::size_t count = std::min(size, readAlready_.size() - readFrom_);
      std::copy_n(readAlready_.data() + readFrom_, count, bytes);
      readFrom_ += count;
      return static_cast<ssize_t>(count);
    }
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
  std::string readAlready_;
  std::size_t readFrom_ = 0;
};

void closeSocket(int socket) {
  ::shutdown(socket, SHUT_RDWR);
  ::close(socket);
}

}  // namespace

GuardedServer::GuardedServer(std::chrono::milliseconds requestWithin, std::chrono::milliseconds answerWithin,
                             std::size_t threads)
    : requestWithin_(requestWithin), answerWithin_(answerWithin) {
  new_task_queue = [this, threads] { return pool_ = new httplib::ThreadPool(threads); };
  require(::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) == 0, "cannot make a pipe");
  room_ = std::thread([this] { watchWaitingRoom(); });
}

GuardedServer::~GuardedServer() {
  closeWaitingRoom();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void GuardedServer::closeWaitingRoom() {
  {
    const std::scoped_lock lock(mutex_);
    if (isClosing_) return;
    isClosing_ = true;
  }
  [[maybe_unused]] const ssize_t told = ::write(wake_[1], "x", 1);
  room_.join();
}

// Each connection carries one request, as the services keep none alive. It is served at once where its heading has
// come already, and waits for it in the waiting room otherwise.
bool GuardedServer::process_and_close_socket(socket_t socket) {
  Waiting waiting{socket, Clock::now() + requestWithin_, {}};
  if (!readMore(waiting)) return true;
  if (waiting.heading.find(kEndOfHeading) != std::string::npos) {
    serve(socket, waiting.readBy, std::move(waiting.heading));
    return true;
  }
  {
    const std::scoped_lock lock(mutex_);
    if (!isClosing_) {
      waiting_.push_back(std::move(waiting));
      [[maybe_unused]] const ssize_t told = ::write(wake_[1], "x", 1);
      return true;
    }
  }
  serve(socket, waiting.readBy, std::move(waiting.heading));
  return true;
}

void GuardedServer::serve(int socket, Clock::time_point readBy, std::string heading) {
  DeadlineStream stream(socket, readBy, answerWithin_, std::move(heading));
  bool isClosed = false;
  process_request(stream, true, isClosed, {});
  closeSocket(socket);
}

bool GuardedServer::readMore(Waiting& waiting) {
  char bytes[kReadAtOnce];
  for (;;) {
    const ssize_t count = ::recv(waiting.socket, bytes, sizeof bytes, MSG_DONTWAIT);
    if (count > 0) {
      waiting.heading.append(bytes, static_cast<std::size_t>(count));
      if (waiting.heading.find(kEndOfHeading) != std::string::npos) return true;
      if (waiting.heading.size() > kLongestHeading) break;
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    break;  // The client has gone, or failed.
  }
  closeSocket(waiting.socket);
  return false;
}

void GuardedServer::watchWaitingRoom() {
  std::vector<Waiting> room;
  for (;;) {
    {
      const std::scoped_lock lock(mutex_);
      std::ranges::move(waiting_, std::back_inserter(room));
      waiting_.clear();
      if (isClosing_) break;
    }
    std::vector<pollfd> watched{{wake_[0], POLLIN, 0}};
    Clock::time_point soonest = Clock::now() + std::chrono::seconds(60);
    for (const Waiting& waiting : room) {
      watched.push_back({waiting.socket, POLLIN, 0});
      soonest = std::min(soonest, waiting.readBy);
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now()).count();
    if (::poll(watched.data(), watched.size(), static_cast<int>(std::max<long long>(left, 0))) < 0 && errno != EINTR) {
      break;
    }
    char drained[64];
    while (::read(wake_[0], drained, sizeof drained) > 0) {
    }
    const Clock::time_point now = Clock::now();
    std::vector<Waiting> staying;
    for (std::size_t index = 0; index < room.size(); ++index) {
      Waiting& waiting = room[index];
      if (watched[index + 1].revents != 0) {
        if (!readMore(waiting)) continue;
        if (waiting.heading.find(kEndOfHeading) != std::string::npos) {
          pool_->enqueue([this, ready = std::move(waiting)]() mutable {
            serve(ready.socket, ready.readBy, std::move(ready.heading));
          });
          continue;
        }
      }
      if (now >= waiting.readBy) {
        closeSocket(waiting.socket);
      } else {
        staying.push_back(std::move(waiting));
      }
    }
    room = std::move(staying);
  }
  for (const Waiting& waiting : room) closeSocket(waiting.socket);
}

}  // namespace stockade::server
