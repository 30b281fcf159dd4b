// An HTTP server that slow and greedy clients cannot hold up. One thread takes the connections and reads each whole
// request, heading and body, without waiting on any of them, within a time that runs from the connection's arrival;
// only a whole request goes to one of the few workers, and its client must take the answer within another time. What
// waits to be read is bounded in connections, the oldest making way, and in bytes. Only the services include it, as
// the library's header is large.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace stockade::server {

class GuardedServer final : private httplib::Server {
 public:
  using Clock = std::chrono::steady_clock;
  using httplib::Server::Get;
  using httplib::Server::HandlerResponse;
  using httplib::Server::Post;
  using httplib::Server::set_pre_routing_handler;

  // The library's version that this was written against. It frames each request itself and hands the library the
  // whole of it through a stream of its own, to be answered by `process_request`; another version may read past the
  // body, answer 100 Continue again, or check the socket's number, and must be checked for that first.
  static constexpr std::string_view kCheckedLibrary = "0.11.4";

  // The heading of a request is at most so long; a longer one ends its connection.
  static constexpr std::size_t kLongestHeading = 16 << 10;
  // Connections that wait for their requests at most, where the system allows four times as many descriptors.
  static constexpr std::size_t kMostWaiting = 256;
  // How long the listener is left alone once the system has no descriptor left for a newcomer; an eighth of those that
  // wait make way meanwhile, the oldest first.
  static constexpr std::chrono::milliseconds kRestWithoutDescriptors{100};

  struct Limits {
    std::chrono::milliseconds requestWithin{10'000};  // From the arrival, for the whole request.
    std::chrono::milliseconds answerWithin{60'000};   // From the first byte of the answer, for all of it.
    std::size_t threads = 3;
    std::size_t largestBody = 8 << 20;
    // Of requests that have not been answered yet: past it, bodies are read no further until some are.
    std::size_t mostHeld = 64 << 20;
    // Absent: by the descriptors that the system allows when it starts.
    std::optional<std::size_t> mostWaiting;
  };

  explicit GuardedServer(const Limits& limits);
  GuardedServer(const GuardedServer&) = delete;
  ~GuardedServer() override;

  // Listens on the host's port, 0 for any free one, and starts; gives the port, or -1 where it cannot be had.
  int start(const std::string& host, int port);
  // Closes the listener and those that wait, and returns once the requests that were whole are answered.
  void stop();

 private:
  struct Waiting;
  enum class Read { kWaits, kWhole, kEnded };

  void watch();
  bool accept(std::vector<Waiting>& room, Clock::time_point now);
  Read readMore(Waiting& waiting);
  // Once the heading has come: how long the whole request is, or an answer of the room's own where it is refused.
  Read frame(Waiting& waiting);
  void handOver(Waiting&& waiting);
  void end(const Waiting& waiting);
  // The room keeps its connections in the order of their arrival.
  void shedOldest(std::vector<Waiting>& room, std::size_t count);
  void serve(int socket, std::string request);
  void wake();
  bool isShortOfRoom() const;

  Limits limits_;
  std::size_t mostWaiting_ = kMostWaiting;
  int listener_ = -1;
  int wake_[2] = {-1, -1};  // A pipe that tells the room of its end, or of room made for more bodies.
  std::atomic<bool> isStopping_ = false;
  std::atomic<std::size_t> held_ = 0;  // Bytes of requests read and not yet answered.
  std::atomic<bool> isReadingHeld_ = false;
  std::optional<httplib::ThreadPool> workers_;
  std::thread room_;
};

}  // namespace stockade::server
