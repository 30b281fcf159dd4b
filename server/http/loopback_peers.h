// Who made a connection to this server. It listens on loopback only, so every client is a process on this machine,
// and the process that holds a connection's other end is the one that made it.
#pragma once

namespace stockade::server {

struct LoopbackEnds {
  int clientPort = 0;
  int serverPort = 0;
};

// Whether one process holds the client's end of both connections. False while either is not connected, and where the
// system does not tell.
bool isOneProcessBehind(const LoopbackEnds& one, const LoopbackEnds& other);

// The port at the other end of a connected socket, or 0.
int peerPortOf(int socket);

}  // namespace stockade::server
