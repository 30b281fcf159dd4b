// What a turn of the game loop does with the traffic of its connections and with the world, by one interface, so
// that what stands between the connections and the loop can wrap it: the faults that tests turn on the line
// (`loop/faults.h`) hold requests, cut connections, queue logins and keep the world waiting around the loop, not inside
// it. With
// nothing around it the loop is its own line, and serves each request as it is read.
#pragma once

#include <cstdint>

#include "protocol/wire.h"

namespace stockade::server {

class Line {
 public:
  using ClientId = std::uint64_t;

  virtual ~Line() = default;

  // A turn's reading of what its connections have sent, each request handed to `take` as it is read.
  virtual void readAll() = 0;
  // A request has been read from the connection, and is served; not once the connection has left. A battle log's
  // comes as its frame carried it, its payload whole and still packed, as it is read only where it is worth reading.
  virtual void take(ClientId client, const Packet& request) = 0;
  // Sends a packet on the connection, as the server's answer to what it read; not once the connection has ended.
  virtual void answer(ClientId client, const Packet& packet) = 0;
  // A packet has been sent on the connection.
  virtual void sent(ClientId client) = 0;
  // Ends the connection without a word, as when the line goes down: a request read on it is served still, and its
  // answers are lost.
  virtual void cut(ClientId client) = 0;
  // Serves the requests whose battles the fight workers have handed back.
  virtual void takeFights() = 0;
  // The world's own work of a turn, and what it tells the players.
  virtual void tick() = 0;
};

}  // namespace stockade::server
