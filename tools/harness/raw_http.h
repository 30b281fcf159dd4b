// HTTP spoken in bare bytes, as slowly or as wrongly as a test or a benchmark likes, to the services of a server.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "server/net/sockets.h"

namespace stockade::server {

class RawHttp {
 public:
  explicit RawHttp(int port);

  // Waits until the system has taken all of it: false where the connection has ended, or never was.
  bool write(std::string_view bytes);
  // What comes back until the server closes, or as much as came within the time.
  std::string answer(std::chrono::milliseconds within = std::chrono::seconds(20));
  // The status of the answer, or 0 when none came within the time.
  int status(std::chrono::milliseconds within = std::chrono::seconds(20));

 private:
  Descriptor socket_;
};

// The port of a services address such as "http://127.0.0.1:7781".
int portOf(const std::string& url);

}  // namespace stockade::server
