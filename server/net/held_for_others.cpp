#include "server/net/held_for_others.h"

#include <algorithm>
#include <utility>

#include "server/net/step_times.h"

namespace stockade::server {

HeldForOthers::HeldForOthers(std::size_t most, std::size_t mostOfFrames)
    : most_(most),
      mostOfFrames_(std::min(mostOfFrames, most)),
      mostOfHashes_(most - mostOfFrames_ / kFramesKeepAtLeast) {}

std::size_t HeldForOthers::framesBound() const {
  const std::scoped_lock lock(mutex_);
  return std::min(mostOfFrames_, most_ - (scratch_ + wanted_));
}

void HeldForOthers::noteFrames(std::size_t held) {
  {
    const std::scoped_lock lock(mutex_);
    if (held == frames_) return;
    frames_ = held;
    publish();
  }
  changed_.notify_all();
}

std::size_t HeldForOthers::scratch() const {
  const std::scoped_lock lock(mutex_);
  return scratch_;
}

void HeldForOthers::end() {
  {
    const std::scoped_lock lock(mutex_);
    isEnding_ = true;
  }
  changed_.notify_all();
}

std::size_t HeldForOthers::counted(std::size_t bytes) const { return std::min(bytes, mostOfHashes_); }

void HeldForOthers::take(std::size_t bytes) {
  const std::size_t taking = counted(bytes);
  std::unique_lock lock(mutex_);
  // One smaller than the first in line that fits now beside those at work and the room kept for it need not wait
  // behind it: a cheap check would otherwise wait for a costly hash to find its room. It holds its own a moment only,
  // and no hash as costly as the first in line goes before it.
  if (served_ != nextInLine_ && taking < headWants_ && scratch_ + taking <= mostOfHashes_ &&
      frames_ + scratch_ + wanted_ + loopWants_ + taking <= most_) {
    scratch_ += taking;
    publish();
    return;
  }
  const std::uint64_t place = nextInLine_++;
  changed_.wait(lock, [&] { return served_ == place || isEnding_; });
  headWants_ = taking;
  // First the other hashes must leave room, and then the frames, which the loop makes them do.
  bool isWaitingForFrames = false;
  changed_.wait(lock, [&] {
    if (isEnding_) return true;
    const bool hashesLeaveRoom = scratch_ + taking <= mostOfHashes_;
    wanted_ = hashesLeaveRoom ? taking : 0;
    if (hashesLeaveRoom && loopWants_ == 0 && frames_ + scratch_ + taking <= most_) return true;
    if (hashesLeaveRoom && !std::exchange(isWaitingForFrames, true)) wakeup_.set();
    return false;
  });
  wanted_ = 0;
  headWants_ = 0;
  scratch_ += taking;
  ++served_;
  publish();
  lock.unlock();
  changed_.notify_all();
}

std::size_t HeldForOthers::takeOnLoop(std::size_t bytes, std::size_t frames, bool framesMayLetGo) {
  const std::size_t taking = counted(bytes);
  std::unique_lock lock(mutex_);
  frames_ = frames;
  // The next in line waits for the frames too, and is left its room: else the loop, which makes the frames' room for
  // it, would take that room again with each hash of its own.
  const std::size_t besideFrames = scratch_ + wanted_ + taking;
  if (framesMayLetGo && frames_ > 0 && frames_ + besideFrames > most_) {
    publish();
    return std::min(frames_, frames_ + besideFrames - most_);
  }
  loopWants_ = taking;
  changed_.wait(lock, [&] { return isEnding_ || scratch_ == 0 || frames_ + scratch_ + taking <= most_; });
  loopWants_ = 0;
  scratch_ += taking;
  publish();
  return 0;
}

void HeldForOthers::giveBack(std::size_t bytes) {
  {
    const std::scoped_lock lock(mutex_);
    scratch_ -= std::min(counted(bytes), scratch_);
    publish();
  }
  changed_.notify_all();
}

// Under the lock, so that the table's figures are of one moment.
std::size_t HeldForOthers::inLine() const {
  const std::scoped_lock lock(mutex_);
  return static_cast<std::size_t>(nextInLine_ - served_);
}

void HeldForOthers::publish() { noteHeld(frames_, scratch_); }

}  // namespace stockade::server
