// An HTTP server that gives each connection a time in which to bring its whole request and another in which to take
// the answer, however slowly it sends or reads, so that a slow client holds one of the few threads for seconds, not
// for good. Only the services include it, as the library's header is large.
#pragma once

#include <httplib.h>

#include <chrono>

namespace stockade::server {

class GuardedServer final : public httplib::Server {
 public:
  GuardedServer(std::chrono::milliseconds requestWithin, std::chrono::milliseconds answerWithin)
      : requestWithin_(requestWithin), answerWithin_(answerWithin) {}

 private:
  bool process_and_close_socket(socket_t socket) override;

  std::chrono::milliseconds requestWithin_;
  std::chrono::milliseconds answerWithin_;
};

}  // namespace stockade::server
