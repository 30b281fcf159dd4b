// The life of the session layer: its state, its timers and its connections.
#pragma once

#include <vector>

#include "foundation/listener.h"

namespace stockade {

class HandlerTable;

namespace gamesvr {
// Every reply and push of the game server, each to the handler of the feature that it is for.
const HandlerTable& gsNetHandler();
}  // namespace gamesvr

// One may live at a time, within the life of a Platform. It starts from fresh state and leaves fresh state behind.
class Session {
 public:
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // Runs the timers that have come due. Call it once a frame, after Platform::poll.
  void update(double seconds);

 private:
  // The features that listen to the ground below them: the connection, its packets, the heartbeat and the player
  // record.
  std::vector<Subscription> wiring_;
};

}  // namespace stockade
