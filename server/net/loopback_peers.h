// Who made a connection to this server. It listens on loopback only, so every client is a process on this machine,
// and the process that holds a connection's other end is the one that made it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace stockade::server {

// One end of a TCP connection: the address in its IPv6 form, where an IPv4 address is mapped, and the port. Every
// address of 127.0.0.0/8 is this machine's, so a port alone does not tell two ends apart.
struct SocketEnd {
  std::array<std::uint8_t, 16> address{};
  int port = 0;

  bool operator==(const SocketEnd&) const = default;
};

// Absent for a text that names no address.
std::optional<SocketEnd> socketEnd(std::string_view address, int port);

struct LoopbackEnds {
  SocketEnd client;
  SocketEnd server;

  bool operator==(const LoopbackEnds&) const = default;
};

// Of a socket that the server accepted; empty where the system does not tell.
LoopbackEnds endsOf(int socket);

// Whether one process holds the client's end of both connections. False while either is not connected, and where the
// system does not tell.
bool isOneProcessBehind(const LoopbackEnds& one, const LoopbackEnds& other);

}  // namespace stockade::server
