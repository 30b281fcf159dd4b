// An HTTP server that gives each connection a time in which to bring its whole request and another in which to take
// the answer, however slowly it sends or reads, so that a slow client holds one of the few threads for seconds, not
// for good. A connection waits for its heading without a thread, so that a crowd of slow ones does not queue the rest
// behind them. Only the services include it, as the library's header is large.
#pragma once

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace stockade::server {

class GuardedServer final : public httplib::Server {
 public:
  using Clock = std::chrono::steady_clock;

  // The heading of a request is at most so long; a longer one ends its connection.
  static constexpr std::size_t kLongestHeading = 16 << 10;

  GuardedServer(std::chrono::milliseconds requestWithin, std::chrono::milliseconds answerWithin, std::size_t threads);
  ~GuardedServer() override;

  // Before stop(): the connections that wait for their heading are closed, and later ones are served at once.
  void closeWaitingRoom();

 private:
  struct Waiting {
    int socket = -1;
    Clock::time_point readBy;
    std::string heading;  // What has come of the request so far.
  };

  bool process_and_close_socket(socket_t socket) override;
  void serve(int socket, Clock::time_point readBy, std::string heading);
  void watchWaitingRoom();
  // Whether the connection goes on waiting after reading what came.
  bool readMore(Waiting& waiting);

  std::chrono::milliseconds requestWithin_;
  std::chrono::milliseconds answerWithin_;
  httplib::ThreadPool* pool_ = nullptr;  // The library's, which it ends after its listening.

  std::mutex mutex_;
  std::vector<Waiting> waiting_;
  bool isClosing_ = false;
  int wake_[2] = {-1, -1};  // A pipe that tells the waiting room of a newcomer, or of its end.
  std::thread room_;
};

}  // namespace stockade::server
