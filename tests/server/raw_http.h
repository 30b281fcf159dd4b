// HTTP spoken in bare bytes, as slowly or as wrongly as a test likes, for the services of a server in this process.
#pragma once

#include <chrono>
#include <string>

#include "server/net/sockets.h"

namespace stockade::server {

class RawHttp {
 public:
  explicit RawHttp(int port);

  void write(const std::string& bytes);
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
