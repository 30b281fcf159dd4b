/*
 * Sends raw bytes over one loopback connection and collects the reply until the peer closes, an
 * error occurs or time runs out.
 */
#include "tools/harness/raw_http.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "foundation/text/text_tools.h"
#include "tools/harness/raw_client.h"

namespace stockade::server {

RawHttp::RawHttp(int port) : socket_(connectToLoopback(port)) {}

bool RawHttp::write(std::string_view bytes) {
  while (socket_ && !bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the process.
    const ssize_t count = ::send(socket_.number(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return static_cast<bool>(socket_);
}

std::string RawHttp::answer(std::chrono::milliseconds within) {
  std::string received;
  const auto end = std::chrono::steady_clock::now() + within;
  while (socket_) {
    // The time left is worked out afresh on each turn, so a reply that trickles in cannot stretch
    // the total wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd watched{socket_.number(), POLLIN, 0};
    if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0) break;
    char bytes[4096];
    const ssize_t count = ::recv(socket_.number(), bytes, sizeof bytes, 0);
    if (count <= 0) break;
    received.append(bytes, static_cast<std::size_t>(count));
  }
  return received;
}

int RawHttp::status(std::chrono::milliseconds within) {
  // This waits for the close or the whole time, even once the status line is in.
  const std::string received = answer(within);
  // "HTTP/1.1 200 OK"
  return received.starts_with("HTTP/") && received.size() > 12 ? toInteger(received.substr(9, 3)).value_or(0) : 0;
}

int portOf(const std::string& url) { return toInteger(url.substr(url.rfind(':') + 1)).value_or(0); }

}  // namespace stockade::server
