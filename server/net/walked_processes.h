// What the walks of every process read of each, kept from one walk to the next: how much each process has run, when
// it began, and what its descriptors told when they were last read, so that a process that has not run since is
// passed by unread, and those that are to be read afresh are read in an order that finds an entry's client soon.
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/net/loopback_peers.h"
#include "server/net/whole_looks.h"

namespace stockade::server {

// How much each thread of a process has run, as the system counts it: its time on a processor, in nanoseconds, and how
// many times it has come onto one. A process none of whose threads has run since holds the descriptors that it held,
// as only its own threads open, take or let go of them.
struct ThreadRuns {
  pid_t thread = 0;
  unsigned long long onProcessor = 0;
  unsigned long long turns = 0;

  bool operator==(const ThreadRuns&) const = default;
};

// When the process began, in the system's ticks since it started, and how many threads it runs.
struct Begun {
  unsigned long long start = 0;
  unsigned long long threads = 0;
};
// Absent where it cannot be read.
std::optional<Begun> begunOf(pid_t process);

// The most threads of a process whose runs a walk reads, one by one: many more than a client runs. Past them the
// process is not counted, and is read afresh as those that ran are, so that what a walk reads of the processes'
// threads is bounded by the processes, however many threads the machine runs.
inline constexpr std::size_t kMostThreadsCounted = 64;

// Of each thread, the first one's first; empty where the process cannot be read. A process that had one thread when
// it was last read is read at that one alone, as only a thread of its own makes another: its first thread is read
// before the others are counted or listed, so that one made meanwhile shows in the first's turns, and where the
// system counts it alone then, the others are not listed: `begun` is given what it told of the process. One of more
// threads than `kMostThreadsCounted` is told by a last thread of no turns, which no walk trusts.
std::vector<ThreadRuns> runsOf(pid_t process, bool wasAlone, std::optional<Begun>& begun);

// What a process's descriptors told when they were read: whether it held more than a walk reads, its places, every
// socket that it held and at which number, and the numbers at which a connection that it makes after lies likeliest
// (the lowest free ones, and those of its sockets, one of which may be let go of and made again).
struct ProcessReading {
  bool isLarger = false;
  DescriptorPlaces places;
  std::vector<std::pair<unsigned long, int>> sockets;
  std::vector<int> likeliest;
};

// When the server took the first and the last of some connections; none where it does not tell.
struct Taken {
  std::chrono::steady_clock::time_point first;
  std::chrono::steady_clock::time_point last;
};

// A running thread's time is brought up to date at each of the system's ticks, so what is read is trusted only once
// it has stood for longer than a few of them; one read within that while is read again. The processes to be read
// afresh, those never read and those that ran since, are read in turns (`inTurns`), those that could have made the
// entries' connections first, and a walk reads so many at most; the entries that a walk had no time to find are
// looked for again in the next. A process that ran since its last reading is first looked into at the few numbers
// where a connection that it made since lies likeliest (`ProcessReading::likeliest`), as a client that enters made
// one, so that however many others wake and are read afresh in turns, the client is found in the walk that first
// looks for it. So a machine's thousands of idle processes, just begun or long standing, hold no client's entry behind
// their reads, nor do thousands that keep waking, nor a stream of new ones.
class WalkedProcesses {
 public:
  // The first half of a walk, of a process as the walk comes to it, for the sockets that the walk wants.
  struct Standing {
    bool isStill = false;  // Whether it has not run since it was read,
    std::optional<ProcessReading>
        holding;                 // and then its reading, where it holds one wanted or more than a walk reads.
    std::vector<int> likeliest;  // Where it ran since a reading: where a connection made since lies,
    bool wasLarger = false;      // or whether it held more than a walk reads.
  };
  using IsWanted = std::function<bool(unsigned long)>;
  Standing standingOf(pid_t process, std::uint64_t walk, const IsWanted& isWanted);

  // The order in which those that are to be read afresh are read, for entries whose connections the server took at
  // `taken`: first the processes that could have made one of them, then those that could not have, unless given one,
  // as they stood still since before the first was taken (a client's own runs again after, to read what the server
  // answers) or began after the last. Each in two turns taken one after the other: the processes never read, the
  // newest and the oldest in turn, as a client that enters is most likely one begun since the last walk or one that
  // has long been running, and the longest unread first of those that ran. So a stream of new processes, however fast
  // it comes, keeps no older client waiting behind it, and an old crowd that stands still none behind its reads.
  std::vector<pid_t> inTurns(std::span<const pid_t> processes, const Taken& taken);

  // The second half: the process read afresh by `read`, which adds what it read to `reads`, and what it read kept;
  // absent where it has ended.
  using Read = std::function<std::optional<ProcessReading>(std::size_t& reads)>;
  std::optional<ProcessReading> readAfresh(pid_t process, const Read& read, std::size_t& reads);

  // What the walks have read of those processes since they were first seen, and of that process now.
  std::uint64_t walkedIn(std::span<const pid_t> processes);
  void addWalked(pid_t process, std::size_t reads);

  // After a walk of every process: those that it did not find have ended.
  void forgetAllBut(std::uint64_t walk);

 private:
  struct Seen {
    std::vector<ThreadRuns> runs;
    std::chrono::steady_clock::time_point since;  // When those runs were first read,
    unsigned long long start = 0;                 // and when the process began, as read then.
    std::uint64_t walk = 0;                       // The last that found it.
    bool isRead = false;                          // Whether its descriptors have been read, and when,
    bool hasMoved = false;                        // whether they differ from those of an earlier walk,
    bool isReadSince = false;                     // and whether its descriptors were read since,
    std::chrono::steady_clock::time_point readAt;
    ProcessReading reading;    // and what they told.
    std::uint64_t walked = 0;  // What the walks have read of it.
  };

  // The processes to be read afresh of one kind: those never read, by when they began, and those that ran since, by
  // when they were last read. Of those never read, first the ones that walks saw run after the first connection was
  // taken, as its client runs to read what the server answers, then those that no walk has seen run since the first
  // that saw them, then those that walks saw run only before it: so neither an older crowd never read that keeps
  // waking nor a newer one that stands still holds back a client that ran since it was first seen.
  struct Turns {
    enum Never : std::size_t { kRanSince, kFirstSeen, kRanBefore, kKinds };
    std::array<std::vector<std::pair<unsigned long long, pid_t>>, kKinds> never;
    std::vector<std::pair<long long, pid_t>> ran;

    void appendTo(std::vector<pid_t>& order);
  };

  static bool couldNotHaveMade(const Seen& seen, const Taken& taken, std::optional<unsigned long long> lastTakenTicks,
                               std::chrono::steady_clock::time_point now);

  // Several of the system's ticks, at 100 a second at least.
  static constexpr std::chrono::milliseconds kStandsAfter{30};

  std::mutex mutex_;
  std::unordered_map<pid_t, Seen> seen_;
};

// The one memory of the walks, which every look shares.
WalkedProcesses& walkedProcesses();

}  // namespace stockade::server
