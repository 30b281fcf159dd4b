// Who made a connection to this server. It listens on loopback only, so every client is a process on this machine,
// and the process that holds a connection's other end is the one that made it.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <array>
#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "server/net/whole_looks.h"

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
// Of an address as the system gives it; empty for a family other than IPv4's and IPv6's.
SocketEnd socketEndOf(const sockaddr_storage& address);

struct LoopbackEnds {
  SocketEnd client;
  SocketEnd server;
  // When the server had taken the connection, where it tells: the client's process made it before then and runs again
  // after, to read what the server answers. The ends alone tell one connection from another.
  std::chrono::steady_clock::time_point takenAt{};

  bool operator==(const LoopbackEnds& other) const { return client == other.client && server == other.server; }
};

// Of a socket that the server accepted, taken now; empty where the system does not tell.
LoopbackEnds endsOf(int socket);

// The system's number of the client's end of a connection, as its tables of TCP connections give it, which it writes
// out whole at each reading: some milliseconds where a few thousand connections are open. The system's diagnostics
// of sockets look a connection up at once, and these are read only where those cannot be asked.
std::optional<unsigned long> clientSocketInTables(const LoopbackEnds& ends);

// The most descriptors at which a client's process is read whole: our client holds 20 at most (its files, its game and
// chat connections, the services' connection of the moment, its timers and pipes), twice that rounded up to a power of
// two. A process that holds more is no client's, and its uploads are judged at its places alone, where a connection
// that it makes lies, so a look whole costs at most so many reads.
inline constexpr std::size_t kMostHeldByAClient = 64;

// The process that holds the client's end of a connection, and the socket of that end, by which it is known again.
struct ClientProcess {
  pid_t process = 0;
  unsigned long socket = 0;         // The system's number of the socket, as its descriptors name it.
  int descriptor = -1;              // The process's number of its descriptor of that socket.
  DescriptorPlaces places;          // As they were when it was found.
  std::set<unsigned long> sockets;  // All that it held then,
  bool isReadWhole = true;          // or, where it was found at a place, that socket alone.
};

// Absent while the connection is not there, and where no process that this one may look into holds its client's end.
// The likely processes are looked into first, each alone; where none of them holds it, the descriptors of every
// process of the machine are walked, some milliseconds' work, so a connection's client is looked for once. The places
// of the process found are read in the same look. It is the two halves below, one after the other, again while the
// walk leaves processes unread for the next (2 s at most).
std::optional<ClientProcess> clientProcessOf(const LoopbackEnds& ends, std::span<const pid_t> likely = {});

// A process found before, and where it would hold a connection made since its last look whole.
struct LikelyClient {
  pid_t process = 0;
  DescriptorPlaces places;
};

// The first half of the look for a connection's client, whose cost a client's processes bound however many
// descriptors other processes hold: only processes of no more than a client holds (`kMostHeldByAClient`) are read
// whole, and a likely one of more is read at its free places alone, where a connection that it made since its last
// look whole lies. The processes of more that the look passed by are told (the likely ones first, then the smallest),
// for the second half to read whole, as a process that holds thousands of connections is no client's and may wait.
struct ClientSearch {
  std::optional<unsigned long> socket;  // Of the client's end; absent while the connection is not there.
  std::optional<ClientProcess> found;
  std::vector<pid_t> larger;
  // Where it was not found, whether the walk of every process left some to be read afresh in the next, where it may
  // lie: the entry is to be looked for again.
  bool isLeftForLater = false;
};

ClientSearch clientProcessAmongClients(const LoopbackEnds& ends, std::span<const LikelyClient> likely = {});
// The same for many entries at once, as many as wait, in one look: each process is read once for all of them and
// every process walked once at most, so that what entries that wait together cost is one look's reads however many
// they are. Each entry's search, in their order.
std::vector<ClientSearch> clientProcessesAmongClients(std::span<const LoopbackEnds> ends,
                                                      std::span<const LikelyClient> likely = {});
// The second half: those processes read whole one after another, as every process was before, for one socket or for
// many together, each read once for all of them.
std::optional<ClientProcess> clientProcessAmongLarger(unsigned long socket, std::span<const pid_t> larger);
std::vector<std::optional<ClientProcess>> clientProcessesAmongLarger(std::span<const unsigned long> sockets,
                                                                     std::span<const pid_t> larger);

// How often the descriptors of every process have been walked since the start, and how many descriptors those walks
// have read, as tests and benchmarks bound them.
std::uint64_t processWalks();
std::uint64_t descriptorsWalked();
// How many descriptors of those processes the walks have read since they were first seen, as a test bounds what a walk
// reads of its own children alone, whatever else the machine runs.
std::uint64_t descriptorsWalkedIn(std::span<const pid_t> processes);

// The system's number of the socket of the client's end; absent where the connection is not there.
std::optional<unsigned long> clientSocketOf(const LoopbackEnds& ends);
// The same from the system's diagnostics of sockets alone, where they answer at once, as they do unless they cannot be
// asked: then it is not answered, and neither waits nor reads the system's tables of every connection.
struct SocketAnswer {
  bool isAnswered = false;
  std::optional<unsigned long> socket;
};
SocketAnswer clientSocketAtOnce(const LoopbackEnds& ends);

// How many descriptors the process holds now, as the system counts them without reading any; absent where it does not
// tell.
std::optional<std::size_t> descriptorsHeld(pid_t process);

// Whether that process still holds the end by which it was found and the client's end of the other connection at one
// of its places. False where the system does not tell.
bool holdsClientEnd(const ClientProcess& client, const LoopbackEnds& other);

}  // namespace stockade::server
