// Which descriptors are ready, asked of the system once for all of them: a wait costs what is ready, not what is
// watched, so that idle connections cost a turn nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "server/net/sockets.h"

namespace stockade::server {

class Readiness {
 public:
  struct Ready {
    std::uint64_t token = 0;  // As it was watched.
    bool readable = false;    // Or closed, or failed: a read will tell.
    bool writable = false;
    bool hungUp = false;  // Its peer has closed, or the connection has failed: nothing more will come of it.
  };

  Readiness();

  // Watches the descriptor for reading, writing, both or neither, under the token; again for a change. One watched for
  // hang-ups is ready too once its peer has closed, whether or not it is watched for reading; one watched for reading
  // tells of its peer's close too.
  void watch(int descriptor, std::uint64_t token, bool reads, bool writes, bool hangUps = false);
  // Before the descriptor is closed.
  void forget(int descriptor);

  // Waits up to so long for one to be ready, and answers those that are, until the next wait.
  std::span<const Ready> wait(int milliseconds);

 private:
  Descriptor poller_;
  std::vector<Ready> ready_;
};

}  // namespace stockade::server
