// A process's descriptors read whole, or at the few places where a connection that it makes next would lie, as the
// checks of uploads read them.
#pragma once

#include <sys/types.h>

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace stockade::server {

struct ClientProcess;  // As `loopback_peers.h`, which includes this, gives it.

// Where a process would hold a connection that it makes after its descriptors were read. The system gives a new
// descriptor the lowest number free at that moment, so such a connection lies at one of the lowest numbers that were
// free then (past the highest then held too), or at one that a socket held and has let go since, as a client's
// earlier connection to the services is closed after each answer; most of its files and pipes stay where they are,
// but the one opened last, such as a file being read, is the likeliest to be let go of next, and lies at the highest
// number of them. The lowest free numbers and sockets and the highest of the rest are its places, so that a process
// that holds thousands of descriptors is looked into at so many alone.
struct DescriptorPlaces {
  static constexpr std::size_t kMostFree = 6;
  static constexpr std::size_t kMostSockets = 2;
  static constexpr std::size_t kMostLatest = 2;
  static constexpr std::size_t kMost = kMostFree + kMostSockets + kMostLatest;
  // Ascending: so many free ones, sockets and others at most. Held in place, as every upload's check copies them.
  std::array<int, kMost> numbers{};
  std::bitset<kMost> isFree;  // Which of them were free, in the same order.
  std::size_t count = 0;
  std::size_t held = 0;  // The descriptors that the process held.

  std::span<const int> all() const { return {numbers.data(), count}; }
  // Where it lies among them, in order.
  void add(int number, bool free);
};

// The numbers that a process's descriptors hold, and whether a socket is at each.
using HeldNumbers = std::vector<std::pair<int, bool>>;
// The places of a process that holds those numbers, read whole or walked.
DescriptorPlaces placesIn(HeldNumbers held);

// The places left once a connection has taken the one of that number: where it was free, it is no longer, and the
// number past the highest free place that no other place holds takes its room, as a process that makes one connection
// after another gives each the next free one, whatever files it holds higher up; unchanged where it is none of the
// free places, as a socket or file let go of and taken again leaves the free numbers as they were. A place is only
// where to look first, which a read settles.
DescriptorPlaces placesTaken(const DescriptorPlaces& places, int number);
// The places once the process has let go of the descriptor of that number, as one does of a connection that has ended:
// where it lies below its highest free place, it is free, the lowest free numbers being those that a connection made
// next takes, and the highest free place gives it its room; unchanged where it lies higher, or is free already.
DescriptorPlaces placesFreed(const DescriptorPlaces& places, int number);

// All of the process's descriptors read again, some milliseconds where it holds thousands: its places as they are now,
// and the sockets that it holds.
struct WholeLook {
  DescriptorPlaces places;
  std::set<unsigned long> sockets;
};
// Absent where the process cannot be read.
std::optional<WholeLook> lookWholly(pid_t process);

// Where a socket stands in the process that was found: held at one of its places, elsewhere, or held there by a
// process that no longer holds the end by which it was found, at its number. It reads at most one descriptor more than
// there are places, however many the process holds, and where a process of a client's size holds more than at its last
// look whole, as many more as it opened since, just past its highest free place, `DescriptorPlaces::kMostFree` at most.
enum class AtPlaces { kGone, kElsewhere, kHeld };
AtPlaces lookAtPlaces(const ClientProcess& client, unsigned long socket);
// Whether the process still holds the end by which it was found, at its number.
bool stillHolds(const ClientProcess& client);

// How many descriptors the checks of uploads have read since the start, at places and whole, as tests bound it.
std::uint64_t descriptorsChecked();
// How many times the checks of uploads have read a process's descriptors whole since the start.
std::uint64_t processesReadWhole();

}  // namespace stockade::server
