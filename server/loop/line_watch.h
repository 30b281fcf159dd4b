// What the game loop tells of the packets that pass its connections, and asks before it goes on. The faults that
// tests turn on the line (a cut, a stall, requests held) live behind it, outside the loop.
#pragma once

#include "protocol/wire.h"

namespace stockade::server {

class LineWatch {
 public:
  virtual ~LineWatch() = default;

  // A packet has passed a connection, either way: whether that connection is cut here.
  virtual bool cutsAfterPacket() { return false; }
  // A request has been read: whether it, and every one after it, is held until the line goes on.
  virtual bool holds(PacketId /*request*/) { return false; }
  // Nothing is served, and the world's own work waits.
  virtual bool isStalled() const { return false; }
  // What the fight workers hand back waits, so that the fights stay in flight.
  virtual bool holdsFights() const { return false; }
};

}  // namespace stockade::server
