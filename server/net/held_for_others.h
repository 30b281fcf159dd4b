// What the server holds at once for the work that others ask of it: the frames that its connections have begun to
// send, the memory in which the hashes of passwords are worked out, and the logs that the fights read and fight. One
// bound holds them all, so that a crowd that sends long frames beside a crowd that logs in and makes new accounts and
// one that claims battles with the longest logs holds no more than the bound together. The fights take their room as
// the hashes do, and where this says hashes, it means both.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "server/net/work_threads.h"
#include "server/store/secrets.h"

namespace stockade::server {

// A hash goes first: it holds its memory for a moment only, and a login waits for it, where a frame that has not all
// come may be ended. So the frames may hold only what the hashes leave, and where a hash finds too little room, it
// waits and wakes the loop, which ends the connections that hold most, as at the frames' own bound, until it fits.
// The hashes leave the frames a quarter of their own bound whatever they hold, so that a storm of logins does not end
// every connection that holds a request; past that they wait for one another, in the order in which they asked, and
// one larger than their whole share waits until it is the only hash at work, counted as that share. The loop alone
// tells what the frames hold. One smaller than the first in line that fits beside those at work and the room kept for
// the first goes at once, so that a cheap check does not wait for a costly hash to find its room.
class HeldForOthers final : public HashScratch {
 public:
  // All of it, and what the frames may hold of it at most.
  HeldForOthers(std::size_t most, std::size_t mostOfFrames);
  HeldForOthers(const HeldForOthers&) = delete;

  // What the frames may hold now: their own bound, less what the hashes hold and the next one waits for.
  std::size_t framesBound() const;
  // What they hold now, from the loop, once a turn and after it has ended connections to make room.
  void noteFrames(std::size_t held);
  // Set while a hash waits for the frames to make room; the loop watches it.
  int wakeDescriptor() const { return wakeup_.descriptor(); }
  void clearWakeup() { wakeup_.clear(); }

  std::size_t scratch() const;
  // Hashes that wait for their turn in line, the one at its head among them.
  std::size_t inLine() const;
  // From now on no hash waits, as the loop that would make room for it is going.
  void end();

  void take(std::size_t bytes) override;
  void giveBack(std::size_t bytes) override;

  // For a hash that the loop works out itself, which cannot wait for the frames, as it is the loop that makes them let
  // go: beside `frames`, what they hold now, it answers how much of that they must let go of first where they leave it
  // too little room and may let go, and else takes its room and answers 0. With no frames left in its way it waits
  // only for the hashes at work to give theirs back, which they do without the loop, and none takes room meanwhile;
  // with frames in its way that cannot let go, until it is the only hash at work.
  std::size_t takeOnLoop(std::size_t bytes, std::size_t frames, bool framesMayLetGo);

 private:
  static constexpr std::size_t kFramesKeepAtLeast = 4;  // That part of their own bound.

  std::size_t counted(std::size_t bytes) const;
  void publish();

  const std::size_t most_;
  const std::size_t mostOfFrames_;
  const std::size_t mostOfHashes_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t frames_ = 0;
  std::size_t scratch_ = 0;
  std::size_t wanted_ = 0;     // By the hash next in line, which the frames leave room for.
  std::size_t headWants_ = 0;  // By the hash next in line, whether or not the other hashes leave it room yet.
  std::size_t loopWants_ = 0;  // By a hash of the loop's own, which goes before any in line.
  std::uint64_t nextInLine_ = 0;
  std::uint64_t served_ = 0;  // Those in line before this one have their room.
  bool isEnding_ = false;
  Wakeup wakeup_;
};

// Room taken for one piece of work for as long as it lives; none where there is nowhere to take it.
class RoomTaken {
 public:
  RoomTaken(HashScratch* room, std::size_t bytes) : room_(room), bytes_(bytes) {
    if (room_ && bytes_ > 0) room_->take(bytes_);
  }
  RoomTaken(const RoomTaken&) = delete;
  RoomTaken& operator=(const RoomTaken&) = delete;
  ~RoomTaken() {
    if (room_ && bytes_ > 0) room_->giveBack(bytes_);
  }

 private:
  HashScratch* room_;
  std::size_t bytes_;
};

}  // namespace stockade::server
